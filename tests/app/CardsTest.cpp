// Dish and merchant cards built from reply records: what each field shows
// and where, stock and price rules, stars, the discount rows and the
// extension strip, taps clipped to the list, and the picture rule (cached
// picture shown without a request, missing picture fetched under the
// card's tag, empty path neither).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "orders/OrdersKit.h"
#include "shell/CustomMenu.h"
#include "shell/HttpConnect.h"
#include "PictureBytes.h"
#include "ServiceUrl.h"
#include "shell/PublicClass.h"
#include "engine/platform/Config.h"
#include "engine/platform/Files.h"
#include "engine/platform/Image.h"
#include "engine/render/Texture.h"
#include "engine/stage/OffscreenView.h"
#include "engine/stage/Stage.h"
#include "engine/testing/Harness.h"
#include "tests/support/ServiceStub.h"

using namespace eng;

namespace {

// Stands in for the screen that owns the cards. Its callbacks store what the tapped node or the
// finished request carries, in the order of the calls, so a test can compare whole lists.
struct ListScreen : Layer {
    std::vector<std::string> dishes, carts, merchants;
    std::vector<std::string> pictureTags;
    void ClickCaipin(Node* sender) { dishes.push_back(textOf(sender->userObject())); }
    void ClickCart(Node* sender) { carts.push_back(textOf(sender->userObject())); }
    void ClickShangjia(Node* sender) { merchants.push_back(textOf(sender->userObject())); }
    void onHttpRequestCompleted(HttpClient*, const HttpResponsePtr& r) {
        // A null response is stored as "?", so it fails the tag comparison instead of crashing the
        // test.
        pictureTags.push_back(r ? r->request()->tag() : "?");
    }
};

// The fixture holds the screen for the whole test, because the card builders get it as a raw
// pointer and call back into it. The harness comes first, so it exists before the scene and is
// destroyed after the screen.
struct Cards : ::testing::Test {
    testkit::Harness h;
    std::shared_ptr<Scene> scene = Scene::create();
    std::shared_ptr<ListScreen> screen = makeInit<ListScreen>();
    void SetUp() override {
        Stage::instance().runScene(scene);
        scene->addChild(screen);
    }

    // Dish record fields: name, merchant, distance, price, merchant id,
    // picture, dish id, stock, regular price.
    static std::string dish(const std::string& stock = "5", const std::string& price = "12",
                            const std::string& regular = "12", const std::string& picture = "") {
        return "鱼香肉丝|小厨|350|" + price + "|s7|" + picture + "|d3|" + stock + "|" + regular;
    }

