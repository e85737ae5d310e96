/*
 * Follows one touch at a time from press to end. The press is offered to the listeners from the
 * top down, and those that accept it become claims, which alone hear the moves and the end.
 * Handlers may change the claims, the tree or the scene stack, so the loops that call them walk
 * copies, and scene changes asked for are applied once the handlers of an event have run.
 */
#include "engine/stage/TouchDispatcher.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/stage/Stage.h"

namespace eng {

namespace {

// Strong references, so a node or listener removed by one handler stays alive until the walk is
// over.
struct Entry {
    std::shared_ptr<Node> node;
    std::shared_ptr<TouchListener> listener;
};

// Listeners of the visible tree in drawing order (bottom first).
void collect(const std::shared_ptr<Node>& node, std::vector<Entry>& out) {
    if (!node->visible()) return;
    const auto kids = node->children();
    size_t i = 0;
    // Children with negative z are drawn beneath their parent, so they come before its own
    // listeners; this relies on children being sorted by z. With children at -1, 0 and 5 the
    // reversed walk asks 5, 0, the node, then -1.
    for (; i < kids.size() && kids[i]->zOrder() < 0; ++i) collect(kids[i], out);
    for (const auto& l : node->touchListeners()) out.push_back({node, l});
    for (; i < kids.size(); ++i) collect(kids[i], out);
}

}  // namespace

TouchDispatcher& TouchDispatcher::instance() {
    static TouchDispatcher d;
    return d;
}

void TouchDispatcher::touchBegan(const Vec2& world) {
    // A press during an unfinished touch first cancels the old one, so its listeners are not left
    // waiting for an end.
    if (active_) touchCancelled();
    claims_.clear();
    touch_ = Touch{nextId_++, world, world, world};
    active_ = true;
    auto scene = Stage::instance().runningSceneShared();
    if (scene) {
        std::vector<Entry> entries;
        collect(scene, entries);
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            // A handler above may have removed or hidden this node.
            if (!it->listener->enabled || !it->listener->began) continue;
            if (it->node->scene() != scene.get() || !it->node->visibleInTree()) continue;
            const bool claimed = it->listener->began(touch_);
            if (claimed) {
                claims_.push_back({it->node, it->listener});
                // Swallowing counts only together with a claim; a claim without it lets listeners
                // further down claim the same touch.
                if (it->listener->swallow) break;
            }
        }
    }
    Stage::instance().applySceneChanges();
}

void TouchDispatcher::touchMoved(const Vec2& world) {
    if (!active_) return;
    touch_.previous = touch_.location;
    touch_.location = world;
    // A handler may cancel or adopt claims, so the loop walks a copy. A listener adopted here
    // first hears the next event.
    auto claims = claims_;
    for (auto& c : claims) {
        auto node = c.node.lock();
        auto l = c.listener.lock();
        if (!node || !l) continue;
        if (std::none_of(claims_.begin(), claims_.end(),
                         [&](const Claim& k) { return k.listener.lock() == l; }))
            continue;  // cancelled by an earlier handler
        if (l->moved) l->moved(touch_);
    }
    Stage::instance().applySceneChanges();
}

void TouchDispatcher::touchEnded(const Vec2& world) {
    if (!active_) return;
    touch_.previous = touch_.location;
    touch_.location = world;
    finish(&TouchListener::ended);
}

void TouchDispatcher::touchCancelled() {
    if (!active_) return;
    finish(&TouchListener::cancelled);
}

void TouchDispatcher::finish(std::function<void(const Touch&)> TouchListener::*handler) {
    // Claims and the active flag are cleared before any handler runs: a handler that cancels the
    // touch again finds nothing to do, adopting is refused, and a new touch can begin without
    // mixing with this one.
    auto claims = std::move(claims_);
    claims_.clear();
    active_ = false;
    for (auto& c : claims) {
        auto node = c.node.lock();
        auto l = c.listener.lock();
        if (!node || !l) continue;
        if (auto& h = (*l).*handler) h(touch_);
    }
    Stage::instance().applySceneChanges();
}

void TouchDispatcher::cancelFor(const std::function<bool(Node*, const TouchListener&)>& which) {
    std::vector<Entry> chosen;
    auto keep = std::vector<Claim>();
    for (auto& c : claims_) {
        auto node = c.node.lock();
        auto l = c.listener.lock();
        if (!node || !l) continue;
        // The predicate runs while claims_ is being walked, so it must not itself cancel or adopt.
        if (which(node.get(), *l))
            chosen.push_back({node, l});
        else
            keep.push_back(c);
    }
    // The reduced list is in place before the cancelled handlers run, so they may adopt or cancel
    // further. The touch itself goes on, even with no claims left.
    claims_ = std::move(keep);
    for (auto& e : chosen)
        if (e.listener->cancelled) e.listener->cancelled(touch_);
}

void TouchDispatcher::adopt(const std::shared_ptr<Node>& node, const std::shared_ptr<TouchListener>& listener) {
    if (!active_ || !node || !listener) return;
    for (auto& c : claims_)
        if (c.listener.lock() == listener) return;
    claims_.push_back({node, listener});
}

void TouchDispatcher::keyReleased(Key key) {
    auto scene = Stage::instance().runningSceneShared();
    if (scene) {
        // The whole tree is gathered before any handler runs, so handlers may add or remove nodes
        // freely.
        std::vector<std::pair<std::shared_ptr<Node>, std::shared_ptr<KeyListener>>> all;
        std::vector<std::shared_ptr<Node>> stack{scene};
        while (!stack.empty()) {
            auto n = stack.back();
            stack.pop_back();
            for (const auto& l : n->keyListeners()) all.emplace_back(n, l);
            for (const auto& c : n->children()) stack.push_back(c);
        }
        for (auto& [node, l] : all)
            if (l->released) l->released(key);
    }
    Stage::instance().applySceneChanges();
}

void TouchDispatcher::wheel(const Vec2& world, const Vec2& notches) {
    auto scene = Stage::instance().runningSceneShared();
    if (!scene) return;
    std::vector<Entry> entries;
    collect(scene, entries);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (!it->listener->enabled || !it->listener->wheel) continue;
        if (it->node->scene() != scene.get() || !it->node->visibleInTree()) continue;
        // The wheel makes no claims and leaves a touch in progress alone; the first listener to
        // return true ends the search.
        if (it->listener->wheel(world, notches)) break;
    }
    Stage::instance().applySceneChanges();
}

void TouchDispatcher::reset() {
    // No cancelled handlers run here, and touch ids keep counting up.
    claims_.clear();
    active_ = false;
}

}  // namespace eng
