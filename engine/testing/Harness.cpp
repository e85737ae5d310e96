/*
 * Gives each test a freshly reset engine and drives it by hand. The constructor resets the shared
 * singletons, points file access at a temporary directory and captures message boxes and log
 * lines; the destructor takes this down again. Input helpers call the touch dispatcher and the
 * text focus directly, and time moves only through frame(), which advance(), runUntil() and drag()
 * build on. Because the engine state is shared by the whole process, two harnesses must not be
 * alive at once.
 */
#include "engine/testing/Harness.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainQueue.h"
#include "engine/input/TextInput.h"
#include "engine/net/HttpClient.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/platform/Files.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/Store.h"
#include "engine/stage/Stage.h"
#include "engine/stage/TouchDispatcher.h"
#include "engine/ui/EditBox.h"

namespace eng {
namespace testkit {

void resetEngine() {
    // A request of an earlier test must not complete into the next one.
    HttpClient::resetInstance();
    textinput::reset();
    TouchDispatcher::instance().reset();
    Stage::instance().reset();
    NotificationCenter::instance().reset();
    // Cleared after the HTTP client is gone, so completions it had already queued are dropped too.
    MainQueue::instance().clear();
    Store::instance().reload();
}

Harness::Harness(Size frameSize) {
    resetEngine();
    writable_ = files::makeTempDir("fennory-test-");
    files::setWritableDir(writable_);
    // resetEngine() reloaded the store while the previous directory was still set; this reload
    // runs with the new one in place.
    Store::instance().reload();
    Stage::instance().setView(std::make_shared<NullView>(frameSize));
    msgbox::setHandler([this](const std::string& text, const std::string& title) {
        messages_.push_back({text, title});
    });
    // Lines can come from worker threads, hence the lock. Like the message handler, the sink
    // captures this and must be removed before the harness dies.
    log::setSink([this](const std::string& line) {
        std::lock_guard<std::mutex> lock(logMutex_);
        log_.push_back(line);
    });
}

Harness::~Harness() {
    // The reset runs while the recorders are still installed and their members alive; only then
    // are they taken off.
    resetEngine();
    msgbox::setHandler(nullptr);
    log::setSink(nullptr);
    std::error_code ec;
    // The error_code form reports a failed delete without throwing, which a destructor must not
    // do.
    if (!writable_.empty()) std::filesystem::remove_all(writable_, ec);
}

void Harness::frame(float dt) { Stage::instance().frame(dt); }

void Harness::advance(float seconds, float step) {
    // A step of zero or less would never use up the time.
    if (step <= 0) step = 1.0f / 60;
    float left = seconds;
    // The last frame takes the remainder: 0.05 s in steps of 0.02 runs 0.02, 0.02 and 0.01. The
    // small tolerance stops float rounding from adding a tiny extra frame.
    while (left > 1e-6f) {
        const float dt = left < step ? left : step;
        frame(dt);
        left -= dt;
    }
}

bool Harness::runUntil(const std::function<bool()>& done, float maxSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(maxSeconds * 1000));
    // The condition is tested first, so one that already holds runs no frame at all.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // A step of zero lets the engine handle arrived work without moving its clock; the sleep
        // leaves other threads time to deliver it.
        frame(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void Harness::press(float x, float y) {
    last_ = Vec2(x, y);
    TouchDispatcher::instance().touchBegan(last_);
}

void Harness::moveTo(float x, float y) {
    last_ = Vec2(x, y);
    TouchDispatcher::instance().touchMoved(last_);
}

// Ends the touch where press() or moveTo() last put it.
void Harness::release() { TouchDispatcher::instance().touchEnded(last_); }

void Harness::tap(float x, float y) {
    press(x, y);
    release();
}

// From x = 100 to 300 in 4 steps the moves land on 150, 200, 250 and 300, with a frame before
// each. No frame runs between the last move and the release.
void Harness::drag(float x1, float y1, float x2, float y2, int steps) {
    if (steps < 1) steps = 1;
    press(x1, y1);
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        frame();
        moveTo(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
    }
    release();
}

void Harness::key(Key k) { TouchDispatcher::instance().keyReleased(k); }

bool Harness::typeText(EditBox* box, const std::string& utf8) {
    if (!box) return false;
    if (!box->isEditing()) {
        const Size s = box->contentSize();
        const Vec2 centre = box->toWorldSpace(Vec2(s.width / 2, s.height / 2));
        tap(centre.x, centre.y);
    }
    // The tap may have hit something else or been refused; typing now would reach whichever field
    // has the focus.
    if (!box->isEditing()) return false;
    return textinput::typeText(utf8);
}

bool Harness::typeText(const std::string& utf8) { return textinput::typeText(utf8); }

bool Harness::pressBackspace() { return textinput::pressBackspace(); }

bool Harness::pressEnter() { return textinput::pressEnter(); }

Scene* Harness::scene() const { return Stage::instance().runningScene(); }

Node* Harness::find(std::initializer_list<int> tags) const { return find(scene(), tags); }

// An empty tag list gives `from` itself, and a missing child at any level gives null. The result
// is a plain pointer that does not keep the node alive.
Node* Harness::find(Node* from, std::initializer_list<int> tags) const {
    Node* n = from;
    for (int t : tags) {
        if (!n) return nullptr;
        n = n->childByTag(t).get();
    }
    return n;
}

std::vector<Node*> Harness::collect(Node* from, const std::function<bool(Node*)>& pred) const {
    std::vector<Node*> out;
    if (!from) return out;
    std::vector<Node*> stack{from};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n != from && pred(n)) out.push_back(n);
        const auto& kids = n->children();
        // Pushed in reverse so that the first child is popped first: children A (with child A1)
        // and B come out as A, A1, B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(it->get());
    }
    return out;
}

std::vector<std::string> Harness::logLines() const {
    std::lock_guard<std::mutex> lock(logMutex_);
    return log_;
}

// A plain, case-sensitive substring search over the recorded lines.
bool Harness::logged(const std::string& needle) const {
    std::lock_guard<std::mutex> lock(logMutex_);
    for (const auto& l : log_)
        if (l.find(needle) != std::string::npos) return true;
    return false;
}

void Harness::clearRecords() {
    messages_.clear();
    std::lock_guard<std::mutex> lock(logMutex_);
    log_.clear();
}

}  // namespace testkit
}  // namespace eng
