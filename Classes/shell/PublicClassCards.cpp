// PublicClass: dish and merchant cards and the screens' picture entry points.
#include "shell/PublicClass.h"

#include <charconv>
#include <utility>

#include "shell/CustomMenu.h"
#include "shell/PictureLoader.h"
#include "engine/render/Texture.h"
#include "shell/PublicClassParts.h"
#include "shell/AppStyle.h"

using namespace publicclass_parts;

namespace {

// `before`, the value with `decimals` digits after the point as "%0.Nf"
// prints it (the same digits and rounding), then `after`: without the cost
// of a format call.
std::string fixed(const char* before, double value, int decimals, const char* after = "") {
    // The longest double has 309 digits before the point. With a sign, the point and the one or
    // two decimals asked for in this file, that makes at most 313 characters, so 400 bytes are
    // enough. A much larger decimals argument would need a larger buffer.
    char buf[400];
    // to_chars ignores the locale, so the point is always '.', and it writes no terminating zero,
    // which is why the text is appended as the range from buf to end.
    const auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals).ptr;
    return std::string(before).append(buf, end).append(after);
}

// Two decimals are always shown: 12.5 gives "¥12.50" and 0 gives "¥0.00".
std::string money(float value) { return fixed("¥", static_cast<double>(value), 2); }

// One tappable part of a dish card, alone in its own clipped menu at (0, 0).
void addClipped(eng::Node* card, const eng::MenuItemPtr& item, const eng::Rect& clip) {
    // If no menu can be made, the item is dropped and the card simply lacks that tappable part.
    // With the menu at (0, 0), the item's own position counts from the card's corner.
    auto menu = CustomMenu::create(clip);
    if (!menu) return;
    menu->setPosition(0, 0);
    menu->addItem(item);
    card->addChild(menu);
}

// The labels of a dish card's price: the price and, when the regular price
// is given and differs, the regular price struck through.
void addPrices(eng::Node* card, const DishRecord& dish, int priceSize, const eng::Color3& priceColour, float anchorY,
               int y, int strikeY) {
    // Text that does not start with a number reads as 0, so such a price is shown as "¥0.00".
    const float price = PublicClass::ToFloat(dish.price);
    auto priceLabel = PublicClass::CreLabelTTF(money(price), priceSize, priceColour, 0, anchorY, 22, y);
    card->addChild(priceLabel);
    const std::string& regularText = dish.regularPrice;
    const float regular = PublicClass::ToFloat(regularText);
    // The empty test is needed because empty text also reads as 0, which would differ from a real
    // price and show a struck "¥0.00". Comparing numbers instead of texts lets "12.5" and "12.50"
    // count as the same price.
    if (regularText.empty() || regular == price) return;
    // The price starts at x 22, so 32 past its width leaves a gap of 10: a price 80 wide ends at
    // 102 and the regular price starts at 112.
    const int left = static_cast<int>(priceLabel->contentSize().width) + 32;
    auto regularLabel = PublicClass::CreLabelTTF(money(regular), 24, kGrey, 0, anchorY, left, y);
    card->addChild(regularLabel);
    // strikeY is passed separately because y depends on the anchor. With anchor 0 and y 22 the
    // line goes at 33, 11 above the label's bottom; with anchor 0.5 both values are 33.
    auto strike = PublicClass::CreLayerColor(style::kStrikeLine, static_cast<int>(regularLabel->contentSize().width), 2,
                                             left, strikeY);
    card->addChild(strike, 2);
}

// The picture part of a dish card: a tappable cached picture, or a request.
void addDishPicture(eng::Node* card, const DishRecord& dish, int tag, const eng::Rect& clip,
                    const PublicClass::CardHandlers& h, float width, float height, int x, int y) {
    const std::string& path = dish.picture;
    // Filled in by cached(). When there is no texture and this stays false, the card shows no
    // picture and no download is started.
    bool request = false;
    eng::TexturePtr texture = PictureLoader::cached(path, request);
    if (texture) {
        auto item = PublicClass::CreMenuItemBySprite(scaledTo(texture, width, height), 0, 0, x, y, h.dish);
        setUserText(item.get(), dish.dishId);
        addClipped(card, item, clip);
    } else if (request) {
        // The tag is the one the builder also puts on the card, so it ties the download to the
        // card that wants the picture.
        PublicClass::GetPicByHttp(path, tag, h.picture, h.pictureTarget);
    }
}

