// What a user meets when a list screen opens, for every list screen with 200
// records and the dish page (a set meal of 200 dishes). Each sample is a new
// process (this program run again with --measure=SCREEN:VISIT), so nothing
// is warm but the font file: no picture decoded by a card of an earlier
// iteration, no glyph measured or drawn, no package picture loaded. The
// screen runs headless at 750 x 1334 with every frame drawn by the software
// renderer, frames paced at 60 Hz; its requests go to the service stand-in
// (tools/standin, started for the sample), whose data folder answers the
// list request with the 200 records and serves their pictures; its own
// catalogue answers the rest. Every record picture is 350 x 305, the photo
// places' real size.
//
// Visits (the figure of each is the median over the samples):
//   first_visit  no picture in the cache: reply -> first drawn frame (the
//                frame whose main-queue work builds the list, and its draw)
//   cached       every record picture already in the cache (the writable
//                directory holds them), nothing decoded: the same frame, and every
//                cached picture visible in it must have been drawn (its
//                sprite's pixels prepared); otherwise the run errors
//   reopened     the same, the screen opened, closed and opened again in
//                the same process (glyphs warm, no card kept alive)
//   arriving     no picture cached; the stand-in sends the pictures as they
//                are asked for; frames from the list's frame until the
//                downloads are done: the longest frame after the list's
//                (main-thread work and draw) of a sample
//   burst        the same with the list and its pictures answered by a
//                loopback stub in the process (tests/support), at once: as
//                fast as a fast network could send them, the rest empty
// Goal: under 16.7 ms (one 60 Hz frame) for each.
//
//   list_screens_bench --samples=9                 more samples per figure (default 5)
//   list_screens_bench --benchmark_filter=cart/    one screen
//   LIST_SCREENS_TRACE=1 list_screens_bench ...    each arriving frame on standard error
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "catalogue/ActivityCaipin.h"
#include "catalogue/CaipinList.h"
#include "catalogue/CaipinMain.h"
#include "catalogue/SearchCaipin.h"
#include "catalogue/ShangjiaMain.h"
#include "catalogue/ShouCang.h"
#include "engine/core/MainQueue.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Config.h"
#include "engine/platform/Files.h"
#include "engine/render/Texture.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/OffscreenView.h"
#include "engine/stage/Stage.h"
#include "engine/testing/Harness.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "home/MainScene.h"
#include "merchant/ShanghuCenter.h"
#include "orders/GouWuChe.h"
#include "orders/MyOrder.h"
#include "shell/HttpConnect.h"
#include "shell/PicCache.h"
#include "shell/ProgramValues.h"
#include "shell/PublicClass.h"
#include "shell/User.h"
#include "tests/support/ServiceStub.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 750, kH = 1334;
constexpr int kRecords = 200;
constexpr int kPictureW = 350, kPictureH = 305;
constexpr double kFrameSeconds = 1.0 / 60;
// A list's build adds this many nodes at least (a few per record), far
// more than any other reply of these screens.
constexpr size_t kListNodes = 4 * kRecords;

// ---- The screens -------------------------------------------------------------------

std::string dishPicture(int i) { return "Images/dish/201506/" + std::to_string(i % 200) + ".jpg"; }
std::string merchantPicture(int i) { return "Images/shop/s" + std::to_string(i % 200) + ".jpg"; }
std::string orderPicture(int i) { return "Images/order/o" + std::to_string(i % 200) + ".jpg"; }
std::string cartPicture(int i) { return "Images/cart/c" + std::to_string(i % 200) + ".jpg"; }

std::string join(int n, std::string (*record)(int)) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? "*" : "") + record(i);
    return out;
}

struct ScreenCase {
    const char* name;
    const char* listScript;  // the list request the records answer: its script
    const char* listType;    // and its "type"
    std::function<std::shared_ptr<eng::Scene>()> make;
    std::function<void(eng::Scene*)> afterOpen;  // a tap that asks for the list, or nothing
    std::function<std::string()> reply;
    std::function<std::vector<std::string>()> pictures;  // the records' picture paths
    bool manyPictures;  // whether the records carry pictures (the arriving visit)
};

std::vector<std::string> paths(std::string (*picture)(int), int n = kRecords) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(picture(i));
    return out;
}

