/*
 * Holds settings in a string map that load fills from the file on first use and flush writes back.
 * Getters, setters and flush all call load first, so a late load cannot overwrite a value already
 * set. The file is a header line and one key=value line per entry; escaping keeps raw '=' and
 * newlines out of both sides, which lets load split on them.
 */
#include "engine/platform/Store.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace eng {

namespace {

const char kMagic[] = "fennory-store 1";

// Keys and values are written with '%XX' for '%', '=', control bytes.
std::string escape(const std::string& s) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that UTF-8 bytes pass through and are not taken for negative values below 0x20.
    for (unsigned char c : s) {
        if (c == '%' || c == '=' || c < 0x20 || c == 0x7f) {
            out.push_back('%');
            // '=' is 0x3D and becomes %3D.
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool unescape(const std::string& s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out.push_back(s[i]);
            continue;
        }
        // Both digits must be there: "a%4" fails.
        if (i + 2 >= s.size()) return false;
        const int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return true;
}

}  // namespace

Store& Store::instance() {
    static Store s;
    return s;
}

std::string Store::path() const { return files::writableDir() + kFileName; }

void Store::load() {
    if (loaded_) return;
    // Set before reading, so a missing or corrupt file is not tried again until reload.
    loaded_ = true;
    values_.clear();
    auto data = files::read(path());
    if (!data) return;
    // Filled apart from values_, so a bad line further down leaves the store empty and not half
    // loaded.
    std::map<std::string, std::string> parsed;
    size_t pos = 0;
    bool first = true;
    while (pos < data->size()) {
        size_t end = data->find('\n', pos);
        if (end == std::string::npos) return;  // truncated: corrupt
        const std::string line = data->substr(pos, end - pos);
        pos = end + 1;
        if (first) {
            if (line != kMagic) return;
            first = false;
            continue;
        }
        const size_t eq = line.find('=');
        std::string k, v;
        if (eq == std::string::npos || !unescape(line.substr(0, eq), k) || !unescape(line.substr(eq + 1), v))
            return;
        parsed[k] = v;
    }
    if (first) return;
    values_ = std::move(parsed);
}

bool Store::getBool(const std::string& key, bool fallback) {
    load();
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // A stored text other than "true" reads as false; the fallback serves missing keys only.
    return it->second == "true";
}

void Store::setBool(const std::string& key, bool value) {
    load();
    values_[key] = value ? "true" : "false";
}

std::string Store::getString(const std::string& key, const std::string& fallback) {
    load();
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void Store::setString(const std::string& key, const std::string& value) {
    load();
    values_[key] = value;
}

bool Store::flush() {
    // Needed after a reload: without it a file not yet read again would be replaced by an empty
    // store.
    load();
    std::string out = std::string(kMagic) + "\n";
    for (const auto& [k, v] : values_) out += escape(k) + "=" + escape(v) + "\n";
    if (files::writeAtomic(path(), out)) return true;
    log::write("settings not stored: cannot write " + path());
    return false;
}

// Changes not yet flushed are lost.
void Store::reload() {
    loaded_ = false;
    values_.clear();
}

}  // namespace eng
