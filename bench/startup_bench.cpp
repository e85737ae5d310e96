// Cold start: the time from starting a process to its first screenshot, for
// the headless runner (first launch: the first welcome page) and the desktop
// app without a display. Each iteration starts the program afresh in a new
// writable directory and stops the clock at the line that reports the shot;
// the program is then stopped. Reported as the min and median of
// the iterations (a cold start varies more than a frame).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/platform/Files.h"

namespace {

std::string buildDir() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return ".";
    self[n] = 0;
    std::string path(self);
    return path.substr(0, path.rfind('/'));
}

// Seconds from fork to the first output line containing `marker`; -1 when
// the program ends without it.
double timeToLine(const std::vector<std::string>& args, const std::string& marker) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    double seconds = -1;
    std::string pending;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) {
        pending.append(buf, static_cast<size_t>(n));
        if (pending.find(marker) != std::string::npos) {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            kill(pid, SIGKILL);  // the rest of its run is not measured
            break;
        }
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return seconds;
}

void coldStart(benchmark::State& state, bool runner) {
    const std::string dir = buildDir();
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string writable = eng::files::makeTempDir("fennory-cold-");
        std::vector<std::string> args;
        if (runner) {
            const std::string script = writable + "/first.script";
            if (FILE* f = std::fopen(script.c_str(), "w")) {
                std::fputs("wait 0.1\nshot welcome-1\n", f);
                std::fclose(f);
            }
            args = {dir + "/fennory-runner", "--script=" + script, "--out=" + writable + "/shots",
                    "--writable-dir=" + writable + "/data"};
        } else {
            args = {dir + "/fennory", "--writable-dir=" + writable + "/data", "--shots-dir=" + writable + "/shots"};
        }
        state.ResumeTiming();
        const double t = timeToLine(args, runner ? "shot: " : "screenshot: ");
        state.PauseTiming();
        if (t < 0) {
            state.SkipWithError("the program wrote no shot");
            break;
        }
        times.push_back(t);
        std::string rm = "rm -rf '" + writable + "'";
        if (std::system(rm.c_str()) != 0) {}
        state.ResumeTiming();
    }
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    state.counters["min_ms"] = times.front() * 1e3;
    state.counters["median_ms"] = times[times.size() / 2] * 1e3;
}

void BM_RunnerToFirstShot(benchmark::State& state) { coldStart(state, true); }
void BM_DesktopToFirstShot(benchmark::State& state) { coldStart(state, false); }

BENCHMARK(BM_RunnerToFirstShot)->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesktopToFirstShot)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    for (const char* which : {"min_ms", "median_ms"}) {
        bench::addGoal({std::string("runner, start to first welcome shot, ") + which,
                        "BM_RunnerToFirstShot/iterations:9", "", bench::counterFigure(which), 1, 100, "ms"});
        bench::addGoal({std::string("desktop app, start to first shot, ") + which,
                        "BM_DesktopToFirstShot/iterations:9", "", bench::counterFigure(which), 1, 150, "ms"});
    }
    return bench::runWithRatios(argc, argv);
}
