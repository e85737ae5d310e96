/*
 * Turns frame time into changes on a node: an interval's step converts elapsed time to a fraction,
 * which update maps to a position, rotation or opacity. Composites hand the time left over by a
 * finished child to the next one within the same call. start has to come before step, because it
 * rewinds the progress and records the value the change sets off from.
 */
#include "engine/action/Action.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace eng {

void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
}

float IntervalAction::step(float dt) {
    if (done_) return dt;
    elapsed_ += dt;
    // With a duration of 1, elapsed_ at 0.9 and a dt of 0.3, the node gets exactly update(1) and
    // 0.2 goes back to the caller. A zero duration ends on the first step, uses no time and never
    // reaches the division below.
    if (duration_ <= 0 || elapsed_ >= duration_) {
        update(1.0f);
        done_ = true;
        return duration_ <= 0 ? dt : elapsed_ - duration_;
    }
    update(elapsed_ / duration_);
    return 0;
}

std::shared_ptr<MoveTo> MoveTo::create(float d, const Vec2& to) { return std::make_shared<MoveTo>(d, to); }
void MoveTo::start(Node* target) {
    IntervalAction::start(target);
    // Read at start, not at creation, so a move later in a sequence sets off from where the
    // earlier steps left the node.
    from_ = target->position();
}
void MoveTo::update(float t) { target_->setPosition(from_ + (to_ - from_) * t); }
ActionPtr MoveTo::clone() const { return create(duration_, to_); }

std::shared_ptr<MoveBy> MoveBy::create(float d, const Vec2& by) { return std::make_shared<MoveBy>(d, by); }
void MoveBy::start(Node* target) {
    IntervalAction::start(target);
    from_ = target->position();
}
// Worked out from from_ on each call, so rounding errors do not add up; a position set elsewhere
// during the move is overwritten.
void MoveBy::update(float t) { target_->setPosition(from_ + by_ * t); }
ActionPtr MoveBy::clone() const { return create(duration_, by_); }

std::shared_ptr<RotateBy> RotateBy::create(float d, float deg) { return std::make_shared<RotateBy>(d, deg); }
void RotateBy::start(Node* target) {
    IntervalAction::start(target);
    from_ = target->rotation();
}
void RotateBy::update(float t) { target_->setRotation(from_ + by_ * t); }
ActionPtr RotateBy::clone() const { return create(duration_, by_); }

std::shared_ptr<FadeTo> FadeTo::create(float d, uint8_t o) { return std::make_shared<FadeTo>(d, o); }
void FadeTo::start(Node* target) {
    IntervalAction::start(target);
    from_ = target->opacity();
}
void FadeTo::update(float t) {
    const float v = from_ + (static_cast<float>(to_) - from_) * t;
    // Adding 0.5 rounds to the nearest step: fading 255 to 0 at t = 0.5 gives 127.5, stored as
    // 128.
    target_->setOpacity(static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)));
}
ActionPtr FadeTo::clone() const { return create(duration_, to_); }

std::shared_ptr<FadeTo> fadeIn(float d) { return FadeTo::create(d, 255); }
std::shared_ptr<FadeTo> fadeOut(float d) { return FadeTo::create(d, 0); }

float CallFunc::step(float dt) {
    if (done_) return dt;
    // Set before the call, so a step re-entered from the function does not run it again.
    done_ = true;
    // Copy first: the function may remove the node, and with it this action.
    auto fn = fn_;
    Node* node = target_;
    if (fn) fn(node);
    return dt;
}

std::shared_ptr<Sequence> Sequence::create(std::vector<ActionPtr> steps) {
    // The other methods dereference the entries unchecked, so nulls have to go here.
    steps.erase(std::remove(steps.begin(), steps.end(), nullptr), steps.end());
    return std::make_shared<Sequence>(std::move(steps));
}

void Sequence::start(Node* target) {
    Action::start(target);
    index_ = 0;
    if (!steps_.empty()) steps_[0]->start(target);
}

float Sequence::step(float dt) {
    if (done_) return dt;
    float left = dt;
    while (index_ < steps_.size()) {
        // A child that ends exactly on time passes on 0, and the next one is still started and
        // stepped, so a CallFunc after a move runs in the same frame.
        left = steps_[index_]->step(left);
        if (!steps_[index_]->done()) return 0;
        ++index_;
        if (index_ < steps_.size()) steps_[index_]->start(target_);
    }
    done_ = true;
    return left;
}

ActionPtr Sequence::clone() const {
    std::vector<ActionPtr> copy;
    for (const auto& s : steps_) copy.push_back(s->clone());
    return create(std::move(copy));
}

std::shared_ptr<RepeatForever> RepeatForever::create(ActionPtr inner) {
    return std::make_shared<RepeatForever>(std::move(inner));
}

void RepeatForever::start(Node* target) {
    Action::start(target);
    // Only clones are run; a null inner action leaves nothing to step.
    current_ = inner_ ? inner_->clone() : nullptr;
    if (current_) current_->start(target);
}

float RepeatForever::step(float dt) {
    if (!current_) return 0;
    float left = dt;
    // Bounded so an action of zero length cannot spin forever in one frame.
    for (int guard = 0; guard < 1000; ++guard) {
        left = current_->step(left);
        if (!current_->done()) return 0;
        current_ = inner_->clone();
        current_->start(target_);
        // The new round is already started but gets its first time in the next call.
        if (left <= 0) return 0;
    }
    // After 1000 rounds in one call the remaining time is dropped.
    return 0;
}

ActionPtr RepeatForever::clone() const { return create(inner_ ? inner_->clone() : nullptr); }

}  // namespace eng
