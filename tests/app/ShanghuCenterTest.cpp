// The merchant back office against a loopback service: the load and the page
// it builds, the shop picture, listing and unlisting, the shop actions with
// their checks and replies, one request per action at a time, and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MerchantScreens.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/platform/Config.h"
#include "engine/platform/Files.h"
#include "engine/platform/Image.h"
#include "engine/scene/Menu.h"
#include "merchant/ShanghuCenter.h"
#include "shell/PictureLoader.h"
#include "shell/PublicClass.h"
#include "orders/MyOrder.h"
#include "shell/HttpConnect.h"
#include "shell/PicCache.h"
#include "tests/support/FailureCases.h"

namespace {

using merchanttest::fileOf;
using merchanttest::kSignedIn;

// Shop fields: picture, name, balance, -, hours from, to, minimum, fee,
// free delivery, to ship, in delivery, withdrawal prefill, state.
const std::string kShop = "|老张家常菜|1280.50|x|8|22|20|5|50|3|0|600|0";
// Three dishes: one with a different regular price, one off sale, one whose
// prices differ only in writing.
const std::string kDishes = "2001|红烧肉|28.00|32.00|1*2002|清蒸鲈鱼|12.5|12.50|-1*2003|杂粮煎饼|8|8|0";
// The shop's fields come before the ^ and the dishes after it, with * between dishes and | between
// fields. kShop begins with a bar, so its picture field is empty and a test can set one by putting
// a path in front of it.
const std::string kReply = kShop + "^" + kDishes;

// Makes a JPEG of one flat colour by way of a temporary file, which is removed again. If the file
// can't be read back the result is an empty string, after the failed save has been recorded.
std::string jpegBytes(int w, int h) {
    const std::string file = eng::files::writableDir() + "made.jpg";
    const std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 200);
    EXPECT_TRUE(eng::Image::saveJpeg(file, w, h, rgba.data()));
    std::string bytes = eng::files::read(file).value_or("");
    eng::files::removeFile(file);
    return bytes;
}

// Texts of the labels anywhere below the node, or an empty list for null. Tests compare the whole
// list, so a label too many fails as well as a missing one.
std::vector<std::string> labelsUnder(eng::testkit::Harness& h, eng::Node* node) {
    std::vector<std::string> out;
    if (!node) return out;
    for (eng::Node* n : h.collect(node, [](eng::Node* x) { return dynamic_cast<eng::Label*>(x) != nullptr; }))
        out.push_back(eng::labelText(n));
    return out;
}

// The helpers look their nodes up from the screen at each call, because a reload replaces the
// scroll view and the rows, cards and boxes in it. Do not keep a node from before a reload and use
// it afterwards. The screen is a plain pointer that is valid as long as its scene is.
class ShanghuCenterTest : public merchanttest::MerchantScreenTest {
protected:
    // Opens the back office on a load reply and waits for the page.
    void open(const std::string& reply = kReply) {
        // The reply has to be set before the push, since the page posts its load as soon as it is
        // shown. The scroll view does not exist until the reply has been handled, so its
        // appearance marks the page as ready.
        service.on("fennory.aspx", "1005", {200, reply});
        // The argument has no part in the request: the load test finds the signed-in shop's id in
        // the body instead.
        screen = push<ShanghuCenter>(ShanghuCenter::scene("ignored"));
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(h.runUntil([&] { return screen->scrollView() != nullptr; }));
    }
    void reload(const std::string& reply) {
        eng::ScrollView* before = screen->scrollView();
        // Held until the page is rebuilt, so the new view cannot take its address.
        const auto keep = before ? before->self() : nullptr;
        service.on("fennory.aspx", "1005", {200, reply});
        // This is the callback behind the closing of an order list; it posts the load again. The
        // old view stays up until the reply comes, so the wait looks for a different view rather
        // than for one that is not null.
        screen->AfterCheckOrder(nullptr);
        ASSERT_TRUE(h.runUntil([&] { return screen->scrollView() != before; }));
    }
    // Null when the card has no such child; the picture tests rely on that.
    eng::Node* header(int tag) const { return screen->headerCard()->childByTag(tag).get(); }
    // The withdrawal box is on the header card and the other boxes are on the settings panel. A
    // missing child or one of another type gives null.
    eng::EditBox* box(int tag) const {
        eng::Node* parent = tag == ShanghuCenter::kWithdrawBoxTag ? screen->headerCard() : screen->settingsPanel();
        return dynamic_cast<eng::EditBox*>(parent->childByTag(tag).get());
    }
    eng::Node* orderButton(int tag) const {
        return screen->content()->childByTag(ShanghuCenter::kOrderMenuTag)->childByTag(tag).get();
    }
    // The button carries its row number as tag, inside the menu of that same row. After a reload
    // the same number can therefore stand for another dish.
    eng::MenuItem* listButton(int row) const {
        eng::Node* r = screen->dishRow(row);
        eng::Node* menu = r ? r->childByTag(ShanghuCenter::kRowMenuTag).get() : nullptr;
        return menu ? dynamic_cast<eng::MenuItem*>(menu->childByTag(row).get()) : nullptr;
    }
    // The button of the header card or the settings panel in its clip menu.
    eng::Node* menuButton(eng::Node* parent, int tag) const {
        // Looks inside the menus alone, so a label or box of the parent that has the same tag is
        // not mistaken for the button.
        for (const auto& child : parent->children())
            if (dynamic_cast<eng::Menu*>(child.get()))
                if (auto b = child->childByTag(tag)) return b.get();
        return nullptr;
    }
    eng::Node* openClose() const { return menuButton(screen->headerCard(), ShanghuCenter::kOpenCloseTag); }
    eng::Node* withdraw() const { return menuButton(screen->headerCard(), ShanghuCenter::kWithdrawTag); }
    eng::Node* modify(int tag) const { return menuButton(screen->settingsPanel(), tag); }
    // Tag 11 is looked up among the button's own children and finds its label. The hours button
    // has the tag 11 too, but under the settings panel, so the two do not clash.
    std::string caption() const { return eng::labelText(openClose()->childByTag(11).get()); }

