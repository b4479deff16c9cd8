#include "storage/SaveCheck.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "storage/DataDoc.h"

namespace {

const char* const kCheckAttribute = "check";
// The start of every sealed text: `<root check="` + 16 hex digits + `"`.
const std::string kSealedPrefix = std::string("<root ") + kCheckAttribute + "=\"";
constexpr size_t kDigits = 16;

// FNV-1a over 64 bits: each step is a bijection of the state for a given byte, so two
// texts of equal length that differ in one byte always end in different states.
uint64_t fnv1a64(const char* data, size_t size, uint64_t state = 0xcbf29ce484222325ULL) {
    for (size_t i = 0; i < size; ++i) {
        state ^= static_cast<unsigned char>(data[i]);
        state *= 0x100000001b3ULL;
    }
    return state;
}

std::string hexDigits(uint64_t value) {
    char text[kDigits + 1];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

// The hash of the unsealed text: "<root" followed by what comes after the check.
uint64_t unsealedHash(const std::string& text, size_t restOffset) {
    uint64_t state = fnv1a64(text.data(), 5);
    return fnv1a64(text.data() + restOffset, text.size() - restOffset, state);
}

// Whether the start tag of "root" as written holds an attribute, even one that a flipped
// byte has cut off from the tag ("<root>check=..." parses with no attribute at all).
bool rootTagHasAttribute(const std::string& text) {
    const size_t start = text.find("<root");
    if (start == std::string::npos) return false;
    const size_t next = text.find('<', start + 1);
    return text.substr(start, next == std::string::npos ? std::string::npos : next - start).find("=\"") !=
           std::string::npos;
}

}  // namespace

CheckResult verifyDocumentText(const std::string& text, const pugi::xml_document& doc) {
    pugi::xml_node root = doc.document_element();
    if (!root.first_attribute() && !rootTagHasAttribute(text)) return CheckResult::Absent;
    const size_t restOffset = kSealedPrefix.size() + kDigits + 1;
    if (text.size() < restOffset || text.compare(0, kSealedPrefix.size(), kSealedPrefix) != 0 ||
        text[restOffset - 1] != '"')
        return CheckResult::Failed;
    const std::string stored = text.substr(kSealedPrefix.size(), kDigits);
    return stored == hexDigits(unsealedHash(text, restOffset)) ? CheckResult::Good : CheckResult::Failed;
}

std::string sealedDocumentText(pugi::xml_document& doc) {
    pugi::xml_node root = doc.document_element();
    if (root) root.remove_attribute(kCheckAttribute);
    std::string text = serializeDocument(doc);
    if (!root || text.compare(0, 5, "<root") != 0) return text;
    const std::string hash = hexDigits(unsealedHash(text, 5));
    text.insert(5, std::string(" ") + kCheckAttribute + "=\"" + hash + "\"");
    return text;
}