    // The clip is handed over as four whole numbers and is in screen coordinates. 187, 600 is the
    // card's centre, as its anchor is (0.5, 0.5).
    SpritePtr large(const std::string& record, int tag = 4, const Rect& clip = Rect(0, 0, 750, 1334)) {
        return PublicClass::CreateOneCaiPin2(record, tag, static_cast<int>(clip.origin.x),
                                             static_cast<int>(clip.origin.y), static_cast<int>(clip.size.width),
                                             static_cast<int>(clip.size.height), 187, 600,
                                             &ListScreen::ClickCaipin, screen.get(),
                                             &ListScreen::onHttpRequestCompleted, &ListScreen::ClickCart,
                                             &ListScreen::ClickShangjia);
    }
    // Takes no merchant callback, since the small card has no merchant line; its clip is the full
    // window.
    SpritePtr small(const std::string& record, int tag = 4) {
        return PublicClass::CreateOneCaiPin3(record, tag, 0, 0, 750, 1334, 187, 600, &ListScreen::ClickCaipin,
                                             screen.get(), &ListScreen::onHttpRequestCompleted,
                                             &ListScreen::ClickCart);
    }
    // The card as a whole is the tappable item here and carries the merchant id itself, unlike the
    // dish cards with their separate menus.
    std::shared_ptr<ImageItem> merchant(const std::string& record, int tag = 1000) {
        return PublicClass::CreateOneShangjia(record, tag, 375, 700, &ListScreen::ClickShangjia, screen.get(),
                                              &ListScreen::onHttpRequestCompleted);
    }
};

// Looks at direct children only. The strip test depends on this to tell a label on the card from
// one inside the strip.
Label* labelNamed(Node* n, const std::string& text) {
    for (const auto& c : n->children())
        if (auto* l = dynamic_cast<Label*>(c.get()); l && l->text() == text) return l;
    return nullptr;
}

// The items of the card's clipped menus, each alone in its menu.
std::vector<MenuItem*> tappables(Node* card) {
    // Keeps the order of the card's children, so tests can index the parts: the picture if there
    // is one, then the merchant line on a large card, then the cart icon.
    std::vector<MenuItem*> out;
    for (const auto& c : card->children())
        if (auto* m = dynamic_cast<CustomMenu*>(c.get())) {
            EXPECT_EQ(m->children().size(), 1u);
            // With the menu at the card's origin, an item's position can be compared directly in
            // the card's coordinates.
            EXPECT_EQ(m->position(), Vec2(0, 0));
            for (const auto& i : m->children()) out.push_back(dynamic_cast<MenuItem*>(i.get()));
        }
    return out;
}

// Gives an empty string for a node that is no sprite, so callers can compare without checking the
// type.
std::string fileOf(const Node* n) {
    auto* s = dynamic_cast<const Sprite*>(n);
    return s ? s->file() : std::string();
}

// Recognised by the file of its normal face, as the tappable item is not the picture itself. Null
// means the card has no cart icon, as when the dish is sold out.
MenuItem* cartIcon(Node* card) {
    for (MenuItem* item : tappables(card))
        if (auto* s = dynamic_cast<SpriteItem*>(item); s && fileOf(s->normalFace().get()) == "res/newnew/gouwuche2.png")
            return item;
    return nullptr;
}

// One entry for each matching direct child, so the size of the result is the number of such
// sprites.
std::vector<std::string> spritesFiled(Node* n, const std::string& file) {
    std::vector<std::string> out;
    for (const auto& c : n->children())
        if (fileOf(c.get()) == file) out.push_back(file);
    return out;
}

// A real PNG of w x h in the writable directory under `name`.
void cachePicture(const std::string& name, int w, int hgt) {
    // Four bytes a pixel, with the width widened to size_t before the multiplication. The size in
    // pixels matters to the tests, which find a picture again by its width and height.
    std::vector<uint8_t> px(static_cast<size_t>(w) * hgt * 4, 200);
    // The name has no directory, because the cards look up a picture by the last part of its path:
    // "a.png" here serves "upload/dish/a.png" as well.
    ASSERT_TRUE(Image::savePng(files::writableDir() + name, w, hgt, px.data()));
}

}  // namespace

TEST_F(Cards, StockBelowOneIsSoldOut) {
    // An empty stock reads as zero and a negative one is below one as well, so both count as sold
    // out.
    const struct {
        const char* stock;
        bool soldOut;
    } cases[] = {{"0", true}, {"", true}, {"-3", true}, {"1", false}, {"12", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stock);
        for (bool isLarge : {true, false}) {
            auto card = isLarge ? large(dish(c.stock)) : small(dish(c.stock));
            const float w = card->contentSize().width;
            Label* soldOut = labelNamed(card.get(), "已售罄");
            MenuItem* cart = cartIcon(card.get());
            // The label and the cart icon exclude each other, so a sold-out dish offers nothing to
            // tap for the cart.
            EXPECT_EQ(soldOut != nullptr, c.soldOut);
            EXPECT_EQ(cart != nullptr, !c.soldOut);
            if (soldOut) {
                // Anchored at its right edge, so the text ends 20 before the card's edge whatever
                // its width.
                EXPECT_EQ(soldOut->position(), Vec2(w - 20, 22));
                EXPECT_EQ(soldOut->anchor(), Vec2(1, 0));
                EXPECT_EQ(soldOut->fontSize(), 30);
            }
            if (cart) {
                EXPECT_EQ(cart->anchor(), Vec2(1, 0));
                EXPECT_EQ(cart->position(), isLarge ? Vec2(w - 10, 0) : Vec2(w - 22, 10));
                // The icon carries the dish id, which is what the cart callback reads from its
                // sender.
                EXPECT_EQ(textOf(cart->userObject()), "d3");
            }
        }
    }
}

