/*
 * Finds a field in a form body by splitting at '&' and then at the first '=', and decodes only
 * afterwards, so an encoded separator stays part of its name or value.
 */
#include "engine/net/FormData.h"

namespace eng {
namespace form {

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string decode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out.push_back(' ');
        } else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            // For "%41" this is 4 * 16 + 1 = 65, the letter A.
            out.push_back(static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2])));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

std::optional<std::string> value(const std::string& body, const std::string& key) {
    size_t pos = 0;
    while (pos <= body.size()) {
        size_t end = body.find('&', pos);
        if (end == std::string::npos) end = body.size();
        const std::string pair = body.substr(pos, end - pos);
        const size_t eq = pair.find('=');
        // Without '=' the whole pair is the name and the value is empty. The first matching field
        // wins over later duplicates.
        if (decode(pair.substr(0, eq)) == key)
            return eq == std::string::npos ? std::string() : decode(pair.substr(eq + 1));
        pos = end + 1;
    }
    return std::nullopt;
}

}  // namespace form
}  // namespace eng
