// The widget builders: fixed child tags, label placement, the pictures of the
// dialog buttons, the edit box's and scroll view's settings, the tap handler
// bound to a target that may go away, and builders surviving lost pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/PublicClass.h"
#include "engine/platform/Files.h"
#include "engine/stage/Stage.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"

using namespace eng;

namespace {

// Builds nodes through the static builders of PublicClass and reads the outcome back off the
// returned trees: tags, positions, sizes, colours and texts. Each test starts from a new harness,
// a running scene and this layer as its child, which serves as the tap target and stores the tag
// of each sender it is called with. Two tests also send touches, for which the built nodes first
// have to hang under the running scene. The last test swaps the resource directory, a setting that
// outlives the fixture, and so has to put it back.
struct Screen : Layer {
    std::vector<int> taps;
    void Tapped(Node* sender) { taps.push_back(sender->tag()); }
};

struct Widgets : ::testing::Test {
    testkit::Harness h;
    std::shared_ptr<Scene> scene = Scene::create();
    std::shared_ptr<Screen> screen = makeInit<Screen>();
    void SetUp() override {
        Stage::instance().runScene(scene);
        // The scene becomes a second owner of the screen, so the screen dies only after it leaves
        // the scene and the fixture's pointer is reset.
        scene->addChild(screen);
    }
};

// Looks at direct children only and collects every match, so a test can tell one label from two.
// The pointers are borrowed and hold only while the parent keeps those children.
std::vector<Node*> childrenTagged(Node* n, int tag) {
    std::vector<Node*> out;
    for (const auto& c : n->children())
        if (c->tag() == tag) out.push_back(c.get());
    return out;
}

// Gives an empty string when the face is missing or is no Sprite, so a wrong face shows up as a
// failed comparison and not as a null access.
std::string faceFile(const std::shared_ptr<ImageItem>& item) {
    auto s = std::dynamic_pointer_cast<Sprite>(item->normalFace());
    return s ? s->file() : std::string();
}

}  // namespace

TEST_F(Widgets, PictureItemHasOneCentredLabelOnlyForAText) {
    auto bare = PublicClass::CreMenuItemByImage("res/newnew/gouwuche.png", 0.5f, 0.5f, 100, 100,
                                                &Screen::Tapped, screen.get(), "");
    EXPECT_TRUE(childrenTagged(bare.get(), PublicClass::kItemLabelTag).empty());

    auto item = PublicClass::CreMenuItemByImageWithFontSize("res/tankuang/tankuang_right.png", 0, 0, 5, 6,
                                                            &Screen::Tapped, screen.get(), 30, "确定");
    const auto labels = childrenTagged(item.get(), PublicClass::kItemLabelTag);
    ASSERT_EQ(labels.size(), 1u);
    auto* label = static_cast<Label*>(labels[0]);
    EXPECT_EQ(label->text(), "确定");
    EXPECT_EQ(label->fontSize(), 30);
    EXPECT_EQ(label->color(), Color3(255, 255, 255));
    EXPECT_EQ(label->zOrder(), 1);
    // The right button picture is 305 x 89: halves cut to whole units.
    EXPECT_EQ(item->contentSize(), Size(305, 89));
    // 305 / 2 is 152.5 and 89 / 2 is 44.5, which become 152 and 44.
    EXPECT_EQ(label->position(), Vec2(152, 44));
    EXPECT_EQ(label->anchor(), Vec2(0.5f, 0.5f));
}

TEST_F(Widgets, DialogButtonPictureByType) {
    // Types 1 and 2 have pictures of their own; 0 and 3, the values on either side, show the
    // centre picture as the fallback.
    const struct {
        int type;
        const char* file;
    } cases[] = {
        {1, "res/tankuang/tankuang_left.png"},
        {2, "res/tankuang/tankuang_right.png"},
        {0, "res/tankuang/tankuang_center.png"},
        {3, "res/tankuang/tankuang_center.png"},
    };
    for (const auto& c : cases) {
        auto item = PublicClass::CreMenuItemImage("取消", 34, 1, 1, 1, 0, &Screen::Tapped, screen.get(), c.type);
        EXPECT_EQ(faceFile(item), c.file) << "type " << c.type;
        // The faces, then one label.
        auto* label = dynamic_cast<Label*>(item->children().back().get());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), "取消");
        EXPECT_EQ(label->color(), Color3(44, 44, 44));
        // Without a tag childByTag has nothing to go by, which is why the label is fetched as the
        // last child.
        EXPECT_EQ(label->tag(), Node::kNoTag);
        EXPECT_EQ(label->zOrder(), 0);
    }
}