TEST_F(Cards, RegularPriceStruckOnlyWhenGivenAndDifferent) {
    // Prices are compared as amounts, so "12" and "12.00" are equal and nothing is struck. An
    // empty regular price means none was given, even though 0 would differ from 12, while an empty
    // price is shown as 0.
    const struct {
        const char *price, *regular, *shown, *struck;
    } cases[] = {
        {"12", "12.00", "¥12.00", nullptr}, {"12", "15", "¥12.00", "¥15.00"}, {"12", "", "¥12.00", nullptr},
        {"0", "", "¥0.00", nullptr},        {"", "3.5", "¥0.00", "¥3.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.price) + " / " + c.regular);
        for (bool isLarge : {true, false}) {
            auto card = isLarge ? large(dish("5", c.price, c.regular)) : small(dish("5", c.price, c.regular));
            Label* price = labelNamed(card.get(), c.shown);
            ASSERT_NE(price, nullptr);
            EXPECT_EQ(price->position(), isLarge ? Vec2(22, 22) : Vec2(22, 33));
            std::vector<ColorLayer*> strikes;
            for (const auto& ch : card->children())
                if (auto* l = dynamic_cast<ColorLayer*>(ch.get())) strikes.push_back(l);
            if (!c.struck) {
                EXPECT_TRUE(strikes.empty());
                continue;
            }
            Label* regular = labelNamed(card.get(), c.struck);
            ASSERT_NE(regular, nullptr);
            // The price starts at x 22 and a gap of 10 follows its width, which is cut to a whole
            // number first: a label 87.6 wide puts the regular price at 87 + 32 = 119.
            const float left = static_cast<float>(static_cast<int>(price->contentSize().width) + 32);
            EXPECT_EQ(regular->position(), Vec2(left, isLarge ? 22 : 33));
            EXPECT_EQ(regular->fontSize(), 24);
            EXPECT_EQ(regular->color(), Color3(134, 134, 134));
            ASSERT_EQ(strikes.size(), 1u);
            // The line starts where the regular price starts and lies at y 33 on both kinds of
            // card, though the text itself is at 22 on the large and 33 on the small one.
            EXPECT_EQ(strikes[0]->boundingBox().origin, Vec2(left, 33));
            EXPECT_EQ(strikes[0]->contentSize(),
                      Size(static_cast<float>(static_cast<int>(regular->contentSize().width)), 2));
            // Drawn after siblings of a lower order, so the line shows over the text.
            EXPECT_EQ(strikes[0]->zOrder(), 2);
        }
    }
}

TEST_F(Cards, DishCardLayouts) {
    auto card = large(dish(), 9);
    EXPECT_EQ(card->tag(), 9);
    EXPECT_EQ(fileOf(card.get()), "res/shangjia/caipinbg_da.png");
    EXPECT_EQ(card->position(), Vec2(187, 600));
    EXPECT_EQ(card->anchor(), Vec2(0.5f, 0.5f));
    // Texts at the right are placed from the card's width, which comes from its background
    // picture, so it is read rather than written as a number.
    const float w = card->contentSize().width;
    const struct {
        const char* text;
        Vec2 at, anchor;
        int size;
        Color3 colour;
    } texts[] = {
        {"鱼香肉丝", {22, 135}, {0, 0}, 32, {52, 52, 52}},
        {"¥12.00", {22, 22}, {0, 0}, 30, {255, 78, 82}},
        {"距离：350m", {w - 22, 90}, {1, 0}, 24, {134, 134, 134}},
    };
    for (const auto& c : texts) {
        Label* l = labelNamed(card.get(), c.text);
        ASSERT_NE(l, nullptr) << c.text;
        EXPECT_EQ(l->position(), c.at) << c.text;
        EXPECT_EQ(l->anchor(), c.anchor) << c.text;
        EXPECT_EQ(l->fontSize(), c.size) << c.text;
        EXPECT_EQ(l->color(), c.colour) << c.text;
    }
    // The merchant line and the cart icon are the tappable parts (no picture cached).
    auto parts = tappables(card.get());
    ASSERT_EQ(parts.size(), 2u);
    // With its menu at the card's origin, this is the merchant line's place on the card. The line
    // is an item with the name as a child label, so labelNamed() on the card would not find it.
    EXPECT_EQ(parts[0]->position(), Vec2(22, 90));
    EXPECT_EQ(labelText(parts[0]->childByTag(11).get()), "小厨");
    EXPECT_EQ(textOf(parts[0]->userObject()), "s7");

    auto card3 = small(dish());
    EXPECT_EQ(fileOf(card3.get()), "res/shangjia/caipinbg.png");
    Label* name = labelNamed(card3.get(), "鱼香肉丝");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->position(), Vec2(22, 78));
    EXPECT_EQ(name->anchor(), Vec2(0, 0.5f));
    EXPECT_EQ(name->fontSize(), 30);
    Label* price = labelNamed(card3.get(), "¥12.00");
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->color(), Color3(255, 100, 78));
    // The small card leaves out the merchant and the distance, so it needs fewer tappable parts.
    EXPECT_EQ(labelNamed(card3.get(), "小厨"), nullptr);
    EXPECT_EQ(labelNamed(card3.get(), "距离：350m"), nullptr);
    EXPECT_EQ(tappables(card3.get()).size(), 1u);  // the cart icon only

    // A record with fewer fields shows empty texts and zeros.
    auto bare = large("只有名字");
    // The record holds a name and nothing else. The missing price becomes 0.00, the missing stock
    // makes the dish sold out, and the missing distance leaves its text without a number.
    EXPECT_NE(labelNamed(bare.get(), "¥0.00"), nullptr);
    EXPECT_NE(labelNamed(bare.get(), "距离：m"), nullptr);
    EXPECT_NE(labelNamed(bare.get(), "已售罄"), nullptr);
}

