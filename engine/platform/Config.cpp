/*
 * Holds key=value settings and answers lookups from the environment ahead of anything loaded. File
 * text and command-line arguments write into the same map, so for a repeated key the load that
 * runs last wins. The environment part is filled when the instance is first used, so variables
 * changed later go unseen. Both getters rest on the one lookup.
 */
#include "engine/platform/Config.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <unistd.h>

#include "engine/platform/Files.h"

namespace eng {

namespace {
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}
}  // namespace

Config& Config::instance() {
    static Config c;
    return c;
}

// The overrides are read from the environment once: a lookup per label or
// request would otherwise go through the whole environment each time.
Config::Config() {
    static const char kPrefix[] = "FENNORY_";
    for (char** e = environ; e && *e; ++e) {
        const std::string_view entry(*e);
        const size_t eq = entry.find('=');
        if (eq == std::string_view::npos || entry.compare(0, sizeof kPrefix - 1, kPrefix) != 0) continue;
        environment_.emplace(std::string(entry.substr(0, eq)), std::string(entry.substr(eq + 1)));
    }
}

bool Config::loadFile(const std::string& path) {
    auto data = files::read(path);
    if (!data) return false;
    loadText(*data);
    return true;
}

void Config::loadText(const std::string& text) {
    const std::string* data = &text;
    size_t pos = 0;
    // After the last line pos becomes size + 1, which ends the loop; empty text makes one pass
    // over an empty line.
    while (pos <= data->size()) {
        size_t end = data->find('\n', pos);
        if (end == std::string::npos) end = data->size();
        // Trimming also removes the '\r' of CRLF line ends.
        std::string line = trim(data->substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line[0] == '#') continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        // Only the first '=' splits, so "a = b=c" stores "b=c" under "a".
        values_[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
    }
}

void Config::loadArgs(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--", 0) != 0) continue;
        const size_t eq = a.find('=');
        if (eq == std::string::npos) continue;
        // "--a.b=5" has eq 5, so the key is the 3 characters "a.b"; unlike file values, nothing is
        // trimmed.
        values_[a.substr(2, eq - 2)] = a.substr(eq + 1);
    }
}

// The view points into the stored string, so it must not be kept across a later load; get() copies
// it.
std::optional<std::string_view> Config::find(const std::string& key) const {
    std::string env = "FENNORY_";
    // "a.b-c" is looked up as FENNORY_A_B_C, so "a.b" and "a-b" share one variable.
    for (char c : key) env.push_back(c == '-' || c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    if (!environment_.empty()) {
        auto set = environment_.find(env);
        // A variable set to nothing still hides the loaded value.
        if (set != environment_.end()) return std::string_view(set->second);
    }
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return std::string_view(it->second);
}

std::string Config::get(const std::string& key, const std::string& fallback) const {
    const auto v = find(key);
    return v ? std::string(*v) : fallback;
}

long long Config::getPositive(const std::string& key, long long fallback) const {
    const std::string text = get(key);
    if (text.empty()) return fallback;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // Rejects overflow (errno), trailing text such as "12s", zero and negatives.
    if (errno != 0 || !end || *end != '\0' || value <= 0) return fallback;
    return value;
}

}  // namespace eng
