// Replays the fuzz targets' kept inputs through their checks: every input
// that ever made a target fail (tests/fuzz/regressions/<target>/) and the
// seed corpus (tests/fuzz/corpus/<target>/), so the normal suite (and its
// sanitizer run) holds the properties the fuzzers look for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "tests/fuzz/FuzzChecks.h"
#include "tests/fuzz/FuzzScreens.h"

namespace {

namespace fs = std::filesystem;

// The kept inputs of a target, in a stable order.
std::vector<fs::path> inputsOf(const std::string& target) {
    std::vector<fs::path> files;
    for (const char* kind : {"regressions", "corpus"}) {
        const fs::path dir = fs::path(FENNORY_SOURCE_DIR) / "tests" / "fuzz" / kind / target;
        std::error_code ec;
        // With the error code, a missing directory gives an empty range and no exception, so a
        // target may have just one of the two kinds.
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (e.is_regular_file()) files.push_back(e.path());
    }
    // Directory order is unspecified. Sorting makes failures appear in the same order on every
    // run.
    std::sort(files.begin(), files.end());
    return files;
}

// `check` returns an empty string when the input passes and a description when it doesn't, so a
// failure prints the reason beside the file's path.
template <class Check>
void replay(const std::string& target, Check check) {
    const auto files = inputsOf(target);
    // Guards against a renamed directory or target, which would otherwise pass without checking
    // anything.
    ASSERT_FALSE(files.empty()) << "no kept inputs for " << target;
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        const std::string bytes = eng::files::read(file.string()).value_or("");
        EXPECT_EQ(check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "");
    }
}

}  // namespace

TEST(FuzzRegression, Split) { replay("split", fuzzchecks::checkSplit); }

TEST(FuzzRegression, UrlEncode) { replay("urlencode", fuzzchecks::checkUrlEncode); }

TEST(FuzzRegression, PictureCache) {
    eng::testkit::Harness h;
    // The sandbox lives under the harness's writable directory, so the harness is made first. One
    // sandbox serves all inputs of the run.
    fuzzchecks::PicCacheSandbox sandbox(h.writableDir() + "box");
    replay("piccache", [&](const uint8_t* d, size_t n) { return fuzzchecks::checkPicCache(d, n, sandbox); });
}

TEST(FuzzRegression, Cards) {
    // One world is shared by all inputs, so whatever an input leaves in it is there for the next.
    fuzzchecks::CardWorld world;
    replay("cards", [&](const uint8_t* d, size_t n) { return fuzzchecks::checkCards(d, n, world); });
}

TEST(FuzzRegression, Picture) { replay("image", fuzzchecks::checkImage); }

TEST(FuzzRegression, SettingsStore) {
    eng::testkit::Harness h;
    // The lambda adapts a check that needs a directory to the two-argument form `replay` calls.
    replay("store", [&](const uint8_t* d, size_t n) { return fuzzchecks::checkStore(d, n, h.writableDir() + "store/"); });
}

TEST(FuzzRegression, ConfigFile) {
    eng::testkit::Harness h;
    replay("config", [&](const uint8_t* d, size_t n) { return fuzzchecks::checkConfig(d, n, h.writableDir()); });
}

// The file checks test nothing when their file cannot be written: that fails
// them (here the folder is a plain file).
TEST(FuzzRegression, AWriteThatFailsFailsTheFileChecks) {
    eng::testkit::Harness h;
    const std::string notADir = h.writableDir() + "plain-file";
    ASSERT_TRUE(eng::files::writeAtomic(notADir, "x"));
    const std::string input = "name=a\n";
    const auto* d = reinterpret_cast<const uint8_t*>(input.data());
    EXPECT_NE(fuzzchecks::checkStore(d, input.size(), notADir + "/"), "");
    EXPECT_NE(fuzzchecks::checkConfig(d, input.size(), notADir + "/"), "");
}

TEST(FuzzRegression, ReplyRouting) {
    eng::testkit::Harness h;
    replay("routing", fuzzchecks::checkRouting);
}

TEST(FuzzRegression, UploadReply) { replay("upload", fuzzchecks::checkUpload); }

TEST(FuzzRegression, Bridge) {
    eng::testkit::Harness h;
    replay("bridge", fuzzchecks::checkBridge);
}

TEST(FuzzRegression, Screens) { replay("screens", fuzzscreens::checkScreens); }