    ShanghuCenter* screen = nullptr;
};

// ---- Load ---------------------------------------------------------------------

TEST_F(ShanghuCenterTest, LoadsTheSignedInMerchantsOwnShop) {
    open();
    const auto loads = posts("fennory.aspx", "1005");
    ASSERT_EQ(loads.size(), 1u);
    // The shop id is u&7. Its & has to go out as %26, or the service would read the 7 as the start
    // of another form field.
    EXPECT_EQ(loads[0].body, std::string("type=1005") + kSignedIn + "&shopid=u%267");
    EXPECT_EQ(screen->childByTag(ShanghuCenter::kScrollTag).get(), screen->scrollView());
    EXPECT_EQ(screen->scrollView()->zOrder(), 10);
    EXPECT_EQ(screen->scrollView()->viewSize(), eng::Size(750, 1334 - 116));
}

TEST_F(ShanghuCenterTest, ShopFieldsFillTheCardTheBoxesAndTheBadges) {
    open();
    const auto texts = labelsUnder(h, screen->headerCard());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "老张家常菜"), texts.end());
    // The label drops the fraction of 1280.50, while the page keeps 128050 cents for checking
    // withdrawals. The label's text must not be used for that check.
    EXPECT_EQ(eng::labelText(header(ShanghuCenter::kBalanceTag)), "1280");
    EXPECT_EQ(screen->balanceCents(), 128050);
    EXPECT_EQ(caption(), "立即打烊");
    const std::pair<int, std::string> boxes[] = {
        {ShanghuCenter::kWithdrawBoxTag, "600"}, {ShanghuCenter::kHoursFromTag, "8"}, {ShanghuCenter::kHoursToTag, "22"},
        {ShanghuCenter::kMinimumTag, "20"},      {ShanghuCenter::kFeeTag, "5"},       {ShanghuCenter::kFreeTag, "50"}};
    for (const auto& [tag, text] : boxes) {
        ASSERT_NE(box(tag), nullptr) << tag;
        EXPECT_EQ(box(tag)->text(), text) << tag;
        // The loaded value is the placeholder as well, so clearing a box still shows what the shop
        // has set.
        EXPECT_EQ(box(tag)->placeholder(), text) << tag;
        EXPECT_EQ(box(tag)->inputMode(), eng::InputMode::Numeric) << tag;
    }
    // Only the orders to ship have a count above 0.
    eng::Node* badge = orderButton(ShanghuCenter::kToShipTag)->childByTag(ShanghuCenter::kBadgeTag).get();
    ASSERT_NE(badge, nullptr);
    // The list must hold the count and nothing else; the 0 for orders in delivery leaves that
    // button without a badge.
    EXPECT_EQ(labelsUnder(h, badge), std::vector<std::string>{"3"});
    EXPECT_EQ(orderButton(ShanghuCenter::kInDeliveryTag)->childByTag(ShanghuCenter::kBadgeTag), nullptr);
    EXPECT_EQ(orderButton(ShanghuCenter::kDoneTag)->childByTag(ShanghuCenter::kBadgeTag), nullptr);
}

// The state is the last shop field. Just "1" counts as closed; "2" and an empty state get the same
// caption as "0", so an unknown state is shown as open.
TEST_F(ShanghuCenterTest, TheCaptionOffersOpeningOnlyWhenTheShopIsClosed) {
    const std::pair<std::string, std::string> rows[] = {
        {"1", "立即开张"}, {"0", "立即打烊"}, {"2", "立即打烊"}, {"", "立即打烊"}};
    open();
    for (const auto& [state, text] : rows) {
        reload("|店|0|x|8|22|0|0|0|0|0|0|" + state + "^" + kDishes);
        EXPECT_EQ(caption(), text) << "state '" << state << "'";
    }
}

TEST_F(ShanghuCenterTest, OneRowPerDishInReplyOrderBelowTheSettings) {
    open();
    // Each dish adds 100 to the 977 taken by the rest of the page, so three dishes make 1277. The
    // rows then start at 1277 - 1077 = 200 and go down through 100 to 0.
    const int H = 100 * 3 + 977;
    EXPECT_EQ(screen->scrollView()->containerSize(), eng::Size(750, static_cast<float>(H)));
    ASSERT_EQ(screen->dishes().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        eng::Node* row = screen->dishRow(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->position(), eng::Vec2(0, static_cast<float>(H - 1077 - 100 * i)));
    }
    EXPECT_EQ(screen->dishRow(2)->position().y, 0) << "the last row ends at the content's bottom";
    EXPECT_EQ(screen->dishRow(3), nullptr);

    // The regular price, struck through, only where the prices differ as numbers.
    EXPECT_EQ(labelsUnder(h, screen->dishRow(0)), (std::vector<std::string>{"红烧肉", "¥28.00", "¥32.00"}));
    // 12.5 and 12.50 are the same number, so one price is shown, written with two decimals.
    // Comparing the texts would have struck out an equal price.
    EXPECT_EQ(labelsUnder(h, screen->dishRow(1)), (std::vector<std::string>{"清蒸鲈鱼", "¥12.50"}));
    // The strike through the regular price is a colour layer, and the row has no other one, so
    // counting the layers counts the strikes.
    auto strikes = [&](int row) {
        return h.collect(screen->dishRow(row), [](eng::Node* n) { return dynamic_cast<eng::ColorLayer*>(n) != nullptr; })
            .size();
    };
    EXPECT_EQ(strikes(0), 1u);
    EXPECT_EQ(strikes(1), 0u);
    EXPECT_EQ(strikes(2), 0u);
}