TEST_F(Cards, TapsOnCardPartsRespectTheClip) {
    // The card's lower-left corner is at (2, 352) on the screen; its cart
    // icon and merchant line lie near the bottom, below the clip.
    auto card = large(dish(), 4, Rect(0, 400, 750, 900));
    screen->addChild(card);
    const Vec2 origin = card->toWorldSpace(Vec2(0, 0));
    const float w = card->contentSize().width;
    // At 352 + 20 = 372 this tap is on the icon but under the clip's lower edge of 400. The next
    // one, at 352 + 100 = 452, is inside.
    h.tap(origin.x + w - 30, origin.y + 20);  // cart icon, below the clip
    h.tap(origin.x + 30, origin.y + 100);     // merchant line, inside
    EXPECT_TRUE(screen->carts.empty());
    EXPECT_EQ(screen->merchants, std::vector<std::string>{"s7"});

    auto full = large(dish(), 5);
    // Moved to the right so that it does not lie over the first card, which ends at x 372; this
    // one starts at 375.
    full->setPosition(560, 600);
    screen->addChild(full);
    const Vec2 o2 = full->toWorldSpace(Vec2(0, 0));
    // The same spot on a card with an open clip does reach the icon, so it was the clip that
    // stopped the first tap and not a wrong position.
    h.tap(o2.x + full->contentSize().width - 30, o2.y + 20);
    EXPECT_EQ(screen->carts, std::vector<std::string>{"d3"});
}

