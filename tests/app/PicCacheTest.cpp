// Picture downloads against a real loopback service, and the disk cache with
// its index in a temporary writable directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/HttpConnect.h"
#include "ServiceUrl.h"
#include "shell/PicCache.h"
#include "shell/PictureLoader.h"
#include "shell/PublicClass.h"
#include "engine/platform/Config.h"
#include "engine/platform/Files.h"
#include "engine/platform/Image.h"
#include "engine/platform/Store.h"
#include "engine/testing/Harness.h"
#include "tests/support/JpegOfEmptyScans.h"
#include "tests/support/ServiceStub.h"

namespace {

namespace files = eng::files;

// Checks the picture cache from its index format up to whole downloads. savePic writes a file
// named by the last part of the path and enters the full path in piclist.txt, oldest first,
// cutting the index to 200 entries; readIndex and cachedFilePath give that state back. The
// download tests put a stub in front: PictureScreen or PictureLoader decodes the reply, and only
// what decodes is saved. The helpers work in the harness's writable directory, so a harness has to
// exist before they are called.
std::string dir() { return files::writableDir(); }
std::string indexText() { return files::read(dir() + "piclist.txt").value_or("<none>"); }
// Passes the length along, so bytes with zeros among them, as in a PNG, are saved whole.
void save(const std::string& path, const std::string& bytes) { PublicClass::savePic(path, bytes.data(), bytes.size()); }

// Only the part after the last '/' names the file on disk: pathNo(7) is Images/dish/7.jpg in the
// index and 7.jpg in the directory.
std::string pathNo(int i) { return "Images/dish/" + std::to_string(i) + ".jpg"; }

// Makes a real 4 by 4 picture with all four channels at 200, the colour the cached-picture test
// reads back. The file it goes through is removed again, so it does not count in filesInDir.
std::string pngBytes() {
    const std::string file = dir() + "made.png";
    const std::vector<uint8_t> rgba(4 * 4 * 4, 200);
    EXPECT_TRUE(eng::Image::savePng(file, 4, 4, rgba.data()));
    std::string bytes = files::read(file).value_or("");
    files::removeFile(file);
    return bytes;
}

// Lists directories too, and in no fixed order, so the tests only count the names or search them.
std::vector<std::string> filesInDir() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir())) names.push_back(e.path().filename().string());
    return names;
}

class PicCacheTest : public ::testing::Test {
protected:
    eng::testkit::Harness h;
};

TEST_F(PicCacheTest, TheFirstSaveCreatesTheIndexAndTheFile) {
    save("Images/a.jpg", "bytes-a");
    // Each entry has its '*' in front, the first one included, so a new entry is added at the end
    // without looking at what is there.
    EXPECT_EQ(indexText(), "*Images/a.jpg");
    EXPECT_EQ(files::read(dir() + "a.jpg"), std::string("bytes-a"));
    // A path without '/' is named by itself; zero bytes give an empty file.
    save("plain.png", "");
    EXPECT_EQ(indexText(), "*Images/a.jpg*plain.png");
    EXPECT_EQ(files::read(dir() + "plain.png"), std::string());
}

TEST_F(PicCacheTest, APictureThatCannotBeWrittenLeavesTheIndexAsItWas) {
    save("Images/a.jpg", "a");
    std::filesystem::create_directory(dir() + "blocked.jpg");  // the file cannot take its place
    save("Images/blocked.jpg", "b");
    // A failed write must keep the path out of the index as well, or an entry without a file would
    // take up one of the 200 places.
    EXPECT_EQ(indexText(), "*Images/a.jpg");
    EXPECT_TRUE(std::filesystem::is_directory(dir() + "blocked.jpg"));
}