// The picture shows what a tap will do, not the dish's state: a dish in state -1 gets the listing
// picture, and the other states, even -2 and an empty one, get the unlisting picture.
TEST_F(ShanghuCenterTest, OnlyAnOffSaleDishOffersListing) {
    const std::pair<std::string, const char*> rows[] = {{"-1", ShanghuCenter::kListPicture},
                                                        {"0", ShanghuCenter::kUnlistPicture},
                                                        {"1", ShanghuCenter::kUnlistPicture},
                                                        {"-2", ShanghuCenter::kUnlistPicture},
                                                        {"", ShanghuCenter::kUnlistPicture}};
    std::string dishes;
    // The separator goes in front of each dish but the first, so no empty dish is added at either
    // end.
    for (const auto& row : rows) dishes += (dishes.empty() ? "" : "*") + std::string("9|菜|1|1|") + row.first;
    open(kShop + "^" + dishes);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(fileOf(listButton(i)), rows[i].second) << "state '" << rows[i].first << "'";
}

TEST_F(ShanghuCenterTest, AReloadShowsEachDishOnceAndTheNewValues) {
    open();
    // One dish replaces three, which gives a height of 977 + 100 = 1077 and leaves row 1 empty.
    // Rows added to the old ones instead of replacing them would show up here.
    reload("|新店名|10|x|9|21|0|0|0|0|0|0|1^2002|清蒸鲈鱼|12.5|12.5|1");
    EXPECT_EQ(screen->dishes().size(), 1u);
    EXPECT_EQ(screen->dishRow(1), nullptr);
    EXPECT_EQ(screen->scrollView()->containerSize().height, 1077);
    EXPECT_EQ(box(ShanghuCenter::kHoursFromTag)->text(), "9");
    EXPECT_EQ(caption(), "立即开张");
    size_t scrolls = 0;
    // Adds up the children with the scroll view's tag; a second one would mean that the old page
    // is still there under the new.
    for (const auto& c : screen->children()) scrolls += c->tag() == ShanghuCenter::kScrollTag;
    EXPECT_EQ(scrolls, 1u);
}

TEST_F(ShanghuCenterTest, AShopWithoutDishesShowsNoRow) {
    // Three ways to have no dish: nothing after the ^, no ^ at all, and a lone * between two empty
    // dishes. None of them may produce a blank row, so the height stays 977.
    for (const std::string& reply : {kShop + "^", kShop, kShop + "^*"}) {
        open(reply);
        EXPECT_TRUE(screen->dishes().empty()) << reply;
        EXPECT_EQ(screen->dishRow(0), nullptr) << reply;
        EXPECT_EQ(screen->scrollView()->containerSize().height, 977) << reply;
        // Each reply gets a page of its own; the last one is taken off so that pages do not pile
        // up on the stage.
        eng::Stage::instance().popScene();
        h.frame();
    }
}

// ---- Shop picture ---------------------------------------------------------------

struct PictureCase {
    const char* name;
    bool cached;       // a good picture is in the cache before the load
    int status;        // what the service answers the download
    bool picture;      // the download is a picture
    // Whether the header card has the picture after the load.
    bool shown;
    // Whether the page asks the service for the picture; if so, it must ask exactly once.
    bool downloaded;
    bool savedAfter;   // the cache has a good picture afterwards
};

class ShopPictureTest : public ShanghuCenterTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(ShopPictureTest, FromTheCacheOrDownloadedAndKeptOnlyWhenItDecodes) {
    const PictureCase& c = GetParam();
    const std::string path = "Images/shop/7.jpg";
    const std::string good = jpegBytes(60, 40);
    if (c.cached) {
        // Put in the cache before the page opens. The service has the picture as well, so a
        // needless download would succeed and be caught by the count of GET requests.
        ASSERT_TRUE(PicCache::save(path, good.data(), good.size()));
    }
    // The failed download still carries a good picture, so its 404 alone must keep it out. The
    // case that is not a picture comes with status 200, so there the decoding has to refuse it.
    service.picture(path, c.picture ? good : std::string("<html>no picture</html>"), c.status);
    // The path becomes the first shop field, because kShop starts with the bar that follows it.
    open(path + kShop + "^" + kDishes);
    if (c.downloaded) {
        // The log line also appears for the 404 and for the page of HTML, so the wait works for
        // good and bad downloads alike.
        ASSERT_TRUE(h.runUntil([&] { return h.logged("9999 completed"); }));
        PictureLoader::waitIdle();  // decoded and saved off the main thread, placed at the next frame
    }
    h.frame();