TEST_F(Cards, MerchantStarsFollowTheRating) {
    // The fraction is not rounded to the nearest half: 0.2 already gives a half star. A rating of
    // 7 fills the five stars and no more, while its text still says 7.0.
    const struct {
        const char* rating;
        size_t full, half;
        const char* text;
    } cases[] = {
        {"4.5", 4, 1, "4.5分"}, {"", 0, 0, "0.0分"}, {"7", 5, 0, "7.0分"}, {"3", 3, 0, "3.0分"}, {"0.2", 0, 1, "0.2分"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rating);
        // Twelve fields: id, name, rating, sales, distance, minimum order, delivery fee, minutes,
        // discount, full reduction, featured dish and picture. The last four are empty here, so
        // neither extra rows nor a request come in.
        auto card = merchant(std::string("s1|好味道|") + c.rating + "|128|900|20|5|30||||");
        // The empty stars are always five; full and half ones are laid over them.
        EXPECT_EQ(spritesFiled(card.get(), "res/newnew/xingnull.png").size(), 5u);
        EXPECT_EQ(spritesFiled(card.get(), "res/newnew/xingfull.png").size(), c.full);
        EXPECT_EQ(spritesFiled(card.get(), "res/newnew/xinghalf.png").size(), c.half);
        Label* r = labelNamed(card.get(), c.text);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->position(), Vec2(382, 224));
    }
    // Stars step by 26 from x 250; a full star lies on its empty one.
    auto card = merchant("s1|好味道|2|128|900|20|5|30||||");
    std::vector<Vec2> empty, full;
    for (const auto& ch : card->children()) {
        if (fileOf(ch.get()) == "res/newnew/xingnull.png") empty.push_back(ch->position());
        if (fileOf(ch.get()) == "res/newnew/xingfull.png") full.push_back(ch->position());
    }
    // The fifth star is at 250 + 4 * 26 = 354. The two full ones for a rating of 2 repeat the
    // first two places.
    EXPECT_EQ(empty, (std::vector<Vec2>{{250, 224}, {276, 224}, {302, 224}, {328, 224}, {354, 224}}));
    EXPECT_EQ(full, (std::vector<Vec2>{{250, 224}, {276, 224}}));
}

TEST_F(Cards, MerchantCardTextsAndTermsRow) {
    auto card = merchant("s1|好味道|4|128|900|20|5|30|||红烧肉^28^x|", 1003);
    EXPECT_EQ(card->tag(), 1003);
    EXPECT_EQ(textOf(card->userObject()), "s1");
    EXPECT_EQ(card->position(), Vec2(375, 700));
    // The distance is aligned to the right edge, so its place follows from the card's width.
    const float w = card->contentSize().width;
    Label* name = labelNamed(card.get(), "好味道");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->position(), Vec2(250, 252));
    EXPECT_EQ(name->fontSize(), 42);
    Label* distance = labelNamed(card.get(), "900m");
    ASSERT_NE(distance, nullptr);
    EXPECT_EQ(distance->position(), Vec2(w - 33, 260));
    EXPECT_EQ(distance->anchor(), Vec2(1, 0));
    ASSERT_NE(labelNamed(card.get(), "销量128单"), nullptr);
    EXPECT_EQ(labelNamed(card.get(), "销量128单")->position(), Vec2(488, 224));

    // The terms are five labels set one behind the other from x 250, because the amounts have a
    // colour of their own.
    float x = 250;
    for (const char* text : {"起送价", "¥20", " | 配送费", "¥5", " | 30分钟"}) {
        Label* l = labelNamed(card.get(), text);
        ASSERT_NE(l, nullptr) << text;
        EXPECT_EQ(l->position(), Vec2(x, 134)) << text;
        EXPECT_EQ(l->fontSize(), 28);
        // Each width is cut to a whole number before it is added. Summing the exact widths would
        // drift away from the card's positions label by label.
        x += static_cast<float>(static_cast<int>(l->contentSize().width));
    }
    EXPECT_EQ(labelNamed(card.get(), "¥20")->color(), Color3(255, 100, 78));

    // Featured dish: three '^'-parts show the name and the price; two show nothing.
    ASSERT_NE(labelNamed(card.get(), "红烧肉"), nullptr);
    EXPECT_EQ(labelNamed(card.get(), "红烧肉")->position(), Vec2(114, 62));
    ASSERT_NE(labelNamed(card.get(), "¥28.00"), nullptr);
    EXPECT_EQ(labelNamed(card.get(), "¥28.00")->position(), Vec2(515, 62));
    // One '^' fewer makes two parts, and then the name is left out along with the price.
    auto two = merchant("s1|好味道|4|128|900|20|5|30|||红烧肉^28|");
    EXPECT_EQ(labelNamed(two.get(), "红烧肉"), nullptr);
    EXPECT_EQ(labelNamed(two.get(), "¥28.00"), nullptr);
}

