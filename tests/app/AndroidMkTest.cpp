// The Android build lists every source the desktop build compiles: the
// engine's (but its test harness) and the app's, plus the entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "engine/platform/Files.h"

namespace {

namespace fs = std::filesystem;
// The root comes from a macro set by the build, so the test finds the source tree whatever
// directory it is started in.
const std::string kRoot = FENNORY_SOURCE_DIR;
// Starts a JVM in a desktop process; on a phone the host's VM loads the library.
const std::string kDesktopOnly = "engine/platform/JvmLauncher.cpp";

// LOCAL_SRC_FILES of Android.mk, continuation lines joined.
std::set<std::string> androidSources() {
    // A makefile that can't be read counts as empty. The comparison then reports every compiled
    // source as missing, and the test fails with a list.
    const std::string mk = eng::files::read(kRoot + "/jni/Android.mk").value_or("");
    std::string joined;
    for (size_t i = 0; i < mk.size(); ++i) {
        // A backslash directly before a line end becomes one space, and the extra step skips the
        // line end too. "a.cpp \" followed by "b.cpp" on the next line is then read as one line
        // with two words.
        if (mk[i] == '\\' && i + 1 < mk.size() && mk[i + 1] == '\n') {
            joined += ' ';
            ++i;
        } else {
            joined += mk[i];
        }
    }
    std::set<std::string> out;
    std::istringstream lines(joined);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string key, op, word;
        // Name and operator must be separate words for a line to count. Both := and += add to the
        // same set, so a list built up over several assignments is collected whole, and duplicates
        // merge.
        if (!(words >> key >> op) || key != "LOCAL_SRC_FILES" || (op != ":=" && op != "+=")) continue;
        while (words >> word) out.insert(word);
    }
    return out;
}

// What CMake globs, as paths relative to jni/.
std::set<std::string> builtSources() {
    // The entry lies in jni/ itself, outside the two folders searched below, so it is put in by
    // hand and without the "../" prefix.
    std::set<std::string> out{"main.cpp"};
    for (const auto& e : fs::recursive_directory_iterator(kRoot + "/engine")) {
        // The generic form uses forward slashes on every system, which the prefix test and the
        // makefile's paths both depend on.
        const std::string rel = fs::relative(e.path(), kRoot).generic_string();
        // Finding the prefix at position 0 means the path starts with it, so the test harness
        // folder is left out with all its subfolders.
        if (e.is_regular_file() && e.path().extension() == ".cpp" && rel.rfind("engine/testing/", 0) != 0 &&
            rel != kDesktopOnly)
            out.insert("../" + rel);
    }
    for (const auto& e : fs::recursive_directory_iterator(kRoot + "/Classes"))
        if (e.is_regular_file() && e.path().extension() == ".cpp")
            out.insert("../" + fs::relative(e.path(), kRoot).generic_string());
    return out;
}

// Puts each path on an indented line of its own, ready to be copied from the failure text into the
// makefile.
std::string listOf(const std::set<std::string>& s) {
    std::string out;
    for (const auto& x : s) out += "\n    " + x;
    return out;
}

// Compares in both directions, so a source that was added and one that was deleted or renamed are
// each reported. The set differences need sorted input, which std::set gives.
TEST(AndroidMkTest, ListsExactlyTheSourcesTheBuildCompiles) {
    const std::set<std::string> mk = androidSources(), built = builtSources();
    std::set<std::string> missing, extra;
    std::set_difference(built.begin(), built.end(), mk.begin(), mk.end(), std::inserter(missing, missing.end()));
    std::set_difference(mk.begin(), mk.end(), built.begin(), built.end(), std::inserter(extra, extra.end()));
    EXPECT_TRUE(missing.empty()) << "add to jni/Android.mk LOCAL_SRC_FILES:" << listOf(missing);
    EXPECT_TRUE(extra.empty()) << "remove from jni/Android.mk LOCAL_SRC_FILES:" << listOf(extra);
    // The entry was added to the built set without looking at the disk, so its existence is
    // checked here.
    EXPECT_TRUE(fs::exists(kRoot + "/jni/main.cpp"));
}

TEST(AndroidMkTest, BuildsForArmv7) {
    const std::string app = eng::files::read(kRoot + "/jni/Application.mk").value_or("");
    // The line end is part of the searched text: a further ABI after armeabi-v7a on the same line
    // would make this fail.
    EXPECT_NE(app.find("APP_ABI := armeabi-v7a\n"), std::string::npos);
    const std::string mk = eng::files::read(kRoot + "/jni/Android.mk").value_or("");
    EXPECT_NE(mk.find("include $(BUILD_SHARED_LIBRARY)"), std::string::npos);
}

}  // namespace