// Sold-out mark or cart icon by the stock (field 7).
void addStock(eng::Node* card, const DishRecord& dish, const eng::Rect& clip, const PublicClass::CardHandlers& h,
              int cartRight, int cartBottom) {
    const int cardWidth = static_cast<int>(card->contentSize().width);
    // Empty or unreadable stock reads as 0 and so counts as sold out. Such a card gets no cart
    // item at all, so h.cart cannot be reached from it.
    if (PublicClass::ToInt(dish.stock) < 1) {
        card->addChild(PublicClass::CreLabelTTF("已售罄", 30, kGrey, 1, 0, cardWidth - 20, 22));
        return;
    }
    // Anchored at its right bottom corner, so cartRight is the gap to the card's right edge. The
    // empty text means that no label is added over the picture.
    auto cart = PublicClass::CreMenuItemByImage("res/newnew/gouwuche2.png", 1, 0, cardWidth - cartRight, cartBottom,
                                                h.cart, "");
    setUserText(cart.get(), dish.dishId);
    addClipped(card, cart, clip);
}

// A card's icon and text row at (32, 10) and (70, 6) of `on`.
void addTermRow(eng::Node* on, const std::string& icon, const std::string& text) {
    on->addChild(pictureOrEmpty(icon, 0, 0, 32, 10));
    on->addChild(PublicClass::CreLabelTTF(text, 26, kGrey, 0, 0, 70, 6));
}

}  // namespace

// ---- Dish and merchant cards ----------------------------------------------------------

eng::SpritePtr PublicClass::CreateOneCaiPin2(const DishRecord& dish, int tag, const eng::Rect& clip, int x, int y,
                                             const CardHandlers& h) {
    // The anchor is the middle, so x and y name the card's centre, while the children below are
    // placed from its left bottom corner.
    auto card = pictureOrEmpty("res/shangjia/caipinbg_da.png", 0.5f, 0.5f, static_cast<float>(x),
                               static_cast<float>(y));
    card->setTag(tag);
    const int cardWidth = static_cast<int>(card->contentSize().width);

    addDishPicture(card.get(), dish, tag, clip, h, 350, 305, 10, 182);
    // The merchant's name is a tappable item of its own and carries the merchant's id, whereas the
    // picture and the cart carry the dish's id. Each handler must read the id that belongs to its
    // item.
    auto merchant = CreMenuItemLabel(dish.merchantName, 28, 0, 0, 22, 90, h.merchant, kGrey);
    setUserText(merchant.get(), dish.merchantId);
    addClipped(card.get(), merchant, clip);
    card->addChild(CreLabelTTF(dish.name, 32, kDark, 0, 0, 22, 135));
    addPrices(card.get(), dish, 30, kPriceRed, 0, 22, 33);
    card->addChild(CreLabelTTF("距离：" + dish.distance + "m", 24, kGrey, 1, 0, cardWidth - 22, 90));
    addStock(card.get(), dish, clip, h, 10, 0);
    return card;
}

// The variant without merchant name and distance, so h.merchant is not used here. Name and prices
// are anchored at mid-height, which is why the price and its strike line share y 33.
eng::SpritePtr PublicClass::CreateOneCaiPin3(const DishRecord& dish, int tag, const eng::Rect& clip, int x, int y,
                                             const CardHandlers& h) {
    auto card =
        pictureOrEmpty("res/shangjia/caipinbg.png", 0.5f, 0.5f, static_cast<float>(x), static_cast<float>(y));
    card->setTag(tag);

    addDishPicture(card.get(), dish, tag, clip, h, 348, 313, 10, 109);
    card->addChild(CreLabelTTF(dish.name, 30, kDark, 0, 0.5f, 22, 78));
    addPrices(card.get(), dish, 24, kAccent, 0.5f, 33, 33);
    addStock(card.get(), dish, clip, h, 22, 10);
    return card;
}

