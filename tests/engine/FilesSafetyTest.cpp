// What the writable directory keeps private and what a failed or interrupted
// write leaves behind: owner-only modes, the old file kept with a log line,
// temporary files of dead writers removed when the directory is opened.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "engine/platform/Files.h"
#include "engine/platform/Store.h"
#include "engine/testing/Harness.h"

using namespace eng;

namespace {

mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// A process id that belonged to a process which has ended.
pid_t deadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(FilesSafety, TheWritableDirectoryAndItsFilesAreTheOwnersAlone) {
    testkit::Harness h;
    const std::string dir = h.writableDir() + "made/by/us/";
    files::setWritableDir(dir);
    EXPECT_EQ(modeOf(dir), 0700u);
    ASSERT_TRUE(files::writeAtomic(dir + "settings.store", "x"));
    EXPECT_EQ(modeOf(dir + "settings.store"), 0600u);

    // A directory left open by an older version is closed up when opened.
    const std::string old = h.writableDir() + "old/";
    ASSERT_EQ(::mkdir(old.c_str(), 0755), 0);
    files::setWritableDir(old);
    EXPECT_EQ(modeOf(old), 0700u);
}

TEST(FilesSafety, OpeningTheDirectoryRemovesOnlyTheTemporaryFilesOfDeadWriters) {
    testkit::Harness h;
    const std::string dir = h.writableDir() + "w/";
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    const std::string dead = std::to_string(deadPid()), alive = std::to_string(::getpid());
    const char* keep[] = {"piclist.txt", "a.png", "x.tmp", "x.tmpabc", ".tmp1"};
    for (const char* name : keep) ASSERT_TRUE(files::writeAtomic(dir + name, "keep"));
    ASSERT_TRUE(files::writeAtomic(dir + "settings.store.tmp" + alive, "a write under way"));
    const std::string stale[] = {"settings.store.tmp" + dead, "piclist.txt.tmp" + dead, "b.png.tmp" + dead};
    for (const std::string& name : stale)
        ASSERT_TRUE(files::writeAtomic(dir + name, "left by a kill"));

    files::setWritableDir(dir);
    for (const char* name : keep) EXPECT_TRUE(files::exists(dir + name)) << name;
    EXPECT_TRUE(files::exists(dir + "settings.store.tmp" + alive)) << "its writer still runs";
    for (const std::string& name : stale)
        EXPECT_FALSE(files::exists(dir + name)) << name;
}

// A store that cannot be written (the temporary file cannot be made; the
// disk is full) keeps the old file and says so once.
TEST(FilesSafety, AFailedStoreWriteKeepsTheOldFileAndLogsOneLine) {
    testkit::Harness h;
    Store& s = Store::instance();
    s.setString("name", "13800000000");
    ASSERT_TRUE(s.flush());
    const std::string before = files::read(s.path()).value();

    // Cannot be made, even by root: a directory stands where the file would go.
    const std::string blocker = s.path() + ".tmp" + std::to_string(::getpid());
    ASSERT_EQ(::mkdir(blocker.c_str(), 0700), 0);
    s.setString("name", "13900000000");
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(files::read(s.path()).value(), before);
    EXPECT_TRUE(h.logged("settings not stored: cannot write"));
    ::rmdir(blocker.c_str());

    // A full disk: writes past a size limit fail.
    h.clearRecords();
    struct rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = saved;
    tight.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    s.setString("name", std::string(4096, '9'));
    const bool flushed = s.flush();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(flushed);
    EXPECT_EQ(files::read(s.path()).value(), before);
    int lines = 0;
    for (const auto& line : h.logLines()) lines += line.find("settings not stored") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_FALSE(files::exists(s.path() + ".tmp" + std::to_string(::getpid()))) << "no temporary file left";
}

}  // namespace
