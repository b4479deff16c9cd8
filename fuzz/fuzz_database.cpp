// The balance database ("ini/database.xml") from arbitrary bytes: the load must not
// crash, and every value it keeps must be readable in every type at every index the
// table says it has, and refused (not read out of bounds) just past them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "storage/DataBase.h"
#include "storage/DataDoc.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::useScratchPackage("database");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::writePackageFile("ini/database.xml", data, size);
    DataBase db;
    if (!db.load("ini/database.xml")) return 0;
    const XmlDocPointer doc = loadDoc("", "ini/database.xml");
    for (pugi::xml_node section : doc->document_element().children()) {
        if (section.type() != pugi::node_element) continue;
        const std::string sectionName = section.name();
        if (!db.isExist(sectionName)) __builtin_trap();
        for (pugi::xml_node field : section.children()) {
            if (field.type() != pugi::node_element) continue;
            const std::string fieldName = field.name();
            const int count = db.max(sectionName, fieldName);
            for (int i = 0; i <= count; ++i) {
                db.get<float>(sectionName, fieldName, i);
                db.get<int>(sectionName, fieldName, i);
                db.get<unsigned>(sectionName, fieldName, i);
                db.get<bool>(sectionName, fieldName, i);
                const std::string text = db.get<std::string>(sectionName, fieldName, i);
                if (i == count && !text.empty()) __builtin_trap();
            }
            db.get<float>(sectionName, fieldName, -1);
        }
    }
    return 0;
}