    eng::Node* pic = header(ShanghuCenter::kShopPictureTag);
    EXPECT_EQ(pic != nullptr, c.shown);
    if (pic != nullptr) {
        EXPECT_EQ(pic->position(), eng::Vec2(38, 231));
        // The picture is 60 by 40 and is shown as 100 by 100: the two directions are scaled
        // separately, by about 1.67 and 2.5, and the proportions are not kept.
        EXPECT_FLOAT_EQ(pic->contentSize().width * pic->scaleX(), 100);
        EXPECT_FLOAT_EQ(pic->contentSize().height * pic->scaleY(), 100);
    }
    size_t gets = 0;
    for (const auto& r : service.requests()) gets += r.method == "GET" && r.path == "/" + path;
    EXPECT_EQ(gets, c.downloaded ? 1u : 0u);
    const auto file = eng::files::read(PicCache::cachedFilePath(path));
    // Compares the cached file byte for byte with the one served; a missing file counts as not
    // saved.
    EXPECT_EQ(file.has_value() && *file == good, c.savedAfter);
    if (c.downloaded) {
        EXPECT_TRUE(h.logged("9999 completed"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShopPictureTest,
                         ::testing::Values(PictureCase{"Cached", true, 200, true, true, false, true},
                                           PictureCase{"Downloaded", false, 200, true, true, true, true},
                                           PictureCase{"DownloadFailed", false, 404, true, false, true, false},
                                           PictureCase{"NotAPicture", false, 200, false, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShanghuCenterTest, NoPicturePathNoPictureAndNoDownload) {
    open();
    // The condition is never met, so this just lets 0.2 seconds pass in which an unwanted download
    // could reach the service.
    h.runUntil([] { return false; }, 0.2f);
    EXPECT_EQ(header(ShanghuCenter::kShopPictureTag), nullptr);
    for (const auto& r : service.requests()) EXPECT_NE(r.method, "GET");
}

TEST_F(ShanghuCenterTest, APictureForAShopPictureNoLongerShownIsDropped) {
    const std::string good = jpegBytes(30, 30);
    service.picture("Images/old.jpg", good, 200, 0.3);
    open("Images/old.jpg" + kShop + "^" + kDishes);
    // The load and the old picture's download. The new page must not come before the download is
    // out, or there would be no late picture to drop.
    ASSERT_TRUE(service.waitForRequests(2));
    // A new page with another picture arrives while the old picture is on its way.
    screen->LoadInfoCallBack(eng::StringBox::create("Images/new.jpg" + kShop + "^" + kDishes));
    auto completions = [&] {
        const std::vector<std::string> lines = h.logLines();
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.find("9999 completed") != std::string::npos; });
    };
    // Both downloads have to be finished before the checks below; earlier, the card would have no
    // picture simply because none had arrived.
    ASSERT_TRUE(h.runUntil([&] { return completions() == 2; }));
    EXPECT_EQ(header(ShanghuCenter::kShopPictureTag), nullptr);
    // The late picture is not put in the cache either, although it is a good one.
    EXPECT_FALSE(eng::files::exists(PicCache::cachedFilePath("Images/old.jpg")));
}

// ---- Listing and unlisting --------------------------------------------------------

TEST_F(ShanghuCenterTest, ListOrUnlistSendsTheDishAndTheReplySetsItsButton) {
    struct Row {
        const char* reply;
        const char* message;
        const char* picture;
    };
    const Row rows[] = {{"1*1", "上架成功", ShanghuCenter::kUnlistPicture},
                        {"1*0", "下架成功", ShanghuCenter::kListPicture},
                        {"1", "下架成功", ShanghuCenter::kListPicture},
                        {"0", "操作失败", ShanghuCenter::kListPicture}};  // row 1 is off sale
    open();
    for (const Row& row : rows) {
        service.clearRequests();
        // The message of the previous reply would end the wait below at once, before the new reply
        // is in.
        h.clearRecords();
        service.on("fennory.aspx", "10051", {200, row.reply});
        tap(listButton(1));
        ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty(); }));
        EXPECT_EQ(messageTexts(), std::vector<std::string>{row.message}) << row.reply;
        EXPECT_EQ(fileOf(listButton(1)), row.picture) << row.reply;
        EXPECT_EQ(fileOf(listButton(0)), ShanghuCenter::kUnlistPicture) << "other rows keep theirs";
        const auto sent = posts("fennory.aspx", "10051");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].body, std::string("type=10051") + kSignedIn + "&shucaiid=2002");
        // Back to off sale for the next row.
        service.on("fennory.aspx", "10051", {200, "1*0"});
        screen->XiajiaCallBack(eng::StringBox::create("1*0"));
    }
}

TEST_F(ShanghuCenterTest, ATapThatEndsADragOfThePageSendsNothing) {
    open();
    eng::Node* button = listButton(0);
    const eng::Vec2 p = button->toWorldSpace(eng::Vec2(20, 20));
    // The drag starts on the button and ends 150 higher, so the press began on a button but became
    // a scroll. The second that follows lets the page come to rest before anything is checked.
    h.drag(p.x, p.y, p.x, p.y + 150);
    h.advance(1.0f);
    EXPECT_TRUE(posts("fennory.aspx", "10051").empty());
    tap(listButton(0));  // a plain tap afterwards is taken
    // The load and the one listing request; the drag has not left the button dead.
    EXPECT_TRUE(service.waitForRequests(2));
}

TEST_F(ShanghuCenterTest, OneListRequestAtATimeAndItsReplyGoesToItsOwnDish) {
    open();
    // The delay keeps the first request out while the second tap arrives.
    service.on("fennory.aspx", "10051", {200, "1*1", 0.3});
    tap(listButton(1));
    tap(listButton(0));  // while the first is out
    ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty(); }));
    const auto sent = posts("fennory.aspx", "10051");
    ASSERT_EQ(sent.size(), 1u);
    // The dish number shows that the request sent is the one of the first tap, not a later one
    // that replaced it.
    EXPECT_EQ(sent[0].form("shucaiid"), "2002");
    EXPECT_EQ(fileOf(listButton(1)), ShanghuCenter::kUnlistPicture);
    EXPECT_EQ(fileOf(listButton(0)), ShanghuCenter::kUnlistPicture);
}

