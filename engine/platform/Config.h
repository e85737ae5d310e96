#pragma once
// The app's settings: one key=value file, overridden by environment
// variables (FENNORY_<KEY in upper case>, as they were when the settings were
// first used) and by "--key=value" arguments.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class Config {
public:
    static Config& instance();

    // Reads "key=value" lines ('#' starts a comment); gives false when the
    // file cannot be read. Later loads override earlier values.
    bool loadFile(const std::string& path);
    // The same for lines handed over as text (the phone's host app).
    void loadText(const std::string& text);
    // Takes every "--key=value" argument.
    void loadArgs(int argc, char** argv);
    void set(const std::string& key, const std::string& value) { values_[key] = value; }
    // Environment first, then the arguments and files.
    std::string get(const std::string& key, const std::string& fallback = "") const;
    // The same without a copy, or nothing when unset; valid until the value changes.
    std::optional<std::string_view> find(const std::string& key) const;
    // A whole number above 0, else (unset, not a number, 0 or less) `fallback`.
    long long getPositive(const std::string& key, long long fallback) const;
    void clear() { values_.clear(); }

private:
    Config();
    std::map<std::string, std::string> values_;
    std::map<std::string, std::string> environment_;  // FENNORY_ variables by name
};

}  // namespace eng
