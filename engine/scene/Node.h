#pragma once
// The scene-graph node: a tree of shared-owned nodes with z-ordered children,
// tags, a transform (position of the anchor point in parent space, y up),
// cascading opacity, per-node timers, actions and touch/key listeners.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Object.h"

namespace eng {

class Action;
class Node;
class Renderer;
class Scene;
struct TouchListener;
struct KeyListener;

// The stage as the node tree sees it: what runs the scenes (engine/stage)
// implements it. A node in a scene the stage holds reaches it through
// Node::stage(); nothing in the tree needs the stage itself.
class StageLink {
public:
    // Ticks the node's timers and actions with the frames from now on.
    virtual void registerActive(Node* node) = 0;
    // Cancels the current touch for every claiming listener whose node the
    // predicate selects (a drag taking over a touch).
    virtual void cancelTouches(const std::function<bool(Node* node, const TouchListener&)>& which) = 0;
    // Hands the current touch to `listener` of `node` (a drag a page view
    // passes on to the scroll view around it), cancelled for the others.
    virtual void adoptTouch(const std::shared_ptr<Node>& node, const std::shared_ptr<TouchListener>& listener) = 0;

protected:
    ~StageLink() = default;
};

class Node : public Object {
public:
    static constexpr int kNoTag = -1;

    Node();
    ~Node() override;

    static std::shared_ptr<Node> create();
    // One-time initialisation hook; the factories call it.
    virtual bool init() { return true; }

    // Tree -----------------------------------------------------------------
    void addChild(const std::shared_ptr<Node>& child, int z = 0, int tag = kNoTag);
    // The first child with the tag, or nullptr.
    std::shared_ptr<Node> childByTag(int tag) const;
    template <class T>
    std::shared_ptr<T> childByTagAs(int tag) const {
        return std::dynamic_pointer_cast<T>(childByTag(tag));
    }
    // Removing with cleanup stops the subtree's actions, timers and listeners.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    Node* parent() const { return parent_; }
    // Children in drawing order (z, then order of adding).
    const std::vector<std::shared_ptr<Node>>& children() const { return children_; }
    // The scene at the root of this node's tree, or nullptr.
    Scene* scene() const;
    std::shared_ptr<Node> self() { return std::static_pointer_cast<Node>(shared_from_this()); }
    // The stage of the scene this node is in while the stage holds that
    // scene; nullptr otherwise.
    StageLink* stage() const { return stage_; }
    // Sets or clears the stage of this node and its subtree: the stage calls
    // it when it takes a scene and when it lets it go; adding a child to a
    // node on a stage and removing it pass it on.
    void setStage(StageLink* stage);

    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    int zOrder() const { return z_; }
    void setZOrder(int z);
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    // Geometry ---------------------------------------------------------------
    Vec2 position() const { return position_; }
    virtual void setPosition(const Vec2& p) { position_ = p; }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 anchor() const { return anchor_; }
    virtual void setAnchor(const Vec2& a) { anchor_ = a; }
    void setAnchor(float x, float y) { setAnchor(Vec2(x, y)); }
    // When set, the position is that of the lower-left corner (layers).
    bool ignoresAnchor() const { return ignoreAnchor_; }
    void setIgnoresAnchor(bool v) { ignoreAnchor_ = v; }
    Size contentSize() const { return size_; }
    virtual void setContentSize(const Size& s) { size_ = s; }
    void setContentSize(float w, float h) { setContentSize(Size(w, h)); }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    // Degrees, clockwise.
    float rotation() const { return rotation_; }
    void setRotation(float deg) { rotation_ = deg; }

    bool visible() const { return visible_; }
    virtual void setVisible(bool v) { visible_ = v; }
    // Visible with every ancestor.
    bool visibleInTree() const;

