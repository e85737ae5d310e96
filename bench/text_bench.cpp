// Text measuring, wrapping and line drawing through the per-size glyph table,
// each beside the font library doing the same in the same run:
//   BM_MeasureCardTexts/0  the texts of a dish card measured from the table,
//                      /1  the same measured by the library;
//   BM_WrapLabel/N/0   a label of N characters wrapped in a 330-wide box
//                      (a line grows by one character's width at a time),
//               /N/1   the same lines found by measuring each candidate line
//                      with the library, as wrapping did before;
//   BM_DrawLine/0      a dish name drawn from cached glyph bitmaps,
//              /1      the same drawn by the library.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/render/Fonts.h"
#include "engine/scene/Label.h"
#include "engine/testing/Harness.h"

namespace {

struct Sized {
    std::string text;
    int px;
};

// What a dish card measures: name, merchant, prices, distance, sold-out mark.
const std::vector<Sized>& cardTexts() {
    static const std::vector<Sized> t = {
        {"鱼香肉丝", 32}, {"老王家常菜馆", 28}, {"¥18.00", 30}, {"¥22.50", 24}, {"距离：1234m", 24}, {"已售罄", 30},
    };
    return t;
}

eng::fonts::Font& font(int px) { return *eng::fonts::open(eng::defaultFontPath(), px); }

void BM_MeasureCardTexts(benchmark::State& state) {
    eng::testkit::Harness h;
    const bool library = state.range(0) != 0;
    for (const auto& t : cardTexts()) font(t.px).textWidth(t.text);  // glyphs met once
    for (auto _ : state)
        for (const auto& t : cardTexts()) {
            auto& f = font(t.px);
            benchmark::DoNotOptimize(library ? f.libraryTextWidth(t.text) : f.textWidth(t.text));
        }
}

std::string paragraph(int chars) {
    static const char* const words[] = {"新鲜", "蔬菜", "每日", "配送", "送货", "上门", "家常菜", "fresh"};
    std::string s;
    for (int n = 0, i = 0; n < chars; ++i) {
        const std::string w = words[i % 8];
        s += w;
        n += w == "fresh" ? 5 : static_cast<int>(w.size() / 3);
        if (i % 3 == 2) {
            s += ' ';
            ++n;
        }
    }
    return s;
}

// The lines wrapping found when the library measured each candidate line.
size_t libraryWrap(eng::fonts::Font& f, const std::string& para, float box) {
    size_t lines = 0;
    std::string line;
    uint32_t cp = 0;
    for (size_t i = 0; i < para.size();) {
        const size_t len = eng::decodeUtf8(para, i, cp);
        const std::string next = line + para.substr(i, len);
        if (!line.empty() && f.libraryTextWidth(next) > box) {
            const size_t blank = line.find_last_of(' ');
            ++lines;
            if (blank != std::string::npos && blank > 0 && para[i] != ' ') {
                line = line.substr(blank + 1);
            } else {
                line.clear();
                if (para[i] == ' ') i += len;
            }
            continue;
        }
        line = next;
        i += len;
    }
    return lines + 1;
}

void BM_WrapLabel(benchmark::State& state) {
    eng::testkit::Harness h;
    const std::string text = paragraph(static_cast<int>(state.range(0)));
    const bool library = state.range(1) != 0;
    for (auto _ : state) {
        if (library) {
            benchmark::DoNotOptimize(libraryWrap(font(28), text, 330));
        } else {
            auto label = eng::Label::create(text, "", 28, eng::Size(330, 0), eng::HAlign::Left, eng::VAlign::Top);
            benchmark::DoNotOptimize(label->lines().size());
        }
    }
    state.counters["per_char"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void BM_DrawLine(benchmark::State& state) {
    eng::testkit::Harness h;
    const bool library = state.range(0) != 0;
    auto& f = font(32);
    const std::string name = "鱼香肉丝盖浇饭";
    const int w = f.textWidth(name), hgt = f.lineHeight();
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * hgt * 4);
    f.drawLine(name, rgba, w, hgt, 0, 0);  // glyphs rasterised once
    for (auto _ : state) {
        std::fill(rgba.begin(), rgba.end(), 0);
        if (library) f.libraryDrawLine(name, rgba, w, hgt, 0, 0);
        else f.drawLine(name, rgba, w, hgt, 0, 0);
        benchmark::DoNotOptimize(rgba.data());
    }
}

}  // namespace

BENCHMARK(BM_MeasureCardTexts)->Arg(0)->Arg(1);
BENCHMARK(BM_WrapLabel)->ArgsProduct({{100, 1000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawLine)->Arg(0)->Arg(1);

int main(int argc, char** argv) {
    const bench::Figure time = bench::timeFigure();
    bench::addRatio({"card texts measured, table vs library", "BM_MeasureCardTexts/0", "BM_MeasureCardTexts/1", time,
                     "well under 1: a table walk instead of shaping"});
    bench::addRatio({"label wrapped, 1000 vs 100 characters, per char", "BM_WrapLabel/1000/0", "BM_WrapLabel/100/0",
                     bench::counterFigure("per_char"), "about 1: linear in the text"});
    for (const char* n : {"100", "1000"})
        bench::addRatio({std::string("label of ") + n + " characters wrapped, table vs library",
                         std::string("BM_WrapLabel/") + n + "/0", std::string("BM_WrapLabel/") + n + "/1", time,
                         "well under 1: no line measured anew per character"});
    bench::addRatio({"dish name drawn, cached glyphs vs library", "BM_DrawLine/0", "BM_DrawLine/1", time,
                     "under 1"});
    bench::addGoal({"label wrapped, per char, 1000 vs 100 characters", "BM_WrapLabel/1000/0", "BM_WrapLabel/100/0",
                    bench::counterFigure("per_char"), 1, 1.25, ""});
    bench::addGoal({"card texts measured, table vs library", "BM_MeasureCardTexts/0", "BM_MeasureCardTexts/1", time, 1,
                    0.5, ""});
    return bench::runWithRatios(argc, argv);
}
