#pragma once
// The drawing interface nodes draw through. Targets (window, offscreen
// surface) implement it; a node never talks to SDL directly.
#include <memory>

#include "engine/core/Geometry.h"

namespace eng {

class Texture;

class Renderer {
public:
    virtual ~Renderer() = default;
    // A solid rectangle of `size` at the origin of `toWorld`'s space.
    virtual void fillRect(const Affine& toWorld, const Size& size, const Color4& colour) = 0;
    // The part `src` (texture pixels, origin top-left) of a texture drawn over
    // the rectangle (0,0)-(size) of `toWorld`'s space, tinted and faded.
    virtual void drawTexture(const Affine& toWorld, const Size& size, const Texture& texture,
                             const Rect& src, const Color4& tint) {
        (void)toWorld; (void)size; (void)texture; (void)src; (void)tint;
    }
    // Restricts drawing to a world-space rectangle until the matching pop.
    virtual void pushClip(const Rect& world) { (void)world; }
    virtual void popClip() {}
    // True when nothing of the rectangle (0,0)-(size) of `toWorld`'s space can
    // reach the frame or the current clip, so a node need not prepare its
    // drawing. Targets that cannot tell say false.
    virtual bool outside(const Affine& toWorld, const Size& size) const {
        (void)toWorld; (void)size;
        return false;
    }
};

}  // namespace eng