// The whole card is one menu item that carries the shop's id, so the caller has to put it into a
// menu. Unlike the dish cards it takes no clip and holds no inner menus.
std::shared_ptr<eng::ImageItem> PublicClass::CreateOneShangjia(const MerchantRecord& shop, int tag, int x, int y,
                                                               const CardHandlers& h) {
    auto card = CreMenuItemByImage("res/newnew/shangjiabg.png", 0.5f, 0.5f, x, y, h.merchant, "");
    card->setTag(tag);
    setUserText(card.get(), shop.id);
    const int cardWidth = static_cast<int>(card->contentSize().width);

    const std::string& path = shop.picture;
    bool request = false;
    if (eng::TexturePtr texture = PictureLoader::cached(path, request)) {
        // A plain sprite rather than an item of its own, so the card stays the only tappable thing
        // here.
        auto picture = scaledTo(texture, 205, 155);
        picture->setPosition(25, 140);
        card->addChild(picture);
    } else if (request) {
        GetPicByHttp(path, tag, h.picture, h.pictureTarget);
    }

    card->addChild(CreLabelTTF(shop.name, 42, kDark, 0, 0, 250, 252));
    card->addChild(CreLabelTTF(shop.distance + "m", 26, kGrey, 1, 0, cardWidth - 33, 260));
    const float rating = ToFloat(shop.rating);
    for (int i = 1; i <= 5; ++i) {
        const float starX = static_cast<float>(250 + 26 * (i - 1));
        card->addChild(pictureOrEmpty("res/newnew/xingnull.png", 0, 0.5f, starX, 224));
        // The empty star is always drawn and a full or half one is laid over it. With a rating of
        // 3.5, stars 1 to 3 are full, star 4 is half because 3.5 > 3, and star 5 stays empty. Any
        // fraction gives a half star, so 3.1 looks the same.
        if (rating >= static_cast<float>(i))
            card->addChild(pictureOrEmpty("res/newnew/xingfull.png", 0, 0.5f, starX, 224));
        else if (rating > static_cast<float>(i - 1))
            card->addChild(pictureOrEmpty("res/newnew/xinghalf.png", 0, 0.5f, starX, 224));
    }
    card->addChild(CreLabelTTF(fixed("", static_cast<double>(rating), 1, "分"), 28, kAccent, 0, 0.5f, 382, 224));
    card->addChild(CreLabelTTF("销量" + IntToString(ToInt(shop.sales)) + "单", 28, kGrey, 0, 0.5f, 488, 224));

    // The order minimum, fee and time are shown as the record gives them, without money(), so "20"
    // appears as "¥20" and not "¥20.00".
    const std::pair<std::string, eng::Color3> terms[] = {
        {"起送价", kGrey},
        {"¥" + shop.minimumOrder, kAccent},
        {" | 配送费", kGrey},
        {"¥" + shop.deliveryFee, kAccent},
        {" | " + shop.deliveryTime + "分钟", kGrey},
    };
    int termX = 250;
    for (const auto& term : terms) {
        auto label = CreLabelTTF(term.first, 28, term.second, 0, 0, termX, 134);
        card->addChild(label);
        // Each label starts where the one before it ended, so the row adapts to the length of the
        // values. Fractions of a width are cut off.
        termX += static_cast<int>(label->contentSize().width);
    }

    std::vector<std::string> featured;
    split(shop.featuredDish, "^", featured);
    // The field must split into at least three parts, of which the first two are used: "A^18^x"
    // shows "A" and "¥18.00". With fewer parts the line is left out.
    if (featured.size() > 2) {
        card->addChild(CreLabelTTF(featured[0], 34, kDark, 0, 0, 114, 62));
        card->addChild(CreLabelTTF(money(ToFloat(featured[1])), 34, kAccent, 0, 0, 515, 62));
    }

    const std::string &discount = shop.discount, &reduction = shop.fullReduction;
    if (!discount.empty()) addTermRow(card.get(), "res/newnew/dazhe.png", discount);
    if (!reduction.empty()) {
        // A reduction on its own takes the row that a discount would use, since both rows have the
        // same coordinates and would overlap.
        if (discount.empty()) {
            addTermRow(card.get(), "res/newnew/manjian.png", reduction);
        } else {
            // With both terms present, the reduction gets its own strip. Its top left corner is at
            // (0, 2), so it hangs below the card's bottom edge, and the tag lets it be found again
            // among the card's children.
            auto strip = pictureOrEmpty("res/newnew/manjianbg.png", 0, 1, 0, 2);
            addTermRow(strip.get(), "res/newnew/manjian.png", reduction);
            card->addChild(strip, 1, kCardStripTag);
        }
    }
    return card;
}

// ---- Pictures ----------------------------------------------------------------
// The download and the disk cache live in PicCache; these are the screens'
// entry points.

eng::TexturePtr PublicClass::CachedPicture(const std::string& path, bool& request) {
    // On a null result, request tells the caller whether to start a download through GetPicByHttp,
    // as the card builders do.
    return PictureLoader::cached(path, request);
}

void PublicClass::GetPicByHttp(const std::string& path, int tag, eng::HttpRequest::Handler handler,
                               eng::WeakObject target) {
    PictureLoader::download(path, tag, std::move(handler), std::move(target));
}

// Callers decode the bytes first and save only a picture that decoded.
void PublicClass::savePic(const std::string& path, const char* data, size_t length) {
    PictureLoader::saveNow(path, data, length);
}
