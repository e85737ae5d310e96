#pragma once
// What every fuzz program shares: a failed check aborts with its message, so
// libFuzzer keeps the input; the engine's log is silenced (it would print a
// line for every refused picture).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "tests/fuzz/FuzzChecks.h"

namespace fuzzchecks {

inline int require(const std::string& failure) {
    if (!failure.empty()) {
        std::fprintf(stderr, "fuzz check failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}

inline void quietLog() {
    eng::log::setSink([](const std::string&) {});
}

// A target's own directory under the temporary directory, removed with all
// it holds when the fuzz program ends.
struct TempDir {
    explicit TempDir(const std::string& prefix) : path(eng::files::makeTempDir(prefix)) {}
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    const std::string path;
};

}  // namespace fuzzchecks