TEST_F(Widgets, TextItemsAndBlocksCarryTheirFixedTags) {
    auto plain = PublicClass::CreMenuItemLabel("商家", 28, 0, 0, 22, 90, &Screen::Tapped, screen.get());
    auto coloured =
        PublicClass::CreMenuItemLabel("商家", 28, 0, 0, 22, 90, &Screen::Tapped, screen.get(), Color3(134, 134, 134));
    for (const auto& item : {plain, coloured}) {
        auto label = item->childByTagAs<Label>(PublicClass::kItemLabelTag);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), "商家");
        EXPECT_EQ(item->position(), Vec2(22, 90));
        EXPECT_EQ(item->contentSize(), label->contentSize());
    }
    // The loop would pass with any value of kItemLabelTag; the bare 11 pins the number itself.
    EXPECT_EQ(plain->childByTagAs<Label>(11)->color(), Color3(0, 0, 0));
    EXPECT_EQ(coloured->childByTagAs<Label>(11)->color(), Color3(134, 134, 134));

    auto block = PublicClass::CreMenuItemLabel(Color4(255, 255, 255, 255), 590, 89, "我知道了", 34, Color3(0, 0, 0),
                                               0.5f, 0.5f, 0, -44, &Screen::Tapped, screen.get(), 3);
    EXPECT_EQ(block->tag(), 3);
    EXPECT_EQ(block->contentSize(), Size(590, 89));
    auto label = block->childByTagAs<Label>(PublicClass::kBlockLabelTag);
    ASSERT_NE(label, nullptr);
    // Half of 590 x 89 with the fraction kept, unlike the picture item, whose 44.5 is cut to 44.
    EXPECT_EQ(label->position(), Vec2(295, 44.5f));
    EXPECT_EQ(label->zOrder(), 1);
}

TEST_F(Widgets, ListRowsPlaceTheirLabelAtTheWholeHalfHeight) {
    auto row = PublicClass::CreMenuItemLayer(Color4(9, 9, 9, 9), 750, 89, 0, 300, "点击加载更多...", &Screen::Tapped,
                                             screen.get());
    auto clear = PublicClass::CreMenuItemLayerTouming(Color4(0, 0, 0, 0), 750, 89, 0, 300, "", nullptr, screen.get());
    for (const auto& item : {row, clear}) {
        EXPECT_EQ(item->anchor(), Vec2(0, 0));
        EXPECT_EQ(item->position(), Vec2(0, 300));
        auto label = item->childByTagAs<Label>(PublicClass::kRowLabelTag);
        ASSERT_NE(label, nullptr);
        // The left margin is 30 and y is 89 / 2 cut to 44; the anchor (0, 0.5) makes the text
        // start at that x and centre on that y.
        EXPECT_EQ(label->position(), Vec2(30, 44));
        EXPECT_EQ(label->anchor(), Vec2(0, 0.5f));
        EXPECT_EQ(label->fontSize(), 36);
        EXPECT_EQ(label->color(), Color3(80, 80, 80));
    }
    // The row ignores its colour argument; the transparent one keeps it.
    EXPECT_EQ(std::dynamic_pointer_cast<ColorLayer>(row->face())->color(), Color4(255, 255, 255, 255));
    EXPECT_EQ(std::dynamic_pointer_cast<ColorLayer>(clear->face())->color(), Color4(0, 0, 0, 0));
    EXPECT_FALSE(clear->handler());
}

