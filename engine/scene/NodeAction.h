#pragma once
// What a node runs over time: the base of every action. The node starts it,
// steps it each frame and drops it once done; the actions themselves
// (engine/action) are built on this.
#include <memory>

namespace eng {

class Node;

class Action {
public:
    virtual ~Action() = default;
    // Binds to the node and takes the node's current state as the start.
    virtual void start(Node* target) {
        target_ = target;
        done_ = false;
    }
    // Advances by dt seconds; returns the unused part of dt once done (else 0).
    virtual float step(float dt) = 0;
    bool done() const { return done_; }
    Node* target() const { return target_; }
    // A fresh copy that can run on another node (sequences and repeats reuse it).
    virtual std::shared_ptr<Action> clone() const = 0;

protected:
    Node* target_ = nullptr;
    bool done_ = false;
};

using ActionPtr = std::shared_ptr<Action>;

}  // namespace eng
