// The toast: where it sits, its background growing with the text, and its
// timing (fade in from transparent over a fifth, shown three fifths, fade out
// over a fifth, then gone), on a parent and as a layer of its own.
#include <gtest/gtest.h>

#include <memory>

#include "shell/XYToast.h"
#include "engine/stage/Stage.h"
#include "engine/scene/Label.h"
#include "engine/testing/Harness.h"

namespace {

// Shows toasts on a layer in the running scene and steps the clock to check their place, size and
// fading. A toast comes about in two ways: showToast() adds a background straight to a given
// parent, while a created XYToast is added first and then started with initToast(), keeping the
// background as its own child. In both, the label is the background's first child. background()
// looks at the parent's last child, so it finds the newest toast and gives null once the parent is
// empty.
class ToastTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = eng::Scene::create();
        eng::Stage::instance().runScene(scene);
        parent = eng::Layer::create();
        scene->addChild(parent);
    }
    eng::NineSlice* background() const {
        return parent->children().empty() ? nullptr : dynamic_cast<eng::NineSlice*>(parent->children().back().get());
    }
    static eng::Label* labelOf(eng::Node* bg) {
        return bg->children().empty() ? nullptr : dynamic_cast<eng::Label*>(bg->children().front().get());
    }

    eng::testkit::Harness h;
    std::shared_ptr<eng::Scene> scene;
    std::shared_ptr<eng::Layer> parent;
};

TEST_F(ToastTest, SitsAboveTheBottomAndGrowsWithItsText) {
    XYToast::showToast(parent.get(), "已加入购物车", 2);
    // The second toast does not replace the first: both stay on the parent, at the same place.
    XYToast::showToast(parent.get(), "第一行\n第二行\n第三行", 2);
    ASSERT_EQ(parent->children().size(), 2u);
    for (const auto& child : parent->children()) {
        auto* bg = dynamic_cast<eng::NineSlice*>(child.get());
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(bg->file(), "res/toast_bg.png");
        EXPECT_EQ(bg->zOrder(), 10);
        EXPECT_EQ(bg->anchor(), eng::Vec2(0.5f, 0.5f));
        // The height is a share of the canvas: 1334 * 130 / 960 is about 180.6.
        EXPECT_EQ(bg->position(), eng::Vec2(375, 1334 * 130.0f / 960));
        eng::Label* label = labelOf(bg);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->fontSize(), 27);
        EXPECT_EQ(label->color(), eng::Color3(255, 255, 255));
        EXPECT_EQ(label->zOrder(), 1);
        const eng::Size text = label->contentSize();
        // Ten more than the text in both directions; with the label centred that leaves a margin
        // of 5 on each side.
        EXPECT_EQ(bg->contentSize(), eng::Size(text.width + 10, text.height + 10));
        EXPECT_EQ(label->position(), eng::Vec2(bg->contentSize().width / 2, bg->contentSize().height / 2));
    }
    const float oneLine = labelOf(parent->children()[0].get())->contentSize().height;
    const float threeLines = labelOf(parent->children()[1].get())->contentSize().height;
    EXPECT_GT(threeLines, 2.5f * oneLine);
}

TEST_F(ToastTest, FadesInFromTransparentStaysAndFadesOutThenIsGone) {
    // Five seconds split into a fade in until 1 s, full until 4 s and a fade out until 5 s. Half a
    // second in, the opacity is 255 / 2, or about 128.
    XYToast::showToast(parent.get(), "提示", 5);
    eng::NineSlice* bg = background();
    ASSERT_NE(bg, nullptr);
    eng::Label* label = labelOf(bg);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(bg->opacity(), 0);
    EXPECT_EQ(label->opacity(), 0);
    h.advance(0.5f);
    EXPECT_NEAR(bg->opacity(), 128, 2);
    EXPECT_NEAR(label->opacity(), 128, 2);
    h.advance(0.5f);
    EXPECT_EQ(bg->opacity(), 255);
    h.advance(2.95f);  // 3.95 s
    EXPECT_EQ(bg->opacity(), 255);
    EXPECT_EQ(label->opacity(), 255);
    h.advance(0.55f);  // 4.5 s
    // The tolerance is wider than at the start because many more steps have added up. At 60 frames
    // a second, one frame of this fade is 255 / 60 = 4.25, so 6 allows for being a frame off.
    EXPECT_NEAR(bg->opacity(), 128, 6);
    h.advance(0.45f);  // 4.95 s
    // Still there at 4.95 s and gone at 5.05 s. After that bg and label may point to destroyed
    // nodes, so the last checks go through the parent only.
    ASSERT_EQ(background(), bg);
    h.advance(0.1f);
    EXPECT_EQ(background(), nullptr);
    EXPECT_TRUE(parent->children().empty());
}

TEST_F(ToastTest, AToastLayerRemovesItselfWhenDone) {
    auto toast = XYToast::create();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->color(), eng::Color4(0, 0, 0, 0));
    parent->addChild(toast);
    // With a length of 1 s, the fade in ends at 0.2 s and the fade out starts at 0.8 s, so 0.6 s
    // is fully shown, 0.95 s is still attached and 1.05 s is over.
    toast->initToast("已保存", 1);
    eng::NineSlice* bg = toast->background();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->parent(), toast.get());
    EXPECT_EQ(bg->zOrder(), 10);
    EXPECT_EQ(bg->position(), eng::Vec2(375, 1334 * 130.0f / 960));
    EXPECT_EQ(bg->opacity(), 0);
    h.advance(0.6f);
    EXPECT_EQ(bg->opacity(), 255);
    h.advance(0.35f);
    EXPECT_EQ(toast->parent(), parent.get());
    h.advance(0.1f);
    // The test's own pointer keeps the toast alive after it has left its parent, so it can still
    // be asked here.
    EXPECT_EQ(toast->parent(), nullptr);
    EXPECT_TRUE(parent->children().empty());
}

}  // namespace
