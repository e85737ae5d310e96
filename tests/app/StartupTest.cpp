// The application object: the launch handler's settings and window rule, the
// first-launch flag choosing the welcome pages or the launch page, the
// native "InitParams" call, and background / foreground pausing the loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "start/AddPic.h"
#include "start/FennoryApp.h"
#include "shell/HttpConnect.h"
#include "ServiceUrl.h"
#include "home/MainScene.h"
#include "engine/platform/Config.h"
#include "engine/platform/Files.h"
#include "engine/platform/NativeCalls.h"
#include "engine/stage/Stage.h"
#include "engine/platform/Store.h"
#include "engine/testing/Harness.h"
#include "tests/support/ServiceStub.h"
#include "start/welcom.h"

namespace {

// Launches FennoryApp and checks what it leaves in the shared stage, the store and the log of
// native calls. screen<T>() is how the tests tell which page is up: it casts the running scene's
// first child and gives null when there is no scene, no child or another type. The choice of page
// hangs on a stored flag, so relaunch() imitates a new process by resetting the stage and reading
// the store back from its file. Native calls are collected by an observer that SetUp installs and
// TearDown removes.
template <class T>
T* screen() {
    eng::Scene* s = eng::Stage::instance().runningScene();
    return s && !s->children().empty() ? dynamic_cast<T*>(s->children().front().get()) : nullptr;
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The launch page asks the service for its picture: keep it local.
        useServiceUrl(stub.baseUrl());
        eng::nativecalls::setObserver([this](const std::string& c) { calls.push_back(c); });
    }
    void TearDown() override {
        // The observer holds a pointer to this fixture; left in place, a later native call would
        // write into a destroyed vector.
        eng::nativecalls::setObserver(nullptr);
        resetServiceUrl();
    }
    // A later process: the store as the file has it.
    void relaunch() {
        eng::Stage::instance().reset();
        // Resetting the stage drops its view, and a launch without one opens a window, so a view
        // of canvas size is put back first.
        eng::Stage::instance().setView(std::make_shared<eng::NullView>(eng::Size(750, 1334)));
        eng::Store::instance().reload();
        FennoryApp next;
        ASSERT_TRUE(next.onLaunch());
    }

    eng::testkit::Harness h;
    stub::ServiceStub stub;
    std::vector<std::string> calls;
};

TEST_F(StartupTest, FirstLaunchShowsTheWelcomePagesAndStoresTheFlagTheNextShowsTheLaunchPage) {
    {
        FennoryApp app;
        EXPECT_FALSE(eng::Store::instance().getBool(FennoryApp::kFirstLaunchKey));
        ASSERT_TRUE(app.onLaunch());
        EXPECT_NE(screen<welcom>(), nullptr);
        EXPECT_TRUE(h.logged("第一次加载"));
    }
    // Stored and flushed before anything is shown.
    eng::Store::instance().reload();
    EXPECT_TRUE(eng::Store::instance().getBool(FennoryApp::kFirstLaunchKey));

    // Launched twice more, since the flag must stay set and not flip back on a later start.
    relaunch();
    EXPECT_NE(screen<AddPic>(), nullptr);
    relaunch();
    EXPECT_NE(screen<AddPic>(), nullptr);
}

// The call answers for the state before it and sets the flag as it goes, so only the first answer
// is false. Calling it has a lasting effect: it uses up the first launch, which the background
// test relies on.
TEST_F(StartupTest, IsHaveSaveFileMarksTheInstallationOnce) {
    FennoryApp app;
    EXPECT_FALSE(app.isHaveSaveFile());
    EXPECT_TRUE(app.isHaveSaveFile());
    EXPECT_TRUE(app.isHaveSaveFile());
}

TEST_F(StartupTest, LaunchConfiguresTheStageAndCallsInitParams) {
    eng::Stage& stage = eng::Stage::instance();
    // Set to values that differ from the expected ones, so the checks below pass only if the
    // launch itself changes them.
    stage.setShowStats(true);
    stage.setFrameInterval(0.5f);
    // A frame twice as wide as the canvas: the width spans it, the height follows.
    stage.setView(std::make_shared<eng::NullView>(eng::Size(1500, 2000)));
    FennoryApp app;
    ASSERT_TRUE(app.onLaunch());
    EXPECT_FALSE(stage.showStats());
    EXPECT_FLOAT_EQ(stage.frameInterval(), 1.0f / 60);
    // 1500 / 750 = 2, and the height follows as 2000 / 2 = 1000 in place of the usual 1334.
    EXPECT_FLOAT_EQ(stage.scale(), 2.0f);
    EXPECT_EQ(stage.winSize(), eng::Size(750, 1000));
    // Compares the whole list, so a second native call during launch would fail here as well.
    EXPECT_EQ(calls, (std::vector<std::string>{"InitParams null"}));

    const eng::ContextAttributes a = app.contextAttributes();
    EXPECT_EQ(std::vector<int>({a.red, a.green, a.blue, a.alpha, a.depth, a.stencil}),
              std::vector<int>({8, 8, 8, 8, 24, 8}));
}

TEST_F(StartupTest, OpensTheWindowOnlyWhenThereIsNoViewYet) {
    eng::Stage& stage = eng::Stage::instance();
    struct Opened {
        int w, h;
        std::string title;
    };
    std::vector<Opened> opened;
    stage.setWindowFactory([&](int w, int hgt, const char* title) -> std::shared_ptr<eng::View> {
        opened.push_back({w, hgt, title});
        return std::make_shared<eng::NullView>(eng::Size(static_cast<float>(w), static_cast<float>(hgt)));
    });
    {
        FennoryApp app;
        ASSERT_TRUE(app.onLaunch());  // the harness's view is there
    }
    EXPECT_TRUE(opened.empty());

    stage.reset();
    // The same recorder is installed again after the reset, so the launch below has a factory
    // whether or not the reset keeps one.
    stage.setWindowFactory([&](int w, int hgt, const char* title) -> std::shared_ptr<eng::View> {
        opened.push_back({w, hgt, title});
        return std::make_shared<eng::NullView>(eng::Size(static_cast<float>(w), static_cast<float>(hgt)));
    });
    FennoryApp app;
    ASSERT_TRUE(app.onLaunch());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].w, 750);
    EXPECT_EQ(opened[0].h, 1334);
    EXPECT_EQ(opened[0].title, "Fennory");
    EXPECT_TRUE(stage.hasView());
}

TEST_F(StartupTest, BackgroundPausesTheLaunchPageAndForegroundResumesIt) {
    FennoryApp app;
    ASSERT_FALSE(app.isHaveSaveFile());  // not the first launch any more
    ASSERT_TRUE(app.onLaunch());
    ASSERT_NE(screen<AddPic>(), nullptr);
    h.advance(1.0f);
    app.onBackground();
    EXPECT_FALSE(eng::Stage::instance().loopRunning());
    // These ten seconds must not count. The page has run for 1 s before the pause, and 1.9 s after
    // it make 2.9 s, still the launch page; 0.2 s more make 3.1 s and the main scene is up. If
    // paused time counted, the page would change as soon as the loop resumed.
    h.advance(10.0f);
    EXPECT_NE(screen<AddPic>(), nullptr);
    app.onForeground();
    h.advance(1.9f);
    EXPECT_NE(screen<AddPic>(), nullptr);
    h.advance(0.2f);
    EXPECT_NE(screen<MainScene>(), nullptr);
}

}  // namespace
