#pragma once
// The desktop view: an SDL2 window showing the software-drawn frame, scaled
// to fit the screen (the frame keeps its size, so layouts match the headless
// runs). The mouse acts as the touch, its wheel scrolls the scroll view under
// the pointer, Escape is the back key, and typed text (SDL text input, input
// methods included) goes to the focused text field. Message boxes show
// above the frame (MessageOverlay) and take the mouse and keys while shown.
#include <memory>

#include "engine/render/SoftwareRenderer.h"
#include "engine/stage/MessageOverlay.h"
#include "engine/stage/Stage.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
union SDL_Event;

namespace eng {

class WindowView : public View {
public:
    // nullptr (and a log line) when no window can be opened (no display).
    static std::shared_ptr<WindowView> open(int width, int height, const char* title);
    ~WindowView() override;

    Size frameSize() const override { return frame_; }
    // Draws and shows the frame, then handles the window's pending events.
    void present(Scene* scene) override;
    // Mouse, keys and text input to the engine; the closing of the window.
    void pumpEvents();
    bool closed() const { return closed_; }
    // The window's size on the screen, in screen pixels.
    Size windowSize() const;

    WindowView(Size frame, SDL_Window* w, SDL_Renderer* r, SDL_Texture* t);

    // A window position (mouse) in frame pixels.
    Vec2 windowToFrame(int x, int y) const;

    // The message boxes shown over the frame.
    MessageOverlay& messages() { return messages_; }

private:
    // Where the frame is shown: fitted into the window, centred.
    SDL_Rect frameArea() const;
    // An event while a message box shows: the box takes the mouse and keys.
    void messageEvent(const SDL_Event& e);

    Size frame_;
    SDL_Window* window_;
    SDL_Renderer* sdlRenderer_;
    SDL_Texture* texture_;
    SoftwareRenderer renderer_;
    MessageOverlay messages_;
    bool mouseDown_ = false;
    bool closed_ = false;
};

// Lets Stage::openWindow make WindowViews.
void installWindowFactory();
// Message boxes (msgbox::show) print their line as before and show in the
// stage's window when it has one.
void installWindowMessageBox();
// Runs frames in real time at the stage's frame interval until the window
// is closed; gives false when the stage's view is not a window.
bool runWindowLoop();

}  // namespace eng