TEST_F(PicCacheTest, KeepsTheNewest200AndDeletesTheOldestFile) {
    // Fills the index exactly to its bound, where nothing may be deleted yet. Save 201 then drops
    // one entry and its file, leaving 2 to 201.
    for (int i = 1; i <= 200; ++i) save(pathNo(i), "p" + std::to_string(i));
    std::vector<std::string> entries = PicCache::readIndex();
    ASSERT_EQ(entries.size(), 200u);
    EXPECT_EQ(entries.front(), pathNo(1));
    EXPECT_EQ(entries.back(), pathNo(200));
    EXPECT_TRUE(files::exists(dir() + "1.jpg"));

    save(pathNo(201), "p201");
    entries = PicCache::readIndex();
    ASSERT_EQ(entries.size(), 200u);
    EXPECT_EQ(entries.front(), pathNo(2));
    EXPECT_EQ(entries.back(), pathNo(201));
    EXPECT_FALSE(files::exists(dir() + "1.jpg"));
    EXPECT_TRUE(files::exists(dir() + "2.jpg"));
    EXPECT_TRUE(files::exists(dir() + "201.jpg"));
    // Written by rename: no temporary file stays behind.
    for (const auto& name : filesInDir()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

TEST_F(PicCacheTest, AnIndexBeyond20000BytesIsReadWhole) {
    // An entry takes 163 characters plus the digits of its number, so 200 of them make 32600 + 492
    // = 33092 bytes. A reader that stopped at 20000 would lose the newest entries.
    const std::string longDir = "Images/" + std::string(150, 'd') + "/";
    for (int i = 1; i <= 200; ++i) save(longDir + std::to_string(i) + ".jpg", "x");
    ASSERT_GT(indexText().size(), 20000u);
    save(longDir + "201.jpg", "x");
    const auto entries = PicCache::readIndex();
    ASSERT_EQ(entries.size(), 200u);
    EXPECT_EQ(entries.back(), longDir + "201.jpg");
    EXPECT_FALSE(files::exists(dir() + "1.jpg"));
    EXPECT_TRUE(files::exists(dir() + "200.jpg"));
}

TEST_F(PicCacheTest, APathSavedAgainMovesToTheNewestPlace) {
    save("Images/a.jpg", "old");
    save("Images/b.jpg", "b");
    save("Images/a.jpg", "new");
    EXPECT_EQ(indexText(), "*Images/b.jpg*Images/a.jpg");
    EXPECT_EQ(files::read(dir() + "a.jpg"), std::string("new"));

    // So its file survives pruning as long as it is among the newest 200.
    for (int i = 1; i <= 199; ++i) save(pathNo(i), "p");
    // Two entries and 199 more make 201, one too many. Because a moved behind b, it is b that
    // goes; without the move the file of a would have been deleted.
    EXPECT_FALSE(files::exists(dir() + "b.jpg"));
    EXPECT_TRUE(files::exists(dir() + "a.jpg"));
    EXPECT_EQ(PicCache::readIndex().front(), "Images/a.jpg");
}

TEST_F(PicCacheTest, PruningKeepsAFileANewerPathStillShows) {
    // Two paths with one file name share x.jpg, and the second save overwrites the first. The 199
    // saves below push old/x.jpg out of the index, but its file must stay because new/x.jpg still
    // shows it.
    save("Images/old/x.jpg", "first");
    save("Images/new/x.jpg", "second");
    for (int i = 1; i <= 199; ++i) save(pathNo(i), "p");
    EXPECT_EQ(PicCache::readIndex().front(), "Images/new/x.jpg");
    EXPECT_EQ(files::read(dir() + "x.jpg"), std::string("second"));
}

TEST_F(PicCacheTest, RefusedNamesAreNeitherSavedNorLookedUp) {
    // The store's file lies in the same directory as the pictures. It is flushed first, so there
    // is content that a wrong save would change.
    eng::Store::instance().setString("k", "v");
    ASSERT_TRUE(eng::Store::instance().flush());
    const std::string store = files::read(dir() + eng::Store::kFileName).value_or("");
    save("Images/keep.jpg", "keep");
    const std::string index = indexText();

    // These names point out of the directory, name no file, contain a character that is not
    // accepted, or are the index or the store itself. The name with a zero byte needs its length
    // of 14 given, or the string would end after "Images/a".
    const std::string refused[] = {
        "",
        "Images/",
        "Images/.",
        "Images/..",
        "..",
        "Images/a\\..\\b.jpg",
        "Images/x*y.jpg",
        "Images/a*b/c.jpg",  // the index separates entries with '*'
        std::string("Images/a\0b.jpg", 14),
        "Images/piclist.txt",
        "piclist.txt",
        std::string("Images/") + eng::Store::kFileName,
    };
    for (const std::string& path : refused) {
        save(path, "evil");
        // Lookups go by the file name alone.
        if (path.find("a*b/") == std::string::npos) {
            // An empty result means refused. The entry left out has its '*' only in the directory
            // part, so a lookup sees just c.jpg.
            EXPECT_EQ(PicCache::cachedFilePath(path), "") << path;
        }
    }
    EXPECT_EQ(indexText(), index);
    EXPECT_EQ(files::read(dir() + eng::Store::kFileName), store);
    EXPECT_EQ(files::read(dir() + "keep.jpg"), std::string("keep"));
    EXPECT_EQ(filesInDir().size(), 3u);  // index, store, keep.jpg

    // Nothing was saved as 7.jpg: the function works out a path and does not promise that the file
    // exists.
    EXPECT_EQ(PicCache::cachedFilePath("Images/dish/7.jpg"), dir() + "7.jpg");
    EXPECT_EQ(PicCache::cachedFilePath("7.jpg"), dir() + "7.jpg");
}

TEST_F(PicCacheTest, PruningNeverDeletesARefusedName) {
    eng::Store::instance().setString("k", "v");
    ASSERT_TRUE(eng::Store::instance().flush());
    // A full index whose oldest entries name files the cache never writes.
    std::string seeded = std::string("*Images/") + eng::Store::kFileName + "*piclist.txt*..*Images/";
    // Four special entries and 196 pictures make a full index. Each of the four saves below pushes
    // one special entry out, so each goes through pruning once; the entry leaves the index, but
    // the file it names must stay.
    for (int i = 1; i <= 196; ++i) seeded += "*" + pathNo(i);
    ASSERT_TRUE(files::writeAtomic(dir() + "piclist.txt", seeded));

    for (int i = 197; i <= 200; ++i) save(pathNo(i), "p");
    const auto entries = PicCache::readIndex();
    ASSERT_EQ(entries.size(), 200u);
    EXPECT_EQ(entries.front(), pathNo(1));
    EXPECT_EQ(entries.back(), pathNo(200));
    EXPECT_TRUE(files::exists(dir() + eng::Store::kFileName));
    EXPECT_EQ(eng::Store::instance().getString("k"), "v");
}

// An index far past its bound (written by another version, say) is cut back
// in one save with the same rules: only cache files, none a kept entry shows.
TEST_F(PicCacheTest, AnIndexFarPastItsBoundIsPrunedToTheNewest200InOneSave) {
    eng::Store::instance().setString("k", "v");
    ASSERT_TRUE(eng::Store::instance().flush());
    // The store's name, old/250.jpg and pictures 1 to 299 make 301 entries, and the save adds one
    // more. Pruning to 200 has to drop 102 at once: the first two and pictures 1 to 100.
    std::string seeded = std::string("*Images/") + eng::Store::kFileName + "*Images/old/250.jpg";
    for (int i = 1; i <= 299; ++i) {
        seeded += "*" + pathNo(i);
        ASSERT_TRUE(files::writeAtomic(dir() + std::to_string(i) + ".jpg", "p"));
    }
    ASSERT_TRUE(files::writeAtomic(dir() + "piclist.txt", seeded));

    save(pathNo(300), "p300");
    const auto entries = PicCache::readIndex();
    ASSERT_EQ(entries.size(), 200u);
    EXPECT_EQ(entries.front(), pathNo(101));
    EXPECT_EQ(entries.back(), pathNo(300));
    for (int i = 1; i <= 100; ++i) EXPECT_FALSE(files::exists(dir() + std::to_string(i) + ".jpg")) << i;
    // Picture 250 is the special case in this range. Its file name is also that of the dropped
    // old/250.jpg, so deleting by dropped entries alone would remove a file that is still listed.
    for (int i = 101; i <= 300; ++i) EXPECT_TRUE(files::exists(dir() + std::to_string(i) + ".jpg")) << i;
    EXPECT_EQ(eng::Store::instance().getString("k"), "v");
    EXPECT_EQ(filesInDir().size(), 202u);  // 200 pictures, the index, the store
}

// A completion handler waiting for one picture goes on only for a download of
// its tag that succeeded.
// A cached picture reads only its file's header while its card is built; its
// bytes are read right after (or before a save replaces the file), so a file
// the cache prunes or replaces later still shows on the cards built before.
TEST_F(PicCacheTest, ACachedPictureKeepsItsFilesBytesWhenTheFileIsPrunedOrReplacedLater) {
    const std::string png = pngBytes();
    save(pathNo(1), png);
    save(pathNo(2), png);
    // cached clears this flag on a hit, so it starts as true to make the change visible.
    bool download = true;
    eng::TexturePtr pruned = PictureLoader::cached(pathNo(1), download);
    ASSERT_TRUE(pruned);
    EXPECT_FALSE(download);
    EXPECT_TRUE(pruned->waitsForFile()) << "only the header read while the card is built";
    EXPECT_EQ(pruned->size(), eng::Size(4, 4));
    eng::TexturePtr replaced = PictureLoader::cached(pathNo(2), download);
    ASSERT_TRUE(replaced);
    save(pathNo(2), "other bytes");  // replaced before the worker read it
    // No frame has run since the save, so the save itself must have had the old bytes read before
    // it replaced the file.
    EXPECT_FALSE(replaced->waitsForFile());
    PictureLoader::waitIdle();
    // waitIdle lets the worker finish, and the frames after it let the result reach the texture.
    // Only then may the file be removed.
    ASSERT_TRUE(h.runUntil([&] { return !pruned->waitsForFile(); }));
    ASSERT_TRUE(files::removeFile(PicCache::cachedFilePath(pathNo(1))));
    for (const auto& picture : {pruned, replaced}) {
        // 16 pixels of 4 bytes each, 64 in all. One file is gone and the other holds different
        // bytes, so these pixels can only come from what was read earlier.
        EXPECT_EQ(picture->premultiplied().size(), 4u * 4 * 4);
        EXPECT_EQ(picture->pixel(1, 1), eng::Color4(200, 200, 200, 200));
    }
}

TEST(PicCompletionTest, CompletedWithNeedsThatTagAndASuccess) {
    // A request keeps its tag as text while completedWith takes a number, so "11" has to match 11.
    auto request = [](const char* tag) {
        auto r = eng::HttpRequest::create(eng::HttpMethod::Get, "http://127.0.0.1/Images/a.jpg");
        r->setTag(tag);
        return r;
    };
    // A null response and a response without a request both give false, so a handler can ask
    // before it checks either itself.
    const struct {
        const char* name;
        eng::HttpResponsePtr response;
        bool expected;
    } rows[] = {
        {"its tag, succeeded", std::make_shared<eng::HttpResponse>(request("11"), true, 200, "p", "", false), true},
        {"another tag", std::make_shared<eng::HttpResponse>(request("12"), true, 200, "p", "", false), false},
        {"its tag, failed", std::make_shared<eng::HttpResponse>(request("11"), false, 500, "", "500", false), false},
        {"no request", std::make_shared<eng::HttpResponse>(nullptr, true, 200, "p", "", false), false},
        {"no response", nullptr, false},
    };
    for (const auto& row : rows) EXPECT_EQ(PicCache::completedWith(row.response, 11), row.expected) << row.name;
}

// Adds the stub to the cache fixture. As a member of the derived class it is destroyed before the
// harness, and TearDown stops it before the service URL is put back.
class PicDownloadTest : public PicCacheTest {
protected:
    void SetUp() override {
        useServiceUrl(stub.baseUrl());
    }
    void TearDown() override {
        stub.stop();
        resetServiceUrl();
    }
    stub::ServiceStub stub;
};

// A screen that decodes its pictures and caches what decoded.
class PictureScreen : public eng::Layer {
public:
    static std::shared_ptr<PictureScreen> create() { return std::make_shared<PictureScreen>(); }
    // Notes tag, time-out and outcome before the early return, so the three vectors keep the same
    // length and an index means the same reply in each.
    void OnPicture(eng::HttpClient*, const eng::HttpResponsePtr& response) {
        tags.push_back(response->request()->tag());
        timeouts.push_back(response->request()->timeoutSeconds());
        succeeded.push_back(response->succeeded());
        if (!response->succeeded()) return;
        // A reply can succeed and still be no picture, an HTML page for example, so decoding
        // decides whether it is cached. What is saved are the bytes received, not the decoded
        // form.
        if (PublicClass::CreSpriteWithData(response->data())) {
            const std::string& data = response->data();
            PublicClass::savePic(path, data.data(), data.size());
        }
    }
    // Has to be set before the download starts: OnPicture saves under this path, whatever path was
    // requested.
    std::string path;
    std::vector<std::string> tags;
    std::vector<double> timeouts;
    std::vector<bool> succeeded;
};

TEST_F(PicDownloadTest, GetsThePictureWithItsTagAndCachesWhatDecoded) {
    const std::string png = pngBytes();
    stub.picture("Images/shop/9.png", png);
    auto screen = PictureScreen::create();
    screen->path = "Images/shop/9.png";
    PublicClass::GetPicByHttp(screen->path, 10007, &PictureScreen::OnPicture, screen.get());
    ASSERT_TRUE(h.runUntil([&] { return !screen->tags.empty(); }));

    const auto requests = stub.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/Images/shop/9.png");
    EXPECT_EQ(screen->tags[0], "10007");
    // Pictures get 50 s, against the 5 s of service requests.
    EXPECT_DOUBLE_EQ(screen->timeouts[0], 50.0);
    EXPECT_EQ(files::read(PicCache::cachedFilePath(screen->path)), png);
    EXPECT_EQ(indexText(), "*Images/shop/9.png");
}

TEST_F(PicDownloadTest, APictureThatDoesNotDecodeIsNotCachedAndAFailureShowsNoAlert) {
    stub.picture("Images/bad.jpg", "<html>not a picture</html>");
    auto screen = PictureScreen::create();
    screen->path = "Images/bad.jpg";
    PublicClass::GetPicByHttp(screen->path, -3, &PictureScreen::OnPicture, screen.get());
    PublicClass::GetPicByHttp("Images/missing.jpg", 5001, &PictureScreen::OnPicture, screen.get());
    ASSERT_TRUE(h.runUntil([&] { return screen->tags.size() == 2; }));
    // Pictures come over several connections: either may complete first.
    std::map<std::string, bool> succeeded;
    for (size_t i = 0; i < 2; ++i) succeeded[screen->tags[i]] = screen->succeeded[i];
    // The request tagged -3 counts as a success because the transfer worked; that its bytes do not
    // decode shows only in the files that are absent. The stub was given no missing.jpg, so that
    // one fails, and no message may come up for it.
    EXPECT_EQ(succeeded, (std::map<std::string, bool>{{"-3", true}, {"5001", false}}));
    EXPECT_FALSE(files::exists(dir() + "bad.jpg"));
    EXPECT_FALSE(files::exists(dir() + "piclist.txt"));
    EXPECT_TRUE(h.messages().empty());
}

TEST_F(PicDownloadTest, ACompletionForATargetThatIsGoneIsDropped) {
    stub.picture("Images/slow.png", pngBytes(), 200, 0.3);
    stub.picture("Images/next.png", pngBytes());
    bool called = false;
    {
        // Nothing else in this test owns closing, so it goes at the end of the block, while its
        // downloads are still under way.
        auto closing = PictureScreen::create();
        closing->path = "Images/slow.png";
        PublicClass::GetPicByHttp("Images/slow.png", 1, &PictureScreen::OnPicture, closing.get());
        // The same through the function form, with the screen as target.
        PublicClass::GetPicByHttp(
            "Images/slow.png", 2, [&](eng::HttpClient*, const eng::HttpResponsePtr&) { called = true; },
            eng::weakOf(closing.get()));
    }
    auto next = PictureScreen::create();
    next->path = "Images/next.png";
    PublicClass::GetPicByHttp(next->path, 3, &PictureScreen::OnPicture, next.get());
    // This picture runs the full path to the cache, which shows that downloads work and that
    // slow.png is absent for another reason.
    ASSERT_TRUE(h.runUntil([&] { return !next->tags.empty(); }));
    EXPECT_FALSE(called);
    EXPECT_FALSE(files::exists(dir() + "slow.png"));
    EXPECT_EQ(indexText(), "*Images/next.png");
}

TEST_F(PicDownloadTest, ServiceRequestsKeepTheirOwnTimeOutBesidePictures) {
    // A picture slower than the 5 s of service requests still arrives: the
    // time-out travels with each request, whatever was sent after it.
    stub.picture("Images/big.png", pngBytes(), 200, 5.5);
    stub.on("fennory.aspx", "1", {200, "ok"});
    auto screen = PictureScreen::create();
    screen->path = "Images/big.png";
    PublicClass::GetPicByHttp(screen->path, 1, &PictureScreen::OnPicture, screen.get());
    HttpConnect::sharedHttpConnectUtil()->httpconnect(1, "fennory.aspx", "type=1", "X", screen.get());
    // The limit of 15 s leaves room for the 5.5 s the stub waits before it answers.
    ASSERT_TRUE(h.runUntil([&] { return !screen->tags.empty(); }, 15));
    EXPECT_EQ(screen->succeeded, std::vector<bool>{true});
    EXPECT_TRUE(files::exists(dir() + "big.png"));
}

// What the picture worker does with a finished download, by case: what is
// decoded and saved before the main thread runs another frame, and what is
// placed once the result reaches the main thread.
TEST_F(PicDownloadTest, ADownloadIsDecodedAndSavedOffTheMainThreadAndPlacedWhileItsSlotWantsIt) {
    // Whether the slot wants the picture is asked on arrival and again after decoding. A no on
    // arrival spares all work: nothing is decoded or saved. A later no only stops the placing,
    // since the file is already written. Bytes that do not decode still reach the placing
    // callback, with a null picture.
    const struct {
        const char* name;
        std::string bytes;
        bool wantedOnArrival, wantedWhenDecoded;
        bool decodes, saved;
    } rows[] = {
        {"a picture its slot still wants", pngBytes(), true, true, true, true},
        {"a picture its slot gave up before it arrived", pngBytes(), false, false, false, false},
        {"a picture its slot gave up while it was decoded", pngBytes(), true, false, true, true},
        {"bytes that are no picture", "<html>not a picture</html>", true, true, false, false},
        {"a JPEG of 10000 empty scans", testpics::jpegOfEmptyScans(10000), true, true, false, false},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new name for each row, so no row finds the file of an earlier one. The first three
        // rows send PNG bytes under a .jpg name, so decoding has to go by the content.
        const std::string path = "Images/w/" + std::to_string(++n) + ".jpg";
        stub.picture(path, row.bytes);
        auto screen = PictureScreen::create();
        bool wanted = row.wantedOnArrival, arrived = false, placed = false, savedBeforeFrame = false;
        eng::TexturePtr picture;
        PictureLoader::download(
            path, n,
            [&](eng::HttpClient*, const eng::HttpResponsePtr& response) {
                arrived = true;
                PictureLoader::whenDecoded(response, path, PictureLoader::kSave, eng::weakOf(screen.get()),
                                           [&] { return wanted; },
                                           [&](const eng::TexturePtr& p) {
                                               placed = true;
                                               picture = p;
                                           });
                // The main thread runs no frame while the worker decodes and saves.
                PictureLoader::waitIdle();
                // The worker is idle and no frame has run, so a file that exists now was written
                // without the main thread's queue.
                savedBeforeFrame = files::exists(PicCache::cachedFilePath(path));
                EXPECT_FALSE(placed) << "placed only from the main thread's queue";
                // Set after the worker is done and before the queue runs, so the second question
                // gets this answer. In the third row it turns true into false for a picture that
                // is already saved.
                wanted = row.wantedWhenDecoded;
            },
            eng::weakOf(screen.get()));
        ASSERT_TRUE(h.runUntil([&] { return arrived; }));
        // Where nothing may be placed there is no event to wait for, so 0.2 s of frames have to
        // do.
        h.runUntil([&] { return placed; }, row.wantedWhenDecoded ? 2.0f : 0.2f);
        EXPECT_EQ(savedBeforeFrame, row.saved);
        EXPECT_EQ(files::exists(PicCache::cachedFilePath(path)), row.saved);
        EXPECT_EQ(placed, row.wantedWhenDecoded);
        EXPECT_EQ(picture != nullptr, placed && row.decodes);
        if (picture) {
            EXPECT_TRUE(picture->decoded()) << "decoded on the worker, nothing left for a frame";
            EXPECT_EQ(picture->size(), eng::Size(4, 4));
        }
    }
    // Ties the last row's refusal to the scan limit, 10000 against 256, and not to some other
    // fault in the bytes.
    EXPECT_TRUE(h.logged("picture refused: more than 256 scans"));
}

TEST_F(PicDownloadTest, ASavedDownloadIsTheCachedPictureOfLaterCards) {
    const std::string path = "Images/w/shared.png";
    stub.picture(path, pngBytes());
    auto screen = PictureScreen::create();
    eng::TexturePtr placed;
    PictureLoader::download(
        path, 1,
        [&](eng::HttpClient*, const eng::HttpResponsePtr& response) {
            // With null in place of the question, the result is placed without asking.
            PictureLoader::whenDecoded(response, path, PictureLoader::kSave, screen.get(), nullptr,
                                       [&](const eng::TexturePtr& p) { placed = p; });
        },
        eng::weakOf(screen.get()));
    ASSERT_TRUE(h.runUntil([&] { return placed != nullptr; }));
    bool download = true;
    // Compares pointers: a hit must give the very texture the download placed. Decoding the file
    // again would give equal pixels in another object.
    EXPECT_EQ(PictureLoader::cached(path, download), placed) << "the same pixels, not decoded again";
    EXPECT_FALSE(download);
}

}  // namespace
