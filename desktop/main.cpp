// Desktop entry: the app in an SDL2 window on a PC. The Java desktop host
// answers the native calls, the service is the "service-url" setting and the
// writable directory the "writable-dir" setting (desktop/fennory.conf, then
// FENNORY_* environment variables and --key=value arguments). Without a
// display the first screens are played headless under a manual clock and
// written as screenshots, then the home screen at the desktop host's
// position, the city page, the position picker with its rows, and the
// home screen's three tabs.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "home/ChangeDingWei.h"
#include "home/MainScene.h"
#include "start/AddPic.h"
#include "start/FennoryApp.h"
#include "engine/core/Log.h"
#include "engine/input/TextInput.h"
#include "engine/stage/TouchDispatcher.h"
#include "engine/platform/Config.h"
#include "engine/platform/Files.h"
#include "engine/stage/Stage.h"
#include "engine/stage/OffscreenView.h"
#include "engine/stage/WindowView.h"
#include "start/welcom.h"
#include "desktop/JavaSide.h"

#ifndef FENNORY_DESKTOP_CONFIG
#define FENNORY_DESKTOP_CONFIG ""
#endif

namespace {

constexpr float kStep = 1.0f / 60;

void loadSettings(int argc, char** argv) {
    eng::Config& config = eng::Config::instance();
    config.loadArgs(argc, argv);
    const std::string file = config.get("config", FENNORY_DESKTOP_CONFIG);
    if (!file.empty() && !config.loadFile(file)) std::cerr << "fennory: cannot read the config " << file << "\n";
    config.loadArgs(argc, argv);  // the command line wins over the file

    FennoryApp::applySettings();
}

bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

template <class T>
T* runningScreen() {
    eng::Scene* scene = eng::Stage::instance().runningScene();
    if (!scene || scene->children().empty()) return nullptr;
    return dynamic_cast<T*>(scene->children().front().get());
}

void runFrames(float seconds) {
    for (float left = seconds; left > 1e-6f; left -= kStep) eng::Stage::instance().frame(std::min(left, kStep));
}

// Frames in real time until `done` holds or `seconds` have passed: service
// replies and the Java side's answers arrive in real time.
bool runUntil(const std::function<bool()>& done, float seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<float>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        eng::Stage::instance().frame(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void tap(float x, float y) {
    eng::TouchDispatcher::instance().touchBegan(eng::Vec2(x, y));
    eng::TouchDispatcher::instance().touchEnded(eng::Vec2(x, y));
    eng::Stage::instance().frame(kStep);
}

void swipe(float x1, float x2, float y) {
    eng::TouchDispatcher& touches = eng::TouchDispatcher::instance();
    touches.touchBegan(eng::Vec2(x1, y));
    const int steps = 10;
    for (int i = 1; i <= steps; ++i) {
        eng::Stage::instance().frame(kStep);
        touches.touchMoved(eng::Vec2(x1 + (x2 - x1) * i / steps, y));
    }
    touches.touchEnded(eng::Vec2(x2, y));
}

// Plays the first screens with a manual clock: each welcome page (first
// launch) or the launch page, then the home screen; a screenshot of each.
int playHeadless(eng::OffscreenView& view) {
    std::string dir = eng::Config::instance().get("shots-dir");
    if (dir.empty()) dir = eng::files::writableDir() + "screenshots";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    int failures = 0;
    auto shot = [&](const std::string& name) {
        const std::string path = dir + "/" + name + ".png";
        if (view.savePng(path)) {
            std::cout << "screenshot: " << path << std::endl;
        } else {
            std::cerr << "fennory: cannot write " << path << "\n";
            ++failures;
        }
    };

    eng::Stage& stage = eng::Stage::instance();
    const eng::Size win = stage.winSize();
    runFrames(0.1f);
    if (runningScreen<welcom>()) {
        shot("welcome-1");
        for (int page = 2; page <= welcom::totalImgNum; ++page) {
            swipe(win.width * 0.8f, win.width * 0.2f, win.height / 2);
            runFrames(welcom::kTurnSeconds + 0.1f);
            shot("welcome-" + std::to_string(page));
        }
        // The start button on the last page.
        eng::TouchDispatcher::instance().touchBegan(eng::Vec2(win.width / 2, win.height * 380 / 1334));
        eng::TouchDispatcher::instance().touchEnded(eng::Vec2(win.width / 2, win.height * 380 / 1334));
    } else if (auto* launch = runningScreen<AddPic>()) {
        // The picture comes from the cache or, in real time, from the service.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!launch->picture() && std::chrono::steady_clock::now() < end) {
            stage.frame(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            launch = runningScreen<AddPic>();
            if (!launch) break;
        }
        shot("launch");
        runFrames(AddPic::kShowSeconds + 0.1f);
    }
    runFrames(0.1f);
    if (runningScreen<MainScene>()) {
        // The home screen at the located position, its city page, and the
        // position picker listing the places the desktop host finds.
        const float top = win.height - MainScene::kTopBarHeight;
        runUntil([] { return !nowposition.empty(); }, 5);
        runFrames(0.2f);
        shot("home");
        tap(48, top + 41);
        runFrames(0.2f);
        shot("city");
        tap(40, top + MainScene::kTopBarHeight / 2);
        runFrames(0.2f);
        tap(win.width / 2, top + 39);
        runFrames(0.2f);
        if (auto* picker = runningScreen<ChangeDingWei>()) {
            tap(win.width / 2, top - 47);
            eng::textinput::typeText("青岛");
            runUntil([picker] { return picker->list() != nullptr; }, 3);
            runFrames(0.1f);
            shot("picker");
            // Back: the feed loads again for the unchanged position.
            tap(40, top + MainScene::kTopBarHeight / 2);
            runFrames(0.2f);
        }
        // The three tabs: the feed, the nearby merchants, the me tab.
        MainScene* home = runningScreen<MainScene>();
        auto shown = [home](std::initializer_list<int> tags) {
            eng::Node* node = home;
            for (int t : tags) node = node ? node->childByTag(t).get() : nullptr;
            return node != nullptr;
        };
        if (home) {
            runUntil([&] { return shown({MainScene::kHomeLayerTag, MainScene::kTabScrollViewTag}); }, 5);
            runUntil([] { return false; }, 1);
            shot("feed");
            tap(win.width / 2, 45);
            runUntil([&] { return shown({MainScene::kDiancaiLayerTag, MainScene::kTabScrollViewTag}); }, 5);
            runUntil([] { return false; }, 1);
            shot("ordering");
            tap(win.width - 50, 45);
            runUntil([] { return false; }, 1);
            shot("me");
        }
    } else {
        shot("home");
    }
    std::cout << "no display: ran headless; the screenshots are in " << dir << std::endl;
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    loadSettings(argc, argv);
    desktop::startJavaSide();

    eng::Stage& stage = eng::Stage::instance();
    const eng::Size frame(FennoryApp::kDesignWidth, FennoryApp::kDesignHeight);
    std::shared_ptr<eng::OffscreenView> offscreen;
    if (hasDisplay()) {
        eng::installWindowFactory();  // the launch opens the window
        eng::installWindowMessageBox();
    } else {
        offscreen = std::make_shared<eng::OffscreenView>(frame);
        stage.setView(offscreen);
    }

    FennoryApp app;
    if (!app.onLaunch()) {
        std::cerr << "fennory: the app did not start\n";
        return 1;
    }
    if (dynamic_cast<eng::WindowView*>(stage.view())) {
        eng::runWindowLoop();
        stage.reset();
        return 0;
    }
    if (!offscreen) {
        std::cout << "no window could be opened: running headless" << std::endl;
        offscreen = std::make_shared<eng::OffscreenView>(frame);
        stage.setView(offscreen);
    }
    const int status = playHeadless(*offscreen);
    stage.reset();
    return status;
}