TEST_F(ShanghuCenterTest, AReloadBeforeTheListReplyMovesTheReplyToTheDishsNewRow) {
    open();
    // The reload is out (slow) when the merchant lists dish 2002 on the old page.
    service.on("fennory.aspx", "1005", {200, kShop + "^2002|清蒸鲈鱼|12.5|12.5|-1*2001|红烧肉|28|32|-1", 0.3});
    service.on("fennory.aspx", "10051", {200, "1*1"});
    eng::ScrollView* before = screen->scrollView();
    auto keep = before->self();  // its address stays taken while the page is rebuilt
    screen->AfterCheckOrder(nullptr);
    tap(listButton(1));
    ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty(); }));
    // The message comes with the list reply, so a new view at this point means that the reload was
    // handled first, although its reply is the slower one. Otherwise the checks of the rows would
    // prove nothing.
    ASSERT_NE(screen->scrollView(), before);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"上架成功"});
    EXPECT_EQ(fileOf(listButton(0)), ShanghuCenter::kUnlistPicture) << "dish 2002 is row 0 now";
    EXPECT_EQ(fileOf(listButton(1)), ShanghuCenter::kListPicture);

    // A dish no longer shown: the message only.
    h.clearRecords();
    service.on("fennory.aspx", "1005", {200, kShop + "^2003|杂粮煎饼|8|8|-1", 0.3});
    before = screen->scrollView();
    keep = before->self();
    screen->AfterCheckOrder(nullptr);
    tap(listButton(1));  // dish 2001
    ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty(); }));
    ASSERT_NE(screen->scrollView(), before);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"上架成功"});
    // Dish 2003 keeps its listing button: the reply for dish 2001 must not fall on whatever dish
    // happens to be shown now.
    EXPECT_EQ(fileOf(listButton(0)), ShanghuCenter::kListPicture);
}

// ---- Open or close ------------------------------------------------------------------

TEST_F(ShanghuCenterTest, OpenOrCloseShowsTheNewStateInTheCaption) {
    struct Row {
        const char* reply;
        const char* message;
        const char* caption;
    };
    // The reply's second part is the shop's new state, 1 for closed, and the caption offers the
    // opposite. The order of the rows matters: the third closes the shop, so the failure after it
    // has to keep the caption for opening and not go back to the one from the load.
    const Row rows[] = {{"1*1", "打烊成功", "立即开张"}, {"1*0", "开张成功", "立即打烊"},
                        {"1*1", "打烊成功", "立即开张"}, {"0", "操作失败", "立即开张"}};
    open();
    for (const Row& row : rows) {
        h.clearRecords();
        service.clearRequests();
        service.on("shouji.aspx", "1015", {200, row.reply});
        tap(openClose());
        ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty(); }));
        EXPECT_EQ(messageTexts(), std::vector<std::string>{row.message}) << row.reply;
        EXPECT_EQ(caption(), row.caption) << row.reply;
        // The request says nothing about the wanted state; the page takes the new one from the
        // reply.
        EXPECT_EQ(posts("shouji.aspx", "1015").at(0).body, std::string("type=1015") + kSignedIn);
    }
}

// ---- Withdrawal ------------------------------------------------------------------------

struct WithdrawCase {
    const char* amount;
    const char* balance;  // load reply field [2]
    const char* message;  // "" : sent
};

class WithdrawCheckTest : public ShanghuCenterTest, public ::testing::WithParamInterface<WithdrawCase> {};

// An amount that is refused is answered during the tap, without a request, so that branch needs no
// wait. An amount that passes goes out as typed, and the box keeps its text either way.
TEST_P(WithdrawCheckTest, ChecksTheAmountAgainstTheBalanceInCents) {
    const WithdrawCase& c = GetParam();
    // The page shows no message for the reply 9, so the check for no messages holds whether or not
    // that reply has been handled yet.
    service.on("shouji.aspx", "1018", {200, "9"});
    open("|店|" + std::string(c.balance) + "|x|8|22|0|0|0|0|0|0|0^");
    box(ShanghuCenter::kWithdrawBoxTag)->setText(c.amount);
    tap(withdraw());
    const bool sends = std::string(c.message).empty();
    if (sends) {
        // The load counts as the first request and the withdrawal as the second.
        ASSERT_TRUE(service.waitForRequests(2)) << c.amount;
    }
    const auto sent = posts("shouji.aspx", "1018");
    if (sends) {
        ASSERT_EQ(sent.size(), 1u) << c.amount;
        EXPECT_EQ(sent[0].body, std::string("type=1018") + kSignedIn + "&shenqingtixian=" +
                                    PublicClass::UrlEncode(c.amount));
        EXPECT_TRUE(h.messages().empty());
    } else {
        EXPECT_TRUE(sent.empty()) << c.amount;
        EXPECT_EQ(messageTexts(), std::vector<std::string>{c.message}) << c.amount;
    }
    EXPECT_EQ(box(ShanghuCenter::kWithdrawBoxTag)->text(), c.amount);
}

// Amounts are compared in cents: 100.91 is 10091 against 10090 and is refused, while 100.5 is
// 10050 and passes. The whole balance may be withdrawn. The 24 nines must come out as too much,
// not wrap round to a small number.
INSTANTIATE_TEST_SUITE_P(
    Amounts, WithdrawCheckTest,
    ::testing::Values(WithdrawCase{"", "1000", "提现金额输入为空"}, WithdrawCase{"0.5", "1000", "提现金额输入不合法"},
                      WithdrawCase{".", "1000", "提现金额输入不合法"}, WithdrawCase{"1.2.3", "1000", "提现金额输入不合法"},
                      WithdrawCase{"abc", "1000", "提现金额输入不合法"}, WithdrawCase{"-5", "1000", "提现金额输入不合法"},
                      WithdrawCase{"100.5", "100", "申请提现金额大于可提现金额"},
                      WithdrawCase{"100.91", "100.90", "申请提现金额大于可提现金额"},
                      WithdrawCase{"999999999999999999999999", "1000", "申请提现金额大于可提现金额"}, WithdrawCase{"100", "100", ""},
                      WithdrawCase{"100.5", "100.90", ""}, WithdrawCase{"100.90", "100.90", ""}));

