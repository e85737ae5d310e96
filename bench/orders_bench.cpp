// Building the order list and the coupon list from a reply, up to the next
// frame's tick. The order list has no pages: every tab change rebuilds it
// from the whole reply, so its cost per entry must stay flat from 20 to 2000
// entries and 200 entries must build well inside one 60 Hz frame (16.7 ms).
//   BM_OrderList/N        N entries (two dishes per order), no pictures
//   BM_OrderListCached/N  the same with every row's picture in the cache
//                         (pictures of their real size, 350 x 305, shown
//                         at 145 x 143; decoded from disk while the list is built)
//   BM_CouponList/N       N coupons
// The ratios print the cost per entry at 2000 and 200 entries against 20.
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "engine/platform/Config.h"
#include "engine/stage/Stage.h"
#include "engine/testing/Harness.h"
#include "orders/MyHongBao.h"
#include "orders/MyOrder.h"
#include "shell/HttpConnect.h"
#include "shell/PicCache.h"

namespace {

constexpr int kW = 750, kH = 1334;
constexpr int kPictures = 20;

std::string picturePath(int i) { return "Images/order/o" + std::to_string(i % kPictures) + ".jpg"; }

std::string couponReply(int n) {
    std::string reply;
    for (int i = 0; i < n; ++i) {
        if (i) reply += "*";
        reply += std::to_string(i) + "|hb|" + std::to_string(5 + i % 20) + "|" + (i % 4 ? "1" : "0") + "|x|y|" +
                 std::to_string(30 + i % 70) + "|2026-12-01|2026-12-31";
    }
    return reply;
}

struct Engine {
    eng::testkit::Harness harness{eng::Size(kW, kH)};
    std::shared_ptr<eng::Scene> scene = eng::Scene::create();

    Engine() {
        // The screens' own requests go to a closed loopback port.
        eng::Config::instance().set(HttpConnect::kServiceUrlKey, "http://127.0.0.1:9/");
        HttpConnect::loadSettings();
        eng::Stage::instance().runScene(scene);
        harness.frame();
    }
    void cachePictures() {
        for (int i = 0; i < kPictures; ++i) bench::cachePicture(PicCache::fileNameOf(picturePath(i)), i, 350, 305);
    }
};

void orderList(benchmark::State& state, bool cached) {
    Engine e;
    if (cached) e.cachePictures();
    const int n = static_cast<int>(state.range(0));
    const std::string reply = bench::orderReply(n, cached ? picturePath : nullptr);
    auto screen = MyOrder::create(0, 1);
    e.scene->addChild(screen);
    for (auto _ : state) {
        screen->LoadInfoCallBack(reply);
        e.harness.frame();
    }
    state.counters["entries"] = n;
}

void BM_OrderList(benchmark::State& state) { orderList(state, false); }
void BM_OrderListCached(benchmark::State& state) { orderList(state, true); }

void BM_CouponList(benchmark::State& state) {
    Engine e;
    const int n = static_cast<int>(state.range(0));
    const std::string reply = couponReply(n);
    for (auto _ : state) {
        auto screen = MyHongBao::create("1");
        e.scene->addChild(screen);
        screen->LoadInfoCallBack(reply);
        e.harness.frame();
        state.PauseTiming();
        screen->removeFromParent();
        screen.reset();
        state.ResumeTiming();
    }
    state.counters["entries"] = n;
}

BENCHMARK(BM_OrderList)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderListCached)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CouponList)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

double secondsPerEntry(const benchmark::BenchmarkReporter::Run& r) {
    auto it = r.counters.find("entries");
    const double n = it == r.counters.end() ? 0 : static_cast<double>(it->second);
    return n > 0 ? bench::secondsPerIteration(r) / n : 0;
}

const bool kRatios = [] {
    for (const char* list : {"BM_OrderList", "BM_OrderListCached", "BM_CouponList"}) {
        for (const char* n : {"200", "2000"}) {
            bench::addRatio({std::string(list) + " per entry, " + n + " vs 20", std::string(list) + "/" + n,
                             std::string(list) + "/20", secondsPerEntry, "about 1 (flat)"});
        }
    }
    return true;
}();

}  // namespace

int main(int argc, char** argv) { return bench::runWithRatios(argc, argv); }
