#pragma once
// A node that draws its children only inside its own rectangle (what a
// scroll view does), for the rendering tests.
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

struct ClipNode : eng::Node {
    void visit(eng::Renderer& r, const eng::Affine& parentToWorld, float opacity) override {
        const eng::Affine w = parentToWorld * toParent();
        const eng::Vec2 o = w.apply(eng::Vec2(0, 0));
        r.pushClip(eng::Rect(o.x, o.y, contentSize().width, contentSize().height));
        eng::Node::visit(r, parentToWorld, opacity);
        r.popClip();
    }
};
