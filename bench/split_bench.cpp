// Splitting dish-list replies of 1 KB, 64 KB and 1 MB with PublicClass::split,
// next to a plain memchr scan that finds the same separators in the same
// bytes without making any piece. Two shapes are measured: the reply split
// into its records ('*'), and the whole reading a list screen does (records,
// then each record into its fields on '|').
//
// A third figure is the floor of any split into owned texts: the same pieces
// made from offsets known in advance (no search at all), so the ratios show
// how much of split's time is the search and how much making the pieces.
#include <cstring>
#include <string>
#include <vector>

#include "shell/PublicClass.h"
#include "bench/BenchSupport.h"

namespace {

// Each run makes its reply and frees it afterwards, as a screen does with
// the replies it reads (this also lets the allocator settle as it does in
// the app, instead of handing a megabyte back to the system per iteration).
std::string reply(const benchmark::State& state) { return bench::dishReply(static_cast<size_t>(state.range(0))); }

// Piece lengths of a text split on one byte.
std::vector<size_t> pieceLengths(const std::string& s, char c) {
    std::vector<size_t> lengths;
    size_t start = 0;
    for (size_t p = s.find(c); p != std::string::npos; p = s.find(c, start)) {
        lengths.push_back(p - start);
        start = p + 1;
    }
    lengths.push_back(s.size() - start);
    return lengths;
}

// The pieces of [p, end) between occurrences of c, counted.
size_t scan(const char* p, const char* end, char c) {
    size_t pieces = 1;
    while (const void* hit = std::memchr(p, c, static_cast<size_t>(end - p))) {
        ++pieces;
        p = static_cast<const char*>(hit) + 1;
    }
    return pieces;
}

void setBytes(benchmark::State& state, const std::string& s) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
    state.counters["reply_bytes"] = static_cast<double>(s.size());
}

void BM_MemchrRecords(benchmark::State& state) {
    const std::string s = reply(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(scan(s.data(), s.data() + s.size(), '*'));
    }
    setBytes(state, s);
}

void BM_SplitRecords(benchmark::State& state) {
    const std::string s = reply(state);
    for (auto _ : state) {
        std::vector<std::string> records;
        PublicClass::split(s, "*", records);
        benchmark::DoNotOptimize(records.data());
    }
    setBytes(state, s);
}

void BM_MemchrRecordsAndFields(benchmark::State& state) {
    const std::string s = reply(state);
    for (auto _ : state) {
        size_t fields = 0;
        const char* p = s.data();
        const char* end = p + s.size();
        for (;;) {
            const char* star = static_cast<const char*>(std::memchr(p, '*', static_cast<size_t>(end - p)));
            const char* recordEnd = star ? star : end;
            fields += scan(p, recordEnd, '|');
            if (!star) break;
            p = star + 1;
        }
        benchmark::DoNotOptimize(fields);
    }
    setBytes(state, s);
}

void BM_SplitRecordsAndFields(benchmark::State& state) {
    const std::string s = reply(state);
    for (auto _ : state) {
        std::vector<std::string> records;
        PublicClass::split(s, "*", records);
        size_t fields = 0;
        for (const auto& record : records) {
            std::vector<std::string> f;
            PublicClass::split(record, "|", f);
            fields += f.size();
        }
        benchmark::DoNotOptimize(fields);
    }
    setBytes(state, s);
}

// The pieces of BM_SplitRecords, made without searching.
void BM_PiecesOnlyRecords(benchmark::State& state) {
    const std::string s = reply(state);
    const std::vector<size_t> lengths = pieceLengths(s, '*');
    for (auto _ : state) {
        std::vector<std::string> records;
        records.reserve(lengths.size());
        const char* p = s.data();
        for (size_t n : lengths) {
            records.emplace_back(p, n);
            p += n + 1;
        }
        benchmark::DoNotOptimize(records.data());
    }
    setBytes(state, s);
}

// The pieces of BM_SplitRecordsAndFields, made without searching.
void BM_PiecesOnlyRecordsAndFields(benchmark::State& state) {
    const std::string s = reply(state);
    const std::vector<size_t> lengths = pieceLengths(s, '*');
    std::vector<std::vector<size_t>> fieldLengths;
    {
        const char* p = s.data();
        for (size_t n : lengths) {
            fieldLengths.push_back(pieceLengths(std::string(p, n), '|'));
            p += n + 1;
        }
    }
    for (auto _ : state) {
        std::vector<std::string> records;
        records.reserve(lengths.size());
        const char* p = s.data();
        for (size_t n : lengths) {
            records.emplace_back(p, n);
            p += n + 1;
        }
        size_t fields = 0;
        for (size_t i = 0; i < records.size(); ++i) {
            std::vector<std::string> f;
            f.reserve(fieldLengths[i].size());
            const char* q = records[i].data();
            for (size_t n : fieldLengths[i]) {
                f.emplace_back(q, n);
                q += n + 1;
            }
            fields += f.size();
        }
        benchmark::DoNotOptimize(fields);
    }
    setBytes(state, s);
}

constexpr int64_t kSizes[] = {1 << 10, 64 << 10, 1 << 20};
const char* const kSizeNames[] = {"1 KB", "64 KB", "1 MB"};

void registerAll() {
    for (auto* b : {benchmark::RegisterBenchmark("BM_MemchrRecords", BM_MemchrRecords),
                    benchmark::RegisterBenchmark("BM_SplitRecords", BM_SplitRecords),
                    benchmark::RegisterBenchmark("BM_MemchrRecordsAndFields", BM_MemchrRecordsAndFields),
                    benchmark::RegisterBenchmark("BM_SplitRecordsAndFields", BM_SplitRecordsAndFields),
                    benchmark::RegisterBenchmark("BM_PiecesOnlyRecords", BM_PiecesOnlyRecords),
                    benchmark::RegisterBenchmark("BM_PiecesOnlyRecordsAndFields", BM_PiecesOnlyRecordsAndFields)}) {
        for (int64_t size : kSizes) b->Arg(size);
    }
    for (size_t i = 0; i < 3; ++i) {
        const std::string arg = "/" + std::to_string(kSizes[i]);
        const std::string size = kSizeNames[i];
        const bench::Figure rate = bench::counterFigure("bytes_per_second");
        for (const char* shape : {"Records", "RecordsAndFields"}) {
            const std::string what = std::string(shape) == "Records" ? "records, " : "records+fields, ";
            bench::addGoal({"split/memchr bytes/s, " + what + size, "BM_Split" + std::string(shape) + arg,
                            "BM_Memchr" + std::string(shape) + arg, rate, 1, 0.5, "", true});
            bench::addRatio({"pieces only/memchr, " + what + size, "BM_PiecesOnly" + std::string(shape) + arg,
                             "BM_Memchr" + std::string(shape) + arg, rate, "bytes/s, the floor's own ratio"});
            bench::addRatio({"split/pieces only, " + what + size, "BM_Split" + std::string(shape) + arg,
                             "BM_PiecesOnly" + std::string(shape) + arg, rate, "bytes/s, 1 = no search cost"});
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerAll();
    return bench::runWithRatios(argc, argv);
}
