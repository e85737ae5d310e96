// The desktop window: mouse events become touches at the right world point,
// typed text and editing keys reach the focused field, Escape is back. Runs
// on SDL's offscreen video driver, so no display is needed. Where that driver
// opens no window they are skipped with SDL's reason; under CI=true that fails.
#include <gtest/gtest.h>

#include <SDL.h>
#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "engine/input/TextInput.h"
#include "engine/input/Touch.h"
#include "engine/stage/Stage.h"
#include "engine/stage/WindowView.h"
#include "engine/testing/Harness.h"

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
