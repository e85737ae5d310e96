// Building dish cards (CreateOneCaiPin2) and merchant cards (CreateOneShangjia)
// from 20, 200 and 2000 records in the headless engine, every picture already
// in the cache (record i shows cached picture i % 200: the cache holds 200),
// each card added to a list container of the running scene as the list
// screens do. Reported per card, two ways:
//   /N/0  a list opened afresh: each distinct picture's file header is read
//         once (cards showing the same picture share it; its pixels wait
//         for its first draw), so 2000 cards read 200;
//   /N/1  the pictures already made (shown by cards still alive): the
//         cost of the card itself, the same work per card at every N, so its
//         ratios show whether the cost per card grows with the number of cards.
//
// Then one frame of a 200-card dish grid drawn offscreen, next to a frame of
// the same grid with 20 cards and a frame with nothing but the cleared buffer.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shell/PublicClass.h"
#include "bench/BenchSupport.h"
#include "engine/platform/Files.h"
#include "engine/platform/Image.h"
#include "engine/stage/Stage.h"
#include "engine/stage/OffscreenView.h"
#include "engine/testing/Harness.h"
#include "engine/ui/ScrollView.h"

namespace {

constexpr int kW = 750, kH = 1334;

// The calling screen: tap and picture handlers that do nothing.
struct ListScreen : eng::Layer {
    void ClickCaipin(eng::Node*) {}
    void ClickCart(eng::Node*) {}
    void ClickShangjia(eng::Node*) {}
    void onHttpRequestCompleted(eng::HttpClient*, const eng::HttpResponsePtr&) {}
};

// A fresh headless engine with the pictures of both record kinds cached.
struct Engine {
    eng::testkit::Harness harness{eng::Size(kW, kH)};
    std::shared_ptr<eng::OffscreenView> view = std::make_shared<eng::OffscreenView>(eng::Size(kW, kH));
    std::shared_ptr<eng::Scene> scene = eng::Scene::create();
    std::shared_ptr<ListScreen> screen = eng::makeInit<ListScreen>();

    Engine() {
        eng::Stage::instance().setView(view);
        eng::Stage::instance().setDesignResolution(kW, kH, eng::FitPolicy::FixedWidth);
        eng::Stage::instance().runScene(scene);
        harness.frame();
        scene->addChild(screen);
        for (int i = 0; i < 200; ++i) {
            bench::cachePicture(std::to_string(i) + ".jpg", i);
            bench::cachePicture("s" + std::to_string(i) + ".jpg", i + 1);
        }
    }
};

std::vector<std::string> records(int n, std::string (*make)(int)) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(make(i));
    return out;
}

// The grid position of card i: two columns of 375 x 560 cells, top down.
int cellX(int i) { return 187 + (i % 2) * 375; }
int cellY(int i, int n) { return ((n + 1) / 2 - i / 2) * 560 - 280; }

std::shared_ptr<eng::ScrollView> listView(ListScreen& screen, int n) {
    auto list = eng::ScrollView::create(eng::Size(kW, kH));
    list->setContainerSize(eng::Size(kW, static_cast<float>((n + 1) / 2 * 560)));
    screen.addChild(list);
    return list;
}

