/*
 * Builds a scene that exercises the renderer and input: pictures painted in memory, transformed
 * and faded sprites, a nine-slice, wrapped text, clipping and touch buttons. Pieces are placed by
 * their distance from the window's top edge, with y growing upwards, while children use their
 * parent's coordinates. The window size is read once during building, so the Stage must have it by
 * then. One button counts taps and shows a message; the other pushes a second scene, which the
 * Back key pops.
 */
#include "tools/runner/DemoScene.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Stage.h"

namespace runner {

using namespace eng;

namespace {

// A picture drawn by a function of the pixel (x, y from the top-left).
TexturePtr paint(int w, int h, const std::function<Color4(int, int)>& fn) {
    // Four bytes a pixel, top row first. The cast comes before the multiplication so that the size
    // is not computed in int.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4 c = fn(x, y);
            // For w = 100, pixel (3, 2) starts at byte (2 * 100 + 3) * 4 = 812.
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return Texture::create(w, h, std::move(px));
}

// A rounded tile with a blue gradient and a white arrow pointing up.
TexturePtr arrowPicture() {
    return paint(100, 100, [](int x, int y) {
        // Distances are measured from pixel centres, which keeps the tile symmetric: x = 0 and x =
        // 99 both give 49.5.
        const float cx = std::fabs(x + 0.5f - 50), cy = std::fabs(y + 0.5f - 50);
        // Only the part beyond 36 counts, so the corners are arcs of radius 14 (36 + 14 = 50).
        // Pixel (0, 0) gives 13.5 twice, and 364.5 > 196 makes it transparent; halfway along an
        // edge one term is 0 and the pixel stays.
        const float dx = std::fmax(cx - 36, 0), dy = std::fmax(cy - 36, 0);
        if (dx * dx + dy * dy > 14 * 14) return Color4(0, 0, 0, 0);
        // The head widens by one pixel to each side per row: none at y = 15, two pixels at y = 16,
        // a half-width of 34 at y = 49.
        const bool head = y >= 15 && y < 50 && std::fabs(x + 0.5f - 50) <= (y - 15);
        const bool shaft = y >= 50 && y < 85 && std::fabs(x + 0.5f - 50) <= 10;
        if (head || shaft) return Color4(255, 255, 255, 255);
        // The green runs from 90 to 189 down the tile, within a byte.
        return Color4(30, static_cast<uint8_t>(90 + y), 220, 255);
    });
}

// A button face: dark border, lighter inside, rounded corners of 20 pixels.
TexturePtr buttonPicture() {
    return paint(60, 60, [](int x, int y) {
        const float cx = std::fabs(x + 0.5f - 30), cy = std::fabs(y + 0.5f - 30);
        const float dx = std::fmax(cx - 10, 0), dy = std::fmax(cy - 10, 0);
        // Distance from the inner 20 x 20 square, 0 inside it. Along a straight edge x = 3 gives
        // 16.5 (border) and x = 4 gives 15.5 (face), so the border is four pixels wide.
        const float d = std::sqrt(dx * dx + dy * dy);
        if (d > 20) return Color4(0, 0, 0, 0);
        if (d > 16) return Color4(150, 40, 40, 255);
        return Color4(226, 76, 60, 255);
    });
}

// Draws its children only inside its own rectangle.
class ClipBox : public Node {
public:
    static std::shared_ptr<ClipBox> create(const Size& s) {
        auto n = makeInit<ClipBox>();
        n->setContentSize(s);
        return n;
    }
    void visit(Renderer& r, const Affine& parentToWorld, float parentOpacity) override {
        if (!visible()) return;
        const Affine world = parentToWorld * toParent();
        // Two opposite corners are enough for a box that is moved or scaled. A negative scale
        // swaps them, hence the minimum and the absolute difference below.
        const Vec2 a = world.apply(Vec2(0, 0)), b = world.apply(Vec2(contentSize().width, contentSize().height));
        r.pushClip(Rect(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)));
        // Gets the parent's transform, not `world`, which already includes this node's own.
        Node::visit(r, parentToWorld, parentOpacity);
        // Must match the push above, or whatever is drawn next would be clipped as well. A hidden
        // box returns before either.
        r.popClip();
    }
};

LabelPtr text(const std::string& s, float size, const Color3& c) {
    auto l = Label::create(s, "", size);
    l->setColor(c);
    return l;
}

// A coloured block that calls `onTap` when a touch begins and ends on it.
std::shared_ptr<ColorLayer> button(const std::string& caption, const Color4& colour, float x, float y,
                                   std::function<void()> onTap) {
    auto b = ColorLayer::create(colour, 280, 90);
    b->setPosition(x, y);
    auto l = text(caption, 32, Color3(255, 255, 255));
    l->setPosition(140, 45);
    b->addChild(l);
    auto listener = TouchListener::create();
    listener->swallow = true;
    // The listener is attached to the button, so a strong pointer in its callbacks could form a
    // cycle that keeps both alive.
    std::weak_ptr<Node> weak = b;
    auto inside = [weak](const Touch& t) {
        auto n = weak.lock();
        if (!n) return false;
        // Tested in the button's own coordinates, so the rectangle starts at (0, 0) wherever the
        // button stands.
        const Vec2 p = n->toNodeSpace(t.location);
        return Rect(0, 0, n->contentSize().width, n->contentSize().height).contains(p);
    };
    listener->began = inside;
    // Checks the position again, so a finger that slides off before lifting does not trigger the
    // button.
    listener->ended = [inside, onTap](const Touch& t) {
        if (inside(t)) onTap();
    };
    b->addTouchListener(listener);
    return b;
}

std::shared_ptr<Scene> makeDetailScene() {
    auto scene = Scene::create();
    scene->setName("DemoDetail");
    const Size win = Stage::instance().winSize();
    scene->addChild(ColorLayer::create(Color4(40, 44, 52, 255)));
    auto l = text("第二页\n按返回键 (key back) 回到上一页", 36, Color3(255, 255, 255));
    l->setPosition(win.width / 2, win.height / 2);
    scene->addChild(l);
    auto keys = KeyListener::create();
    keys->released = [](Key k) {
        // Returns to the scene below on the stack; other keys are ignored.
        if (k == Key::Back) Stage::instance().popScene();
    };
    scene->addKeyListener(keys);
    return scene;
}

}  // namespace

