// Menus and their items: hit testing, tracking, refusal, activation that
// survives handlers removing the menu or the screen, and the item kinds.
#include <gtest/gtest.h>

#include "engine/platform/Files.h"
#include "engine/platform/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Stage.h"
#include "engine/stage/TouchDispatcher.h"
#include "engine/testing/Harness.h"

using namespace eng;

namespace {

// Exposes the touch steps, so the menu's own rules can be asked directly.
struct ProbeMenu : Menu {
    static std::shared_ptr<ProbeMenu> create() { return makeInit<ProbeMenu>(); }
    using Menu::onTouchBegan;
    using Menu::onTouchEnded;
};

// An app-style menu that keeps the item a touch began on however far it
// moves, reusing the base steps.
struct StickyMenu : Menu {
    static std::shared_ptr<StickyMenu> create() { return makeInit<StickyMenu>(); }
    int moves = 0;
    bool onTouchBegan(const Touch& t) override { return t.location.y < 1000 && Menu::onTouchBegan(t); }
    void onTouchMoved(const Touch&) override { ++moves; }
};

struct Menus : ::testing::Test {
    testkit::Harness h;
    std::shared_ptr<Scene> scene = Scene::create();
    std::vector<std::string> fired;
    void SetUp() override { Stage::instance().runScene(scene); }

    // A 100 x 50 block item whose lower-left corner is at (x, y) of its menu.
    MenuItemPtr block(const std::string& name, float x, float y) {
        auto item = LabelItem::create(ColorLayer::create(Color4(255, 255, 255, 255), 100, 50),
                                      [this, name](MenuItem*) { fired.push_back(name); });
        item->setAnchor(0, 0);
        item->setPosition(x, y);
        return item;
    }
};

}  // namespace

TEST_F(Menus, TouchActivatesTheItemItEndsOn) {
    auto menu = Menu::create();
    menu->setPosition(200, 300);  // the origin, whatever the anchor
    menu->setAnchor(1, 1);
    menu->addItem(block("a", 0, 0), 0, 7);
    menu->addItem(block("b", 0, 100));
    scene->addChild(menu);

    h.tap(250, 325);
    h.tap(250, 425);
    h.tap(250, 375);  // between the items
    h.tap(300, 350);  // on a's corner: edges count as inside
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_EQ(menu->childByTag(7)->position(), Vec2(0, 0));

    // Moving re-tests: pressed on a, released on b fires b; released off
    // every item fires nothing.
    fired.clear();
    h.press(250, 325);
    h.moveTo(250, 425);
    h.release();
    h.press(250, 325);
    h.moveTo(600, 600);
    h.release();
    EXPECT_EQ(fired, (std::vector<std::string>{"b"}));
}

TEST_F(Menus, RefusesWhenDisabledHiddenOrAnAncestorIsHidden) {
    auto parent = Node::create();
    auto menu = ProbeMenu::create();
    auto item = block("a", 0, 0);
    menu->addItem(item);
    parent->addChild(menu);
    scene->addChild(parent);
    Touch t;
    t.location = t.start = Vec2(50, 25);

    struct Case {
        const char* what;
        std::function<void()> set, undo;
    };
    const std::vector<Case> cases = {
        {"menu disabled", [&] { menu->setEnabled(false); }, [&] { menu->setEnabled(true); }},
        {"menu hidden", [&] { menu->setVisible(false); }, [&] { menu->setVisible(true); }},
        {"ancestor hidden", [&] { parent->setVisible(false); }, [&] { parent->setVisible(true); }},
        {"item disabled", [&] { item->setEnabled(false); }, [&] { item->setEnabled(true); }},
        {"item hidden", [&] { item->setVisible(false); }, [&] { item->setVisible(true); }},
    };
    for (const auto& c : cases) {
        c.set();
        EXPECT_FALSE(menu->onTouchBegan(t)) << c.what;
        h.tap(50, 25);
        EXPECT_TRUE(fired.empty()) << c.what;
        c.undo();
    }
    // While tracking a touch the menu takes no other.
    EXPECT_TRUE(menu->onTouchBegan(t));
    EXPECT_EQ(menu->state(), Menu::State::Tracking);
    EXPECT_TRUE(item->isSelected());
    EXPECT_FALSE(menu->onTouchBegan(t));
    menu->onTouchEnded(t);
    EXPECT_EQ(menu->state(), Menu::State::Waiting);
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(fired, (std::vector<std::string>{"a"}));
}

TEST_F(Menus, CancelledTouchUnselectsWithoutActivationAndDoesNotSwallow) {
    auto under = TouchListener::create();
    int underBegan = 0;
    under->began = [&](const Touch&) { ++underBegan; return true; };
    auto below = Node::create();
    below->addTouchListener(under);
    scene->addChild(below, 0);
    auto menu = Menu::create();
    auto item = block("a", 0, 0);
    menu->addItem(item);
    scene->addChild(menu, 1);

    h.press(50, 25);
    EXPECT_EQ(underBegan, 1);  // the menu did not swallow the touch
    EXPECT_TRUE(item->isSelected());
    TouchDispatcher::instance().cancelFor([&](Node* n, const TouchListener&) { return n == menu.get(); });
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(menu->state(), Menu::State::Waiting);
    h.release();
    EXPECT_TRUE(fired.empty());
    h.tap(50, 25);
    EXPECT_EQ(fired, (std::vector<std::string>{"a"}));
}

