/*
 * Moves XML documents between memory and storage. Loading tries the container first and the plain
 * file second, and hands back a document object in every case, so callers test for a top-level
 * element instead of a null pointer. Saving serialises once and then writes to exactly one of the
 * two places.
 */
#include "storage/DataDoc.h"

#include <sstream>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "storage/Container.h"

namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::string datPathForXml(const std::string& xmlPath) {
    const std::string prefix = "ini/", suffix = ".xml";
    // At least one character must remain between prefix and suffix, so "ini/.xml" is refused. For
    // "ini/a/b.xml" the cut takes 11 - 4 - 4 = 3 characters, "a/b", and gives "dat/a/b.dat".
    if (xmlPath.size() <= prefix.size() + suffix.size()) return "";
    if (!startsWith(xmlPath, "ini/") || !endsWith(xmlPath, suffix)) return "";
    return "dat/" + xmlPath.substr(prefix.size(), xmlPath.size() - prefix.size() - suffix.size()) + ".dat";
}

bool parseDocument(const void* data, size_t size, pugi::xml_document& doc, const std::string& label) {
    doc.reset();
    pugi::xml_parse_result result = doc.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto);
    if (!result) {
        bw::logf("cannot parse xml [%s]: %s at offset %lld", label.c_str(), result.description(),
                 static_cast<long long>(result.offset));
        doc.reset();
        return false;
    }
    // Parsing can succeed without giving any element, so this is tested separately.
    if (!doc.document_element()) {
        bw::logf("cannot parse xml [%s]: no top-level element", label.c_str());
        doc.reset();
        return false;
    }
    return true;
}

std::string serializeDocument(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

XmlDocPointer loadDoc(const std::string& datPath, const std::string& xmlPath) {
    auto doc = std::make_shared<pugi::xml_document>();
    const std::string container = datPath.empty() ? datPathForXml(xmlPath) : datPath;
    if (!container.empty()) {
        CryptoData body = readFromFile(container, xmlPath);
        // An entry that is absent or does not parse falls through to the plain file.
        if (!body.empty() && parseDocument(body.data(), body.size(), *doc, container + ":" + xmlPath)) return doc;
    }
    auto& fu = bw::FileUtils::instance();
    if (xmlPath.empty() || !fu.isFileExist(xmlPath)) return doc;
    std::vector<uint8_t> text = fu.getDataFromFile(xmlPath);
    // The result can be ignored because a failed parse leaves the document empty, which is what
    // callers get for no usable data.
    parseDocument(text.data(), text.size(), *doc, xmlPath);
    return doc;
}

bool saveDoc(const std::string& datPath, const std::string& xmlPath, const pugi::xml_document& doc, bool append) {
    const std::string text = serializeDocument(doc);
    if (!datPath.empty()) return appendToFile(datPath, xmlPath, CryptoData(text), append);
    if (!bw::FileUtils::instance().atomicReplace(xmlPath, text)) {
        bw::logf("cannot save xml [%s]", xmlPath.c_str());
        return false;
    }
    return true;
}
