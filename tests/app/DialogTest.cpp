// Dialogs: the layout of the two-button dialog, its variant and the notice;
// modality (nothing beneath reacts while one is shown); the screen
// convention of z-order 10, tag 567 and a cancel handler that removes the
// dialog from inside its own button; the OK button's user object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/PublicClass.h"
#include "engine/stage/Stage.h"
#include "engine/testing/Harness.h"

using namespace eng;

namespace {

// A screen as the app's screens use dialogs: a full-window button beneath,
// `DoNothing` as every dialog's cancel handler, its own OK handler.
struct DialogScreen : Layer {
    // Counts the taps that reach the full-window button. A test that sees this number unchanged
    // after a tap knows that a dialog kept the touch to itself.
    int beneath = 0;
    int cancels = 0;
    std::vector<std::string> oks;

    bool init() override {
        if (!Layer::init()) return false;
        auto menu = Menu::create();
        auto button = PublicClass::CreMenuItemLayer(Color4(), 750, 1334, 0, 0, "", &DialogScreen::Beneath, this);
        menu->addItem(button);
        addChild(menu);
        return true;
    }
    void Beneath(Node*) { ++beneath; }
    // Runs while the dialog's own button is still handling its tap, and detaches that dialog from
    // the screen. The closing code therefore has to cope with removing the parent of the item
    // whose callback is on the stack.
    void DoNothing(Node*) {
        ++cancels;
        PublicClass::CloseTanKuang(this);
    }
    // Records the text carried by the pressed button and leaves the dialog up. A test that taps OK
    // must close the dialog itself before it asks again.
    void ClickOk(Node* sender) { oks.push_back(textOf(sender->userObject())); }

    // The text given here travels as the OK button's user object and comes back through ClickOk
    // into `oks`, so a test can compare what went in with what came out.
    void ask(const std::string& okUserObject = "") {
        PublicClass::ShowTanKuang(this, PublicClass::CreTanKuang("提示", "您还没有登录，现在去登录？",
                                                                 &DialogScreen::DoNothing, &DialogScreen::ClickOk,
                                                                 this, this, okUserObject));
    }
};

// The harness is declared first, so it exists before the scene and the screen are built and is
// destroyed after them. Keep that order when adding members.
struct Dialogs : ::testing::Test {
    testkit::Harness h;
    std::shared_ptr<Scene> scene = Scene::create();
    std::shared_ptr<DialogScreen> screen = makeInit<DialogScreen>();
    void SetUp() override {
        Stage::instance().runScene(scene);
        scene->addChild(screen);
    }
    // Null when the screen has no child with the dialog tag. The raw pointer holds no reference,
    // so don't use it after the dialog has been closed.
    Node* dialog() const { return screen->childByTag(PublicClass::kTanKuangTag).get(); }
};

// The panel is recognised by its z-order of 99 within the dimming layer, not by a tag. A change of
// that z-order makes this return null, and the tests that dereference the result would then crash.
Node* panelOf(Node* dim) {
    for (const auto& c : dim->children())
        if (c->zOrder() == 99) return c.get();
    return nullptr;
}

// Looks at direct children only and keeps their order, which lets the tests read index 0 as the
// title and index 1 as the message. Labels inside buttons are not found from the panel.
std::vector<Label*> labelsOf(Node* n) {
    std::vector<Label*> out;
    for (const auto& c : n->children())
        if (auto* l = dynamic_cast<Label*>(c.get())) out.push_back(l);
    return out;
}

Menu* menuOf(Node* n) {
    for (const auto& c : n->children())
        if (auto* m = dynamic_cast<Menu*>(c.get())) return m;
    return nullptr;
}

// The upper-right corner of an item in its panel's space.
Vec2 upperRight(const Node* item) {
    // The bounding box is in the menu's space, so the menu's position is added to reach panel
    // space. With the menu at (302, 89), an expected corner of (303, 89) means the box ends at (1,
    // 0) within the menu.
    const Rect r = item->boundingBox();
    return Vec2(r.maxX() + item->parent()->position().x, r.maxY() + item->parent()->position().y);
}

}  // namespace