const std::vector<ScreenCase>& screens() {
    static const std::vector<ScreenCase> all = {
        {"ordering_tab", "fennory.aspx", "1003", [] { return MainScene::scene(); },
         [](eng::Scene* s) {
             if (auto home = s->childByTagAs<MainScene>(MainScene::kScreenTag)) home->ClickDiancai(nullptr);
         },
         [] { return join(kRecords, bench::merchantRecord); }, [] { return paths(merchantPicture); }, true},
        {"merchant_page", "fennory.aspx", "1002", [] { return ShangjiaMain::scene("s101"); }, nullptr,
         [] { return join(kRecords, bench::dishRecord); }, [] { return paths(dishPicture); }, true},
        {"promotion_list", "fennory.aspx", "1002", [] { return ActivityCaipin::scene("1"); }, nullptr,
         [] { return join(kRecords, bench::dishRecord); }, [] { return paths(dishPicture); }, true},
        {"favourites", "fennory.aspx", "10031", [] { return ShouCang::scene(); }, nullptr,
         [] { return join(kRecords, bench::merchantRecord); }, [] { return paths(merchantPicture); }, true},
        {"dish_list", "fennory.aspx", "1002", [] { return CaipinList::scene(1); }, nullptr,
         [] { return join(kRecords, bench::dishRecord); }, [] { return paths(dishPicture); }, true},
        {"search_results", "fennory.aspx", "1002", [] { return SearchCaipin::scene(SearchCaipin::kDishes, "鱼"); }, nullptr,
         [] { return join(kRecords, bench::dishRecord); }, [] { return paths(dishPicture); }, true},
        {"order_list", "APP_ZEL.aspx", "25", [] { return MyOrder::scene(0, MyOrder::kBuyerMode); }, nullptr,
         [] { return bench::orderReply(kRecords, orderPicture); }, [] { return paths(orderPicture); }, true},
        {"cart", "APP_ZEL.aspx", "8", [] { return GouWuChe::scene(); }, nullptr, [] { return bench::cartReply(kRecords); },
         [] { return paths(cartPicture); }, true},
        {"back_office", "fennory.aspx", "1005", [] { return ShanghuCenter::scene("u1"); }, nullptr,
         [] { return bench::backOfficeReply(kRecords, merchantPicture(0)); },
         [] { return std::vector<std::string>{merchantPicture(0)}; }, false},
        {"dish_page", "fennory.aspx", "1006", [] { return CaipinMain::scene("d1"); }, nullptr,
         [] { return bench::dishPageReply(kRecords, true); },
         [] {
             std::vector<std::string> p = paths(dishPicture);
             for (int k = 0; k < 3; ++k) p.push_back("Images/caipin/p" + std::to_string(k) + ".jpg");
             return p;
         },
         true},
    };
    return all;
}

enum Visit { kFirstVisit = 0, kCached = 1, kReopened = 2, kArriving = 3, kBurst = 4 };
const char* const kVisitNames[] = {"first_visit", "cached", "reopened", "arriving", "burst"};

// ---- One sample, in a process of its own ---------------------------------------------

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

size_t countNodes(const eng::Node* n) {
    size_t c = 1;
    for (const auto& child : n->children()) c += countNodes(child.get());
    return c;
}

// Where a node's rectangle lies in the world, clipped by the frame and by
// every clipping scroll view or widget above it; empty when it is not seen.
bool onScreen(const eng::Node* node) {
    auto bounds = [](const eng::Node* n, const eng::Size& size) {
        const eng::Vec2 a = n->toWorldSpace(eng::Vec2(0, 0)), b = n->toWorldSpace(eng::Vec2(size.width, size.height));
        return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    };
    eng::Rect r = bounds(node, node->contentSize());
    auto clipTo = [&r](const eng::Rect& c) {
        const float x0 = std::max(r.minX(), c.minX()), y0 = std::max(r.minY(), c.minY());
        const float x1 = std::min(r.maxX(), c.maxX()), y1 = std::min(r.maxY(), c.maxY());
        r = eng::Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    };
    clipTo(eng::Rect(0, 0, kW, kH));
    for (const eng::Node* p = node->parent(); p; p = p->parent()) {
        if (auto* sv = dynamic_cast<const eng::ScrollView*>(p)) {
            if (sv->clipsToBounds()) clipTo(bounds(sv, sv->viewSize()));
        } else if (auto* w = dynamic_cast<const eng::Widget*>(p)) {
            if (w->clipsChildren()) clipTo(bounds(w, w->contentSize()));
        }
    }
    return node->visibleInTree() && r.size.width > 1 && r.size.height > 1;
}