TEST_F(Widgets, TapReachesTheTargetWhileItLivesAndNothingAfter) {
    auto menu = Menu::create();
    // Covers (0, 0) to (200, 100), so both taps at (50, 50) land on it.
    auto item = PublicClass::CreMenuItemLayer(Color4(), 200, 100, 0, 0, "", &Screen::Tapped, screen.get());
    // A tag of its own lets the recorded number prove that the sender handed to Tapped is the
    // item.
    item->setTag(42);
    menu->addItem(item);
    menu->setPosition(0, 0);
    // The menu hangs on the scene and not on the screen, so it stays tappable once the screen is
    // removed.
    scene->addChild(menu, 1);
    h.tap(50, 50);
    EXPECT_EQ(screen->taps, std::vector<int>{42});

    std::weak_ptr<Screen> gone = screen;
    screen->removeFromParent();
    screen.reset();
    // Expiry also proves that the item, which is still alive, holds no owning reference to its
    // target.
    ASSERT_TRUE(gone.expired());
    h.tap(50, 50);  // bound to a screen that is gone: nothing, no crash
}

TEST_F(Widgets, EditBoxTakesEverySetting) {
    // An empty placeholder is shown as 29 spaces, while a given one stays as it is, trailing
    // spaces included.
    struct Case {
        std::string placeholder, shown;
    } cases[] = {{"", std::string(29, ' ')}, {"请输入手机号  ", "请输入手机号  "}};
    for (const auto& c : cases) {
        auto box = PublicClass::CreEditbox(400, 60, NineSlice::createEmpty(), 50, 600, Color3(52, 52, 52),
                                           Color3(134, 134, 134), 11, 30, 28, "138", c.placeholder,
                                           InputFlag::Password, ReturnType::Done, nullptr, InputMode::Numeric);
        EXPECT_EQ(box->placeholder(), c.shown);
        EXPECT_EQ(box->anchor(), Vec2(0, 0.5f));
        EXPECT_EQ(box->position(), Vec2(50, 600));
        EXPECT_EQ(box->contentSize(), Size(400, 60));
        EXPECT_EQ(box->text(), "138");
        EXPECT_EQ(box->maxLength(), 11);
        EXPECT_EQ(box->fontSize(), 30);
        EXPECT_EQ(box->placeholderFontSize(), 28);
        EXPECT_EQ(box->fontColor(), Color3(52, 52, 52));
        EXPECT_EQ(box->placeholderFontColor(), Color3(134, 134, 134));
        EXPECT_EQ(box->inputFlag(), InputFlag::Password);
        EXPECT_EQ(box->returnType(), ReturnType::Done);
        EXPECT_EQ(box->inputMode(), InputMode::Numeric);
        // The password flag masks only what is displayed: the three characters of 138 give three
        // stars, while text() above still returns them.
        EXPECT_EQ(box->displayedText(), "***");
    }
}

TEST_F(Widgets, ScrollViewOpensAtTheTopOfItsContent) {
    // Declared outside the loop so that it outlives each view, which is handed its bare address.
    struct Delegate : ScrollViewDelegate {
    } delegate;
    // The expected offset is view height minus content height: 1000 - 3000 = -2000 and 1000 - 400
    // = 600. A positive offset lifts content shorter than the view up to its top edge.
    const struct {
        int contentHeight;
        float offsetY;
    } cases[] = {{3000, -2000}, {400, 600}, {1000, 0}};
    for (const auto& c : cases) {
        auto container = Layer::create();
        container->setContentSize(750, static_cast<float>(c.contentHeight));
        auto view = PublicClass::CreScrollView(750, 1000, 750, c.contentHeight, container, ScrollDirection::Vertical,
                                               0, 0, 0, 218, &delegate);
        EXPECT_EQ(view->container(), container);
        EXPECT_EQ(view->viewSize(), Size(750, 1000));
        EXPECT_EQ(view->containerSize(), Size(750, static_cast<float>(c.contentHeight)));
        EXPECT_EQ(view->contentOffset(), Vec2(0, c.offsetY));
        EXPECT_EQ(view->position(), Vec2(0, 218));
        EXPECT_EQ(view->direction(), ScrollDirection::Vertical);
        EXPECT_TRUE(view->isTouchEnabled());
        EXPECT_EQ(view->delegate(), &delegate);
    }
}

