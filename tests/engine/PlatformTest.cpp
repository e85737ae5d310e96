// Files, the settings store, the message box, the main-thread queue and the
// test log recorder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainQueue.h"
#include "engine/stage/Stage.h"
#include "engine/platform/Config.h"
#include "engine/platform/Files.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/Store.h"
#include "engine/testing/Harness.h"

using namespace eng;

TEST(Files, WritableDirEndsWithSlashAndReadsWholeFiles) {
    testkit::Harness h;
    const std::string dir = files::writableDir();
    ASSERT_FALSE(dir.empty());
    // The names below are appended straight to the directory, so without the trailing slash
    // "f.bin" would merge with its last component.
    EXPECT_EQ(dir.back(), '/');
    EXPECT_EQ(dir, h.writableDir());
    // The explicit length 3 keeps the embedded NUL; built from the literal alone, the string would
    // stop after "x" and binary content would go untested.
    const std::string data("x\0y", 3);
    ASSERT_TRUE(files::writeAtomic(dir + "f.bin", data));
    EXPECT_TRUE(files::exists(dir + "f.bin"));
    // A failed read becomes an empty string here, so it shows up as a mismatch instead of an
    // exception from an empty optional.
    EXPECT_EQ(files::read(dir + "f.bin").value_or(""), data);
    EXPECT_FALSE(files::read(dir + "missing").has_value());
    EXPECT_FALSE(files::read(dir).has_value());  // a directory is no data
    EXPECT_EQ(files::resourcePath("res/a.png"), files::resourceDir() + "res/a.png");
}

TEST(Config, TheEnvironmentIsReadOnceNotAtEveryLookup) {
    Config& config = Config::instance();
    config.set("late-setting", "from the file");
    // Set after the settings were first used: lookups (one per label) no
    // longer go through the environment.
    ASSERT_EQ(setenv("FENNORY_LATE_SETTING", "from the environment", 1), 0);
    EXPECT_EQ(config.get("late-setting"), "from the file");
    // Both the variable and the settings object outlive this test within the process, so each is
    // reset before leaving.
    unsetenv("FENNORY_LATE_SETTING");
    config.set("late-setting", "");
}

TEST(Store, SurvivesAReload) {
    testkit::Harness h;
    Store& s = Store::instance();
    s.setBool("isHaveSaveFileXml", true);
    // The value mixes a multi-byte character with '|', '=', '%' and a newline, which must all come
    // back unchanged from the file.
    s.setString("searchhistory", "鱼|a=b%c\nd");
    // The flush has to precede the reload, which replaces the values in memory with what the file
    // holds.
    ASSERT_TRUE(s.flush());
    s.reload();
    EXPECT_TRUE(s.getBool("isHaveSaveFileXml"));
    EXPECT_EQ(s.getString("searchhistory"), "鱼|a=b%c\nd");
    EXPECT_EQ(s.getString("absent", "dflt"), "dflt");
}

TEST(Store, CorruptOrTruncatedFileReadsAsEmpty) {
    testkit::Harness h;
    Store& s = Store::instance();
    s.setBool("flag", true);
    ASSERT_TRUE(s.flush());
    const std::string good = files::read(s.path()).value();
    // The last case keeps every good entry and adds one line without '='. The flag must still read
    // false, so one bad line discards the whole file rather than just itself.
    const std::string cases[] = {"garbage\x01\x02", good.substr(0, good.size() - 3), "", good + "no-equals-line\n"};
    for (const auto& bad : cases) {
        ASSERT_TRUE(files::writeAtomic(s.path(), bad));
        s.reload();
        EXPECT_FALSE(s.getBool("flag")) << bad;
    }
}

TEST(MessageBox, HarnessRecordsTextAndTitle) {
    testkit::Harness h;
    msgbox::show("您当前网络环境不给力哦", "提示");
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].text, "您当前网络环境不给力哦");
    EXPECT_EQ(h.messages()[0].title, "提示");
}

TEST(MainQueue, WorkFromOtherThreadsRunsInOrderOnTheNextFrame) {
    testkit::Harness h;
    Stage::instance().runScene(Scene::create());
    std::vector<int> order;
    const auto mainId = std::this_thread::get_id();
    bool allOnMain = true;
    std::thread t([&] {
        // The queued callbacks run after this loop has ended, so each takes its own copy of i; the
        // other captures are references to locals that outlive the frame below.
        for (int i = 0; i < 5; ++i)
            MainQueue::instance().post([&, i] {
                order.push_back(i);
                allOnMain = allOnMain && std::this_thread::get_id() == mainId;
            });
    });
    // Joining first guarantees that all five callbacks are queued, and that the still empty vector
    // means posting ran none of them on the worker.
    t.join();
    EXPECT_TRUE(order.empty());
    h.frame();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(allOnMain);
}

// The HTTP worker logs while the main thread does (a screen that sends many
// requests at once): the recorder takes every line from both, whole.
TEST(LogRecorder, LinesFromTheMainThreadAndAWorkerAtOnceAllArriveWhole) {
    testkit::Harness h;
    constexpr int kLines = 20000;
    std::thread worker([] {
        for (int i = 0; i < kLines; ++i) log::debug("worker line %d", i);
    });
    for (int i = 0; i < kLines; ++i) log::debug("main line %d", i);
    // The recorder is read only after the worker has finished, so the count is final: 2 x 20000 =
    // 40000 lines.
    worker.join();
    const std::vector<std::string> lines = h.logLines();
    ASSERT_EQ(lines.size(), 2u * kLines);
    int fromWorker = 0;
    int fromMain = 0;
    for (const std::string& line : lines) {
        // rfind with position 0 matches only at the start of the line, and the comparison adds 1
        // or 0.
        fromWorker += line.rfind("worker line ", 0) == 0;
        fromMain += line.rfind("main line ", 0) == 0;
    }
    EXPECT_EQ(fromWorker, kLines);
    EXPECT_EQ(fromMain, kLines);
}