// The service's pictures (350 x 305) on screen now, and how many of them have
// their pixels ready for drawing.
struct Shown {
    int visible = 0;
    int drawn = 0;
    int placed = 0;  // in the tree, seen or not
};

Shown shownPictures(eng::Scene* scene) {
    Shown s;
    std::function<void(const eng::Node*)> walk = [&](const eng::Node* n) {
        if (auto* sprite = dynamic_cast<const eng::Sprite*>(n)) {
            const auto& t = sprite->texture();
            const bool picture = t && t->width() == kPictureW && t->height() == kPictureH;
            if (picture) ++s.placed;
            if (picture && onScreen(sprite)) {
                ++s.visible;
                if (t->prepared()) ++s.drawn;
            }
        }
        for (const auto& c : n->children()) walk(c.get());
    };
    walk(scene);
    return s;
}

// A frame at the 60 Hz pace: waits for its time, runs it (queue, timers,
// actions, scene changes, draw) and gives its length in ms.
struct Clock {
    double next = nowMs();
    double frame(eng::testkit::Harness& h) {
        const double wait = next - nowMs();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(wait * 1000)));
        const double start = nowMs();
        h.frame(static_cast<float>(kFrameSeconds));
        const double end = nowMs();
        next = std::max(next + kFrameSeconds * 1000, end);
        return end - start;
    }
};

// The stand-in (tools/standin), a process of its own, answering from the
// run's data folder first (the records and their pictures) and from its own
// catalogue the rest.
struct StandIn {
    pid_t pid = -1;
    std::string url;

