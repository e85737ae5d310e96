/*
 * Declares intervals that feed a fraction to update, an immediate callback, and two containers
 * that drive child actions. The intervals share the timing in IntervalAction and differ in what
 * update writes to the node. clone passes on the settings but not the progress, which lets
 * RepeatForever use one action as the pattern for many rounds.
 */
#pragma once
// Actions change a node over time. Each is run by one node; `step` advances
// it and gives back the time left over once it finished, so sequences stay
// exact under a manual clock.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/scene/NodeAction.h"

namespace eng {

// Base of the actions that last a fixed time.
class IntervalAction : public Action {
public:
    // A negative duration becomes 0, which finishes at the first step.
    explicit IntervalAction(float duration) : duration_(duration < 0 ? 0 : duration) {}
    void start(Node* target) override;
    float step(float dt) override;
    float duration() const { return duration_; }

protected:
    // t in [0, 1].
    virtual void update(float t) = 0;
    float duration_;
    // Can end up beyond duration_; the excess is what step returns.
    float elapsed_ = 0;
};

class MoveTo : public IntervalAction {
public:
    static std::shared_ptr<MoveTo> create(float d, const Vec2& to);
    MoveTo(float d, const Vec2& to) : IntervalAction(d), to_(to) {}
    void start(Node* target) override;
    ActionPtr clone() const override;

protected:
    void update(float t) override;
    // from_ is filled by start; a clone takes over only to_ and the duration.
    Vec2 from_, to_;
};

class MoveBy : public IntervalAction {
public:
    static std::shared_ptr<MoveBy> create(float d, const Vec2& by);
    MoveBy(float d, const Vec2& by) : IntervalAction(d), by_(by) {}
    void start(Node* target) override;
    ActionPtr clone() const override;

protected:
    void update(float t) override;
    // by_ is an offset: from (10, 0) by (5, 0) ends at (15, 0).
    Vec2 from_, by_;
};

class RotateBy : public IntervalAction {
public:
    static std::shared_ptr<RotateBy> create(float d, float degrees);
    RotateBy(float d, float deg) : IntervalAction(d), by_(deg) {}
    void start(Node* target) override;
    ActionPtr clone() const override;

protected:
    void update(float t) override;
    // The sum is not wrapped here: from 350 by 90 ends at 440.
    float from_ = 0, by_;
};

class FadeTo : public IntervalAction {
public:
    static std::shared_ptr<FadeTo> create(float d, uint8_t opacity);
    FadeTo(float d, uint8_t o) : IntervalAction(d), to_(o) {}
    void start(Node* target) override;
    ActionPtr clone() const override;

protected:
    void update(float t) override;
    // Kept as a float so that a fade downwards gives a negative difference.
    float from_ = 0;
    uint8_t to_;
};

// Fades from the current opacity to fully opaque / fully transparent.
std::shared_ptr<FadeTo> fadeIn(float d);
std::shared_ptr<FadeTo> fadeOut(float d);

// Lets time pass without touching the node; the inherited step still counts and returns the
// leftover, so a sequence keeps its timing.
class Delay : public IntervalAction {
public:
    static std::shared_ptr<Delay> create(float d) { return std::make_shared<Delay>(d); }
    explicit Delay(float d) : IntervalAction(d) {}
    ActionPtr clone() const override { return create(duration_); }

protected:
    void update(float) override {}
};

// Calls a function with the node; finishes at once.
class CallFunc : public Action {
public:
    using Fn = std::function<void(Node*)>;
    static std::shared_ptr<CallFunc> create(Fn fn) { return std::make_shared<CallFunc>(std::move(fn)); }
    explicit CallFunc(Fn fn) : fn_(std::move(fn)) {}
    float step(float dt) override;
    ActionPtr clone() const override { return create(fn_); }

private:
    Fn fn_;
};

// Runs its steps one after another, starting each when its turn comes. An empty sequence finishes
// at its first step and gives back all of dt.
class Sequence : public Action {
public:
    static std::shared_ptr<Sequence> create(std::vector<ActionPtr> steps);
    // Takes the list as given; create is what strips null entries.
    explicit Sequence(std::vector<ActionPtr> steps) : steps_(std::move(steps)) {}
    void start(Node* target) override;
    float step(float dt) override;
    ActionPtr clone() const override;

private:
    std::vector<ActionPtr> steps_;
    // The step now running; equal to steps_.size() once all have finished.
    size_t index_ = 0;
};

// Does not set done_, so a Sequence never gets past it.
class RepeatForever : public Action {
public:
    static std::shared_ptr<RepeatForever> create(ActionPtr inner);
    explicit RepeatForever(ActionPtr inner) : inner_(std::move(inner)) {}
    void start(Node* target) override;
    float step(float dt) override;
    ActionPtr clone() const override;

private:
    // The pattern: cloned for each round, never started itself.
    ActionPtr inner_;
    // The round in progress, or null without an inner action.
    ActionPtr current_;
};

}  // namespace eng
