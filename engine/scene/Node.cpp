/*
 * Keeps a tree of nodes in drawing order, works out their transforms and opacity, steps their
 * timers and actions, and draws them. A parent owns its children through shared pointers, while a
 * child holds only a raw pointer back, so each path that detaches a child also clears that
 * pointer. The stage link is passed down the tree as children come and go, and a node reports to
 * it whenever it has something to tick. Scenes and layers at the end are nodes that take the
 * window size when initialised.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/NodeAction.h"

namespace eng {

namespace {
unsigned long long nextArrival() {
    static unsigned long long counter = 0;
    return ++counter;
}
// Counts from 1, so a stamp of 0 marks a node that has never had a timer or action.
unsigned long long nextActiveSince() {
    static unsigned long long counter = 0;
    return ++counter;
}
// Until the stage says otherwise: its own default window size.
Size windowSize_{750, 1334};
}  // namespace

Node::Node() = default;

// Children may outlive this node through other owners, so their back pointers must not be left
// dangling.
Node::~Node() {
    for (auto& c : children_) c->parent_ = nullptr;
}

std::shared_ptr<Node> Node::create() { return makeInit<Node>(); }

// Keeps children_ sorted by z, then arrival; visit relies on this. With (z, arrival) pairs (0,1),
// (0,3), (5,2), a new (0,4) goes in at index 2, after its equals and before z 5.
void Node::insertChild(const std::shared_ptr<Node>& child) {
    auto pos = std::upper_bound(children_.begin(), children_.end(), child,
                                [](const std::shared_ptr<Node>& a, const std::shared_ptr<Node>& b) {
                                    if (a->z_ != b->z_) return a->z_ < b->z_;
                                    return a->arrival_ < b->arrival_;
                                });
    children_.insert(pos, child);
}

void Node::addChild(const std::shared_ptr<Node>& child, int z, int tag) {
    if (!child || child.get() == this) return;
    // Moving to another parent skips cleanup, so the child's timers, actions and listeners carry
    // on.
    if (child->parent_) child->removeFromParent(false);
    child->parent_ = this;
    child->z_ = z;
    if (tag != kNoTag) child->tag_ = tag;
    // A fresh number on each add puts the child after siblings of the same z, even when it was
    // here before.
    child->arrival_ = nextArrival();
    insertChild(child);
    if (stage_) child->setStage(stage_);
    onChildrenChanged();
}

std::shared_ptr<Node> Node::childByTag(int tag) const {
    for (const auto& c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

// The child leaves the list first, but its cleanup still runs with parent_ and stage_ set; both
// are cleared only afterwards. The index must be valid.
void Node::detachChild(size_t index, bool cleanup) {
    auto child = children_[index];  // keeps it alive through cleanup
    children_.erase(children_.begin() + static_cast<long>(index));
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    if (child->stage_) child->setStage(nullptr);
    onChildrenChanged();
}

void Node::removeChild(Node* child, bool cleanup) {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i]->tag_ == tag) {
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::removeAllChildren(bool cleanup) {
    // The list is emptied before any cleanup runs, so code called from there sees a parent without
    // children.
    auto old = std::move(children_);
    children_.clear();
    for (auto& c : old) {
        if (cleanup) c->cleanup();
        c->parent_ = nullptr;
        if (c->stage_) c->setStage(nullptr);
    }
    onChildrenChanged();
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Timers and actions started while off the stage are registered here. Their activeSince_ stamp is
// left alone, so the node keeps its place in the ticking order.
void Node::setStage(StageLink* stage) {
    stage_ = stage;
    if (stage && (hasTimers() || !actions_.empty())) stage->registerActive(this);
    for (auto& c : children_) c->setStage(stage);
}

Scene* Node::scene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setZOrder(int z) {
    if (z_ == z) return;
    z_ = z;
    if (parent_) {
        auto& sib = parent_->children_;
        for (size_t i = 0; i < sib.size(); ++i) {
            if (sib[i].get() == this) {
                // This copy holds the node while it is out of the list, which may have been its
                // only owner. The arrival number is unchanged, so among equal z it returns to its
                // order of adding.
                auto me = sib[i];
                sib.erase(sib.begin() + static_cast<long>(i));
                parent_->insertChild(me);
                break;
            }
        }
    }
}

bool Node::visibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

uint8_t Node::displayedOpacity() const {
    float o = 1.0f;
    for (const Node* n = this; n; n = n->parent_) o *= n->opacity_ / 255.0f;
    // Adding 0.5 rounds to nearest: opacity 128 under a parent of 128 gives about 64.25, shown as
    // 64.
    return static_cast<uint8_t>(o * 255.0f + 0.5f);
}

// Factors apply from right to left: shift the anchor point to the origin, scale, rotate, then move
// to the position. With size 100x50, anchor (0.5, 0.5), scale 2 and position (200, 100), the local
// corner (0, 0) lands at (100, 50).
Affine Node::toParent() const {
    const Vec2 anchorPts = ignoreAnchor_ ? Vec2(0, 0)
                                         : Vec2(anchor_.x * size_.width, anchor_.y * size_.height);
    Affine t = Affine::translation(position_.x, position_.y);
    if (rotation_ != 0) t = t * Affine::rotationDegrees(rotation_);
    if (scaleX_ != 1 || scaleY_ != 1) t = t * Affine::scaling(scaleX_, scaleY_);
    return t * Affine::translation(-anchorPts.x, -anchorPts.y);
}

Affine Node::toWorld() const {
    Affine t = toParent();
    for (const Node* n = parent_; n; n = n->parent_) t = n->toParent() * t;
    return t;
}

Vec2 Node::toNodeSpace(const Vec2& world) const { return toWorld().inverse().apply(world); }

Vec2 Node::toWorldSpace(const Vec2& local) const { return toWorld().apply(local); }

Rect Node::boundingBox() const { return toParent().boundsOf(size_); }

// Timers ----------------------------------------------------------------------

int Node::schedule(TimerFn fn, float interval, float delay) {
    // Must be read before the push, which makes the list non-empty.
    const bool wasIdle = timers_.empty() && actions_.empty();
    auto t = std::make_shared<Timer>(Timer{nextTimerId_++, std::move(fn), interval, delay, true, 0, false});
    timers_.push_back(t);
    registerActive(wasIdle);
    return t->id;
}

int Node::scheduleOnce(TimerFn fn, float delay) {
    const bool wasIdle = timers_.empty() && actions_.empty();
    auto t = std::make_shared<Timer>(Timer{nextTimerId_++, std::move(fn), 0, delay, false, 0, false});
    timers_.push_back(t);
    registerActive(wasIdle);
    return t->id;
}

void Node::unschedule(int id) {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [id](const std::shared_ptr<Timer>& t) { return t->id == id; }),
                  timers_.end());
}

void Node::unscheduleAll() { timers_.clear(); }

// Actions ---------------------------------------------------------------------

void Node::runAction(const std::shared_ptr<Action>& action) {
    if (!action) return;
    action->start(this);
    // Read after start, so timers or actions that start itself adds to this node count as already
    // running.
    const bool wasIdle = timers_.empty() && actions_.empty();
    actions_.push_back(action);
    registerActive(wasIdle);
}

void Node::stopAllActions() { actions_.clear(); }

void Node::stopAction(const std::shared_ptr<Action>& action) {
    actions_.erase(std::remove(actions_.begin(), actions_.end(), action), actions_.end());
}

void Node::registerActive(bool wasIdle) {
    // A node that is already busy keeps its stamp, so adding a second timer does not move it back
    // in the order.
    if (wasIdle || activeSince_ == 0) activeSince_ = nextActiveSince();
    if (stage_) stage_->registerActive(this);
}

// Members are read again after handlers return, so the caller must keep the node alive throughout.
// Timers and actions added by a handler of their own kind wait for the next tick.
void Node::tick(float dt) {
    // Timers: a copy of the list, so handlers may add or remove timers.
    auto timers = timers_;
    for (auto& t : timers) {
        // An earlier handler in this pass may have removed this timer; it must then not fire.
        if (std::find(timers_.begin(), timers_.end(), t) == timers_.end()) continue;
        t->elapsed += dt;
        // A one-shot fires after its delay; a repeating timer after delay +
        // interval, then every interval (0: every frame).
        const float due = t->repeat ? (t->started ? 0.0f : t->delay) + t->interval : t->delay;
        if (t->elapsed + 1e-5f < due) continue;
        const float e = t->elapsed;
        if (!t->repeat) {
            // Removed before its handler runs, so the handler can schedule a successor freely; the
            // copied list keeps the timer alive meanwhile.
            unschedule(t->id);
        } else {
            t->started = true;
            // The excess carries over, with one call per tick at most. For interval 1 and delay
            // 0.5, the first call is due at 1.5; reaching 1.6 passes 1.6 to the handler and leaves
            // 0.1 towards the next second.
            t->elapsed = t->interval > 0 ? std::max(0.0f, t->elapsed - due) : 0.0f;
        }
        t->fn(e);
    }
    // Actions: the same care; an action may stop others or remove the node.
    auto actions = actions_;
    for (auto& a : actions) {
        if (std::find(actions_.begin(), actions_.end(), a) == actions_.end()) continue;
        a->step(dt);
        if (a->done()) stopAction(a);
    }
}

// Listeners -------------------------------------------------------------------

void Node::addTouchListener(const std::shared_ptr<TouchListener>& l) {
    if (l) touchListeners_.push_back(l);
}

void Node::removeTouchListener(const std::shared_ptr<TouchListener>& l) {
    // Adding does not check for duplicates, so this drops every entry of a listener added more
    // than once.
    touchListeners_.erase(std::remove(touchListeners_.begin(), touchListeners_.end(), l),
                          touchListeners_.end());
}

void Node::addKeyListener(const std::shared_ptr<KeyListener>& l) {
    if (l) keyListeners_.push_back(l);
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    touchListeners_.clear();
    keyListeners_.clear();
    // Iterates over a copy, since a cleanup override may change the child list. The children
    // themselves stay attached.
    auto kids = children_;
    for (auto& c : kids) c->cleanup();
}

// Drawing ---------------------------------------------------------------------

void Node::visit(Renderer& r, const Affine& parentToWorld, float parentOpacity) {
    if (!visible_) return;
    const Affine world = parentToWorld * toParent();
    const float opacity = parentOpacity * (opacity_ / 255.0f);
    // The tree is not changed while drawing; the loop goes by index and
    // re-reads the size, so even a draw hook that did change it stays in bounds.
    size_t i = 0;
    // Sorting puts negative z first, so this loop stops at the first child that belongs in front
    // of the node, and the loop after draw goes on from there.
    for (; i < children_.size() && children_[i]->z_ < 0; ++i) children_[i]->visit(r, world, opacity);
    draw(r, world, opacity);
    for (; i < children_.size(); ++i) children_[i]->visit(r, world, opacity);
}

// Scene, Layer, ColorLayer ----------------------------------------------------------

std::shared_ptr<Scene> Scene::create() { return makeInit<Scene>(); }

bool Scene::init() {
    setIgnoresAnchor(true);
    setAnchor(0.5f, 0.5f);
    setContentSize(windowSize());
    return true;
}

Size Scene::windowSize() { return windowSize_; }

// Affects only later initialisations; existing scenes and layers keep the size they took.
void Scene::setWindowSize(const Size& size) { windowSize_ = size; }

std::shared_ptr<Layer> Layer::create() { return makeInit<Layer>(); }

bool Layer::init() {
    setIgnoresAnchor(true);
    setAnchor(0.5f, 0.5f);
    setContentSize(Scene::windowSize());
    return true;
}

std::shared_ptr<ColorLayer> ColorLayer::create(const Color4& c) {
    const Size w = Scene::windowSize();
    return create(c, w.width, w.height);
}

std::shared_ptr<ColorLayer> ColorLayer::create(const Color4& c, float w, float h) {
    return makeInit<ColorLayer>(c, w, h);
}

bool ColorLayer::init() {
    const Size w = Scene::windowSize();
    return init(Color4(0, 0, 0, 0), w.width, w.height);
}

bool ColorLayer::init(const Color4& c, float w, float h) {
    if (!Layer::init()) return false;
    color_ = c;
    // Replaces the window size that Layer::init has just set.
    setContentSize(Size(w, h));
    return true;
}

void ColorLayer::setTouchBlocking(bool on, bool swallow) {
    // Dropping the previous listener first keeps repeated calls from stacking listeners and lets a
    // new swallow value take effect.
    if (blockListener_) {
        removeTouchListener(blockListener_);
        blockListener_.reset();
    }
    if (!on) return;
    blockListener_ = TouchListener::create();
    blockListener_->swallow = swallow;
    // Captures a raw pointer, because a shared one would make the node and its listener own each
    // other. The size is read at each touch, so later resizing counts, and testing in node space
    // respects rotation and scale.
    blockListener_->began = [this](const Touch& t) {
        const Vec2 p = toNodeSpace(t.location);
        return Rect(0, 0, contentSize().width, contentSize().height).contains(p);
    };
    addTouchListener(blockListener_);
}

void ColorLayer::draw(Renderer& r, const Affine& toWorld, float opacity) {
    Color4 c = color_;
    // Scales a copy, leaving color_ intact: alpha 200 at opacity 0.5 draws as 100. An alpha that
    // rounds to 0 skips the fill.
    c.a = static_cast<uint8_t>(c.a * opacity + 0.5f);
    if (c.a == 0) return;
    r.fillRect(toWorld, contentSize(), c);
}

}  // namespace eng