    bool start(const std::string& dataDir) {
        const std::string urlFile = eng::files::writableDir() + "standin-url";
        const std::string data = "--data=" + dataDir, file = "--url-file=" + urlFile;
        char* argv[] = {const_cast<char*>(FENNORY_STANDIN), const_cast<char*>(data.c_str()),
                        const_cast<char*>(file.c_str()), const_cast<char*>("--quiet"), nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        const int failed = posix_spawn(&pid, FENNORY_STANDIN, &quiet, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&quiet);
        if (failed) {
            pid = -1;
            return false;
        }
        for (int i = 0; i < 500 && url.empty(); ++i) {
            url = eng::files::read(urlFile).value_or("");
            url.erase(std::remove_if(url.begin(), url.end(), [](char ch) { return ch == '\n' || ch == '\r'; }),
                      url.end());
            if (url.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return !url.empty();
    }
    ~StandIn() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

// The records' pictures put in the picture cache, as a visit before saved them.
void cachePictures(const ScreenCase& c, const std::string& dataDir) {
    for (const auto& path : c.pictures()) {
        std::error_code ec;
        fs::copy_file(dataDir + "/" + path, eng::files::writableDir() + PicCache::fileNameOf(path),
                      fs::copy_options::overwrite_existing, ec);
    }
}

struct Sample {
    double frameMs = 0;  // the list's frame, or the longest while pictures arrive
    Shown shown;
    std::string error;
};

// Runs paced frames until the frame that builds the list (the tree grows by
// a node per record at least); gives its length.
bool untilListFrame(eng::testkit::Harness& h, Clock& clock, double& ms) {
    const double deadline = nowMs() + 10000;
    size_t before = countNodes(eng::Stage::instance().runningScene());
    while (nowMs() < deadline) {
        ms = clock.frame(h);
        const size_t after = countNodes(eng::Stage::instance().runningScene());
        if (after >= before + kListNodes) return true;
        before = after;
    }
    return false;
}

std::shared_ptr<eng::Scene> open(const ScreenCase& c, eng::testkit::Harness& h) {
    auto scene = c.make();
    eng::Stage::instance().pushScene(scene);
    h.frame(0);
    if (c.afterOpen) c.afterOpen(scene.get());
    return scene;
}

Sample measure(const ScreenCase& c, Visit visit, const std::string& dataDir) {
    Sample out;
    eng::testkit::Harness h{eng::Size(kW, kH)};
    auto view = std::make_shared<eng::OffscreenView>(eng::Size(kW, kH));
    view->setDrawEveryFrame(true);
    eng::Stage::instance().setView(view);
    eng::Stage::instance().setDesignResolution(kW, kH, eng::FitPolicy::FixedWidth);

    StandIn standIn;
    stub::ServiceStub burst;  // the burst's service: the list and its pictures at once, the rest empty
    if (visit == kBurst) {
        stub::Reply list;
        list.body = c.reply();
        burst.on(c.listScript, c.listType, list);
        burst.onDefault(stub::Reply{});
        for (const auto& path : c.pictures()) burst.picture(path, eng::files::read(dataDir + "/" + path).value_or(""));
    } else if (!standIn.start(dataDir)) {
        out.error = "the stand-in did not start";
        return out;
    }
    if (visit == kCached || visit == kReopened) cachePictures(c, dataDir);
    eng::Config::instance().set(HttpConnect::kServiceUrlKey, visit == kBurst ? burst.baseUrl() : standIn.url);
    HttpConnect::loadSettings();
    islogined = true;
    User::getInstance()->userid = "u1";
    User::getInstance()->thisrand = "r1";

    // The font file is read once per process: an app showing any screen has.
    auto base = eng::Scene::create();
    base->addChild(PublicClass::CreLabelTTF("A", 20, eng::Color3(0, 0, 0), 0, 0, 0, 0));
    eng::Stage::instance().runScene(base);
    h.frame(0);

    Clock clock;
    auto scene = open(c, h);
    double ms = 0;
    if (!untilListFrame(h, clock, ms)) {
        out.error = "the list was not built";
        return out;
    }
    if (visit == kReopened) {
        eng::Stage::instance().popScene();
        for (int i = 0; i < 3; ++i) clock.frame(h);
        scene.reset();
        scene = open(c, h);
        if (!untilListFrame(h, clock, ms)) {
            out.error = "the list was not built again";
            return out;
        }
    }
    out.frameMs = ms;
    out.shown = shownPictures(scene.get());
    if (visit == kCached || visit == kReopened) {
        char text[160];
        if (out.shown.visible == 0 || out.shown.drawn < out.shown.visible) {
            std::snprintf(text, sizeof text, "%d of %d visible cached pictures drawn in the first frame (%.1f ms)",
                          out.shown.drawn, out.shown.visible, ms);
            out.error = text;
        }
    }
    if (visit == kArriving || visit == kBurst) {
        out.frameMs = 0;
        const double deadline = nowMs() + 30000;
        int quiet = 0;
        while (quiet < 30 && nowMs() < deadline) {
            const double f = clock.frame(h);
            if (std::getenv("LIST_SCREENS_TRACE"))
                std::fprintf(stderr, "frame %.2f ms, queue %zu, http %zu\n", f, eng::MainQueue::instance().pending(),
                             eng::HttpClient::instance().pending());
            out.frameMs = std::max(out.frameMs, f);
            const bool busy = eng::HttpClient::instance().pending() > 0 || eng::MainQueue::instance().pending() > 0;
            quiet = busy ? 0 : quiet + 1;
        }
        out.shown = shownPictures(scene.get());
        if (quiet < 30) out.error = "the pictures were still arriving after 30 s";
    }
    eng::Config::instance().clear();
    return out;
}

int runSample(const std::string& sample, const std::string& dataDir) {
    const size_t colon = sample.find(':');
    const std::string name = sample.substr(0, colon);
    const int visit = colon == std::string::npos ? 0 : std::atoi(sample.c_str() + colon + 1);
    for (const auto& c : screens()) {
        if (name != c.name) continue;
        const Sample s = measure(c, static_cast<Visit>(visit), dataDir);
        std::printf("frame-ms %.3f\nvisible %d\ndrawn %d\nplaced %d\n", s.frameMs, s.shown.visible, s.shown.drawn,
                    s.shown.placed);
        if (!s.error.empty()) std::printf("error %s\n", s.error.c_str());
        std::fflush(stdout);
        std::_Exit(s.error.empty() ? 0 : 1);  // no teardown to wait for
    }
    std::printf("error no screen %s\n", name.c_str());
    return 1;
}

// ---- The benchmarks: samples in fresh processes ------------------------------------------

std::string self() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    path[n] = 0;
    return path;
}

// The stand-in's data folder of the run, made by the first benchmark that
// runs: each screen's list reply as "<script>/<type>.txt" and the records'
// pictures at their paths.
std::string gDataDir;

const std::string& dataDir() {
    if (!gDataDir.empty()) return gDataDir;
    gDataDir = eng::files::makeTempDir("fennory-bench-data-");
    std::set<std::string> made;
    int seed = 0;
    for (const auto& c : screens()) {
        const std::string dir = gDataDir + c.listScript;
        fs::create_directories(dir);
        eng::files::writeAtomic(dir + "/" + c.listType + ".txt", c.reply());
        for (const auto& path : c.pictures()) {
            if (!made.insert(path).second) continue;
            fs::create_directories(fs::path(gDataDir + path).parent_path());
            bench::writePicture(gDataDir + path, seed++, kPictureW, kPictureH);
        }
    }
    return gDataDir;
}

struct DataCleanup {
    ~DataCleanup() {
        std::error_code ec;
        if (!gDataDir.empty()) fs::remove_all(gDataDir, ec);
    }
};

void BM_ListScreen(benchmark::State& state, const ScreenCase* c, Visit visit, int samples) {
    const std::string program = self();
    std::vector<double> figures;
    Sample worst;
    worst.shown.drawn = 1 << 30;
    std::string error;
    for (auto _ : state) {
        for (int i = 0; i < samples && error.empty(); ++i) {
            const std::string cmd = program + " --measure=" + c->name + ":" + std::to_string(visit) +
                                    " --data=" + dataDir();
            FILE* p = popen(cmd.c_str(), "r");
            if (!p) {
                error = "cannot start a sample";
                break;
            }
            Sample s;
            char line[512];
            bool figure = false;
            while (std::fgets(line, sizeof line, p)) {
                line[std::strcspn(line, "\n")] = 0;
                if (std::sscanf(line, "frame-ms %lf", &s.frameMs) == 1) figure = true;
                std::sscanf(line, "visible %d", &s.shown.visible);
                std::sscanf(line, "drawn %d", &s.shown.drawn);
                std::sscanf(line, "placed %d", &s.shown.placed);
                if (std::strncmp(line, "error ", 6) == 0) error = line + 6;
            }
            const int status = pclose(p);
            if (error.empty() && (!figure || status != 0)) error = "a sample failed (status " + std::to_string(status) + ")";
            figures.push_back(s.frameMs);
            worst.shown.visible = std::max(worst.shown.visible, s.shown.visible);
            worst.shown.drawn = std::min(worst.shown.drawn, s.shown.drawn);
            worst.shown.placed = i == 0 ? s.shown.placed : std::min(worst.shown.placed, s.shown.placed);
        }
        std::vector<double> sorted = figures;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
        state.SetIterationTime(median / 1000);
        state.counters["frame_ms"] = median;
        state.counters["max_ms"] = sorted.empty() ? 0 : sorted.back();
        state.counters["visible"] = worst.shown.visible;
        state.counters["drawn"] = worst.shown.drawn == (1 << 30) ? 0 : worst.shown.drawn;
        if (visit >= kArriving) {
            state.counters["placed"] = worst.shown.placed;
        }
    }
    if (!error.empty()) state.SkipWithError(error.c_str());
}

const char* const kVisitLabels[] = {"first visit, reply -> first frame", "cached, reply -> first frame",
                                    "reopened, reply -> first frame", "longest frame, pictures arriving",
                                    "longest frame, pictures in a burst"};

void registerAll(int samples) {
    for (const auto& c : screens()) {
        for (int v = kFirstVisit; v <= kBurst; ++v) {
            if (v >= kArriving && !c.manyPictures) continue;
            const std::string name = std::string("ListScreen/") + c.name + "/" + kVisitNames[v];
            benchmark::RegisterBenchmark(name.c_str(), BM_ListScreen, &c, static_cast<Visit>(v),
                                         v >= kArriving ? std::max(1, samples / 2) : samples)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
            bench::addGoal({std::string(c.name) + ", " + kVisitLabels[v], name + "/iterations:1/manual_time", "",
                            bench::counterFigure("frame_ms"), 1, 16.7, "ms"});
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string measureSpec, data;
    int samples = 5;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--measure=", 10) == 0)
            measureSpec = argv[i] + 10;
        else if (std::strncmp(argv[i], "--data=", 7) == 0)
            data = argv[i] + 7;
        else if (std::strncmp(argv[i], "--samples=", 10) == 0)
            samples = std::max(1, std::atoi(argv[i] + 10));
        else
            rest.push_back(argv[i]);
    }
    if (!measureSpec.empty()) return runSample(measureSpec, data);
    DataCleanup cleanup;
    registerAll(samples);
    int n = static_cast<int>(rest.size());
    return bench::runWithRatios(n, rest.data());
}
