// Saving a downloaded picture into a full cache (200 entries in the index,
// so every save also prunes the oldest entry and deletes its file), next to
// the least a save must do: writing the picture's file alone, the same way.
#include <string>
#include <vector>

#include "shell/PublicClass.h"
#include "bench/BenchSupport.h"
#include "engine/platform/Files.h"
#include "engine/testing/Harness.h"

namespace {

// A downloaded picture's size: about 20 KB.
std::string pictureBytes() {
    std::string bytes(20 * 1024, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131) ^ (i >> 5));
    return bytes;
}

std::string pathNo(long i) { return "Images/dish/201506/" + std::to_string(i) + ".jpg"; }

void BM_SavePicFullIndex(benchmark::State& state) {
    eng::testkit::Harness h;
    const std::string bytes = pictureBytes();
    long next = 0;
    for (; next < 200; ++next) PublicClass::savePic(pathNo(next), bytes.data(), bytes.size());
    for (auto _ : state) {
        PublicClass::savePic(pathNo(next++), bytes.data(), bytes.size());
    }
    state.counters["index_bytes"] = static_cast<double>(
        eng::files::read(eng::files::writableDir() + "piclist.txt").value_or("").size());
}
BENCHMARK(BM_SavePicFullIndex)->Unit(benchmark::kMicrosecond);

void BM_WritePictureFileOnly(benchmark::State& state) {
    eng::testkit::Harness h;
    const std::string bytes = pictureBytes();
    long next = 0;
    for (auto _ : state) {
        eng::files::writeAtomic(eng::files::writableDir() + std::to_string(next++ % 200) + ".jpg", bytes);
    }
}
BENCHMARK(BM_WritePictureFileOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench::addRatio({"savePic, full index / picture file write alone", "BM_SavePicFullIndex",
                     "BM_WritePictureFileOnly", bench::timeFigure(),
                     "time per save: index read and rewrite, one prune"});
    return bench::runWithRatios(argc, argv);
}