std::shared_ptr<Scene> makeDemoScene() {
    auto scene = Scene::create();
    scene->setName("DemoScene");
    const Size win = Stage::instance().winSize();
    const float top = win.height;

    scene->addChild(ColorLayer::create(Color4(236, 236, 236, 255)));

    // Top bar with the title.
    auto bar = ColorLayer::create(Color4(255, 255, 255, 255), win.width, 116);
    // The bar is 116 high and placed by its lower left corner, so its upper edge meets the top of
    // the window.
    bar->setPosition(0, top - 116);
    scene->addChild(bar, 1, 11);
    auto title = text("渲染演示 Rendering demo", 33, Color3(52, 52, 52));
    title->setPosition(win.width / 2, 58);
    bar->addChild(title);

    // Sprites: as drawn, stretched, rotated, faded.
    auto arrow = arrowPicture();
    const float rowY = top - 230;
    const char* captions[] = {"原样", "拉伸 1.6×0.8", "旋转 30°", "透明度 120"};
    for (int i = 0; i < 4; ++i) {
        auto s = Sprite::createWithTexture(arrow);
        // The centres fall at x = 100, 283, 466 and 649. The stretched tile is 160 wide and covers
        // 203 to 363, clear of its neighbours.
        s->setPosition(100 + 183.0f * i, rowY);
        if (i == 1) {
            s->setScaleX(1.6f);
            s->setScaleY(0.8f);
        }
        if (i == 2) s->setRotation(30);
        if (i == 3) s->setOpacity(120);
        scene->addChild(s, 1);
        auto c = text(captions[i], 24, Color3(80, 80, 80));
        // The tile turned by 30° reaches at most about 68 below its centre, so 85 keeps the
        // caption clear of it.
        c->setPosition(100 + 183.0f * i, rowY - 85);
        scene->addChild(c, 1);
    }

    // Colour layers with alpha, and an opacity cascade.
    auto red = ColorLayer::create(Color4(220, 40, 40, 255), 200, 150);
    red->setPosition(40, top - 520);
    scene->addChild(red, 1);
    auto blue = ColorLayer::create(Color4(0, 0, 255, 128), 200, 150);
    // Overlaps the red block in a 100 x 100 square (x from 140 to 240), where the half-transparent
    // blue shows the red through.
    blue->setPosition(140, top - 470);
    scene->addChild(blue, 1);
    auto faded = Node::create();
    // Set on the parent only: the block and the arrow added to it keep their own opacity and fade
    // through the cascade.
    faded->setOpacity(128);
    faded->setPosition(420, top - 520);
    scene->addChild(faded, 1);
    faded->addChild(ColorLayer::create(Color4(0, 160, 60, 255), 250, 150));
    auto inner = Sprite::createWithTexture(arrow);
    inner->setPosition(125, 75);
    faded->addChild(inner);
    auto cascade = text("父节点透明度 128", 24, Color3(80, 80, 80));
    cascade->setPosition(545, top - 545);
    scene->addChild(cascade, 1);

    // Nine-slice stretched wide.
    auto nine = NineSlice::createWithTexture(buttonPicture());
    nine->setPreferredSize(Size(420, 110));
    nine->setPosition(win.width / 2, top - 640);
    scene->addChild(nine, 1);
    auto nineText = text("九宫格 nine-slice 420×110", 30, Color3(255, 255, 255));
    nineText->setPosition(210, 55);
    nine->addChild(nineText);

    // A boxed, wrapped, left- and top-aligned text.
    auto box = ColorLayer::create(Color4(255, 255, 255, 255), 680, 190);
    box->setPosition(35, top - 900);
    scene->addChild(box, 1);
    // The 660 x 170 text area, centred at (340, 95), leaves a margin of 10 on every side of the
    // 680 x 190 box.
    auto para = Label::create(
        "多行文字:左对齐、顶端对齐,超出宽度自动换行。新鲜蔬菜与家常菜,送货上门。\n"
        "Second paragraph after a line break, wrapped at blanks.",
        "", 28, Size(660, 170), HAlign::Left, VAlign::Top);
    para->setColor(Color3(134, 134, 134));
    para->setPosition(340, 95);
    box->addChild(para);

    // Clipping: a large rotated picture seen through a window.
    auto clip = ClipBox::create(Size(300, 180));
    clip->setPosition(40, top - 1120);
    scene->addChild(clip, 1);
    clip->addChild(ColorLayer::create(Color4(250, 220, 90, 255), 300, 180));
    auto big = Sprite::createWithTexture(arrow);
    big->setScale(2.6f);
    big->setRotation(-20);
    // Scaled to 260 across, the picture passes the window's right and lower edges even before it
    // is turned, so the clipping is visible.
    big->setPosition(230, 60);
    clip->addChild(big);
    auto clipCaption = text("裁剪区域 300×180", 24, Color3(80, 80, 80));
    clipCaption->setPosition(190, top - 1145);
    scene->addChild(clipCaption, 1);

    // Buttons.
    auto counter = text("点击次数: 0", 28, Color3(52, 52, 52));
    counter->setPosition(560, top - 960);
    scene->addChild(counter, 1);
    std::weak_ptr<Label> weakCounter = counter;
    // std::function copies its lambda; through the shared pointer all copies count on the same
    // number.
    auto taps = std::make_shared<int>(0);
    scene->addChild(button("弹出消息", Color4(40, 160, 90, 255), 420, top - 1080,
                           [weakCounter, taps] {
                               ++*taps;
                               // If the label is gone, the text update is skipped and the message
                               // still shows.
                               if (auto c = weakCounter.lock()) c->setText("点击次数: " + std::to_string(*taps));
                               msgbox::show("你好,这是演示消息", "演示");
                           }),
                    1);
    // Each tap builds a new detail scene. The demo scene stays beneath it on the stack, so its tap
    // count is still there on return.
    scene->addChild(button("下一页", Color4(240, 140, 30, 255), 420, top - 1200,
                           [] { Stage::instance().pushScene(makeDetailScene()); }),
                    1);
    return scene;
}

}  // namespace runner