TEST_F(Dialogs, TwoButtonDialogLayout) {
    screen->ask();
    Node* dim = dialog();
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->zOrder(), 10);
    auto* layer = dynamic_cast<ColorLayer*>(dim);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->color(), Color4(0, 0, 0, 50));
    EXPECT_EQ(layer->contentSize(), Size(750, 1334));

    Node* panel = panelOf(dim);
    ASSERT_NE(panel, nullptr);
    // Horizontally centred, 750 / 2 = 375, and 20 above the vertical middle of 1334 / 2 = 667.
    // With the centre anchor checked next, this is the place of the panel's middle, not of its
    // corner.
    EXPECT_EQ(panel->position(), Vec2(375, 687));
    EXPECT_EQ(panel->anchor(), Vec2(0.5f, 0.5f));
    // The height is read from the panel, and the label positions are checked as fractions of it,
    // cut to whole numbers. A panel 380 high puts the title at 304 and the message at 209. A
    // height of zero would make those checks meaningless, hence the assertion.
    const float ph = panel->contentSize().height;
    ASSERT_GT(ph, 0);

    // Menu, title, message in this order.
    ASSERT_EQ(panel->children().size(), 3u);
    auto labels = labelsOf(panel);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->text(), "提示");
    EXPECT_EQ(labels[0]->fontSize(), 40);
    EXPECT_EQ(labels[0]->position(), Vec2(302, static_cast<int>(ph * 0.8f)));
    EXPECT_EQ(labels[1]->text(), "您还没有登录，现在去登录？");
    EXPECT_EQ(labels[1]->fontSize(), 34);
    EXPECT_EQ(labels[1]->color(), Color3(44, 44, 44));
    EXPECT_EQ(labels[1]->position(), Vec2(302, static_cast<int>(ph * 0.55f)));

    Menu* menu = menuOf(panel);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->position(), Vec2(302, 89));
    ASSERT_EQ(menu->children().size(), 2u);
    // Cancel is the first child and OK the second. In panel space their right edges are at 303 and
    // 608 and their tops at 89, which is why other tests tap at x 150 for cancel and x 450 for OK.
    EXPECT_EQ(upperRight(menu->children()[0].get()), Vec2(303, 89));
    EXPECT_EQ(upperRight(menu->children()[1].get()), Vec2(608, 89));
}

TEST_F(Dialogs, VariantWithButtonTextsAndTheNotice) {
    // This dialog is never shown. The layout is complete once it has been created, and `offer`
    // keeps it alive while the raw panel and label pointers are in use.
    auto offer = PublicClass::CreTanKuangWithAnNiuString("发现新版本", "是否更新？", &DialogScreen::DoNothing,
                                                         &DialogScreen::ClickOk, screen.get(), screen.get(), "",
                                                         "以后再说", "立即更新");
    Node* panel = panelOf(offer.get());
    const float ph = panel->contentSize().height;
    auto labels = labelsOf(panel);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->position(), Vec2(302, static_cast<int>(ph * 0.85f)));
    EXPECT_EQ(labels[1]->fontSize(), 30);
    EXPECT_EQ(labels[1]->position(), Vec2(302, static_cast<int>(ph * 0.5f)));
    Menu* menu = menuOf(panel);
    ASSERT_EQ(menu->children().size(), 2u);
    std::vector<std::string> texts;
    // Button captions are labels directly under each menu item. Collecting them in child order
    // also proves that the cancel text comes before the OK text.
    for (const auto& b : menu->children())
        for (auto* l : labelsOf(b.get())) texts.push_back(l->text());
    EXPECT_EQ(texts, (std::vector<std::string>{"以后再说", "立即更新"}));

    auto notice = PublicClass::CreTanKuang1("提示", "", &DialogScreen::DoNothing, screen.get(), "我知道了");
    // The notice doesn't carry the touch-blocking flag, yet the touch test below expects taps
    // beside its button to stop at it. The flag alone therefore doesn't tell whether a dialog is
    // modal.
    EXPECT_FALSE(notice->touchBlocking());
    panel = panelOf(notice.get());
    labels = labelsOf(panel);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->position().x, 358);
    // An empty message still produces a label, so the count of two holds and the title stays at
    // index 0.
    EXPECT_EQ(labels[1]->text(), "");
    menu = menuOf(panel);
    ASSERT_EQ(menu->children().size(), 1u);
    Node* button = menu->children()[0].get();
    EXPECT_EQ(button->tag(), 3);
    EXPECT_EQ(button->contentSize(), Size(590, 89));
    const Rect r = button->boundingBox();
    // The centre is the box's origin plus half its size plus the menu's position. For a button of
    // 590 by 89 the halves are 295 and 44.5, so a centre of (358, 45) puts its lower-left corner
    // at (63, 0.5) in the panel.
    EXPECT_EQ(Vec2(r.origin.x + r.size.width / 2 + menu->position().x, r.origin.y + r.size.height / 2 + menu->position().y),
              Vec2(358, 45));
    EXPECT_EQ(labelText(button->childByTag(PublicClass::kBlockLabelTag).get()), "我知道了");
}