template <class Build>
void runCards(benchmark::State& state, std::string (*make)(int), Build build) {
    Engine e;
    const int n = static_cast<int>(state.range(0));
    const std::vector<std::string> recs = records(n, make);
    // Cards of all 200 pictures kept alive outside the list: their pictures stay decoded.
    std::vector<eng::NodePtr> shown;
    if (state.range(1) != 0)
        for (int i = 0; i < 200; ++i) shown.push_back(build(e, make(i), i, 200));
    for (auto _ : state) {
        auto list = listView(*e.screen, n);
        eng::Node* container = list->container().get();
        for (int i = 0; i < n; ++i) container->addChild(build(e, recs[static_cast<size_t>(i)], i, n));
        state.PauseTiming();
        list->removeFromParent();
        list.reset();
        state.ResumeTiming();
    }
    state.counters["per_card"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DishCards(benchmark::State& state) {
    runCards(state, bench::dishRecord, [](Engine& e, const std::string& r, int i, int n) -> eng::NodePtr {
        return PublicClass::CreateOneCaiPin2(r, i, 0, 100, kW, kH - 200, cellX(i), cellY(i, n),
                                             &ListScreen::ClickCaipin, e.screen.get(),
                                             &ListScreen::onHttpRequestCompleted, &ListScreen::ClickCart,
                                             &ListScreen::ClickShangjia);
    });
}

void BM_MerchantCards(benchmark::State& state) {
    runCards(state, bench::merchantRecord, [](Engine& e, const std::string& r, int i, int n) -> eng::NodePtr {
        return PublicClass::CreateOneShangjia(r, 1000 + i, kW / 2, (n - i) * 320 - 160, &ListScreen::ClickShangjia,
                                              e.screen.get(), &ListScreen::onHttpRequestCompleted);
    });
}

std::shared_ptr<eng::ScrollView> dishGrid(Engine& e, int n);

// One frame of a dish grid of `range(0)` cards (0: the cleared frame alone),
// scrolled to its top as a list screen shows it first. Labels rasterise their
// text on their first frame, so one frame is drawn before measuring.
void BM_GridFrame(benchmark::State& state) {
    Engine e;
    const int n = static_cast<int>(state.range(0));
    std::shared_ptr<eng::ScrollView> list;
    if (n > 0) list = dishGrid(e, n);
    e.harness.frame();
    e.view->capture();
    for (auto _ : state) {
        benchmark::DoNotOptimize(e.view->capture().buffer().data());
    }
}

std::shared_ptr<eng::ScrollView> dishGrid(Engine& e, int n) {
    auto list = listView(*e.screen, n);
    for (int i = 0; i < n; ++i)
        list->container()->addChild(PublicClass::CreateOneCaiPin2(
            bench::dishRecord(i), i, 0, 0, kW, kH, cellX(i), cellY(i, n), &ListScreen::ClickCaipin, e.screen.get(),
            &ListScreen::onHttpRequestCompleted, &ListScreen::ClickCart, &ListScreen::ClickShangjia));
    list->setContentOffset(eng::Vec2(0, kH - list->containerSize().height));
    return list;
}

// The first frame of a 200-card grid built afresh (its pictures decoded
// while building, nothing drawn yet): what opening a list screen costs.
void BM_FirstGridFrame(benchmark::State& state) {
    Engine e;
    for (auto _ : state) {
        state.PauseTiming();
        auto list = dishGrid(e, static_cast<int>(state.range(0)));
        state.ResumeTiming();
        benchmark::DoNotOptimize(e.view->capture().buffer().data());
        state.PauseTiming();
        list->removeFromParent();
        list.reset();
        state.ResumeTiming();
    }
}

// Scrolling a 200-card grid from its top to its bottom, a third of a screen
// per frame, once through (every card comes into view and leaves it).
void BM_ScrollThroughGrid(benchmark::State& state) {
    Engine e;
    const int n = static_cast<int>(state.range(0));
    auto list = dishGrid(e, n);
    const float top = kH - list->containerSize().height;
    const float step = kH / 3.0f;
    int frames = 0;
    for (auto _ : state) {
        frames = 0;
        for (float y = top; y <= 0; y += step, ++frames) {
            list->setContentOffset(eng::Vec2(0, y));
            benchmark::DoNotOptimize(e.view->capture().buffer().data());
        }
    }
    state.counters["per_frame"] = benchmark::Counter(
        frames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Whole-process peak memory, each scenario in a process of its own (this
// program run again with --measure=N): 0 the engine with the pictures cached
// and nothing built, 1 a 200-card grid built and drawn once, 2 the same then
// scrolled through to its end.
enum Scenario { kEmpty = 0, kListDrawn = 1, kListScrolled = 2 };

long peakKiB() {
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

int measure(int scenario) {
    {
        Engine e;
        std::shared_ptr<eng::ScrollView> list;
        if (scenario != kEmpty) {
            list = dishGrid(e, 200);
            e.view->capture();
        }
        if (scenario == kListScrolled) {
            for (float y = kH - list->containerSize().height; y <= 0; y += kH / 3.0f) {
                list->setContentOffset(eng::Vec2(0, y));
                e.view->capture();
            }
        }
        std::printf("peak-kib %ld\n", peakKiB());
    }
    return 0;
}

void BM_PeakMemory(benchmark::State& state) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        state.SkipWithError("cannot find this program");
        return;
    }
    self[n] = 0;
    long kib = 0;
    for (auto _ : state) {
        const std::string cmd = std::string(self) + " --measure=" + std::to_string(state.range(0));
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) continue;
        char line[256];
        while (std::fgets(line, sizeof line, p))
            if (std::sscanf(line, "peak-kib %ld", &kib) == 1) break;
        pclose(p);
    }
    state.counters["peak_MiB"] = static_cast<double>(kib) / 1024.0;
}

}  // namespace

BENCHMARK(BM_PeakMemory)->Arg(kEmpty)->Arg(kListDrawn)->Arg(kListScrolled)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstGridFrame)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollThroughGrid)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DishCards)->ArgsProduct({{20, 200, 2000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MerchantCards)->ArgsProduct({{20, 200, 2000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridFrame)->Arg(0)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--measure=", 10) == 0) return measure(std::atoi(argv[i] + 10));
    const bench::Figure perCard = bench::counterFigure("per_card");
    for (const char* kind : {"Dish", "Merchant"}) {
        const std::string name = std::string("BM_") + kind + "Cards/";
        for (const char* n : {"200", "2000"})
            bench::addRatio({std::string(kind) + " cards, per card, " + n + " vs 20, decoded", name + n + "/1",
                             name + "20/1", perCard, "time per card, baseline about 1 (no growth)"});
        for (const char* n : {"200", "2000"})
            bench::addRatio({std::string(kind) + " cards, per card, " + n + " vs 20, fresh", name + n + "/0",
                             name + "20/0", perCard, "time per card, fewer decodes per card at 2000"});
        bench::addRatio({std::string(kind) + " cards, per card, decoded vs fresh, 20", name + "20/1",
                         name + "20/0", perCard, "time per card: the share of decoding"});
    }
    bench::addRatio({"grid frame, 200 cards vs 20 cards", "BM_GridFrame/200", "BM_GridFrame/20",
                     bench::timeFigure(), "time per frame, about 1: cards out of view cost little"});
    bench::addRatio({"grid frame, 200 cards vs cleared frame", "BM_GridFrame/200", "BM_GridFrame/0",
                     bench::timeFigure(), "time per frame"});
    bench::addGoal({"200 dish cards, pictures decoded", "BM_DishCards/200/1", "", bench::timeFigure(), 1e3, 1.7,
                    "ms"});
    // Warm: glyphs and package pictures from earlier iterations, the grid
    // built untimed (list_screens_bench measures true first visits).
    bench::addGoal({"first frame of a 200-card grid built untimed", "BM_FirstGridFrame/200", "", bench::timeFigure(),
                    1e3, 16.7, "ms"});
    bench::addGoal({"frame while scrolling through 200 cards", "BM_ScrollThroughGrid/200", "",
                    bench::counterFigure("per_frame"), 1e3, 16.7, "ms"});
    bench::addGoal({"dish card, 2000 vs 20 per card, decoded", "BM_DishCards/2000/1", "BM_DishCards/20/1", perCard,
                    1, 1.25, ""});
    bench::addGoal({"merchant card, 2000 vs 20 per card, decoded", "BM_MerchantCards/2000/1",
                    "BM_MerchantCards/20/1", perCard, 1, 1.25, ""});
    const bench::Figure peak = bench::counterFigure("peak_MiB");
    bench::addGoal({"peak memory, 200 cards built and drawn", "BM_PeakMemory/1/iterations:1", "", peak, 1, 40,
                    "MiB"});
    bench::addGoal({"peak memory, 200 cards scrolled through", "BM_PeakMemory/2/iterations:1", "", peak, 1, 64,
                    "MiB"});
    return bench::runWithRatios(argc, argv);
}
