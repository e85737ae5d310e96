#pragma once
// What the app's benchmark programs share: realistic reply records, and a
// console reporter that prints, after the usual table, the ratio of each
// measured figure to its baseline measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "bench/GoalVerdict.h"
#include "engine/platform/Files.h"
#include "engine/platform/Image.h"

namespace bench {

// ---- Records as the service sends them -----------------------------------------

inline const char* const kDishNames[] = {"鱼香肉丝", "宫保鸡丁", "麻婆豆腐", "红烧排骨", "清炒时蔬", "糖醋里脊",
                                         "西红柿炒蛋", "水煮牛肉", "酸菜鱼", "土豆丝"};
inline const char* const kShopNames[] = {"小厨", "青岛人家", "海鲜大排档", "老街面馆", "家常菜馆"};

// A dish record: name|merchant|distance|price|merchant id|picture|dish id|stock|regular price.
// Every seventh dish is sold out; every third one has a regular price above its price.
inline std::string dishRecord(int i) {
    const int cents = 800 + (i * 137) % 5000;
    char price[16], regular[16];
    std::snprintf(price, sizeof price, "%d.%02d", cents / 100, cents % 100);
    const int regularCents = i % 3 == 0 ? cents + 300 : cents;
    std::snprintf(regular, sizeof regular, "%d.%02d", regularCents / 100, regularCents % 100);
    return std::string(kDishNames[i % 10]) + "|" + kShopNames[i % 5] + "|" + std::to_string(120 + (i * 53) % 4000) +
           "|" + price + "|s" + std::to_string(100 + i % 37) + "|Images/dish/201506/" + std::to_string(i % 200) +
           ".jpg|d" + std::to_string(1000 + i) + "|" + std::to_string(i % 7 == 0 ? 0 : i % 40) + "|" + regular;
}

// A merchant record: id|name|rating|sales|distance|minimum|fee|minutes|discount|reduction|featured|picture.
inline std::string merchantRecord(int i) {
    char rating[8];
    std::snprintf(rating, sizeof rating, "%d.%d", (i * 7) % 6, (i * 3) % 10);
    return "s" + std::to_string(100 + i) + "|" + kShopNames[i % 5] + std::to_string(i) + "|" + rating + "|" +
           std::to_string((i * 91) % 3000) + "|" + std::to_string(200 + (i * 31) % 5000) + "|20|5|" +
           std::to_string(25 + i % 30) + "|" + (i % 2 == 0 ? "全场9折" : "") + "|" + (i % 3 == 0 ? "满30减5" : "") +
           "|" + kDishNames[i % 10] + "^18.00^d" + std::to_string(i) + "|Images/shop/s" + std::to_string(i % 200) +
           ".jpg";
}

// Dish records joined by '*' until the reply holds at least `bytes` bytes.
inline std::string dishReply(size_t bytes) {
    std::string reply;
    for (int i = 0; reply.size() < bytes; ++i) {
        if (i > 0) reply += '*';
        reply += dishRecord(i);
    }
    return reply;
}

// An order list reply of `n` entries (two dishes per order, fields by "├0┤",
// entries by "├1┤"); entry i shows picture(i), none when picture is null.
inline std::string orderReply(int n, std::string (*picture)(int)) {
    const std::string F = "├0┤";
    std::string reply;
    for (int i = 0; i < n; ++i) {
        if (i) reply += "├1┤";
        const int cents = 800 + (i * 137) % 5000;
        char price[16];
        std::snprintf(price, sizeof price, "%d.%02d", cents / 100, cents % 100);
        reply += "O" + std::to_string(i / 2) + F + std::to_string(i % 3 == 0 ? -2 : 1) + F + F + F +
                 (picture ? picture(i) : "") + F + kDishNames[i % 10] + F + price + F + F +
                 std::to_string(1 + i % 4) + F + "d" + std::to_string(i) + F + "s1" + F + kShopNames[i % 5] + F +
                 "王小明:13800000001:青岛市市南区香港中路" + std::to_string(i) + "号";
    }
    return reply;
}

// A cart reply of `n` lines of five merchants, four lines each in turn;
// line i shows "Images/cart/c<i % 200>.jpg".
inline std::string cartReply(int n) {
    std::string reply;
    for (int i = 0; i < n; ++i) {
        if (i > 0) reply += '|';
        const int shop = (i / 4) % 5;
        reply += "Images/cart/c" + std::to_string(i % 200) + ".jpg*" + kDishNames[i % 10] + "*" +
                 std::to_string(8 + i % 40) + ".50*x*" + std::to_string(1 + i % 9) + "*d" + std::to_string(i) + "*" +
                 std::to_string(5000 + i) + "*" + kShopNames[shop] + "*s" + std::to_string(shop);
    }
    return reply;
}

// The merchant back office's load reply: a shop section (its picture first)
// and `n` dish records, every third with a higher regular price and every
// fifth off sale.
inline std::string backOfficeReply(int n, const std::string& shopPicture = "") {
    std::string reply = shopPicture + "|青岛人家|12800.50|0|8|22|20|5|50|3|1|600|0^";
    for (int i = 0; i < n; ++i) {
        const int cents = 800 + (i * 137) % 5000;
        const int regular = i % 3 == 0 ? cents + 300 : cents;
        char record[160];
        std::snprintf(record, sizeof record, "%sd%d|%s|%d.%02d|%d.%02d|%s", i ? "*" : "", 1000 + i,
                      kDishNames[i % 10], cents / 100, cents % 100, regular / 100, regular % 100,
                      i % 5 == 0 ? "-1" : "1");
        reply += record;
    }
    return reply;
}

// The dish page's reply: a single dish (rows 0) or a set meal of `rows`
// dishes. With `pictures`, three pager pictures "Images/caipin/pK.jpg" and
// row k's picture "Images/dish/201506/<k % 200>.jpg"; without, none.
inline std::string dishPageReply(int rows, bool pictures) {
    std::vector<std::string> f(25);
    if (pictures)
        for (int k = 0; k < 3; ++k) f[static_cast<size_t>(k)] = "Images/caipin/p" + std::to_string(k) + ".jpg";
    f[3] = "家庭套餐";
    f[4] = "88.00";
    f[5] = "1268";
    f[6] = "326";
    f[7] = "4.5";
    f[8] = "1|味道好|128*1|分量足|96*0|包装精美|40*0|送餐快|22";
    f[9] = std::string(600, 'x');
    f[16] = "老张家常菜";
    f[17] = "101";
    f[21] = rows > 0 ? "4" : "1";
    for (int i = 0; i < rows; ++i)
        f[15] += (i ? "*" : "") + std::string(kDishNames[i % 10]) + "|||" + std::to_string(10 + i % 30) + "||" +
                 (pictures ? "Images/dish/201506/" + std::to_string(i % 200) + ".jpg" : "");
    std::string out;
    for (size_t i = 0; i < f.size(); ++i) out += (i ? "^" : "") + f[i];
    return out;
}

// ---- Pictures as downloaded -------------------------------------------------------

// A w x h JPEG with some detail, written at `path`.
inline void writePicture(const std::string& path, int seed, int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>((x * 3 + seed * 17) & 0xFF);
            p[1] = static_cast<uint8_t>((y * 2 + x / 7) & 0xFF);
            p[2] = static_cast<uint8_t>(((x ^ y) + seed) & 0xFF);
            p[3] = 255;
        }
    eng::Image::saveJpeg(path, w, h, rgba.data(), 80);
}