TEST_F(Cards, StripBelowTheCardOnlyForBothDiscountAndFullReduction) {
    const struct {
        const char *discount, *reduction;
        bool strip;
    } cases[] = {{"", "", false}, {"8折", "", false}, {"", "满30减5", false}, {"8折", "满30减5", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.discount) + "+" + c.reduction);
        auto card = merchant(std::string("s1|好味道|4|1|900|20|5|30|") + c.discount + "|" + c.reduction + "||");
        Node* strip = card->childByTag(PublicClass::kCardStripTag).get();
        EXPECT_EQ(strip != nullptr, c.strip);
        // With both offers the reduction row moves into the strip; with one it stays on the card,
        // so the search has to start at the right parent.
        Node* reductionHost = strip ? strip : card.get();
        if (*c.discount) {
            Label* d = labelNamed(card.get(), c.discount);
            ASSERT_NE(d, nullptr);
            // Both rows use (70, 6) within their parent, which is why two of them could not share
            // the card and the second needs the strip.
            EXPECT_EQ(d->position(), Vec2(70, 6));
            EXPECT_EQ(spritesFiled(card.get(), "res/newnew/dazhe.png").size(), 1u);
        } else {
            EXPECT_TRUE(spritesFiled(card.get(), "res/newnew/dazhe.png").empty());
        }
        if (*c.reduction) {
            Label* r = labelNamed(reductionHost, c.reduction);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->position(), Vec2(70, 6));
            EXPECT_EQ(spritesFiled(reductionHost, "res/newnew/manjian.png").size(), 1u);
        }
        if (strip) {
            EXPECT_EQ(fileOf(strip), "res/newnew/manjianbg.png");
            EXPECT_EQ(strip->anchor(), Vec2(0, 1));
            // The anchor is the upper left corner, so the strip's top edge overlaps the card by 2
            // and the rest hangs below it.
            EXPECT_EQ(strip->position(), Vec2(0, 2));
            EXPECT_EQ(strip->zOrder(), 1);
            EXPECT_LT(strip->boundingBox().minY(), 0);  // hangs below the card
            // The reduction must have moved to the strip, not been copied: the card has no such
            // label among its direct children.
            EXPECT_EQ(labelNamed(card.get(), c.reduction), nullptr);
        }
    }
}

TEST_F(Cards, CachedPictureIsShownWithoutARequest) {
    // One file serves the three cards below, whose paths differ in their directories but end in
    // the same name.
    cachePicture("a.png", 40, 30);
    auto card = large(dish("5", "12", "12", "upload/dish/a.png"));
    auto parts = tappables(card.get());
    ASSERT_EQ(parts.size(), 3u);  // picture, merchant line, cart icon
    MenuItem* picture = parts[0];
    EXPECT_EQ(picture->anchor(), Vec2(0, 0));
    EXPECT_EQ(picture->position(), Vec2(10, 182));
    // The picture is stretched to the card's fixed area of 350 x 305 whatever its own size, here
    // 40 x 30.
    EXPECT_EQ(picture->contentSize(), Size(350, 305));
    EXPECT_EQ(textOf(picture->userObject()), "d3");
    // Builders send their request while the card is being built, so an empty queue right
    // afterwards shows that none was made.
    EXPECT_EQ(HttpClient::instance().pending(), 0u);

    auto card3 = small(dish("5", "12", "12", "a.png"));
    ASSERT_EQ(tappables(card3.get()).size(), 2u);
    EXPECT_EQ(tappables(card3.get())[0]->position(), Vec2(10, 109));
    EXPECT_EQ(tappables(card3.get())[0]->contentSize(), Size(348, 313));

    auto shop = merchant("s1|好味道|4|1|900|20|5|30||||img/shop/a.png");
    Sprite* shown = nullptr;
    // On a merchant card the picture is a plain sprite among the children, not a menu item, so it
    // is found by the 40 pixels of its texture.
    for (const auto& ch : shop->children())
        if (auto* s = dynamic_cast<Sprite*>(ch.get()); s && s->texture() && s->texture()->width() == 40) shown = s;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->position(), Vec2(25, 140));
    EXPECT_EQ(shown->boundingBox().size, Size(205, 155));
    EXPECT_EQ(HttpClient::instance().pending(), 0u);

    // A tap on the picture opens the dish.
    screen->addChild(card);
    // A point inside the picture, which covers x 10 to 360 and y 182 to 487 on the card.
    const Vec2 o = card->toWorldSpace(Vec2(100, 300));
    h.tap(o.x, o.y);
    EXPECT_EQ(screen->dishes, std::vector<std::string>{"d3"});
}

