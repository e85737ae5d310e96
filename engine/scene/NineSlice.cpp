/*
 * Cuts a picture into three columns and three rows around a centre rectangle and draws the cells
 * stretched to the node's content size. Setting a texture resets both the centre and the content
 * size, so a caller's own centre or size has to be set after it, as the factories that take a
 * centre do. The source and target grids are worked out afresh in each draw, so a change of size,
 * centre or tint needs no further step.
 */
#include "engine/scene/NineSlice.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {

Rect middleThird(const TexturePtr& t) {
    const float w = t->size().width, h = t->size().height;
    return Rect(w / 3, h / 3, w / 3, h / 3);
}

}  // namespace

std::shared_ptr<NineSlice> NineSlice::create(const std::string& packagePath) {
    auto tex = textures::load(packagePath);
    if (!tex) {
        log::write("nine-slice: no picture " + packagePath);
        return nullptr;
    }
    auto n = createWithTexture(tex);
    n->file_ = packagePath;
    return n;
}

std::shared_ptr<NineSlice> NineSlice::create(const std::string& packagePath, const Rect& centre) {
    auto n = create(packagePath);
    if (n) n->setCentre(centre);
    return n;
}

std::shared_ptr<NineSlice> NineSlice::createWithTexture(const TexturePtr& texture) {
    if (!texture) return nullptr;
    auto n = makeInit<NineSlice>();
    n->setTexture(texture);
    return n;
}

std::shared_ptr<NineSlice> NineSlice::createWithTexture(const TexturePtr& texture, const Rect& centre) {
    auto n = createWithTexture(texture);
    if (n) n->setCentre(centre);
    return n;
}

std::shared_ptr<NineSlice> NineSlice::createEmpty(const Size& size) {
    auto n = makeInit<NineSlice>();
    n->setContentSize(size);
    return n;
}

bool NineSlice::init() {
    setAnchor(0.5f, 0.5f);
    return true;
}

void NineSlice::setTexture(const TexturePtr& texture) {
    texture_ = texture;
    if (texture_) {
        centre_ = middleThird(texture_);
        setContentSize(texture_->size());
    } else {
        centre_ = Rect();
    }
}

void NineSlice::draw(Renderer& r, const Affine& toWorld, float opacity) {
    if (!texture_) return;
    // Adding 0.5 rounds to the nearest step: opacity 0.5 gives 127.5 + 0.5 = 128.
    const Color4 tint(tint_, static_cast<uint8_t>(255 * opacity + 0.5f));
    if (tint.a == 0) return;
    const float tw = texture_->size().width, th = texture_->size().height;
    const Size target = contentSize();
    if (target.width <= 0 || target.height <= 0) return;

    // Source columns and rows (picture pixels, rows from the top).
    const float cx = std::clamp(centre_.minX(), 0.0f, tw);
    const float cy = std::clamp(centre_.minY(), 0.0f, th);
    // The width is limited to what remains right of cx, so the three columns add up to tw even if
    // the centre rectangle reaches past the picture.
    const float cw = std::clamp(centre_.size.width, 0.0f, tw - cx);
    const float ch = std::clamp(centre_.size.height, 0.0f, th - cy);
    const float sx[4] = {0, cx, cx + cw, tw};
    const float sy[4] = {0, cy, cy + ch, th};

    // Target columns and rows (node units, y up); corners shrink evenly when
    // the target is smaller than the two of them.
    float left = cx, right = tw - cx - cw, top = cy, bottom = th - cy - ch;
    // Corners of 20 and 20 in a target 30 wide give k = 0.75: each shrinks to 15 and the middle
    // column gets no width.
    if (left + right > target.width) {
        const float k = target.width / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > target.height) {
        const float k = target.height / (top + bottom);
        top *= k;
        bottom *= k;
    }
    const float dx[4] = {0, left, target.width - right, target.width};
    // Row i of the picture (from the top) lands between dyTop[i] and dyTop[i+1].
    const float dyTop[4] = {target.height, target.height - top, bottom, 0};

    for (int row = 0; row < 3; ++row) {
        const float srcH = sy[row + 1] - sy[row];
        const float dstH = dyTop[row] - dyTop[row + 1];
        // A centre that touches the picture's edge, or a target with no room for the middle,
        // leaves empty cells, which are skipped.
        if (srcH <= 0 || dstH <= 0) continue;
        for (int col = 0; col < 3; ++col) {
            const float srcW = sx[col + 1] - sx[col];
            const float dstW = dx[col + 1] - dx[col];
            if (srcW <= 0 || dstW <= 0) continue;
            // A cell is placed by its lower-left corner, hence dyTop[row + 1], the row's lower
            // edge.
            r.drawTexture(toWorld * Affine::translation(dx[col], dyTop[row + 1]), Size(dstW, dstH), *texture_,
                          Rect(sx[col], sy[row], srcW, srcH), tint);
        }
    }
}

}  // namespace eng
