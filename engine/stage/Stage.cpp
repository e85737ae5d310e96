/*
 * Runs each frame in a fixed order: queued work, scene changes, timers and actions, scene changes
 * again, then drawing. Scene requests collect in a pending list and are carried out between
 * handlers, so a handler's own scene is not torn down under it; only the very first scene goes in
 * directly. The view's frame size and the design size together give the scale and the world size,
 * which are worked out again when either is set. Nodes to tick are held weakly, in the order they
 * became active.
 */
#include "engine/stage/Stage.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/MainQueue.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/Texture.h"
#include "engine/stage/TouchDispatcher.h"

namespace eng {

Stage& Stage::instance() {
    // The drawing thread is set once, by whichever thread calls first, so the first call must come
    // from the thread that runs frames.
    static Stage s;
    // The stage lives on the thread that runs frames and draws: the picture
    // budget may release pictures there while they are being made.
    static const bool drawing = (textures::setDrawingThread(), true);
    (void)drawing;
    return s;
}

void Stage::setView(std::shared_ptr<View> view) {
    view_ = std::move(view);
    recomputeDesignSize();
}

bool Stage::openWindow(int width, int height, const char* title) {
    if (!windowFactory_) return false;
    auto v = windowFactory_(width, height, title);
    if (!v) return false;
    setView(std::move(v));
    return true;
}

void Stage::setDesignResolution(float w, float h, FitPolicy) {
    design_ = Size(w, h);
    designSet_ = true;
    recomputeDesignSize();
}

// Without a view the design size stands in for the frame, which makes the scale 1.
Size Stage::frameSize() const { return view_ ? view_->frameSize() : design_; }

void Stage::recomputeDesignSize() {
    const Size frame = frameSize();
    // Zero widths are caught here because both are divided by, directly or through the scale.
    if (!designSet_ || frame.width <= 0 || design_.width <= 0) {
        scale_ = 1;
        setWinSize(designSet_ ? design_ : frame);
        return;
    }
    // A design of 750 x 1334 in a frame of 1125 x 2436 gives scale 1.5 and a world of 750 x 1624:
    // the width is kept, the height follows the frame.
    scale_ = frame.width / design_.width;
    setWinSize(Size(design_.width, frame.height / scale_));
}

void Stage::setWinSize(const Size& size) {
    winSize_ = size;
    Scene::setWindowSize(size);
}

Vec2 Stage::frameToWorld(const Vec2& px) const {
    const Size frame = frameSize();
    // The y axis is flipped before scaling: with a frame 2436 high at scale 1.5, pixel (300, 2286)
    // becomes (200, 100).
    return Vec2(px.x / scale_, (frame.height - px.y) / scale_);
}

void Stage::frame(float dt) {
    if (!running_) return;
    ++frames_;
    MainQueue::instance().drain();
    // Changes asked for by queued work apply before the tick, and those asked for by timers before
    // the draw, so the new scene is the one ticked and drawn.
    applySceneChanges();
    tickNodes(dt);
    applySceneChanges();
    if (view_) view_->present(runningScene());
}

void Stage::tickNodes(float dt) {
    Scene* scene = runningScene();
    if (!scene) return;
    // Drop the dead and the idle; tick the rest that are in the running scene.
    auto list = active_;
    // Only the member list is pruned; the loop below walks the copy, because a tick may register
    // nodes and insert into active_. Nodes added that way get their first tick on the next call.
    active_.erase(std::remove_if(active_.begin(), active_.end(),
                                 [](const std::weak_ptr<Node>& w) {
                                     auto n = w.lock();
                                     return !n || (!n->hasTimers() && n->runningActionCount() == 0);
                                 }),
                  active_.end());
    for (auto& w : list) {
        auto n = w.lock();
        // Checked right before each tick, as an earlier one may have removed the node. Nodes of
        // covered scenes are skipped too but stay registered while they have timers or actions.
        if (!n || n->scene() != scene) continue;
        n->tick(dt);
    }
}

void Stage::registerActive(Node* node) {
    auto w = node->weak_from_this();
    // A node not yet owned by a shared_ptr, as during its constructor, has no weak reference to
    // store and is not registered.
    if (w.expired()) return;
    auto sp = w.lock();
    for (auto& a : active_)
        if (a.lock() == sp) return;
    // After every node that got its timers or actions before this one (a
    // node that got them while off the stage joins among them).
    auto at = active_.end();
    // With nodes active since 2, 4 and 7 in the list, one active since 5 goes between 4 and 7;
    // equal values keep their order of registration.
    while (at != active_.begin()) {
        auto before = std::prev(at)->lock();
        if (!before || before->activeSince() <= node->activeSince()) break;
        --at;
    }
    active_.insert(at, std::weak_ptr<Node>(std::static_pointer_cast<Node>(sp)));
}

void Stage::cancelTouches(const std::function<bool(Node* node, const TouchListener&)>& which) {
    TouchDispatcher::instance().cancelFor(which);
}

void Stage::adoptTouch(const std::shared_ptr<Node>& node, const std::shared_ptr<TouchListener>& listener) {
    TouchDispatcher::instance().adopt(node, listener);
}

void Stage::take(const std::shared_ptr<Scene>& scene) {
    if (scene->stage() != this) scene->setStage(this);
}

void Stage::runScene(const std::shared_ptr<Scene>& scene) {
    if (!scene) return;
    if (stack_.empty()) {
        stack_.push_back(scene);
        take(scene);
        if (sceneObserver_) sceneObserver_("run", scene.get());
        return;
    }
    replaceScene(scene);
}

void Stage::replaceScene(const std::shared_ptr<Scene>& scene) {
    if (scene) pending_.push_back({Op::Replace, scene, {}});
}

void Stage::pushScene(const std::shared_ptr<Scene>& scene) {
    if (scene) pending_.push_back({Op::Push, scene, {}});
}

void Stage::popScene() { pending_.push_back({Op::Pop, nullptr, {}}); }

void Stage::closeScene(Scene* scene) {
    // Held weakly, so a queued close neither keeps the scene alive nor acts on a dead one.
    if (scene) pending_.push_back({Op::Close, nullptr, scene->weak_from_this()});
}

Scene* Stage::runningScene() const { return stack_.empty() ? nullptr : stack_.back().get(); }

std::shared_ptr<Scene> Stage::runningSceneShared() const {
    return stack_.empty() ? nullptr : stack_.back();
}

void Stage::release(const std::shared_ptr<Scene>& scene) {
    if (!scene) return;
    scene->cleanup();
    // A scene that sits in the stack a second time keeps its link to the stage.
    if (std::find(stack_.begin(), stack_.end(), scene) == stack_.end()) scene->setStage(nullptr);
}

void Stage::applySceneChanges() {
    // Observers and cleanup code may call this again; the nested call returns at once and the
    // outer loop picks up whatever they queued.
    if (applying_) return;
    applying_ = true;
    while (!pending_.empty()) {
        // The batch is moved out first, since running an operation may append to pending_ and
        // would invalidate the iteration.
        auto ops = std::move(pending_);
        pending_.clear();
        for (auto& op : ops) {
            switch (op.op) {
                case Op::Replace: {
                    // Keeps the replaced scene alive until the new one is on the stage and
                    // announced; only then is the old one cleaned up.
                    std::shared_ptr<Scene> old;
                    if (!stack_.empty()) {
                        old = stack_.back();
                        stack_.back() = op.scene;
                    } else {
                        stack_.push_back(op.scene);
                    }
                    take(op.scene);
                    if (sceneObserver_) sceneObserver_("replace", op.scene.get());
                    release(old);
                    break;
                }
                case Op::Push:
                    stack_.push_back(op.scene);
                    take(op.scene);
                    if (sceneObserver_) sceneObserver_("push", op.scene.get());
                    break;
                case Op::Pop: {
                    if (stack_.size() <= 1) {
                        log::write("stage: refused to pop the only scene");
                        break;
                    }
                    auto old = stack_.back();
                    stack_.pop_back();
                    if (sceneObserver_) sceneObserver_("pop", stack_.back().get());
                    release(old);
                    break;
                }
                case Op::Close: {
                    auto target = op.closing.lock();
                    auto it = std::find_if(stack_.begin(), stack_.end(),
                                           [&](const std::shared_ptr<Scene>& s) { return target && s.get() == target.get(); });
                    if (!target || it == stack_.end()) break;  // already gone
                    if (stack_.size() <= 1) {
                        log::write("stage: refused to close the only scene");
                        break;
                    }
                    auto old = *it;
                    // Must be worked out before the erase, which invalidates `it`. Closing the top
                    // scene is reported as a "pop" with the scene uncovered, closing a covered one
                    // as a "close" with the scene taken out.
                    bool onTop = it + 1 == stack_.end();
                    stack_.erase(it);
                    if (sceneObserver_) sceneObserver_(onTop ? "pop" : "close", onTop ? stack_.back().get() : old.get());
                    release(old);
                    break;
                }
            }
        }
    }
    applying_ = false;
}

void Stage::reset() {
    pending_.clear();
    // The stack is emptied before any cleanup runs, so there is no running scene while the old
    // ones are cleaned up, top first.
    auto old = std::move(stack_);
    stack_.clear();
    for (auto it = old.rbegin(); it != old.rend(); ++it) {
        (*it)->cleanup();
        (*it)->setStage(nullptr);
    }
    old.clear();
    active_.clear();
    view_.reset();
    windowFactory_ = nullptr;
    design_ = Size(750, 1334);
    designSet_ = false;
    scale_ = 1;
    setWinSize(Size(750, 1334));
    interval_ = 1.0f / 60;
    stats_ = false;
    running_ = true;
    frames_ = 0;
    sceneObserver_ = nullptr;
}

void drawFrame(SoftwareRenderer& renderer, Node* root, const Color4& background, Node* overlay) {
    renderer.beginFrame(background);
    // Both trees start from the identity, in world units; scaling to pixels is left to the
    // renderer, whose scale the caller sets beforehand. The overlay is visited last and so covers
    // the scene.
    if (root) root->visit(renderer, Affine::identity(), 1.0f);
    if (overlay) overlay->visit(renderer, Affine::identity(), 1.0f);
    renderer.endFrame();
}

}  // namespace eng
