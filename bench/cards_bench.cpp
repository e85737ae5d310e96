// Building dish cards (CreateOneCaiPin2) and merchant cards (CreateOneShangjia)
// from 20, 200 and 2000 records in the headless engine, every picture already
// in the cache (record i shows cached picture i % 200: the cache holds 200),
// each card added to a list container of the running scene as the list
// screens do. Reported per card, two ways:
//   /N/0  a list opened afresh: each distinct picture is decoded once (cards
//         showing the same picture share it), so 2000 cards decode 200;
//   /N/1  the pictures already decoded (shown by cards still alive): the
//         cost of the card itself, the same work per card at every N, so its
//         ratios show whether the cost per card grows with the number of cards.
//
// Then one frame of a 200-card dish grid drawn offscreen, next to a frame of
// the same grid with 20 cards and a frame with nothing but the cleared buffer.
#include <memory>
#include <string>
#include <vector>

#include "shell/PublicClass.h"
#include "bench/BenchSupport.h"
#include "engine/platform/Files.h"
#include "engine/platform/Image.h"
#include "engine/platform/Stage.h"
#include "engine/render/OffscreenView.h"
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

// One frame of a dish grid of `range(0)` cards (0: the cleared frame alone),
// scrolled to its top as a list screen shows it first. Labels rasterise their
// text on their first frame, so one frame is drawn before measuring.
void BM_GridFrame(benchmark::State& state) {
    Engine e;
    const int n = static_cast<int>(state.range(0));
    if (n > 0) {
        auto list = listView(*e.screen, n);
        for (int i = 0; i < n; ++i)
            list->container()->addChild(PublicClass::CreateOneCaiPin2(
                bench::dishRecord(i), i, 0, 0, kW, kH, cellX(i), cellY(i, n), &ListScreen::ClickCaipin,
                e.screen.get(), &ListScreen::onHttpRequestCompleted, &ListScreen::ClickCart,
                &ListScreen::ClickShangjia));
        list->setContentOffset(eng::Vec2(0, kH - list->containerSize().height));
    }
    e.harness.frame();
    e.view->capture();
    for (auto _ : state) {
        benchmark::DoNotOptimize(e.view->capture().buffer().data());
    }
}

}  // namespace

BENCHMARK(BM_DishCards)->ArgsProduct({{20, 200, 2000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MerchantCards)->ArgsProduct({{20, 200, 2000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridFrame)->Arg(0)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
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
    return bench::runWithRatios(argc, argv);
}
