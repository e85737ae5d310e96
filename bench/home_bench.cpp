// The home screen's lists in the headless engine:
//   BM_FeedBuild/N/C         the feed from N recommended records (two banners,
//                            two activities), C = 1 with every picture in the
//                            cache (a rebuild over a feed showing them: the
//                            decoded pictures are shared), C = 0 with none
//                            (each picture is queued for download)
//   BM_OrderingFirstPage/N/C the ordering tab's first page of N merchants,
//                            pictures cached or not as above
//   BM_OrderingNextPage/P    a next page of 20 merchants (no pictures)
//                            appended to the tab's list of P merchants: the
//                            old cards move, only the 20 new ones are built
// A build of 200 must stay well under one 16.7 ms frame; appending to 2000
// should cost about what appending to 20 costs.
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "home/MainScene.h"
#include "shell/HttpConnect.h"
#include "shell/PicCache.h"
#include "engine/platform/Config.h"
#include "engine/stage/Stage.h"
#include "engine/testing/Harness.h"

namespace {

constexpr int kW = 750, kH = 1334;

// A recommended record: side text|title|-|price|merchant id|picture.
std::string rowRecord(int i) {
    return std::string("招牌|") + bench::kShopNames[i % 5] + " · " + bench::kDishNames[i % 10] + "|0|" +
           std::to_string(8 + i % 40) + ".50|s" + std::to_string(100 + i) + "|Images/shop/r" +
           std::to_string(i % 200) + ".jpg";
}

std::string feedReply(int rows) {
    std::string text = "0|1|Images/banner/b0.jpg|Images/banner/b0p.jpg*1|2|Images/banner/b1.jpg|"
                       "^0|Images/activity/a0p.jpg|Images/activity/a0.jpg*1|3|Images/activity/a1.jpg^";
    for (int i = 0; i < rows; ++i) text += (i ? "*" : "") + rowRecord(i);
    return text;
}

// Merchant records joined by '*'; without their pictures when `pictures` is
// false (a list of 2000 would otherwise keep the HTTP worker busy with 2000
// downloads while the next page is measured).
std::string merchants(int from, int n, bool pictures = true) {
    std::string text;
    for (int i = from; i < from + n; ++i) {
        std::string record = bench::merchantRecord(i);
        if (!pictures) record.erase(record.rfind('|') + 1);
        text += (i > from ? "*" : "") + record;
    }
    return text;
}

// A fresh headless engine running the home screen, its service at a closed
// port (requests fail at once), the pictures cached when asked.
struct Engine {
    eng::testkit::Harness harness{eng::Size(kW, kH)};
    MainScene* home = nullptr;
    explicit Engine(bool cached) {
        eng::Config::instance().set(HttpConnect::kServiceUrlKey, "http://127.0.0.1:9/");
        HttpConnect::loadSettings();
        if (cached) {
            std::vector<std::string> pictures = {"Images/banner/b0.jpg", "Images/banner/b1.jpg",
                                                 "Images/activity/a0.jpg", "Images/activity/a1.jpg"};
            for (int i = 0; i < 200; ++i) {
                pictures.push_back("Images/shop/r" + std::to_string(i) + ".jpg");
                pictures.push_back("Images/shop/s" + std::to_string(i) + ".jpg");
            }
            for (size_t i = 0; i < pictures.size(); ++i)
                bench::cachePicture(PicCache::fileNameOf(pictures[i]), static_cast<int>(i));
        }
        eng::Stage::instance().runScene(MainScene::scene());
        harness.frame();
        home = dynamic_cast<MainScene*>(harness.scene()->childByTag(MainScene::kScreenTag).get());
    }
    ~Engine() { eng::Config::instance().clear(); }
    static eng::ObjectPtr boxed(const std::string& text) { return eng::StringBox::create(text); }
};

void BM_FeedBuild(benchmark::State& state) {
    Engine e(state.range(1) == 1);
    const std::string text = feedReply(static_cast<int>(state.range(0)));
    e.home->LoadInfoCallBack(Engine::boxed(text));
    for (auto _ : state) e.home->LoadInfoCallBack(Engine::boxed(text));
}

void BM_OrderingFirstPage(benchmark::State& state) {
    Engine e(state.range(1) == 1);
    const std::string text = merchants(0, static_cast<int>(state.range(0)));
    e.home->ClickDiancai(nullptr);
    e.home->CreateDiancai(Engine::boxed(text));
    for (auto _ : state) e.home->CreateDiancai(Engine::boxed(text));
}

void BM_OrderingNextPage(benchmark::State& state) {
    Engine e(false);
    const int size = static_cast<int>(state.range(0));
    const auto first = Engine::boxed(merchants(0, size, false));
    const auto next = Engine::boxed(merchants(size, 20, false));
    e.home->ClickDiancai(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        e.home->CreateDiancai(first);
        state.ResumeTiming();
        e.home->ClickCheckMoreCallBack(next);
    }
}

}  // namespace

BENCHMARK(BM_FeedBuild)->Args({20, 0})->Args({200, 0})->Args({20, 1})->Args({200, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderingFirstPage)->Args({200, 0})->Args({200, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderingNextPage)->Arg(20)->Arg(2000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const bench::Figure t = bench::timeFigure();
    bench::addRatio({"ordering next page of 20, on 2000 vs on 20", "BM_OrderingNextPage/2000", "BM_OrderingNextPage/20",
                     t, "about 1: running totals, only the new cards built"});
    bench::addRatio({"feed of 200 vs 20 rows, pictures cached", "BM_FeedBuild/200/1", "BM_FeedBuild/20/1", t,
                     "about 10 at most: linear in the rows"});
    bench::addRatio({"feed of 200 rows, cached vs not", "BM_FeedBuild/200/1", "BM_FeedBuild/200/0", t,
                     "the cost of showing cached pictures"});
    return bench::runWithRatios(argc, argv);
}
