// Building the cart's list from 20, 200 and 2000 cart lines and the
// checkout from as many items, in the headless engine. Reported per line:
//   /N/0  no picture cached: every row asks for its picture (the requests
//         go to a closed loopback port and are only queued here);
//   /N/1  every picture cached (line i shows cached picture i % 200), read
//         and decoded while the row is built.
// The cost per line should stay flat as N grows; 200 uncached lines should
// build well inside one 16.7 ms frame.
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/platform/Config.h"
#include "engine/platform/Files.h"
#include "engine/platform/Image.h"
#include "engine/stage/Stage.h"
#include "engine/testing/Harness.h"
#include "orders/GouWuChe.h"
#include "orders/JiesuanCenter.h"
#include "shell/HttpConnect.h"

namespace {

constexpr int kW = 750, kH = 1334;

// A fresh headless engine whose service is a closed loopback port, with
// the cart pictures cached when asked.
struct Engine {
    eng::testkit::Harness harness{eng::Size(kW, kH)};
    explicit Engine(bool cached) {
        eng::Config::instance().set(HttpConnect::kServiceUrlKey, "http://127.0.0.1:9/");
        HttpConnect::loadSettings();
        eng::Stage::instance().runScene(eng::Scene::create());
        if (cached)
            for (int i = 0; i < 200; ++i) bench::cachePicture("c" + std::to_string(i) + ".jpg", i, 160, 160);
    }
    ~Engine() { eng::Config::instance().clear(); }
};

std::string handOver(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        if (i > 0) text += "├1┤";
        text += std::string(bench::kDishNames[i % 10]) + "├0┤Images/cart/c" + std::to_string(i % 200) + ".jpg├0┤" +
                std::to_string(8 + i % 40) + ".50├0┤" + std::to_string(1 + i % 9) + "├0┤-├0┤s" +
                std::to_string((i / 4) % 5);
    }
    return text + "├2┤5|0|68|60|8|3|o1|65|s1|小厨├2┤今天|12:00*明天|18:00";
}

void BM_CartList(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine e(state.range(1) != 0);
    auto cart = GouWuChe::create();
    const std::string reply = bench::cartReply(n);
    for (auto _ : state) {
        // The list shown before is taken down outside the measure.
        state.PauseTiming();
        cart->removeChildByTag(GouWuChe::kListTag);
        state.ResumeTiming();
        cart->doinit(reply);
    }
    state.counters["per_line"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Checkout(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine e(state.range(1) != 0);
    const std::string text = handOver(n);
    for (auto _ : state) {
        auto checkout = JiesuanCenter::create(text);
        benchmark::DoNotOptimize(checkout);
        state.PauseTiming();
        checkout.reset();
        state.ResumeTiming();
    }
    state.counters["per_item"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_CartList)->ArgsProduct({{20, 200, 2000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Checkout)->ArgsProduct({{20, 200, 2000}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