TEST_F(Dialogs, TouchesOutsideTheButtonsReachNothingBeneath) {
    // A control tap: without it, a count that never rises later could just mean that the button
    // beneath is broken.
    h.tap(100, 100);
    ASSERT_EQ(screen->beneath, 1);  // the button beneath works without a dialog

    screen->ask();
    // Outside the panel, on the panel's title, and on the window's corners.
    for (const Vec2& p : {Vec2(10, 10), Vec2(740, 1320), Vec2(375, 1200), Vec2(375, 800), Vec2(0, 0)}) {
        h.tap(p.x, p.y);
        // Drags must not leak either. The one from (375, 800) ends at (425, 600), still on the
        // panel and just above the buttons, whose tops are at 497 + 89 = 586; others end outside
        // the window.
        h.drag(p.x, p.y, p.x + 50, p.y - 200);
    }
    EXPECT_EQ(screen->beneath, 1);
    EXPECT_NE(dialog(), nullptr);
    EXPECT_EQ(screen->cancels, 0);
    EXPECT_TRUE(screen->oks.empty());

    // The notice is modal as well.
    PublicClass::CloseTanKuang(screen.get());
    // The earlier dialog is closed first, so the tap that follows tests the notice alone. The
    // count stays at 1 from the control tap.
    PublicClass::ShowTanKuang(screen.get(),
                              PublicClass::CreTanKuang1("提示", "已提交", &DialogScreen::DoNothing, screen.get(), "好"));
    h.tap(10, 10);
    EXPECT_EQ(screen->beneath, 1);
}

TEST_F(Dialogs, CancelRemovesTheDialogFromInsideItsOwnButton) {
    screen->ask();
    // Panel's lower-left corner is at (45, 497) on the window: the cancel
    // button spans x 45 + 0..303 and y 497 + 0..89.
    Node* panel = panelOf(dialog());
    // Converting the panel's own corner to window coordinates lets the tap points follow the panel
    // if it is ever moved.
    const Vec2 origin = panel->toWorldSpace(Vec2(0, 0));
    h.tap(origin.x + 150, origin.y + 45);
    EXPECT_EQ(screen->cancels, 1);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(screen->oks.empty());
    h.tap(100, 100);
    EXPECT_EQ(screen->beneath, 1);  // the screen takes touches again
}

TEST_F(Dialogs, OkButtonHandsItsUserObjectUnchanged) {
    // One empty text and one with a separator character inside: the object must arrive whole,
    // neither dropped when empty nor cut at the bar.
    for (const std::string& extra : {std::string(), std::string("order|17")}) {
        screen->ask(extra);
        Node* panel = panelOf(dialog());
        const Vec2 origin = panel->toWorldSpace(Vec2(0, 0));
        h.tap(origin.x + 450, origin.y + 45);
        // Fatal on purpose, because calling back() on an empty vector is undefined behaviour.
        ASSERT_FALSE(screen->oks.empty());
        EXPECT_EQ(screen->oks.back(), extra);
        EXPECT_NE(dialog(), nullptr);  // the OK handler decides what happens to it
        // Without this the first round's dialog would still be on the screen in the second round,
        // and dialog() could find the wrong one.
        PublicClass::CloseTanKuang(screen.get());
    }
    EXPECT_EQ(screen->oks.size(), 2u);
    EXPECT_EQ(screen->beneath, 0);
}

