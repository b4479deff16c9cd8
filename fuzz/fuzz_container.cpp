// The data-file container reader on arbitrary bytes: it must never read out of bounds,
// and whatever it accepts must survive a rewrite unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "storage/Container.h"
#include "storage/DataDoc.h"
#include "storage/Scramble.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bw::setLogSink([](const std::string&) {});
    seedScramble(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CryptoData file(data, size);

    std::vector<ContainerEntry> entries;
    const bool ok = parseContainer(file, entries);
    const CryptoData body = readFromBuffer(file, "savedata.xml", "fuzz");
    if (!ok && !body.empty()) __builtin_trap();  // a damaged file must give nothing

    if (ok) {
        for (const auto& e : entries) {
            // The first entry of a name is the one the reader returns.
            if (e.name == "savedata.xml") {
                if (readFromBuffer(file, e.name, "fuzz") != e.body) __builtin_trap();
                break;
            }
        }
        for (const auto& e : entries) {
            const CryptoData again = makeContainer(e.name, e.body);
            std::vector<ContainerEntry> back;
            if (!parseContainer(again, back) || back.size() != 1 || back[0].name != e.name || back[0].body != e.body)
                __builtin_trap();
        }
        if (!entries.empty()) {
            pugi::xml_document doc;
            parseDocument(entries[0].body.data(), entries[0].body.size(), doc, "fuzz");
        }
    }

    // The same bytes as one scrambled block.
    CryptoData plain;
    if (decode(file, plain)) {
        if (decode(encode(plain)) != plain) __builtin_trap();
    }
    return 0;
}
