#pragma once
// The test harness: a fresh engine per test (temporary writable directory,
// an offscreen frame of a chosen size, recorders for message boxes and log
// lines), a manual clock, injected touches and keys, and node queries.
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace eng {
class EditBox;
namespace testkit {

struct Message {
    std::string text;
    std::string title;
};

class Harness {
public:
    explicit Harness(Size frame = Size(750, 1334));
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Clock: runs frames of `step` seconds until `seconds` have passed
    // (the main-thread queue, timers, actions and scene changes each frame).
    void advance(float seconds, float step = 1.0f / 60);
    void frame(float dt = 1.0f / 60);
    // Runs frames until the predicate holds or `maxSeconds` of wall time have
    // passed (for work that arrives from other threads, such as HTTP).
    bool runUntil(const std::function<bool()>& done, float maxSeconds = 10.0f);

    // Touches at world points (design units, origin bottom-left).
    void tap(float x, float y);
    // Press, `steps` moves with one frame each, release.
    void drag(float x1, float y1, float x2, float y2, int steps = 10);
    void press(float x, float y);
    void moveTo(float x, float y);
    void release();
    void key(Key k);

    // Typing as a user would: a tap on the box (when it is not being edited
    // yet) gives it the focus, then the text goes in through the keyboard
    // focus, firing the same delegate events. False when the box did not get
    // the focus (hidden, covered, disabled).
    bool typeText(EditBox* box, const std::string& utf8);
    // Into whatever has the keyboard focus; false when nothing has it.
    bool typeText(const std::string& utf8);
    bool pressBackspace();
    bool pressEnter();

    // Queries from the running scene.
    Scene* scene() const;
    // The node reached by following child tags from the running scene.
    Node* find(std::initializer_list<int> tags) const;
    Node* find(Node* from, std::initializer_list<int> tags) const;
    // Every node below `from` (pre-order) that satisfies the predicate.
    std::vector<Node*> collect(Node* from, const std::function<bool(Node*)>& pred) const;

    // Recorders.
    const std::vector<Message>& messages() const { return messages_; }
    // Log lines arrive from any thread (HTTP and upload workers): a copy.
    std::vector<std::string> logLines() const;
    bool logged(const std::string& needle) const;
    void clearRecords();
    const std::string& writableDir() const { return writable_; }

private:
    std::vector<Message> messages_;
    std::vector<std::string> log_;
    mutable std::mutex logMutex_;
    std::string writable_;
    Vec2 last_;
};

// Puts the engine back to its starting state (used by the harness).
void resetEngine();

}  // namespace testkit
}  // namespace eng