TEST_F(ShanghuCenterTest, WithdrawalRepliesAndTheNewBalance) {
    struct Row {
        const char* reply;
        const char* message;  // "" : none
        const char* balanceLabel;
    };
    // Code 2 carries the pending amount, shown with two decimals, so 123.4 reads 123.40. Code 9
    // shows nothing. After code 1 a third field is the new balance; without it the old one stays.
    // That row comes last, since it lowers the balance for what follows.
    const Row rows[] = {{"2|123.4", "您有一笔申请（¥123.40）正在处理中，请耐心等待", "1280"},
                        {"3", "申请金额不能低于500元。", "1280"},
                        {"9", "", "1280"},
                        {"1", "提交成功成功，我们会在三个工作日内为您结算", "1280"},
                        {"1|x|80", "提交成功成功，我们会在三个工作日内为您结算", "80"}};
    open();
    for (const Row& row : rows) {
        h.clearRecords();
        service.clearRequests();
        service.on("shouji.aspx", "1018", {200, row.reply});
        // 80 is within the loaded balance and equals the last new one, so each row gets past the
        // check and its request goes out.
        box(ShanghuCenter::kWithdrawBoxTag)->setText("80");
        tap(withdraw());
        // The page stops observing the callback once the reply is handled. Waiting for a message
        // instead would not work for the reply 9, which has none.
        ASSERT_TRUE(h.runUntil([&] { return !eng::NotificationCenter::instance().observes(screen, "TixianCallBack"); }));
        EXPECT_EQ(messageTexts(), std::string(row.message).empty() ? std::vector<std::string>{}
                                                                   : std::vector<std::string>{row.message})
            << row.reply;
        EXPECT_EQ(eng::labelText(header(ShanghuCenter::kBalanceTag)), row.balanceLabel) << row.reply;
        EXPECT_EQ(box(ShanghuCenter::kWithdrawBoxTag)->text(), "80");
    }
    // The new balance is what the next withdrawal is checked against.
    h.clearRecords();
    box(ShanghuCenter::kWithdrawBoxTag)->setText("81");
    // 81 is above the new balance of 80 but far below the loaded 1280.50, so the refusal shows
    // that the check uses the new one. It is given during the tap, without a wait.
    tap(withdraw());
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"申请提现金额大于可提现金额"});
}

// ---- Shop settings -------------------------------------------------------------------------

struct SettingCase {
    const char* name;
    int button;
    const char* first;   // the setting's box (hours: from)
    const char* second;  // hours: to
    const char* message; // "" : sent
    const char* body;    // after the signed-in values
};

class SettingCheckTest : public ShanghuCenterTest, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(SettingCheckTest, ChecksTheBoxesAndSendsTheSettingAsTyped) {
    const SettingCase& c = GetParam();
    open();
    // Drops the load from the record, so that one request means the setting alone.
    service.clearRequests();
    const int boxTag = c.button == ShanghuCenter::kHoursButtonTag ? ShanghuCenter::kHoursFromTag
                       : c.button == ShanghuCenter::kMinimumButtonTag ? ShanghuCenter::kMinimumTag
                       : c.button == ShanghuCenter::kFeeButtonTag     ? ShanghuCenter::kFeeTag
                                                                      : ShanghuCenter::kFreeTag;
    box(boxTag)->setText(c.first);
    // The hours are the one setting with two boxes; for the others the second value is unused.
    if (c.button == ShanghuCenter::kHoursButtonTag) box(ShanghuCenter::kHoursToTag)->setText(c.second);
    tap(modify(c.button));
    const bool sends = std::string(c.message).empty();
    if (sends) {
        ASSERT_TRUE(service.waitForRequests(1));
    }
    const auto requests = service.requests();
    if (sends) {
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].script(), "shouji.aspx");
        const std::string body = requests[0].body;
        // The type is taken from the request itself, so this test checks the fields after it.
        // Which type belongs to which button is checked in SettingTypesByButton.
        const std::string type = body.substr(0, body.find('&'));
        EXPECT_EQ(body, type + kSignedIn + c.body);
    } else {
        EXPECT_TRUE(requests.empty());
        EXPECT_EQ(messageTexts(), std::vector<std::string>{c.message});
    }
}

// Numbers go out as the merchant typed them: 8.5 and 1.5 are neither rounded nor rewritten. An
// hour of 25 is refused even though it is a number. An empty box and a bad value have messages of
// their own for each setting.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingCheckTest,
    ::testing::Values(
        SettingCase{"HoursSent", 11, "8", "22", "", "&peisongshijian1=8&peisongshijian2=22"},
        SettingCase{"HoursHalfSentAsTyped", 11, "8.5", "22", "", "&peisongshijian1=8.5&peisongshijian2=22"},
        SettingCase{"HoursEmpty", 11, "", "22", "营业时间不能为空", ""},
        SettingCase{"HoursEmptyTo", 11, "8", "", "营业时间不能为空", ""},
        SettingCase{"HoursPastMidnight", 11, "8", "25", "营业时间输入不合法", ""},
        SettingCase{"HoursNotANumber", 11, "8", "a", "营业时间输入不合法", ""},
        SettingCase{"MinimumSent", 13, "15", "", "", "&qisongjia=15"},
        SettingCase{"MinimumDecimal", 13, "1.5", "", "", "&qisongjia=1.5"},
        SettingCase{"MinimumPoint", 13, ".", "", "", "&qisongjia=."},
        SettingCase{"MinimumNegative", 13, "-5", "", "起送价输入不合法", ""},
        SettingCase{"MinimumEmpty", 13, "", "", "起送价输入不能为空", ""},
        SettingCase{"FeeSent", 14, "15", "", "", "&peisongfei=15"},
        SettingCase{"FeeInvalid", 14, "1.2.3", "", "配送费输入不合法", ""},
        SettingCase{"FeeEmpty", 14, "", "", "配送费输入不能为空", ""},
        SettingCase{"FreeSent", 15, "30", "", "", "&mianpeisong=30"},
        SettingCase{"FreeInvalid", 15, "x", "", "订单满减配送，输入不合法", ""},
        SettingCase{"FreeEmpty", 15, "", "", "订单满减配送，输入不能为空", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShanghuCenterTest, SettingTypesByButton) {
    open();
    // The types do not follow the order of the buttons: 13 sends 10163 and 14 sends 10162. The
    // boxes still hold the loaded values, which pass the checks, so each tap sends a request.
    const std::pair<int, std::string> rows[] = {{11, "10161"}, {13, "10163"}, {14, "10162"}, {15, "10164"}};
    for (const auto& [button, type] : rows) {
        service.clearRequests();
        service.on("shouji.aspx", type, {200, "1"});
        h.clearRecords();
        tap(modify(button));
        ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty(); })) << button;
        EXPECT_EQ(posts("shouji.aspx", type).size(), 1u) << button;
        EXPECT_EQ(messageTexts(), std::vector<std::string>{"修改成功"});
    }
}

