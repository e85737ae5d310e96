/*
 * Draws the scene in software, shows the result in an SDL window and turns the window's events
 * into engine input. Each present() renders into a CPU buffer, uploads it to one streaming
 * texture, copies that into a centred rectangle and then drains the event queue. Mouse positions
 * take the reverse path, from window units to frame pixels to world points, before they reach the
 * touch dispatcher or, while a message box shows, the overlay. runWindowLoop() supplies the real
 * time; the two install functions connect this view to the stage and to message boxes.
 */
#include "engine/stage/WindowView.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/core/Log.h"
#include "engine/input/TextInput.h"
#include "engine/platform/MessageBox.h"
#include "engine/stage/TouchDispatcher.h"

namespace eng {

// Each failure path undoes just what was set up before it, so a caller that gets nullptr has
// nothing to release. SDL counts subsystem inits, hence one quit for each successful init.
std::shared_ptr<WindowView> WindowView::open(int width, int height, const char* title) {
    if (width <= 0 || height <= 0) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::write(std::string("window: no display: ") + SDL_GetError());
        return nullptr;
    }
    // Fit the frame into the usable part of the screen, never enlarging it.
    float k = 1.0f;
    SDL_Rect usable;
    // Five percent is left free for the window's borders. A 750x1334 frame on a usable 1920x1040
    // area gives k = min(1, 2.43, 0.74), so the window opens at 555x988. Without usable bounds k
    // stays 1.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        k = std::min({1.0f, 0.95f * usable.w / width, 0.95f * usable.h / height});
    const int ww = std::max(1, static_cast<int>(std::lround(width * k)));
    const int wh = std::max(1, static_cast<int>(std::lround(height * k)));
    // The hint is read when a texture is created, so it has to be set before SDL_CreateTexture.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Window* w = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                                     SDL_WINDOW_RESIZABLE);
    if (!w) {
        log::write(std::string("window: cannot open: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_PRESENTVSYNC);
    // Without a vsync renderer, SDL's software one will do; the frame pacing in runWindowLoop()
    // does not depend on vsync.
    if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    SDL_Texture* t = r ? SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height)
                       : nullptr;
    // A null texture stands for either failure, renderer or texture. The error text is read before
    // the clean-up calls, which could replace it.
    if (!t) {
        log::write(std::string("window: no renderer: ") + SDL_GetError());
        if (r) SDL_DestroyRenderer(r);
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The frame is a finished picture, so its alpha must not mix it with the cleared background.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    // SDL can switch text input on together with video; it stays off here until a text field takes
    // the focus.
    SDL_StopTextInput();
    textinput::setFocusObserver([](bool active) {
        if (active)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    });
    // From here the view owns the three handles and the video init, and its destructor gives them
    // back.
    return std::make_shared<WindowView>(Size(static_cast<float>(width), static_cast<float>(height)), w, r, t);
}

WindowView::WindowView(Size frame, SDL_Window* w, SDL_Renderer* r, SDL_Texture* t)
    : frame_(frame),
      window_(w),
      sdlRenderer_(r),
      texture_(t),
      renderer_(static_cast<int>(frame.width), static_cast<int>(frame.height)) {}

// The observer goes first, so no focus change calls SDL text input after the shutdown. Then the
// order is inside out: texture, its renderer, the window, the subsystem.
WindowView::~WindowView() {
    textinput::setFocusObserver(nullptr);
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(sdlRenderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Size WindowView::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

void WindowView::present(Scene* scene) {
    renderer_.setScale(Stage::instance().scale());
    drawFrame(renderer_, scene, Color4(0, 0, 0, 255), messages_.tree());
    // The last argument is the length of a row in bytes, at four bytes per RGBA pixel. The texture
    // was created with the frame's size, so buffer and texture must keep the same dimensions.
    SDL_UpdateTexture(texture_, nullptr, renderer_.buffer().data(), renderer_.width() * 4);
    SDL_SetRenderDrawColor(sdlRenderer_, 0, 0, 0, 255);
    // The copy covers only frameArea(); clearing paints the bars around it black and removes what
    // an earlier window size left there.
    SDL_RenderClear(sdlRenderer_);
    const SDL_Rect dst = frameArea();
    SDL_RenderCopy(sdlRenderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(sdlRenderer_);
    pumpEvents();
}

SDL_Rect WindowView::frameArea() const {
    int ow = 0, oh = 0;
    // Output pixels are wanted here, since the renderer draws in them. The window size stands in
    // when the query fails or gives nothing.
    if (SDL_GetRendererOutputSize(sdlRenderer_, &ow, &oh) != 0 || ow <= 0 || oh <= 0)
        SDL_GetWindowSize(window_, &ow, &oh);
    // The smaller ratio keeps the whole frame visible. A 750x1334 frame in a 1000x1334 output has
    // k = 1 and sits at x = 125, with a bar on each side.
    const float k = std::min(ow / frame_.width, oh / frame_.height);
    const int w = static_cast<int>(std::lround(frame_.width * k));
    const int h = static_cast<int>(std::lround(frame_.height * k));
    return SDL_Rect{(ow - w) / 2, (oh - h) / 2, w, h};
}

// Undoes frameArea(). With a 500x667 window, a 1000x1334 output and a 750x1334 frame, mouse x =
// 250 becomes output pixel 500 and then frame x = 375, the middle. Points on the bars are not
// clamped: x = 0 gives -125.
Vec2 WindowView::windowToFrame(int x, int y) const {
    // Mouse positions are in window units; the output may have more pixels (high DPI).
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (SDL_GetRendererOutputSize(sdlRenderer_, &ow, &oh) != 0 || ww <= 0 || wh <= 0) ow = ww, oh = wh;
    const float px = ww > 0 ? x * static_cast<float>(ow) / ww : x;
    const float py = wh > 0 ? y * static_cast<float>(oh) / wh : y;
    const SDL_Rect area = frameArea();
    // An empty area would mean dividing by zero.
    if (area.w <= 0 || area.h <= 0) return Vec2(px, py);
    return Vec2((px - area.x) * frame_.width / area.w, (py - area.y) * frame_.height / area.h);
}

void WindowView::pumpEvents() {
    Stage& stage = Stage::instance();
    TouchDispatcher& touches = TouchDispatcher::instance();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Closing the window still works while a box shows; every other event goes to
        // messageEvent() and never reaches the scene.
        if (e.type != SDL_QUIT && messages_.showing()) {
            messageEvent(e);
            stage.applySceneChanges();
            continue;
        }
        switch (e.type) {
            case SDL_QUIT:
                closed_ = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Only one touch exists at a time, so a second press before the release is
                // ignored.
                if (e.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
                mouseDown_ = true;
                touches.touchBegan(stage.frameToWorld(windowToFrame(e.button.x, e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (!mouseDown_) break;
                touches.touchMoved(stage.frameToWorld(windowToFrame(e.motion.x, e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                // A release whose touch was already cancelled, by a lost focus or a message box,
                // finds mouseDown_ false and is dropped.
                if (e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
                mouseDown_ = false;
                touches.touchEnded(stage.frameToWorld(windowToFrame(e.button.x, e.button.y)));
                break;
            case SDL_MOUSEWHEEL: {
                // From SDL 2.26 the event carries the pointer position it happened at; older
                // versions can only tell where the pointer is now.
                int x = 0, y = 0;
#if SDL_VERSION_ATLEAST(2, 26, 0)
                x = e.wheel.mouseX;
                y = e.wheel.mouseY;
#else
                SDL_GetMouseState(&x, &y);
#endif
                // A flipped wheel reports opposite signs, so y = 1 becomes -1 and scrolling has
                // one meaning for the dispatcher.
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                touches.wheel(stage.frameToWorld(windowToFrame(x, y)),
                              Vec2(flip * static_cast<float>(e.wheel.x), flip * static_cast<float>(e.wheel.y)));
                break;
            }
            case SDL_WINDOWEVENT:
                // The release may go to another window, so the touch is cancelled here rather than
                // left hanging.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseDown_) {
                    mouseDown_ = false;
                    touches.touchCancelled();
                }
                break;
            case SDL_TEXTINPUT:
                textinput::typeText(e.text.text);
                break;
            case SDL_KEYDOWN:
                // Editing keys repeat while held; they go to the focused field.
                if (e.key.keysym.sym == SDLK_BACKSPACE) textinput::pressBackspace();
                if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
                    // Unlike Backspace, a held Enter counts once.
                    if (!e.key.repeat) textinput::pressEnter();
                }
                break;
            case SDL_KEYUP:
                // Back is reported even while a field is focused; Backspace and Enter only when
                // none is.
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                    touches.keyReleased(Key::Back);
                else if (e.key.keysym.sym == SDLK_BACKSPACE && !textinput::focused())
                    touches.keyReleased(Key::Backspace);
                else if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                         !textinput::focused())
                    touches.keyReleased(Key::Enter);
                break;
            default:
                break;
        }
        // Applied after each event, so that the next one in the queue meets the scene this one led
        // to.
        stage.applySceneChanges();
    }
}

void WindowView::messageEvent(const SDL_Event& e) {
    // A touch begun before the box came is over for the scene.
    if (mouseDown_) {
        // Cleared before the cancel, so the button's later release cannot end the same touch
        // again.
        mouseDown_ = false;
        TouchDispatcher::instance().touchCancelled();
    }
    const Stage& stage = Stage::instance();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT)
                messages_.press(stage.frameToWorld(windowToFrame(e.button.x, e.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                messages_.release(stage.frameToWorld(windowToFrame(e.button.x, e.button.y)));
            break;
        case SDL_KEYUP:
            // Enter takes the button; Escape (back) closes the box as well.
            if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER ||
                e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                messages_.dismiss();
            break;
        // Wheel, text and the remaining events are swallowed while the box is up.
        default:
            break;
    }
}

void installWindowMessageBox() {
    // The view is looked up at the time of each message, so this may be installed before a window
    // exists. With another kind of view the log line is all that happens.
    msgbox::setHandler([](const std::string& text, const std::string& title) {
        log::write("[message] " + title + ": " + text);
        if (auto* window = dynamic_cast<WindowView*>(Stage::instance().view())) window->messages().show(text, title);
    });
}

void installWindowFactory() {
    Stage::instance().setWindowFactory(
        [](int w, int h, const char* title) -> std::shared_ptr<View> { return WindowView::open(w, h, title); });
}

bool runWindowLoop() {
    Stage& stage = Stage::instance();
    auto* window = dynamic_cast<WindowView*>(stage.view());
    if (!window) return false;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!window->closed()) {
        const auto start = Clock::now();
        // Measured from start to start, so the sleep of the previous round is included; the first
        // frame gets almost zero.
        const float dt = std::chrono::duration<float>(start - last).count();
        last = start;
        // A long stall, such as two seconds while the window is dragged, reaches the scene as 0.25
        // s. While the stage's loop is stopped, events are still pumped so the window can be
        // closed.
        if (stage.loopRunning())
            stage.frame(std::min(dt, 0.25f));
        else
            window->pumpEvents();
        const auto budget = std::chrono::duration<float>(stage.frameInterval());
        const auto spent = Clock::now() - start;
        // Time spent drawing or waiting for vsync counts against the interval: 10 ms of a 16.7 ms
        // budget leaves a 6.7 ms sleep. A late frame is not made up for later.
        if (spent < budget) std::this_thread::sleep_for(budget - spent);
    }
    return true;
}

}  // namespace eng
