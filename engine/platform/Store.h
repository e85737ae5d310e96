#pragma once
// The key-value store of settings (bools and texts), kept in the writable
// directory. A flush writes a temporary file and renames it, so a crash never
// leaves a half-written store; a missing or corrupt file reads as empty.
#include <map>
#include <string>

namespace eng {

class Store {
public:
    static constexpr const char* kFileName = "settings.store";

    static Store& instance();

    bool getBool(const std::string& key, bool fallback = false);
    void setBool(const std::string& key, bool value);
    std::string getString(const std::string& key, const std::string& fallback = "");
    void setString(const std::string& key, const std::string& value);
    bool flush();
    // Forgets what is in memory; the next read loads the file again.
    void reload();
    std::string path() const;

private:
    void load();
    bool loaded_ = false;
    std::map<std::string, std::string> values_;
};

}  // namespace eng
