// The language tables from arbitrary bytes. Bytes 0-1 and 2-3 give the sizes of
// "lang/languages.xml" and "lang/languages_ext.xml"; the rest after them is
// "lang/lang.xml". Whatever they hold, the load and the choice of a language must not
// crash, and every row's translation (embedded rows included) must finish.
#include <cstddef>
#include <cstdint>
#include <string>

#include <pugixml.hpp>

#include "FuzzSupport.h"
#include "lang/Language.h"

namespace {

size_t sizeAt(const uint8_t* data, size_t size, size_t at) {
    return at + 1 < size ? (static_cast<size_t>(data[at]) | static_cast<size_t>(data[at + 1]) << 8) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::useScratchPackage("language");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* rest = size > 4 ? data + 4 : data + size;
    size_t left = size > 4 ? size - 4 : 0;
    const char* names[] = {Language::kRowsPath, Language::kExtraRowsPath, Language::kChoicePath};
    const size_t wanted[] = {sizeAt(data, size, 0), sizeAt(data, size, 2), left};
    const uint8_t* parts[3];
    size_t sizes[3];
    for (int i = 0; i < 3; ++i) {
        sizes[i] = wanted[i] < left ? wanted[i] : left;
        parts[i] = rest;
        fuzzing::writePackageFile(names[i], rest, sizes[i]);
        rest += sizes[i];
        left -= sizes[i];
    }

    std::string saved;
    Language language({[&] { return saved; }, [&](const std::string& code) { saved = code; }, [] { return std::string("de"); }});
    language.onCreate();
    // Every identifier the tables could hold: the first element's text of each row.
    for (int i = 0; i < 2; ++i) {
        pugi::xml_document doc;
        if (!doc.load_buffer(parts[i], sizes[i])) continue;
        for (pugi::xml_node row : doc.document_element().children()) {
            const std::string id = row.first_child().text().get();
            language.string(id, 10);
            language.string("#" + id + "#", 10);
        }
    }
    language.set("en");
    language.set(saved);
    return 0;
}
