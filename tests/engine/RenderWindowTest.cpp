// The desktop window: mouse events become touches at the right world point,
// the wheel scrolls the list under the pointer, typed text and editing keys
// reach the focused field, Escape is back, message boxes show above the
// frame one at a time. Runs on SDL's offscreen video driver, so no display is
// needed. Where that driver opens no window they are skipped with SDL's
// reason; under CI=true that fails.
#include <gtest/gtest.h>

#include <SDL.h>
#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "engine/input/TextInput.h"
#include "engine/input/Touch.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/stage/Stage.h"
#include "engine/stage/WindowView.h"
#include "engine/testing/Harness.h"
#include "engine/ui/ScrollView.h"

using namespace eng;

namespace {

struct Field : TextReceiver {
    std::string text;
    int returns = 0;
    int lost = 0;
    void insertText(const std::string& t) override { text += t; }
    void deleteBackward() override {
        if (!text.empty()) text.pop_back();
    }
    void returnPressed() override { ++returns; }
    void focusLost() override { ++lost; }
};

// The GL libraries the window loads stay loaded to the end of the process,
// so the leak checker can name them (tests/lsan.supp) instead of reporting
// unknown modules they allocated from before being unloaded.
void pinGlLibraries() {
    static const bool pinned = [] {
        for (const char* lib : {"libGLdispatch.so.0", "libEGL.so.1", "libEGL_mesa.so.0", "libGL.so.1", "libGLX.so.0",
                                "libGLX_mesa.so.0", "libgbm.so.1", "libglapi.so.0", "libdrm.so.2"})
            dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
        for (const char* dri : {"swrast_dri.so", "kms_swrast_dri.so"}) {
            const std::string path = std::string("/usr/lib/") + MULTIARCH_TRIPLET + "/dri/" + dri;
            dlopen(path.c_str(), RTLD_LAZY | RTLD_NODELETE);
        }
        return true;
    }();
    (void)pinned;
}

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        pinGlLibraries();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        installWindowFactory();
        if (!Stage::instance().openWindow(750, 1334, "test")) {
            // Without a window these tests cannot run: CI must have one.
            const std::string why = std::string("SDL's offscreen driver opened no window: ") + SDL_GetError();
            const char* ci = std::getenv("CI");
            if (ci && std::string(ci) == "true") FAIL() << why << " (CI=true: the window tests may not be skipped)";
            GTEST_SKIP() << why;
        }
        Stage::instance().setDesignResolution(750, 1334, FitPolicy::FixedWidth);
        window_ = dynamic_cast<WindowView*>(Stage::instance().view());
        ASSERT_NE(window_, nullptr);
        scene_ = Scene::create();
        Stage::instance().runScene(scene_);
    }
    void TearDown() override { textinput::reset(); }

    // Pushes a mouse button event at a frame pixel (origin top-left).
    void mouse(Uint32 type, float fx, float fy) {
        const Size ws = window_->windowSize();
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.windowID = 0;
        e.button.x = static_cast<int>(fx * ws.width / 750);
        e.button.y = static_cast<int>(fy * ws.height / 1334);
        SDL_PushEvent(&e);
    }
    void key(Uint32 type, SDL_Keycode k) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        SDL_PushEvent(&e);
    }

    testkit::Harness h_;
    WindowView* window_ = nullptr;
    std::shared_ptr<Scene> scene_;
};

}  // namespace

TEST_F(Window, MouseIsTheTouchInWorldCoordinates) {
    std::vector<Vec2> began, ended;
    auto l = TouchListener::create();
    l->began = [&](const Touch& t) {
        began.push_back(t.location);
        return true;
    };
    l->ended = [&](const Touch& t) { ended.push_back(t.location); };
    scene_->addTouchListener(l);

    mouse(SDL_MOUSEBUTTONDOWN, 100, 1234);
    mouse(SDL_MOUSEBUTTONUP, 600, 334);
    h_.frame();  // draws, shows and handles the window's events

    ASSERT_EQ(began.size(), 1u);
    ASSERT_EQ(ended.size(), 1u);
    // One screen pixel of the scaled window is up to two frame pixels.
    EXPECT_NEAR(began[0].x, 100, 3);
    EXPECT_NEAR(began[0].y, 100, 3);
    EXPECT_NEAR(ended[0].x, 600, 3);
    EXPECT_NEAR(ended[0].y, 1000, 3);
}