TEST_F(Menus, SubclassMayChangeTheTouchStepsAndReuseTheBase) {
    auto menu = StickyMenu::create();
    menu->addItem(block("a", 0, 0));
    scene->addChild(menu);
    h.press(50, 25);
    h.moveTo(500, 900);
    h.release();
    EXPECT_EQ(menu->moves, 1);
    EXPECT_EQ(fired, (std::vector<std::string>{"a"}));
}

TEST_F(Menus, ActivationSurvivesTheHandlerRemovingItsMenuDialogOrScreen) {
    struct Case {
        const char* what;
        std::function<void(Node* screen, Node* dialog, Node* menu, MenuItem* item)> act;
    };
    const std::vector<Case> cases = {
        {"item", [](Node*, Node*, Node*, MenuItem* item) { item->removeFromParent(); }},
        {"menu", [](Node*, Node*, Node* menu, MenuItem*) { menu->removeFromParent(); }},
        {"dialog", [](Node*, Node* dialog, Node*, MenuItem*) { dialog->removeFromParent(); }},
        {"screen", [](Node* screen, Node*, Node*, MenuItem*) { screen->removeFromParent(); }},
        {"scene",
         [](Node* screen, Node*, Node*, MenuItem*) {
             Stage::instance().replaceScene(Scene::create());
             screen->removeFromParent();
         }},
    };
    for (const auto& c : cases) {
        auto sc = Scene::create();
        Stage::instance().replaceScene(sc);
        h.frame();
        std::weak_ptr<Node> weakScreen, weakMenu, weakItem;
        int seenTag = 0;
        {
            auto screen = Layer::create();
            auto dialog = ColorLayer::create(Color4(0, 0, 0, 50));
            auto menu = Menu::create();
            auto item = block("x", 0, 0);
            item->setTag(42);
            Node *s = screen.get(), *d = dialog.get(), *m = menu.get();
            item->setHandler([&, s, d, m, act = c.act](MenuItem* sender) {
                act(s, d, m, sender);
                // Like a screen's member handler, it still uses its screen,
                // dialog and sender after removing them.
                s->setName("after removal");
                d->setOpacity(0);
                seenTag = sender->tag();
            });
            menu->addItem(item);
            dialog->addChild(menu);
            screen->addChild(dialog, 10, 567);
            sc->addChild(screen);
            weakScreen = screen;
            weakMenu = menu;
            weakItem = item;
        }
        h.tap(50, 25);
        h.frame();
        EXPECT_EQ(seenTag, 42) << c.what;
        if (std::string(c.what) != "item") {
            EXPECT_TRUE(weakMenu.expired() || !weakMenu.lock()->scene()) << c.what;
        }
        if (std::string(c.what) == "screen" || std::string(c.what) == "scene") {
            EXPECT_TRUE(weakScreen.expired()) << c.what;
            EXPECT_TRUE(weakItem.expired()) << c.what;
        }
    }
    EXPECT_EQ(Stage::instance().sceneCount(), 1u);
}

TEST_F(Menus, ItemKindsTakeTheirFacesSize) {
    files::setResourceDir(h.writableDir());
    std::vector<uint8_t> px(30 * 20 * 4, 200);
    ASSERT_TRUE(Image::savePng(h.writableDir() + "menu_btn.png", 30, 20, px.data()));

    // One file for both faces: two pictures, the selected one shown while pressed.
    auto image = ImageItem::create("menu_btn.png", "menu_btn.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->contentSize(), Size(30, 20));
    ASSERT_NE(image->selectedFace(), nullptr);
    EXPECT_NE(image->normalFace(), image->selectedFace());
    image->select();
    EXPECT_FALSE(image->normalFace()->visible());
    EXPECT_TRUE(image->selectedFace()->visible());
    image->unselect();
    EXPECT_TRUE(image->normalFace()->visible());

    // A missing picture still gives an item, without a picture.
    auto missing = ImageItem::create("res/none/absent.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->contentSize(), Size(0, 0));

    // The same node as both faces is added once and stays shown.
    auto sprite = Sprite::create("menu_btn.png");
    sprite->setScaleX(2);
    auto spriteItem = SpriteItem::create(sprite, sprite);
    EXPECT_EQ(spriteItem->children().size(), 1u);
    EXPECT_EQ(spriteItem->contentSize(), Size(60, 20));
    spriteItem->select();
    EXPECT_TRUE(sprite->visible());

    // A label face: the item is as large as the text, the label keeps its tag.
    auto label = Label::create("点击加载更多...", "", 36);
    label->setTag(11);
    auto labelItem = LabelItem::create(label);
    EXPECT_EQ(labelItem->contentSize(), label->contentSize());
    EXPECT_GT(labelItem->contentSize().width, 0);
    EXPECT_EQ(labelItem->childByTag(11), label);
    const float before = labelItem->contentSize().width;
    labelItem->setText("没有更多内容了......");
    EXPECT_GT(labelItem->contentSize().width, before);
}
