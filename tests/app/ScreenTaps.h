#pragma once
// Finding what a user sees on a screen and tapping it where it is drawn.
#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/MenuItem.h"
#include "engine/testing/Harness.h"

namespace screentaps {

// The world point at the middle of a node.
inline eng::Vec2 centreOf(const eng::Node* node) {
    const eng::Size s = node->contentSize();
    return node->toWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
}

inline void tapOn(eng::testkit::Harness& h, const eng::Node* node) {
    const eng::Vec2 p = centreOf(node);
    h.tap(p.x, p.y);
}

// Every label text below `from`, in tree order.
inline std::vector<std::string> texts(eng::testkit::Harness& h, eng::Node* from) {
    std::vector<std::string> out;
    for (eng::Node* n : h.collect(from, [](eng::Node* n) { return dynamic_cast<eng::Label*>(n) != nullptr; }))
        out.push_back(static_cast<eng::Label*>(n)->text());
    return out;
}

// The menu item below `from` that shows the label `text`, or nullptr.
inline eng::MenuItem* itemShowing(eng::testkit::Harness& h, eng::Node* from, const std::string& text) {
    for (eng::Node* n : h.collect(from, [](eng::Node* n) { return dynamic_cast<eng::MenuItem*>(n) != nullptr; }))
        for (const std::string& t : texts(h, n))
            if (t == text) return static_cast<eng::MenuItem*>(n);
    return nullptr;
}

}  // namespace screentaps