TEST_F(Window, TheWheelScrollsTheListUnderThePointer) {
    // A list over the lower half of the frame, showing the top of its content.
    auto list = ScrollView::create(Size(750, 667));
    list->setContainerSize(Size(750, 2000));
    list->setContentOffset(Vec2(0, 667 - 2000));
    scene_->addChild(list);
    auto wheel = [this](float fx, float fy, int notches) {
        const Size ws = window_->windowSize();
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = notches;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        e.wheel.mouseX = static_cast<int>(fx * ws.width / 750);
        e.wheel.mouseY = static_cast<int>(fy * ws.height / 1334);
        SDL_PushEvent(&e);
    };
    wheel(375, 1000, -2);  // over the list: down it
    wheel(375, 300, -2);   // above it: nothing
    window_->pumpEvents();
    EXPECT_FLOAT_EQ(list->contentOffset().y, 667 - 2000 + 2 * ScrollView::kWheelStep);
}

TEST_F(Window, MessagesShowAboveTheFrameOneAtATimeAndTakeTheMouse) {
    int sceneTouches = 0;
    auto l = TouchListener::create();
    l->began = [&](const Touch&) { return ++sceneTouches, true; };
    scene_->addTouchListener(l);
    installWindowMessageBox();
    msgbox::show("您当前网络环境不给力哦", "提示");
    msgbox::show("请先登录", "");
    const MessageOverlay& box = window_->messages();
    ASSERT_TRUE(box.showing());
    EXPECT_EQ(box.current()->title, "提示");
    EXPECT_EQ(box.current()->text, "您当前网络环境不给力哦");
    EXPECT_EQ(box.waiting(), 1u);
    EXPECT_TRUE(h_.logged("提示: 您当前网络环境不给力哦"));  // the terminal line stays

    // Drawn over the scene: the box's white in the middle, the scene dimmed around it.
    h_.frame();
    SoftwareRenderer frame(750, 1334);
    drawFrame(frame, nullptr, Color4(200, 0, 0, 255), window_->messages().tree());
    EXPECT_EQ(frame.pixel(375, 667).r, 255);
    EXPECT_EQ(frame.pixel(375, 667).g, 255);
    EXPECT_LT(frame.pixel(10, 10).r, 150);
    EXPECT_GT(frame.pixel(10, 10).r, 50);
    const Rect button = window_->messages().buttonRect();
    ASSERT_GT(button.size.height, 0);
    const Vec2 tapAt(button.minX() + button.size.width / 2, button.minY() + button.size.height / 2);
    // Frame pixels of a world point (frame and world are both 750 x 1334 here).
    auto framed = [](Vec2 w) { return Vec2(w.x, 1334 - w.y); };

    // A click beside the button does nothing, and the scene never hears it.
    mouse(SDL_MOUSEBUTTONDOWN, 40, 40);
    mouse(SDL_MOUSEBUTTONUP, 40, 40);
    window_->pumpEvents();
    EXPECT_EQ(box.current()->text, "您当前网络环境不给力哦");
    // The button closes it; the one queued behind it shows next.
    mouse(SDL_MOUSEBUTTONDOWN, framed(tapAt).x, framed(tapAt).y);
    mouse(SDL_MOUSEBUTTONUP, framed(tapAt).x, framed(tapAt).y);
    window_->pumpEvents();
    ASSERT_TRUE(box.showing());
    EXPECT_EQ(box.current()->text, "请先登录");
    key(SDL_KEYUP, SDLK_RETURN);
    window_->pumpEvents();
    EXPECT_FALSE(box.showing());
    EXPECT_EQ(sceneTouches, 0);
    // With the box gone the mouse is the touch again.
    mouse(SDL_MOUSEBUTTONDOWN, 40, 40);
    mouse(SDL_MOUSEBUTTONUP, 40, 40);
    window_->pumpEvents();
    EXPECT_EQ(sceneTouches, 1);
}

TEST_F(Window, TypedTextAndEditingKeysGoToTheFocusedField) {
    auto field = std::make_shared<Field>();
    std::vector<Key> keys;
    auto kl = KeyListener::create();
    kl->released = [&](Key k) { keys.push_back(k); };
    scene_->addKeyListener(kl);

    textinput::setFocus(field);
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    SDL_strlcpy(t.text.text, "菜品", sizeof t.text.text);
    SDL_PushEvent(&t);
    key(SDL_KEYDOWN, SDLK_BACKSPACE);
    key(SDL_KEYDOWN, SDLK_RETURN);
    window_->pumpEvents();
    EXPECT_EQ(field->text, "\xE8\x8F\x9C\xE5\x93");  // "菜品" less its last byte, as this field deletes
    EXPECT_EQ(field->returns, 1);
    EXPECT_TRUE(keys.empty());

    textinput::clearFocus();
    EXPECT_EQ(field->lost, 1);
    key(SDL_KEYUP, SDLK_ESCAPE);
    window_->pumpEvents();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], Key::Back);
}