namespace {

// The cached picture a card shows: the sprite of `w` x `h` pixels below it.
Texture* shownPicture(testkit::Harness& h, Node* card, int w, int hgt) {
    // Searches the whole tree, since a dish card keeps its picture inside a menu item.
    auto found = h.collect(card, [&](Node* n) {
        auto* s = dynamic_cast<Sprite*>(n);
        return s && s->texture() && s->texture()->width() == w && s->texture()->height() == hgt;
    });
    // Returns a raw pointer, valid as long as a sprite holds the texture. Two cards giving the
    // same pointer share one texture.
    return found.empty() ? nullptr : static_cast<Sprite*>(found.front())->texture().get();
}

// Cards whose pictures come from a real loopback service.
struct CardPictures : Cards {
    stub::ServiceStub service;
    void SetUp() override {
        // The service address must be set before a card is built, because building it can already
        // send the picture request.
        Cards::SetUp();
        useServiceUrl(service.baseUrl());
    }
    void TearDown() override {
        resetServiceUrl();
    }

    // The paths the service was asked for, once `n` requests have arrived.
    std::vector<std::string> requested(size_t n) {
        // Waits for the first `n` but returns whatever has arrived, so a surplus request that is
        // already there makes the comparison fail.
        EXPECT_TRUE(service.waitForRequests(n));
        std::vector<std::string> out;
        for (const auto& r : service.requests()) out.push_back(r.method + " " + r.path);
        return out;
    }
};

}  // namespace

TEST_F(Cards, CardsOfOneCachedFileShareOnePictureDecodedWhenFirstDrawn) {
    cachePicture("same.png", 40, 30);
    auto dishCard = large(dish("5", "12", "12", "upload/same.png"), 1);
    auto smallCard = small(dish("5", "12", "12", "other/same.png"), 2);
    // Starts as true so that the false below proves the call has set it.
    bool download = true;
    auto orderRow = OrdersKit::CachedPicture("Images/same.png", 145, 145, download);
    EXPECT_FALSE(download);
    ASSERT_NE(orderRow, nullptr);
    Texture* picture = shownPicture(h, dishCard.get(), 40, 30);
    ASSERT_NE(picture, nullptr) << "in the card's tree, sized from the file's header";
    // The paths differ in their directory; comparing pointers shows that the file was loaded into
    // one texture and not into equal copies.
    EXPECT_EQ(shownPicture(h, smallCard.get(), 40, 30), picture);
    EXPECT_EQ(orderRow->texture().get(), picture) << "order rows share it too";
    // The size is known from the header, so a card can be laid out without the cost of decoding.
    EXPECT_FALSE(picture->decoded()) << "built, not drawn: no pixels yet";

    auto view = std::make_shared<OffscreenView>(Size(750, 1334), Color4(0, 0, 0, 255));
    Stage::instance().setView(view);
    screen->addChild(dishCard);
    // Drawing the card is what triggers the decoding; adding it to the screen is not enough.
    view->capture();
    EXPECT_TRUE(picture->decoded()) << "the first frame showing it decodes it, once for every card";
}

