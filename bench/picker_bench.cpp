// The position picker's result list built from a place-search answer of 20
// and of 200 places, headless, up to the next frame: one row per place with
// its name, distance (spherical law of cosines) and payload. Reported per
// row, so BM_PickerList/200 against BM_PickerList/20 shows whether the cost
// of a row grows with the list (it should stay about 1). The 200-place
// answer in all should stay well under one 60 Hz frame (16.7 ms); its
// baseline BM_Labels/200 makes just the rows' two labels each, so the ratio
// is what a row costs beyond its texts.
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "engine/stage/Stage.h"
#include "engine/testing/Harness.h"
#include "home/ChangeDingWei.h"
#include "shell/MyNativeHelper.h"
#include "shell/PublicClass.h"

namespace {

constexpr int kW = 750, kH = 1334;

// An answer of n places around Qingdao's centre, names of varying length.
struct Answer {
    MyNativeHelper::Texts names, ys, xs;
    explicit Answer(int n) {
        for (int i = 0; i < n; ++i) {
            names.push_back(std::string(bench::kShopNames[i % 5]) + bench::kDishNames[i % 10] + std::to_string(i));
            ys.push_back(std::to_string(36.05 + 0.0007 * (i % 97)));
            xs.push_back(std::to_string(120.30 + 0.0011 * (i % 89)));
        }
    }
};

struct Engine {
    eng::testkit::Harness harness{eng::Size(kW, kH)};
    std::shared_ptr<eng::Scene> scene = eng::Scene::create();
    std::shared_ptr<ChangeDingWei> picker = ChangeDingWei::create("五四广场", "120.384428", "36.062030", 3);

    Engine() {
        eng::Stage::instance().setDesignResolution(kW, kH, eng::FitPolicy::FixedWidth);
        eng::Stage::instance().runScene(scene);
        scene->addChild(picker);
        harness.frame();
    }
};

void BM_PickerList(benchmark::State& state) {
    Engine e;
    const int n = static_cast<int>(state.range(0));
    const Answer answer(n);
    for (auto _ : state) {
        e.picker->DealWithMap("success", {}, {}, answer.names, answer.ys, answer.xs);
        e.harness.frame();
    }
    state.counters["per_row"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate |
                                                                            benchmark::Counter::kInvert);
}

void BM_Labels(benchmark::State& state) {
    Engine e;
    const int n = static_cast<int>(state.range(0));
    const Answer answer(n);
    for (auto _ : state) {
        auto holder = eng::Node::create();
        for (int i = 0; i < n; ++i) {
            holder->addChild(PublicClass::CreLabelTTF(answer.names[i], 28, eng::Color3(52, 52, 52), 0, 0.5f, 35, 45));
            holder->addChild(PublicClass::CreLabelTTF("1.2km", 28, eng::Color3(52, 52, 52), 1, 0.5f, 725, 45));
        }
        benchmark::DoNotOptimize(holder.get());
    }
}

}  // namespace

BENCHMARK(BM_PickerList)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Labels)->Arg(200)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    bench::addRatio({"picker row, 200 vs 20 places", "BM_PickerList/200", "BM_PickerList/20",
                     bench::counterFigure("per_row"), "about 1: a row costs the same in any list"});
    bench::addRatio({"picker list of 200 vs its 400 labels alone", "BM_PickerList/200", "BM_Labels/200",
                     bench::timeFigure(), "a little above 1: the texts are most of a row"});
    return bench::runWithRatios(argc, argv);
}