// The same written as `fileName` in the writable directory (where the
// picture cache looks for it).
inline void cachePicture(const std::string& fileName, int seed, int w = 300, int h = 260) {
    writePicture(eng::files::writableDir() + fileName, seed, w, h);
}

// ---- Ratios to a baseline of the same run -----------------------------------------

// The figure a ratio compares: from one reported run.
using Figure = std::function<double(const benchmark::BenchmarkReporter::Run&)>;

// Wall seconds per iteration.
inline double secondsPerIteration(const benchmark::BenchmarkReporter::Run& r) {
    return r.iterations > 0 ? r.real_accumulated_time / static_cast<double>(r.iterations) : 0;
}
inline Figure timeFigure() { return secondsPerIteration; }
inline Figure counterFigure(const std::string& name) {
    return [name](const benchmark::BenchmarkReporter::Run& r) {
        auto it = r.counters.find(name);
        return it == r.counters.end() ? 0.0 : static_cast<double>(it->second);
    };
}

struct Ratio {
    std::string label;        // what is compared
    std::string measured;     // benchmark name (as reported, e.g. "BM_Split/1024")
    std::string baseline;     // benchmark name of the baseline
    Figure figure;            // the figure of both runs
    std::string expectation;  // the figure's goal, printed beside it
};

// A goal a figure must meet: figure(measured) * scale, or that divided by
// figure(baseline) when a baseline is named, at most `limit` (at least it
// when `atLeast`). Printed after the run with its verdict (see judge): a
// goal whose run errored, or whose baseline is 0, MISSES.
struct Goal {
    std::string label;
    std::string measured;
    std::string baseline;  // "" for an absolute figure
    Figure figure;
    double scale;          // e.g. 1e3 for seconds shown as milliseconds
    double limit;
    std::string unit;      // of the value ("ms", "MiB", "" for a ratio)
    bool atLeast = false;
};

