#pragma once
// The stage: the view the app draws into, the design resolution, the frame
// loop and the scene stack. Scene changes asked for inside a handler take
// effect after it returns; replaced or popped scenes are then cleaned up and
// released.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"

namespace eng {

class SoftwareRenderer;

// Where frames go: a desktop window or an offscreen surface. Its frame size
// is in pixels.
class View {
public:
    virtual ~View() = default;
    virtual Size frameSize() const = 0;
    // Draws the scene (or clears when null) and shows the frame.
    virtual void present(Scene* scene) { (void)scene; }
};

// A view with no output at all, only a frame size (tests, headless runs).
class NullView : public View {
public:
    explicit NullView(Size frame) : frame_(frame) {}
    Size frameSize() const override { return frame_; }

private:
    Size frame_;
};

enum class FitPolicy { FixedWidth };

class Stage : public StageLink {
public:
    static Stage& instance();

    // View ------------------------------------------------------------------
    bool hasView() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view);
    View* view() const { return view_.get(); }
    // Makes the view a desktop window, if the platform has a factory for it.
    using WindowFactory = std::function<std::shared_ptr<View>(int w, int h, const char* title)>;
    void setWindowFactory(WindowFactory f) { windowFactory_ = std::move(f); }
    bool openWindow(int width, int height, const char* title);

    // Design resolution: with FixedWidth the design width spans the frame;
    // scale = frame width / design width on both axes, and the design height
    // is the frame height / scale.
    void setDesignResolution(float w, float h, FitPolicy policy);
    Size frameSize() const;
    float scale() const { return scale_; }
    Size winSize() const { return winSize_; }
    Size visibleSize() const { return winSize_; }
    Vec2 visibleOrigin() const { return Vec2(0, 0); }
    // Frame pixels (origin top-left) to design units (origin bottom-left).
    Vec2 frameToWorld(const Vec2& px) const;

    void setFrameInterval(float seconds) { interval_ = seconds; }
    float frameInterval() const { return interval_; }
    void setShowStats(bool on) { stats_ = on; }
    bool showStats() const { return stats_; }

    // Frame loop ---------------------------------------------------------
    // While stopped there are no frames, timers or actions; queued main
    // thread work waits for the restart.
    void stopLoop() { running_ = false; }
    void startLoop() { running_ = true; }
    bool loopRunning() const { return running_; }
    // One frame of dt seconds: the main-thread queue, timers and actions,
    // scene changes, then drawing.
    void frame(float dt);
    // Runs timers and actions of the running scene by dt (no queue, no draw).
    void tickNodes(float dt);
    unsigned long long frameCount() const { return frames_; }

    // Scene stack ---------------------------------------------------------
    // The first scene: takes effect at once.
    void runScene(const std::shared_ptr<Scene>& scene);
    void replaceScene(const std::shared_ptr<Scene>& scene);
    void pushScene(const std::shared_ptr<Scene>& scene);
    // Refused (logged) when it would pop the only scene.
    void popScene();
    // Closes this scene wherever it is in the stack: on top it is popped;
    // covered, it is taken out from under its cover, which stays on top. Does
    // nothing when the scene is no longer in the stack (already closed, or
    // null); refused (logged) when it is the only scene.
    void closeScene(Scene* scene);
    Scene* runningScene() const;
    std::shared_ptr<Scene> runningSceneShared() const;
    size_t sceneCount() const { return stack_.size(); }
    // Applies scene changes asked for so far. Event sources call it after
    // each handler returns.
    void applySceneChanges();
    // Observes every scene change (the headless runner prints them).
    using SceneObserver = std::function<void(const char* what, Scene* scene)>;
    void setSceneObserver(SceneObserver o) { sceneObserver_ = std::move(o); }

    // Nodes with timers or actions register here to be ticked, in the order
    // they got them.
    void registerActive(Node* node) override;
    // Cancels the current touch for the listeners of the selected nodes.
    void cancelTouches(const std::function<bool(Node* node, const TouchListener&)>& which) override;
    void adoptTouch(const std::shared_ptr<Node>& node, const std::shared_ptr<TouchListener>& listener) override;

    // Back to a fresh state: no scenes, no view, default settings (tests).
    void reset();

private:
    enum class Op { Replace, Push, Pop, Close };
    struct PendingOp {
        Op op;
        std::shared_ptr<Scene> scene;
        std::weak_ptr<Object> closing;  // Close: the scene to take out
    };
    void take(const std::shared_ptr<Scene>& scene);
    void release(const std::shared_ptr<Scene>& scene);
    void recomputeDesignSize();
    void setWinSize(const Size& size);

    std::shared_ptr<View> view_;
    WindowFactory windowFactory_;
    Size design_{750, 1334};
    bool designSet_ = false;
    float scale_ = 1;
    Size winSize_{750, 1334};
    float interval_ = 1.0f / 60;
    bool stats_ = false;
    bool running_ = true;
    unsigned long long frames_ = 0;
    std::vector<std::shared_ptr<Scene>> stack_;
    std::vector<PendingOp> pending_;
    std::vector<std::weak_ptr<Node>> active_;
    SceneObserver sceneObserver_;
    bool applying_ = false;
};

// Draws a frame of the tree under `root` (a scene; none: only the
// background), then `overlay` above it (the window's message box): the trees
// are walked here, the renderer draws each node's part.
void drawFrame(SoftwareRenderer& renderer, Node* root, const Color4& background = Color4(0, 0, 0, 255),
               Node* overlay = nullptr);

}  // namespace eng