TEST_F(Widgets, SpritesLayersAndDecodedPictures) {
    // A missing file gives a null pointer and not an empty sprite, so callers have to test the
    // result.
    EXPECT_EQ(PublicClass::CreSprite("res/newnew/nosuch.png", 0, 0, 0, 0), nullptr);
    auto s = PublicClass::CreSprite("res/newnew/quan.png", 0, 1, 7, 8);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->anchor(), Vec2(0, 1));
    EXPECT_EQ(s->position(), Vec2(7, 8));

    auto layer = PublicClass::CreLayerColor(Color4(1, 2, 3, 4), 30, 40, 5, 6);
    EXPECT_EQ(layer->color(), Color4(1, 2, 3, 4));
    EXPECT_EQ(layer->contentSize(), Size(30, 40));
    EXPECT_EQ(layer->boundingBox().origin, Vec2(5, 6));

    auto label = PublicClass::CreLabelTTF("", 30, Color3(1, 2, 3), 0, 0, 1, 2);
    EXPECT_EQ(label->text(), "");
    EXPECT_EQ(label->fontName(), "");

    // Bytes that are no picture give nothing; a sprite item of nothing is empty.
    EXPECT_EQ(PublicClass::CreSpriteWithData("<html>404</html>"), nullptr);
    EXPECT_EQ(PublicClass::CreSpriteWithData("", 10, 10), nullptr);
    auto empty = PublicClass::CreMenuItemBySprite(nullptr, 0, 0, 0, 0, &Screen::Tapped, screen.get());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->contentSize(), Size());
}

// With a package that lacks every picture, every builder still gives its
// tree, with empty nodes where the pictures would be, and logs the loss.
TEST_F(Widgets, LostPackagePicturesLeaveEmptyPlacesInsteadOfBreakingTheScreen) {
    const std::string realRes = files::resourceDir();
    files::setResourceDir(files::makeTempDir("fennory-nores-"));
    // Pictures loaded earlier could otherwise still come from the cache, and the empty directory
    // would go unnoticed.
    textures::clearCache();
    const Rect clip(0, 0, 750, 1334);
    // The checks at the end pick entries by index, 1 for the sort bar and 2 for CreGouwuche, so
    // the order of this list matters.
    std::vector<NodePtr> built = {
        PublicClass::CreLabelMenu({"a", "b", "c", "d", "e"}, 750, 151, 0, 0, 1, &Screen::Tapped, screen.get(), clip),
        PublicClass::CreSortLabelMenu({"a", "b", "c", "d"}, 750, 84, 0, 0, 3, &Screen::Tapped, screen.get(), 0,
                                      clip),
        PublicClass::CreGouwuche(&Screen::Tapped, screen.get(), 2),
        PublicClass::CreateJiaoBiao(5, 0.5f, 0.5f, 10, 10),
        PublicClass::CreTanKuang("提示", "确定吗", &Screen::Tapped, &Screen::Tapped, screen.get(), screen.get(), ""),
        PublicClass::CreTanKuang1("提示", "好", &Screen::Tapped, screen.get(), "我知道了"),
        PublicClass::CreateOneShangjia("s1|店|4|1|2|3|4|5|折|减|菜^1^x|", 1000, 375, 600, &Screen::Tapped,
                                       screen.get(), nullptr),
        PublicClass::CreateOneCaiPin2("菜|店|1|2|s1||d1|1|3", 0, 0, 0, 750, 1334, 200, 300, &Screen::Tapped,
                                      screen.get(), nullptr, &Screen::Tapped, &Screen::Tapped),
    };
    // Restored before the first ASSERT, since a failing one returns from the test and would leave
    // later tests without pictures.
    files::setResourceDir(realRes);
    textures::clearCache();
    for (const auto& node : built) {
        ASSERT_NE(node, nullptr);
        screen->addChild(node);
    }
    EXPECT_TRUE(h.logged("missing package picture"));
    // The screen still draws and takes touches.
    h.tap(100, 30);
    h.frame();
    // The bars keep their highlight and arrow places for the screens to switch.
    auto sortMenu = built[1]->children().front();
    ASSERT_NE(sortMenu->childByTag(13), nullptr);
    EXPECT_NE(sortMenu->childByTag(13)->childByTag(PublicClass::kArrowDownSelectedTag), nullptr);
    EXPECT_NE(built[2]->childByTag(PublicClass::kBadgeTag), nullptr);
}
