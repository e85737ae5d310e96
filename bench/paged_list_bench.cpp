// The shared paged lists in the headless engine, records without pictures
// (the card and picture costs have their own benchmarks in cards_bench):
//   BM_DishGridFirstPage/N       a first page of N dish records: split, N
//                                large dish cards, the more item, the view
//   BM_MerchantColumnFirstPage/N the same for N merchant records
//   BM_DishGridNextPage/P        a next page of 10 records appended to a grid
//                                already holding P pages of 10: the old cards
//                                move, only the 10 new ones are built
//   BM_MerchantPageFirstPage/N   the merchant page's own grid (its small dish
//                                cards, under its header and bars)
//   BM_FavouritesFirstPage/N     the favourite merchants' own column
// A first page of 200 must stay well under one 16.7 ms frame; appending at
// page 50 should cost about what it costs at page 2.
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "catalogue/ShangjiaMain.h"
#include "catalogue/ShouCang.h"
#include "engine/platform/Config.h"
#include "shell/HttpConnect.h"
#include "engine/stage/Stage.h"
#include "engine/testing/Harness.h"
#include "shell/DishGrid.h"
#include "shell/MerchantColumn.h"
#include "shell/PublicClass.h"

namespace {

constexpr int kW = 750, kH = 1334;

// A record with its picture field emptied.
std::string withoutPicture(std::string record, size_t pictureField) {
    std::vector<std::string> f;
    PublicClass::split(record, "|", f);
    if (pictureField < f.size()) f[pictureField].clear();
    std::string out;
    for (size_t i = 0; i < f.size(); ++i) out += (i ? "|" : "") + f[i];
    return out;
}

std::string reply(int from, int n, std::string (*make)(int), size_t pictureField) {
    std::string out;
    for (int i = from; i < from + n; ++i) out += (i > from ? "*" : "") + withoutPicture(make(i), pictureField);
    return out;
}

struct Screen : eng::Layer, eng::ScrollViewDelegate {
    void Tap(eng::Node*) {}
    void Picture(eng::HttpClient*, const eng::HttpResponsePtr&) {}
};

struct Engine {
    eng::testkit::Harness harness{eng::Size(kW, kH)};
    std::shared_ptr<eng::Scene> scene = eng::Scene::create();
    std::shared_ptr<Screen> screen = eng::makeInit<Screen>();
    Engine() {
        eng::Stage::instance().runScene(scene);
        harness.frame();
        scene->addChild(screen);
    }
    PagedList::Params params() {
        PagedList::Params p;
        p.topHeight = 351;
        p.delegate = screen.get();
        return p;
    }
};

std::unique_ptr<DishGrid> dishGrid(Engine& e) {
    auto grid = std::make_unique<DishGrid>();
    DishGrid::Grid g;
    Screen* s = e.screen.get();
    g.buildCard = [s](const DishRecord& r, int tag, const eng::Rect& clip, int x, int y) -> eng::NodePtr {
        return PublicClass::CreateOneCaiPin2(r, tag, clip, x, y,
                                             PublicClass::BindCard<Screen>(&Screen::Tap, s, &Screen::Picture,
                                                                           &Screen::Tap, &Screen::Tap));
    };
    grid->setup(s, s, e.params(), g);
    return grid;
}

void BM_DishGridFirstPage(benchmark::State& state) {
    Engine e;
    auto grid = dishGrid(e);
    const std::string text = reply(0, static_cast<int>(state.range(0)), bench::dishRecord, 5);
    for (auto _ : state) grid->LoadInfoCallBack(text);
}

void BM_MerchantColumnFirstPage(benchmark::State& state) {
    Engine e;
    MerchantColumn column;
    MerchantColumn::Column c;
    Screen* s = e.screen.get();
    c.buildCard = [s](const MerchantRecord& r, int tag, int x, int y) -> eng::MenuItemPtr {
        return PublicClass::CreateOneShangjia(r, tag, x, y, &Screen::Tap, s, &Screen::Picture);
    };
    column.setup(s, s, e.params(), c);
    const std::string text = reply(0, static_cast<int>(state.range(0)), bench::merchantRecord, 11);
    for (auto _ : state) column.LoadInfoCallBack(text);
}

void BM_DishGridNextPage(benchmark::State& state) {
    Engine e;
    auto grid = dishGrid(e);
    const int pages = static_cast<int>(state.range(0));
    const std::string first = reply(0, pages * 10, bench::dishRecord, 5);
    const std::string next = reply(pages * 10, 10, bench::dishRecord, 5);
    for (auto _ : state) {
        state.PauseTiming();
        grid->LoadInfoCallBack(first);
        state.ResumeTiming();
        grid->CheckMoreCallBack(next);
    }
}

// A screen's own first page, the screen made against a closed local port
// (its opening requests fail at once and nothing else goes out).
template <class ScreenT>
void hostFirstPage(benchmark::State& state, std::shared_ptr<eng::Scene> (*make)(), std::string (*record)(int),
                   size_t pictureField) {
    eng::testkit::Harness harness{eng::Size(kW, kH)};
    eng::Config::instance().set(HttpConnect::kServiceUrlKey, "http://127.0.0.1:1/");
    HttpConnect::loadSettings();
    auto scene = make();
    eng::Stage::instance().runScene(scene);
    harness.frame();
    auto* screen = dynamic_cast<ScreenT*>(scene->children().front().get());
    const eng::ObjectPtr text =
        eng::StringBox::create(reply(0, static_cast<int>(state.range(0)), record, pictureField));
    for (auto _ : state) screen->LoadInfoCallBack(text);
    eng::Config::instance().clear();
    HttpConnect::loadSettings();
}

std::shared_ptr<eng::Scene> merchantPage() { return ShangjiaMain::scene("s101"); }

void BM_MerchantPageFirstPage(benchmark::State& state) {
    hostFirstPage<ShangjiaMain>(state, merchantPage, bench::dishRecord, 5);
}

void BM_FavouritesFirstPage(benchmark::State& state) {
    hostFirstPage<ShouCang>(state, ShouCang::scene, bench::merchantRecord, 11);
}

}  // namespace

BENCHMARK(BM_DishGridFirstPage)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MerchantColumnFirstPage)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DishGridNextPage)->Arg(2)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MerchantPageFirstPage)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FavouritesFirstPage)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const bench::Figure t = bench::timeFigure();
    bench::addRatio({"next page of 10, at page 50 vs page 2", "BM_DishGridNextPage/50", "BM_DishGridNextPage/2", t,
                     "about 1: only the new cards are built"});
    bench::addRatio({"dish grid first page, 200 vs 20 records", "BM_DishGridFirstPage/200",
                     "BM_DishGridFirstPage/20", t, "about 10: linear in the records"});
    bench::addRatio({"merchant column first page, 200 vs 20", "BM_MerchantColumnFirstPage/200",
                     "BM_MerchantColumnFirstPage/20", t, "about 10: linear in the records"});
    bench::addRatio({"merchant page first page, 200 vs 20", "BM_MerchantPageFirstPage/200",
                     "BM_MerchantPageFirstPage/20", t, "about 10: linear in the records"});
    bench::addRatio({"favourites first page, 200 vs 20", "BM_FavouritesFirstPage/200",
                     "BM_FavouritesFirstPage/20", t, "about 10: linear in the records"});
    return bench::runWithRatios(argc, argv);
}
