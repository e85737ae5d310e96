// The package pictures: res/manifest lists every picture with its size, the
// PNGs under res/ match it, and every "res/..." path in the app's sources is
// listed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

#include "engine/platform/Image.h"

namespace fs = std::filesystem;

namespace {

// Holds the manifest, the pictures on disk, the paths in the sources and the drawing tool to one
// another. The fixture parses the manifest afresh for each test into a sorted map keyed by path
// relative to this root. Two tests compare map and PNG files in both directions, one looks up
// source literals in the map, and the last redraws everything in a temporary directory and
// compares pixels.
const fs::path kRoot = FENNORY_SOURCE_DIR;

struct Size {
    int w = 0, h = 0;
};

// Path -> size from res/manifest (the first two fields of each picture line).
std::map<std::string, Size> readManifest(const fs::path& file) {
    std::map<std::string, Size> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ss(line);
        std::string path, size;
        // Blank lines and lines whose first word starts with # are skipped; a successful read
        // gives at least one character, so path[0] exists.
        if (!(ss >> path) || path[0] == '#') continue;
        ss >> size;
        Size s;
        char x = 0;
        // For "40x30" this reads w = 40, x = 'x', h = 30; a missing size leaves x at 0 and the
        // next check fails.
        std::istringstream(size) >> s.w >> x >> s.h;
        EXPECT_EQ(x, 'x') << "size of " << path;
        EXPECT_TRUE(out.emplace(path, s).second) << "listed twice: " << path;
    }
    return out;
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class ResManifest : public ::testing::Test {
protected:
    void SetUp() override {
        manifest_ = readManifest(kRoot / "res/manifest");
        // An empty map would let the loops over it pass without checking a thing.
        ASSERT_FALSE(manifest_.empty());
    }
    std::map<std::string, Size> manifest_;
};

TEST_F(ResManifest, EveryEntryIsAPngOfItsSize) {
    for (const auto& [path, size] : manifest_) {
        auto img = eng::Image::load((kRoot / path).string());
        if (!img) {
            ADD_FAILURE() << path << " is missing or does not decode";
            continue;
        }
        EXPECT_EQ(img->width, size.w) << path;
        EXPECT_EQ(img->height, size.h) << path;
    }
}

TEST_F(ResManifest, EveryPngUnderResIsListed) {
    for (const auto& e : fs::recursive_directory_iterator(kRoot / "res")) {
        if (!e.is_regular_file() || e.path().extension() != ".png") continue;
        // Gives a path such as res/a.png with forward slashes, the form of the map's keys.
        const std::string rel = fs::relative(e.path(), kRoot).generic_string();
        EXPECT_TRUE(manifest_.count(rel)) << rel << " is not in res/manifest";
    }
}

// A literal naming a whole picture must be listed; a literal that is only the
// start of a path built at run time ("res/order/" + name) must start one.
TEST_F(ResManifest, EveryResPathInTheSourcesIsListed) {
    // Group 1 is the text between the quotes; literals containing a backslash don't match.
    const std::regex literal("\"(res/[^\"\\\\]*)\"");
    int seen = 0;
    for (const auto& e : fs::recursive_directory_iterator(kRoot / "Classes")) {
        const auto ext = e.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        // The regex iterator points into this string, so it needs a name that outlives the loop.
        const std::string text = readAll(e.path());
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
            const std::string path = (*it)[1];
            ++seen;
            if (path.size() > 4 && path.substr(path.size() - 4) == ".png") {
                EXPECT_TRUE(manifest_.count(path))
                    << path << " (in " << e.path().filename().string() << ") is not in res/manifest";
            } else {
                // Paths starting with a prefix sort at or right after it, so looking at one entry
                // is enough: for "res/order/" the first key not below it must itself begin with
                // "res/order/".
                auto next = manifest_.lower_bound(path);
                EXPECT_TRUE(next != manifest_.end() && next->first.rfind(path, 0) == 0)
                    << "no listed picture starts with " << path << " (in "
                    << e.path().filename().string() << ")";
            }
        }
    }
    // Goes into the test report only; no count is required.
    RecordProperty("res_literals", seen);
}

// The committed pictures are what the tool draws from the manifest now.
TEST_F(ResManifest, CommittedPicturesMatchTheManifest) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path tmp = fs::temp_directory_path() / ("fennory-art-check-" + std::to_string(::getpid()));
    fs::remove_all(tmp);
    fs::create_directories(tmp / "res");
    // Only the manifest is copied, so a picture found under tmp was drawn by the tool.
    fs::copy_file(kRoot / "res/manifest", tmp / "res/manifest");
    const std::string cmd = std::string("\"") + FENNORY_ART_PATH + "\" --root \"" + tmp.string() +
                            "\" > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    for (const auto& [path, size] : manifest_) {
        auto drawn = eng::Image::load((tmp / path).string());
        auto committed = eng::Image::load((kRoot / path).string());
        if (!drawn || !committed) {
            ADD_FAILURE() << path << " was not drawn or is not committed";
            continue;
        }
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both pixel buffers.
        EXPECT_TRUE(drawn->rgba == committed->rgba)
            << path << " differs from what fennory-art draws; run fennory-art and commit res/";
    }
    fs::remove_all(tmp);
}

// The merchant centre's settings panel: each row's caption starts at the
// margin of the first row's and ends clear of its box's frame (x 180).
TEST(SettingsPanelPicture, CaptionsStartAtOneMarginLeftOfTheirBoxes) {
    auto panel = eng::Image::load((kRoot / "res/shanghumain/qipeisong.png").string());
    ASSERT_TRUE(panel);
    // The dark caption pixels of a row: its first and last column left of the box.
    auto span = [&](int centreY, int& first, int& last) {
        first = -1;
        last = -1;
        for (int y = centreY - 16; y <= centreY + 16; ++y)
            for (int x = 0; x < 180; ++x) {
                const uint8_t* p = &panel->rgba[(static_cast<size_t>(y) * panel->width + x) * 4];
                if (p[3] < 128 || p[0] > 160) continue;
                if (first < 0 || x < first) first = x;
                if (x > last) last = x;
            }
    };
    int margin = 0, end = 0;
    span(60, margin, end);
    ASSERT_GT(margin, 20) << "营业时间";
    const struct {
        const char* caption;
        int centreY;
    } rows[] = {{"起送价（元）", 158}, {"配送费（元）", 258}, {"满减配送（元）", 358}};
    for (const auto& r : rows) {
        int first = 0, last = 0;
        span(r.centreY, first, last);
        EXPECT_NEAR(first, margin, 3) << r.caption;
        EXPECT_LT(last, 172) << r.caption << " runs into its box";
    }
}

}  // namespace