TEST_F(ShanghuCenterTest, AFailedSettingTakesTheServicesValuesItSends) {
    struct Row {
        const char* reply;
        const char* message;
        const char* from;
        const char* to;
    };
    // After a failure the fields that follow the 0 go into the boxes in order, and a box without a
    // field keeps what was typed: "0|7" changes the first hour to 7 and leaves 23. After a success
    // such fields are ignored.
    const Row rows[] = {{"0|8|21", "修改失败", "8", "21"},
                        {"0|7", "修改失败", "7", "23"},
                        {"0", "修改失败", "9", "23"},
                        {"1|5|6", "修改成功", "9", "23"}};
    open();
    for (const Row& row : rows) {
        h.clearRecords();
        service.on("shouji.aspx", "10161", {200, row.reply});
        // Typed again for each row, with values that differ from those in the replies, so a box
        // shows whether it was overwritten or left alone.
        box(ShanghuCenter::kHoursFromTag)->setText("9");
        box(ShanghuCenter::kHoursToTag)->setText("23");
        tap(modify(ShanghuCenter::kHoursButtonTag));
        ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty(); }));
        EXPECT_EQ(messageTexts(), std::vector<std::string>{row.message}) << row.reply;
        EXPECT_EQ(box(ShanghuCenter::kHoursFromTag)->text(), row.from) << row.reply;
        EXPECT_EQ(box(ShanghuCenter::kHoursToTag)->text(), row.to) << row.reply;
    }
    // Another setting's failure changes only its own box.
    h.clearRecords();
    service.on("shouji.aspx", "10162", {200, "0|12"});
    box(ShanghuCenter::kFeeTag)->setText("6");
    tap(modify(ShanghuCenter::kFeeButtonTag));
    ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty(); }));
    EXPECT_EQ(box(ShanghuCenter::kFeeTag)->text(), "12");
    // The 9 is the one typed for the last row above, and the 20 below is from the load.
    EXPECT_EQ(box(ShanghuCenter::kHoursFromTag)->text(), "9");
    EXPECT_EQ(box(ShanghuCenter::kMinimumTag)->text(), "20");
}

// ---- Order lists -------------------------------------------------------------------------

TEST_F(ShanghuCenterTest, AnOrderButtonOpensTheMerchantsListAndItsCloseReloadsThePage) {
    open();
    for (int tag : {ShanghuCenter::kToShipTag, ShanghuCenter::kInDeliveryTag, ShanghuCenter::kDoneTag}) {
        service.clearRequests();
        // Moves the page away from its top, so the offset checked at the end must come from the
        // rebuilt page.
        screen->scrollView()->setContentOffset(eng::Vec2(0, -50));
        tap(orderButton(tag));
        eng::Scene* top = eng::Stage::instance().runningScene();
        auto* list = top && !top->children().empty() ? dynamic_cast<MyOrder*>(top->children().front().get()) : nullptr;
        ASSERT_NE(list, nullptr) << tag;
        // The tags of the order buttons run on from 11, so taking 11 off gives the tab that the
        // list opens on.
        EXPECT_EQ(list->tab(), tag - 11);
        EXPECT_EQ(list->mode(), MyOrder::kMerchantMode);

        eng::ScrollView* before = screen->scrollView();
        const auto keep = before ? before->self() : nullptr;  // its address stays taken
        // This reply differs from the first one in its state, so the caption shows that the new
        // values were really taken.
        service.on("fennory.aspx", "1005", {200, "|新店|0|x|8|22|0|0|0|0|0|0|1^"});
        tap(backButton(list));
        ASSERT_TRUE(h.runUntil([&] { return screen->scrollView() != before; })) << tag;
        EXPECT_EQ(posts("fennory.aspx", "1005").size(), 1u);
        EXPECT_EQ(caption(), "立即开张");
        // Without dishes the content is 977 high in a view of 1218. The offset of 241 puts its top
        // at the top of the view; at 0 it would sit at the bottom with the gap above it.
        EXPECT_EQ(screen->scrollView()->contentOffset(), eng::Vec2(0, 1218 - 977)) << "shown from the top";
    }
}

// ---- One request per action ------------------------------------------------------------------

struct GuardCase {
    const char* name;
    const char* script;
    const char* type;
    const char* reply;
};

class ActionGuardTest : public ShanghuCenterTest, public ::testing::WithParamInterface<GuardCase> {
protected:
    // The cases name their button because the nodes do not exist before the page is open. The name
    // Settings falls through to the hours button.
    eng::Node* button(const std::string& name) {
        if (name == "OpenClose") return openClose();
        if (name == "Withdraw") return withdraw();
        if (name == "List") return listButton(0);
        if (name == "SettingsOtherButton") return modify(ShanghuCenter::kFeeButtonTag);
        return modify(ShanghuCenter::kHoursButtonTag);
    }
};