TEST_F(Dialogs, NewDialogReplacesOneAddedToTheRunningScene) {
    auto first = PublicClass::CreTanKuang1("提示", "一", &DialogScreen::DoNothing, screen.get(), "好");
    scene->addChild(first, 10, PublicClass::kTanKuangTag);
    // Creating a dialog is enough to take down one that sits on the running scene under the dialog
    // tag; the new one need not be shown for that.
    auto second = PublicClass::CreTanKuang("提示", "二", &DialogScreen::DoNothing, &DialogScreen::ClickOk,
                                           screen.get(), screen.get(), "");
    EXPECT_EQ(first->parent(), nullptr);
    // A dialog on a screen's layer is the screen's to remove.
    screen->ask();
    PublicClass::CreTanKuang("提示", "三", &DialogScreen::DoNothing, &DialogScreen::ClickOk, screen.get(),
                             screen.get(), "");
    // The screen's dialog has the same tag but hangs on the screen, not directly on the scene, so
    // the creation just above leaves it alone.
    EXPECT_NE(dialog(), nullptr);
}

TEST_F(Dialogs, ButtonsOfAScreenThatIsGoneDoNothing) {
    auto dim = PublicClass::CreTanKuang("提示", "删除订单？", &DialogScreen::DoNothing, &DialogScreen::ClickOk,
                                        screen.get(), screen.get(), "");
    // The dialog goes on the scene rather than on the screen, so it outlives the screen whose
    // handlers its buttons point to.
    scene->addChild(dim, 10, PublicClass::kTanKuangTag);
    screen->removeFromParent();
    // Leaving the scene drops one reference and this drops the fixture's own, so the taps below
    // come after the handlers' target has been let go.
    screen.reset();
    const Vec2 origin = panelOf(dim.get())->toWorldSpace(Vec2(0, 0));
    h.tap(origin.x + 150, origin.y + 45);
    h.tap(origin.x + 450, origin.y + 45);
    EXPECT_EQ(dim->parent(), scene.get());
}

namespace {

// A screen with a bottom bar at z 100, as the home screen has: a dialog goes
// above it, and closing by reference removes exactly the dialog shown.
TEST_F(Dialogs, ADialogGoesAboveABottomBarAndClosesByReference) {
    int bar = 0;
    auto barMenu = Menu::create();
    auto barItem = MenuItem::create([&bar](MenuItem*) { ++bar; });
    barItem->setContentSize(Size(750, 100));
    barItem->setPosition(375, 50);
    barMenu->addItem(barItem);
    screen->addChild(barMenu, 100);
    // Holding the returned node keeps it alive after closing, so its parent can still be checked.
    NodePtr shown = PublicClass::ShowTanKuang(
        screen.get(), PublicClass::CreTanKuang("提示", "您还没有登录，现在去登录？", &DialogScreen::DoNothing,
                                               &DialogScreen::ClickOk, screen.get(), screen.get(), ""));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->tag(), PublicClass::kTanKuangTag);
    // The usual z-order of 10 would leave the dialog under the bar at 100, so showing it has to
    // raise it past its siblings.
    EXPECT_GT(shown->zOrder(), 100);
    h.tap(375, 50);
    EXPECT_EQ(bar, 0) << "the bar beneath a modal dialog takes no tap";

    auto other = Node::create();
    // Gives the screen two children with the dialog tag. A close that searched by tag might remove
    // this one; a close by reference must remove the dialog and keep this.
    screen->addChild(other, 5, PublicClass::kTanKuangTag);  // someone else's 567
    PublicClass::CloseTanKuang(screen.get(), shown);
    EXPECT_EQ(shown->parent(), nullptr);
    EXPECT_EQ(other->parent(), screen.get());
    PublicClass::CloseTanKuang(screen.get(), nullptr);  // nothing to close
    // The same tap that was swallowed before now counts, so no part of the closed dialog still
    // takes touches.
    h.tap(375, 50);
    EXPECT_EQ(bar, 1);
}

}  // namespace