inline std::vector<Goal>& goals() {
    static std::vector<Goal> all;
    return all;
}

inline void addGoal(Goal g) { goals().push_back(std::move(g)); }

inline std::vector<Ratio>& ratios() {
    static std::vector<Ratio> all;
    return all;
}

// Declares a ratio printed after the run: figure(measured) / figure(baseline).
inline void addRatio(Ratio r) { ratios().push_back(std::move(r)); }

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // `filtered`: only some benchmarks were asked for, so a goal whose runs
    // are absent is not judged (otherwise it misses).
    explicit RatioReporter(bool filtered = false) : benchmark::ConsoleReporter(OO_Tabular), filtered_(filtered) {}

    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const auto& r : reports)
            if (r.run_type == Run::RT_Iteration) runs_[r.benchmark_name()] = r;
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        auto& out = GetOutputStream();
        bool header = false;
        for (const auto& ratio : ratios()) {
            auto m = runs_.find(ratio.measured), b = runs_.find(ratio.baseline);
            if (m == runs_.end() || b == runs_.end()) continue;  // filtered out
            if (!header) {
                out << "\nratios (same run):\n";
                header = true;
            }
            char line[256];
            const double base = ratio.figure(b->second);
            if (m->second.error_occurred || b->second.error_occurred || base == 0)
                std::snprintf(line, sizeof line, "ratio  %-46s %8s   %s\n", ratio.label.c_str(), "-",
                              m->second.error_occurred || b->second.error_occurred ? "(a run errored)"
                                                                                   : "(baseline is 0)");
            else
                std::snprintf(line, sizeof line, "ratio  %-46s %8.3f   %s\n", ratio.label.c_str(),
                              ratio.figure(m->second) / base, ratio.expectation.c_str());
            out << line;
        }
        header = false;
        for (const auto& goal : goals()) {
            const RunFigure measured = figureOf(goal.measured, goal);
            const RunFigure baseline = figureOf(goal.baseline, goal);
            const GoalVerdict v =
                judge(&measured, goal.baseline.empty() ? nullptr : &baseline, goal.limit, goal.atLeast, filtered_);
            if (v.state == GoalState::NotJudged) continue;
            if (!header) {
                out << "\ngoals:\n";
                header = true;
            }
            const bool holds = v.state == GoalState::Holds;
            missed_ = missed_ || !holds;
            char value[32];
            if (v.reason.empty())
                std::snprintf(value, sizeof value, "%8.3f", v.value);
            else
                std::snprintf(value, sizeof value, "%8s", "-");
            char line[512];
            std::snprintf(line, sizeof line, "goal   %-46s %s %-3s %s %-8g %s%s%s\n", goal.label.c_str(), value,
                          goal.unit.c_str(), goal.atLeast ? ">=" : "<=", goal.limit, holds ? "holds" : "MISSES",
                          v.reason.empty() ? "" : "  ", v.reason.c_str());
            out << line;
        }
        out.flush();
    }

    // Whether a goal missed.
    bool missed() const { return missed_; }

private:
    RunFigure figureOf(const std::string& name, const Goal& goal) const {
        RunFigure f;
        auto it = runs_.find(name);
        if (name.empty() || it == runs_.end()) return f;
        f.ran = true;
        f.errored = it->second.error_occurred;
        f.error = it->second.error_message;
        if (!f.errored) f.value = goal.figure(it->second) * goal.scale;
        return f;
    }

    std::map<std::string, Run> runs_;
    bool filtered_;
    bool missed_ = false;
};

// Whether the command line asks for some benchmarks only.
inline bool filtersBenchmarks(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strncmp(a, "--benchmark_filter=", 19) == 0 && std::strcmp(a + 19, "") != 0 &&
            std::strcmp(a + 19, ".") != 0 && std::strcmp(a + 19, "all") != 0)
            return true;
    }
    return false;
}

// The main of every app benchmark program: 1 when a goal misses.
inline int runWithRatios(int argc, char** argv) {
    const bool filtered = filtersBenchmarks(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(filtered);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.missed() ? 1 : 0;
}

}  // namespace bench