TEST_P(ActionGuardTest, ASecondTapWhileTheRequestIsOutSendsNothingAfterAFailureItSends) {
    const GuardCase& c = GetParam();
    stub::useShortServiceTimeout();
    open();
    service.clearRequests();
    service.on(c.script, c.type, {200, c.reply, 0.3});
    const std::string name = c.name;
    // The other settings button is tapped while the hours' request is out:
    // that one is delayed too, or the stub's default reply would free the
    // guard before the second tap.
    if (name == "SettingsOtherButton") service.on(c.script, "10161", {200, c.reply, 0.3});
    // In the case SettingsOtherButton the first tap goes to the hours and the second to the fee,
    // since the settings buttons share one guard. In the other cases both taps go to the same
    // button.
    tap(button(name == "SettingsOtherButton" ? "Settings" : name));
    tap(button(name));
    ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty(); }));
    // Longer than the 0.3 seconds a reply is held back, so a second request and its message would
    // have arrived by the time they are counted.
    h.runUntil([] { return false; }, 0.4f);
    EXPECT_EQ(service.requestCount(), 1u);
    EXPECT_EQ(h.messages().size(), 1u);

    // A failed request frees the button.
    h.clearRecords();
    service.clearRequests();
    service.on(c.script, c.type, {500, ""});
    tap(button(name));
    ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty(); }));
    EXPECT_EQ(h.messages()[0].text, HttpConnect::kFailureText);
    h.clearRecords();
    service.on(c.script, c.type, {200, c.reply});
    tap(button(name));
    ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty(); }));
    // The failed request and the one after it: the messages were cleared in between but the
    // requests were not.
    EXPECT_EQ(service.requestCount(), 2u);
}

// The withdrawal uses the 600 filled in by the load. Its reply lowers the balance to 680, which
// still covers 600, so the later taps get past the check and reach the service.
INSTANTIATE_TEST_SUITE_P(Buttons, ActionGuardTest,
                         ::testing::Values(GuardCase{"OpenClose", "shouji.aspx", "1015", "1*1"},
                                           GuardCase{"Withdraw", "shouji.aspx", "1018", "1|600|680"},
                                           GuardCase{"Settings", "shouji.aspx", "10161", "1"},
                                           GuardCase{"SettingsOtherButton", "shouji.aspx", "10162", "1"},
                                           GuardCase{"List", "fennory.aspx", "10051", "1*0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Failures of the load ---------------------------------------------------------------------

class ShanghuCenterFailures : public ShanghuCenterTest, public ::testing::WithParamInterface<stub::Failure> {};

TEST_P(ShanghuCenterFailures, TheLoad) {
    const stub::Failure f = GetParam();
    stub::useShortServiceTimeout();
    stub::arrange(service, f, "fennory.aspx", "1005", {kReply, "1"});
    auto scene = ShanghuCenter::scene("x");
    screen = push<ShanghuCenter>(scene);
    ASSERT_NE(screen, nullptr);
    if (f == stub::Failure::LateReply) {
        // The request has to be at the service before the page is closed, or there would be no
        // late reply to test.
        ASSERT_TRUE(service.waitForRequests(1));
        eng::Stage::instance().popScene();
        h.frame();
        screen = nullptr;
        // The scene handle is the test's own hold on the page. It is let go before the reply
        // comes, and the pointer is cleared first so that nothing here uses the page again.
        scene.reset();
        // Long enough for the late reply to arrive; it must neither bring up a message nor change
        // the page on top.
        h.runUntil([] { return false; }, 0.8f);
        EXPECT_TRUE(onBase());
        EXPECT_TRUE(h.messages().empty());
        return;
    }
    // A load ends in either a page or a message, so the wait takes whichever comes first. The
    // short run after it gives an unexpected second message time to appear.
    h.runUntil([&] { return screen->scrollView() != nullptr || !h.messages().empty(); }, 5);
    h.runUntil([] { return false; }, 0.1f);
    // A failed request gives the failure message and no page. A reply that did arrive, however
    // empty or garbled, builds the page with default values, and without a state of 1 the shop
    // counts as open.
    if (stub::isNetworkFailure(f)) {
        EXPECT_EQ(messageTexts(), std::vector<std::string>{HttpConnect::kFailureText});
        EXPECT_EQ(screen->scrollView(), nullptr) << "background and top bar only";
    } else {
        ASSERT_NE(screen->scrollView(), nullptr);
        EXPECT_TRUE(h.messages().empty());
        EXPECT_EQ(caption(), "立即打烊");
    }
    // The back button still works.
    tap(backButton(screen));
    EXPECT_TRUE(onBase());
}

INSTANTIATE_TEST_SUITE_P(Rows, ShanghuCenterFailures,
                         stub::failureRows({stub::Failure::ServiceDown, stub::Failure::Http500, stub::Failure::TimedOut,
                                            stub::Failure::Empty, stub::Failure::Short, stub::Failure::Garbage,
                                            stub::Failure::LateReply}),
                         stub::failureName);

TEST_F(ShanghuCenterTest, ShortRepliesShowEmptyLabelsZeroBoxesAndNoBadge) {
    // One field, three fields, and nothing but separators. The missing minimum is shown as 0, the
    // missing hours stay blank, and a missing count is treated like 0 and gets no badge.
    for (const std::string& reply : {std::string("1"), std::string("|店|5"), std::string("^^^")}) {
        open(reply);
        EXPECT_EQ(box(ShanghuCenter::kMinimumTag)->text(), "0") << reply;
        EXPECT_EQ(box(ShanghuCenter::kHoursFromTag)->text(), "") << reply;
        EXPECT_EQ(caption(), "立即打烊") << reply;
        EXPECT_EQ(orderButton(ShanghuCenter::kToShipTag)->childByTag(ShanghuCenter::kBadgeTag), nullptr);
        EXPECT_TRUE(screen->dishes().empty());
        eng::Stage::instance().popScene();
        h.frame();
    }
}

}  // namespace
