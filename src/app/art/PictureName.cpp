/*
 * Accepts or refuses a picture name by walking through its slash-separated components.
 */
#include "app/art/PictureName.h"

#include <cctype>

namespace art {

bool isSafePictureName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    size_t start = 0;
    // `<=` gives a trailing slash an empty last component: "a/" is read as "a" and "", and
    // refused.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part) {
            // `isalnum` is undefined for negative values, hence the cast.
            const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
            if (!plain) return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace art