    // 0..255; children's displayed opacity is multiplied by it.
    uint8_t opacity() const { return opacity_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t displayedOpacity() const;

    // A boxed value the node keeps for the app (ids of tapped items...).
    const ObjectPtr& userObject() const { return userObject_; }
    void setUserObject(ObjectPtr o) { userObject_ = std::move(o); }

    // Transform from this node's space to its parent's.
    Affine toParent() const;
    Affine toWorld() const;
    Vec2 toNodeSpace(const Vec2& world) const;
    Vec2 toWorldSpace(const Vec2& local) const;
    // The node's rectangle in its parent's space (axis-aligned bounds).
    Rect boundingBox() const;

    // Timers -------------------------------------------------------------------
    using TimerFn = std::function<void(float elapsed)>;
    // Calls fn every `interval` seconds (0: every frame); gives the timer's id.
    int schedule(TimerFn fn, float interval = 0.0f, float delay = 0.0f);
    int scheduleOnce(TimerFn fn, float delay);
    void unschedule(int timerId);
    void unscheduleAll();
    bool hasTimers() const { return !timers_.empty(); }
    // Increases each time a node gets timers or actions after having none:
    // the stage ticks its nodes in this order.
    unsigned long long activeSince() const { return activeSince_; }

    // Actions -------------------------------------------------------------------
    void runAction(const std::shared_ptr<Action>& action);
    void stopAllActions();
    void stopAction(const std::shared_ptr<Action>& action);
    size_t runningActionCount() const { return actions_.size(); }

    // Listeners -----------------------------------------------------------------
    void addTouchListener(const std::shared_ptr<TouchListener>& l);
    void removeTouchListener(const std::shared_ptr<TouchListener>& l);
    const std::vector<std::shared_ptr<TouchListener>>& touchListeners() const { return touchListeners_; }
    void addKeyListener(const std::shared_ptr<KeyListener>& l);
    const std::vector<std::shared_ptr<KeyListener>>& keyListeners() const { return keyListeners_; }

    // Stops actions, timers and listeners of this node and its subtree.
    virtual void cleanup();

    // Drawing ---------------------------------------------------------------
    // Draws the subtree: negative-z children, the node, the rest.
    virtual void visit(Renderer& r, const Affine& parentToWorld, float parentOpacity);
    // Draws this node only, in world space.
    virtual void draw(Renderer&, const Affine& /*toWorld*/, float /*opacity*/) {}

    // Advances timers and actions by dt (the stage calls it for live nodes).
    void tick(float dt);

protected:
    // Called when a child was added or removed, for containers that track it.
    virtual void onChildrenChanged() {}

private:
    struct Timer {
        int id;
        TimerFn fn;
        float interval;
        float delay;
        bool repeat;
        float elapsed;
        bool started;
    };

    void insertChild(const std::shared_ptr<Node>& child);
    void detachChild(size_t index, bool cleanup);
    // Called after a timer or action was added; `wasIdle` when the node had
    // none before.
    void registerActive(bool wasIdle);

    Node* parent_ = nullptr;
    StageLink* stage_ = nullptr;
    // When the node last got timers or actions after having none: the
    // stage ticks nodes in that order.
    unsigned long long activeSince_ = 0;
    std::vector<std::shared_ptr<Node>> children_;
    int tag_ = kNoTag;
    int z_ = 0;
    unsigned long long arrival_ = 0;
    std::string name_;

    Vec2 position_;
    Vec2 anchor_{0, 0};
    bool ignoreAnchor_ = false;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    ObjectPtr userObject_;

    std::vector<std::shared_ptr<Timer>> timers_;
    int nextTimerId_ = 1;
    std::vector<std::shared_ptr<Action>> actions_;
    std::vector<std::shared_ptr<TouchListener>> touchListeners_;
    std::vector<std::shared_ptr<KeyListener>> keyListeners_;
};

using NodePtr = std::shared_ptr<Node>;

// A scene: the root of a tree the stage can run. Its size is the window size.
class Scene : public Node {
public:
    static std::shared_ptr<Scene> create();
    bool init() override;

    // The window size in design units, which new scenes, layers and menus
    // take: the stage keeps it equal to its own.
    static Size windowSize();
    static void setWindowSize(const Size& size);
};

// A layer: its lower-left corner sits at its position; window-sized.
class Layer : public Node {
public:
    static std::shared_ptr<Layer> create();
    bool init() override;
};

// A layer filled with one RGBA colour.
class ColorLayer : public Layer {
public:
    static std::shared_ptr<ColorLayer> create(const Color4& c);
    static std::shared_ptr<ColorLayer> create(const Color4& c, float w, float h);
    bool init() override;
    bool init(const Color4& c, float w, float h);

    Color4 color() const { return color_; }
    void setColor(const Color4& c) { color_ = c; }
    // When on, the layer claims touches that begin inside it (and swallows
    // them if `swallow`), so nothing beneath reacts.
    void setTouchBlocking(bool on, bool swallow = true);
    bool touchBlocking() const { return blockListener_ != nullptr; }

    void draw(Renderer& r, const Affine& toWorld, float opacity) override;

private:
    Color4 color_;
    std::shared_ptr<TouchListener> blockListener_;
};

}  // namespace eng