TEST_F(Cards, ALongListOfCachedPicturesDecodesOnlyThoseOnScreen) {
    auto view = std::make_shared<OffscreenView>(Size(750, 1334), Color4(0, 0, 0, 255));
    Stage::instance().setView(view);
    std::vector<Texture*> pictures;
    for (int i = 0; i < 200; ++i) {
        // A file for each card, as cards of one file would share a texture and the count would say
        // nothing.
        cachePicture("p" + std::to_string(i) + ".png", 40, 30);
        auto card = large(dish("5", "12", "12", "upload/p" + std::to_string(i) + ".png"), i);
        // A card is 496 high. The first spans y 352 to 848, the second 952 to 1448 and so partly
        // shows in the window of 1334, and the third starts at 1552, above it.
        card->setPosition(187, static_cast<float>(600 + 600 * i));  // the first two reach the window
        screen->addChild(card);
        pictures.push_back(shownPicture(h, card.get(), 40, 30));
        ASSERT_NE(pictures.back(), nullptr);
    }
    // Reads the flag through raw pointers; the cards added to the screen keep the textures alive.
    auto decoded = [&] { return std::count_if(pictures.begin(), pictures.end(), [](Texture* t) { return t->decoded(); }); };
    EXPECT_EQ(decoded(), 0) << "building the list decodes no picture";
    view->capture();
    EXPECT_EQ(decoded(), 2) << "the first frame decodes the two it shows";
    EXPECT_TRUE(pictures[0]->decoded() && pictures[1]->decoded());
}

TEST_F(CardPictures, MissingPictureIsRequestedUnderTheCardsTag) {
    service.picture("upload/dish/b.png", pngBytes(8, 8));
    service.picture("img/shop/s.png", pngBytes(8, 8));
    auto card = large(dish("5", "12", "12", "upload/dish/b.png"), 7);
    auto shop = merchant("s1|好味道|4|1|900|20|5|30||||img/shop/s.png", 1002);
    // The requests arrive in the order in which the cards were built.
    EXPECT_EQ(requested(2), (std::vector<std::string>{"GET /upload/dish/b.png", "GET /img/shop/s.png"}));
    ASSERT_TRUE(h.runUntil([&] { return screen->pictureTags.size() == 2; }));
    // The tag travels with the request as text, which lets the screen find the card a finished
    // picture belongs to.
    EXPECT_EQ(screen->pictureTags, (std::vector<std::string>{"7", "1002"}));
    // The builder leaves the picture's place empty for the screen to fill.
    EXPECT_EQ(tappables(card.get()).size(), 2u);
}

TEST_F(CardPictures, EmptyPathOrCachedPictureSendsNoRequest) {
    cachePicture("c.png", 16, 16);
    // The returned card is dropped at once: the request, if there is one, goes out during the
    // call.
    large(dish("5", "12", "12", ""), 1);
    small(dish("5", "12", "12", "upload/c.png"), 2);
    merchant("s1|好味道|4|1|900|20|5|30||||", 1000);
    merchant("s1|好味道|4|1|900|20|5|30||||x/c.png", 1001);
    // A last card with a missing picture: requests go out in order, so it
    // must be the first and only one the service sees.
    large(dish("5", "12", "12", "upload/last.png"), 9);
    EXPECT_EQ(requested(1), std::vector<std::string>{"GET /upload/last.png"});
    // Some more time, so that a late request from one of the earlier cards would still be counted.
    h.advance(0.2f);
    EXPECT_EQ(service.requestCount(), 1u);
}

TEST_F(CardPictures, CachedPictureThatDoesNotDecodeShowsNothingAndIsFetchedAgain) {
    // The file is there but holds no picture, so finding it on disk is not enough for a card to
    // use it.
    ASSERT_TRUE(files::writeAtomic(files::writableDir() + "broken.png", "<html>not a picture</html>"));
    auto card = small(dish("5", "12", "12", "upload/broken.png"), 3);
    EXPECT_EQ(tappables(card.get()).size(), 1u);  // the cart icon only
    // The broken file is treated as missing, so it does not keep the picture from being fetched
    // again.
    EXPECT_EQ(requested(1), std::vector<std::string>{"GET /upload/broken.png"});
}
