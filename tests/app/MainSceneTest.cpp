// The home screen shell against the test service: its node tree, the version
// check and the update dialog, the position step (location call or feed),
// the location answer and the picker's result, the position label's cut,
// the cart button's login gate and the login result, the tab rule, keys,
// teardown, and the failure table of its version and feed requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ScreenTaps.h"
#include "ServiceUrl.h"
#include "account/Login.h"
#include "catalogue/Search.h"
#include "home/ChangeCity.h"
#include "home/ChangeDingWei.h"
#include "home/MainScene.h"
#include "orders/GouWuChe.h"
#include "shell/MyNativeHelper.h"
#include "shell/PublicClass.h"
#include "shell/User.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/platform/NativeCalls.h"
#include "engine/stage/Stage.h"
#include "engine/testing/Harness.h"
#include "tests/support/FailureCases.h"
#include "tests/support/ServiceStub.h"

namespace {

using screentaps::itemShowing;
using screentaps::tapOn;
using screentaps::texts;

// Runs the home screen in a harness against a stub service and judges it by what it leaves behind:
// native calls, scene changes, request bodies and messages. The fixture clears the global position
// and account state, registers a feed answer and installs the recorders. A test then sets the
// globals it needs, opens the screen and usually waits for the location call or a feed request
// before it acts. Globals come first because a position known at the start decides which of those
// two follows the version reply. Two parameterised suites reuse the fixture for version replies
// and for failures.
const std::string kBlanks(44, ' ');

// The name of the screen a scene holds, for the record of scene changes.
std::string screenOf(eng::Scene* s) {
    // Screens are told apart by the type of the scene's first child, so a null or childless scene
    // gives "?" and a screen not listed below gives "other".
    if (!s || s->children().empty()) return "?";
    eng::Node* top = s->children().front().get();
    if (dynamic_cast<MainScene*>(top)) return "MainScene";
    if (dynamic_cast<ChangeDingWei*>(top)) return "ChangeDingWei";
    if (dynamic_cast<ChangeCity*>(top)) return "ChangeCity";
    if (dynamic_cast<Login*>(top)) return "Login";
    if (dynamic_cast<GouWuChe*>(top)) return "GouWuChe";
    if (dynamic_cast<Search*>(top)) return "Search";
    return "other";
}

// Shared setup, recorders and helpers. The tests reach into the screen's members and read the same
// globals that the screen writes, so state has to be reset here for each test.
class MainSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These are globals and outlive a test; a position or sign-in left by an earlier one would
        // send the screen down another path.
        islogined = false;
        ordercount = 0;
        nowpos_x.clear();
        nowpos_y.clear();
        nowposition.clear();
        nowcity.clear();
        User::getInstance()->cartcount = 0;
        useServiceUrl(service.baseUrl());
        // An empty 200 is the feed's default answer, so tests that don't care about the feed need
        // not arrange one. The failed feed test registers its own answer for the same request.
        service.on("fennory.aspx", "1001", {200, ""});
        // Records each native call as one string of name and argument, which is the form called()
        // compares with.
        eng::nativecalls::setObserver([this](const std::string& c) { calls.push_back(c); });
        eng::Stage::instance().setSceneObserver([this](const char* what, eng::Scene* s) {
            const std::string w = what;
            // Other kinds of change, such as replacing the scene, are left out of the record. For
            // a pop the name is that of the screen returned to: leaving the picker gives "pop
            // MainScene".
            if (w == "push" || w == "pop") changes.push_back(w + " " + screenOf(s));
        });
    }
    void TearDown() override {
        // The observer holds a pointer to this fixture, so it is removed before the fixture goes
        // away.
        eng::nativecalls::setObserver(nullptr);
        service.stop();
        resetServiceUrl();
    }

    // Runs a new home screen; the version request answers `versionReply`.
    void open(const std::string& versionReply, double delay = 0) {
        // The reply has to be in place before run(), because the screen asks for the version on
        // its own once it is running. A delay keeps the reply under way while the test does
        // something else.
        service.on("fennory.aspx", "9", {200, versionReply, delay});
        run();
    }
    // Runs a new home screen against whatever the service was told.
    void run() {
        scene = MainScene::scene();
        eng::Stage::instance().runScene(scene);
        home = std::dynamic_pointer_cast<MainScene>(scene->childByTag(MainScene::kScreenTag));
        // ASSERT macros return from the function they stand in, so helpers using them must be
        // void, and a failure here ends run() rather than the calling test.
        ASSERT_NE(home, nullptr);
    }
    // Compares the whole string, argument included: "GetMyLocation" alone would not match
    // "GetMyLocation null".
    bool called(const std::string& call) const {
        for (const auto& c : calls)
            if (c == call) return true;
        return false;
    }
    // Runs until the location call went out (the version reply was handled).
    void untilLocationCall() {
        ASSERT_TRUE(h.runUntil([&] { return called("GetMyLocation null"); })) << "no location call";
    }
    // The bodies of the feed requests so far.
    std::vector<std::string> feedBodies() const {
        std::vector<std::string> out;
        for (const auto& r : service.posts("1001")) out.push_back(r.body);
        return out;
    }
    // n is the total since the test began, not the number of new requests: a test that has seen
    // one feed request waits for 2 to see the next.
    void untilFeedRequests(size_t n) {
        ASSERT_TRUE(h.runUntil([&] { return feedBodies().size() >= n; })) << "no feed request";
        // The extra time lets a surplus request arrive, which tests comparing the whole list of
        // bodies would then notice.
        h.advance(0.1f);
    }
    eng::Node* positionLabel() const {
        return home->m_positionButton->childByTag(MainScene::kButtonLabelTag).get();
    }
    // The cast is unchecked, so the node under kButtonLabelTag has to be a label.
    std::string positionText() const { return static_cast<eng::Label*>(positionLabel())->text(); }
    // A stand-in ordering tab layer, as its source builds it on a first visit.
    void addOrderingLayer() {
        // The layer is empty; tests only look up its tag afterwards to see whether the screen hid
        // it or removed it.
        home->addChild(eng::Layer::create(), MainScene::kTabLayerZ, MainScene::kDiancaiLayerTag);
    }
    eng::Node* badge() const { return home->m_gouwucheButton->childByTag(PublicClass::kBadgeTag).get(); }
    std::string badgeText() const {
        return static_cast<eng::Label*>(badge()->childByTag(PublicClass::kBadgeCountTag).get())->text();
    }
    // A position found earlier in the run.
    static void knownPosition() {
        // Has to be called before open(), since the screen chooses between feed and location call
        // from what these globals hold.
        nowposition = "五四广场";
        nowpos_x = "120.384";
        nowpos_y = "36.062";
    }
    void tapPosition() {
        tapOn(h, home->m_positionButton.get());
        // Gives the scene change requested by the tap a frame to happen in before the caller reads
        // the record.
        h.frame();
    }
    // Replaces the home screen and lets it go; true when it is destroyed.
    bool closeHome() {
        // A weak pointer watches the screen without keeping it alive. The fixture's own home and
        // scene must both be released, since the scene owns the screen too; expired() is then true
        // only if nothing else, such as a stored callback, still holds it.
        std::weak_ptr<MainScene> gone = home;
        eng::Stage::instance().replaceScene(eng::Scene::create());
        h.frame();
        home.reset();
        scene.reset();
        return gone.expired();
    }
    void tapText(const std::string& text) {
        // The search starts at the scene, so a dialog's button is found without naming the dialog.
        eng::MenuItem* item = itemShowing(h, h.scene(), text);
        ASSERT_NE(item, nullptr) << text;
        tapOn(h, item);
    }

    // Members are destroyed in reverse order: the screen and its scene go first, then the records
    // and the service, and the harness last.
    eng::testkit::Harness h;
    stub::ServiceStub service;
    std::vector<std::string> calls;
    // Entries look like "push Login". Tests clear the list when they want to see the effect of the
    // next step alone.
    std::vector<std::string> changes;
    std::shared_ptr<eng::Scene> scene;
    std::shared_ptr<MainScene> home;
};

// ---- The view -------------------------------------------------------------------

TEST_F(MainSceneTest, BuildsItsTreeWithTheTagsAndOrdersOthersFindItBy) {
    // Something is put into the selection first, so that finding it empty after open() proves the
    // screen cleared it.
    selectedgoods.push_back(Veg());
    open("100");
    EXPECT_TRUE(selectedgoods.empty());
    EXPECT_EQ(nowcity, "青岛");

    auto* layer = dynamic_cast<eng::ColorLayer*>(home->childByTag(MainScene::kHomeLayerTag).get());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->zOrder(), 1);
    EXPECT_EQ(layer->color(), eng::Color4(232, 230, 225, 255));
    EXPECT_EQ(layer->contentSize(), eng::Size(750, 1334));
    eng::Node* bar = layer->childByTag(MainScene::kTopBarTag).get();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->zOrder(), 2);
    // 1334 - 116 = 1218, which sets the bar flush with the top edge, y growing upwards.
    EXPECT_EQ(bar->position(), eng::Vec2(0, 1218));
    EXPECT_EQ(bar->contentSize(), eng::Size(750, 116));
    eng::Node* info = bar->childByTag(MainScene::kTopInfoTag).get();
    // The node found by tag and the member are the same object, so either way of reaching it is
    // valid in the other tests.
    ASSERT_EQ(info, home->m_topInfo.get());

    eng::Node* cityMenu = info->childByTag(MainScene::kCityMenuTag).get();
    ASSERT_NE(cityMenu, nullptr);
    EXPECT_EQ(cityMenu->zOrder(), 99);
    auto* city = dynamic_cast<eng::Label*>(home->m_cityButton->childByTag(MainScene::kButtonLabelTag).get());
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->text(), "青岛");
    EXPECT_EQ(city->position(), eng::Vec2(48, 41));
    eng::Node* positionMenu = info->childByTag(MainScene::kPositionMenuTag).get();
    ASSERT_NE(positionMenu, nullptr);
    EXPECT_EQ(positionMenu->zOrder(), 99);
    // SetUp cleared the position, so the label holds the 44 blanks instead of a place.
    EXPECT_EQ(positionText(), kBlanks);
    EXPECT_EQ(home->m_positionButton->position(), eng::Vec2(375, 39));
    EXPECT_GT(home->m_positionButton->contentSize().width, 0) << "blanks keep a tap area";
    // The count text is kept up to date even while the badge is hidden, so text and visibility are
    // checked apart.
    EXPECT_EQ(badgeText(), "0");
    EXPECT_FALSE(badge()->visible());

    eng::Node* bottom = home->childByTag(MainScene::kBottomBarTag).get();
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->zOrder(), 100);
    const int items[] = {MainScene::kShouyeItemTag, MainScene::kDiancaiItemTag, MainScene::kMeItemTag};
    for (int tag : items) {
        eng::Node* item = bottom->childByTag(tag).get();
        ASSERT_NE(item, nullptr) << tag;
        eng::Node* selected = item->childByTag(MainScene::kSelectedPictureTag).get();
        ASSERT_NE(selected, nullptr) << tag;
        // Each item carries its selected picture all the time and only its visibility changes; at
        // the start the home item alone shows it.
        EXPECT_EQ(selected->visible(), tag == MainScene::kShouyeItemTag) << tag;
    }
    EXPECT_EQ(bottom->childByTag(MainScene::kDiancaiItemTag)->position(), eng::Vec2(375, 0));
    // The middle item sits at half of 750, while this one is anchored by its right edge.
    EXPECT_EQ(bottom->childByTag(MainScene::kMeItemTag)->anchor(), eng::Vec2(1, 0));

    eng::Node* spinner = home->childByTag(MainScene::kSpinnerTag).get();
    ASSERT_NE(spinner, nullptr);
    // Above the bottom bar's 100, so the spinner is drawn over it.
    EXPECT_EQ(spinner->zOrder(), 981);
    EXPECT_TRUE(spinner->visible());
    EXPECT_EQ(spinner->position(), eng::Vec2(375, 667));
    h.advance(0.5f, 0.05f);
    EXPECT_NEAR(spinner->rotation(), 180.0f, 0.5f) << "half a turn every 0.5 s";
}

TEST_F(MainSceneTest, ThePositionLabelShowsAtMostFifteenCharacters) {
    // Fifteen characters but 45 bytes in UTF-8, so a limit counted in bytes would cut this string.
    const std::string cjk15 = "山东省青岛市市南区香港中路七六";
    struct Row {
        const char* what;
        std::string place;
        std::string shown;
    };
    std::string dots, emoji;
    // The comma keeps both appends in the unbraced loop body, giving 15 characters of two bytes
    // and 15 of four.
    for (int i = 0; i < 15; ++i) dots += "·", emoji += "😀";
    // Bytes that form no valid character count as one each. In the overlong row 3 such bytes and
    // 14 letters make 17, so the cut keeps the 3 bytes and the 12 letters up to l. The bytes stand
    // in literals of their own because a hex escape would otherwise swallow the letters a to f
    // that follow it.
    const Row rows[] = {
        {"15 CJK whole", cjk15, cjk15},
        {"16 CJK cut", cjk15 + "号", cjk15 + "..."},
        {"20 ASCII cut", "abcdefghijklmnopqrst", "abcdefghijklmno..."},
        {"15 ASCII whole", "abcdefghijklmno", "abcdefghijklmno"},
        {"14 CJK and two digits", "山东省青岛市市南区香港中路七12", "山东省青岛市市南区香港中路七1..."},
        {"two-byte characters", dots + "·", dots + "..."},
        {"four-byte characters", emoji + "😀", emoji + "..."},
        {"a stray byte counts one", "\xFF" "abcdefghijklmnopq", "\xFF" "abcdefghijklmn..."},
        {"a sequence cut short", "abcdefghijklmn\xE5\x8C", "abcdefghijklmn\xE5..."},
        {"an overlong form is bytes, not a character", "\xE0\x80\xAF" "abcdefghijklmn", "\xE0\x80\xAF" "abcdefghijkl..."},
        {"a surrogate is bytes, not a character", "\xED\xA0\x80" "abcdefghijklmn", "\xED\xA0\x80" "abcdefghijkl..."},
        {"empty gives the blanks", "", kBlanks},
    };
    for (const Row& r : rows) EXPECT_EQ(MainScene::positionLabelText(r.place), r.shown) << r.what;
}

TEST_F(MainSceneTest, UpdateDialogTitleAndMessage) {
    // The last two digits of the code become the part after the point, with zeros kept: 101 gives
    // 1.01 and 1000 gives 10.00. The last row is the largest 32-bit int.
    const std::pair<int, const char*> titles[] = {
        {101, "发现新版本V1.01"}, {250, "发现新版本V2.50"}, {1000, "发现新版本V10.00"}, {2147483647, "发现新版本V21474836.47"}};
    for (const auto& [code, title] : titles) EXPECT_EQ(MainScene::versionTitle(code), title) << code;
    // Each bar turns into a line break and one more break is added at the end, so "a||b" keeps its
    // empty line and empty notes still give one break.
    const std::pair<const char*, const char*> messages[] = {
        {"a|b", "a\nb\n"}, {"修复问题", "修复问题\n"}, {"", "\n"}, {"a||b", "a\n\nb\n"}};
    for (const auto& [notes, message] : messages) EXPECT_EQ(MainScene::versionMessage(notes), message) << notes;
}

// ---- Version check --------------------------------------------------------------

struct VersionRow {
    const char* name;
    // Three parts separated by stars: version code, notes with bars between their lines, and
    // download address.
    std::string reply;
    bool dialog;
};

// GoogleTest finds this by argument type when it prints a parameter; a failure then shows the
// row's name instead of a reply that may be 100 KiB of raw bytes.
void PrintTo(const VersionRow& r, std::ostream* os) { *os << r.name; }

class MainSceneVersion : public MainSceneTest, public ::testing::WithParamInterface<VersionRow> {};

TEST_P(MainSceneVersion, OffersTheUpdateOnlyForANewerVersionWithAnHttpsAddressThenLocates) {
    open(GetParam().reply);
    // Awaited in every row, with or without a dialog: neither an update offer nor an unreadable
    // reply holds up the location step.
    untilLocationCall();
    EXPECT_TRUE(h.messages().empty());
    if (GetParam().dialog) {
        ASSERT_NE(home->m_dialog, nullptr);
        EXPECT_EQ(home->m_dialog->parent(), home.get());
        const auto shown = texts(h, home->m_dialog.get());
        EXPECT_NE(std::find(shown.begin(), shown.end(), "发现新版本V1.01"), shown.end());
        EXPECT_NE(std::find(shown.begin(), shown.end(), "修复问题\n首页更快\n"), shown.end());
        EXPECT_NE(itemShowing(h, home->m_dialog.get(), "暂不更新"), nullptr);
        EXPECT_NE(itemShowing(h, home->m_dialog.get(), "下载新版"), nullptr);
    } else {
        EXPECT_EQ(home->m_dialog, nullptr);
        // Member and tree are both checked, so a dialog that was forgotten but is still attached
        // would fail as well.
        EXPECT_EQ(home->childByTag(PublicClass::kTanKuangTag), nullptr);
    }
    EXPECT_TRUE(feedBodies().empty()) << "no position yet: the location first";
}

INSTANTIATE_TEST_SUITE_P(
    Replies, MainSceneVersion,
    ::testing::Values(VersionRow{"Newer", "101*修复问题|首页更快*https://d.example/f-1.01.apk", true},
                      VersionRow{"Same", "100*修复问题|首页更快*https://d.example/f.apk", false},
                      VersionRow{"Older", "99*a*https://d.example/f.apk", false},
                      VersionRow{"PlainHttpAddress", "101*a*http://d.example/f.apk", false},
                      VersionRow{"SchemeOnly", "101*a*https://", false},
                      VersionRow{"NoAddress", "101*a", false},
                      VersionRow{"CodeOnly", "101", false},
                      VersionRow{"CodeAndStar", "101*", false},
                      VersionRow{"Empty", "", false},
                      VersionRow{"NotANumber", "abc*a*https://d.example/f.apk", false},
                      VersionRow{"Garbage", std::string(100 * 1024, '\x9c'), false}),
    [](const ::testing::TestParamInfo<VersionRow>& info) { return std::string(info.param.name); });

TEST_F(MainSceneTest, DownloadSendsTheAddressOnceAndTheDialogStaysUntilLater) {
    open("101*a|b*https://d.example/f-1.01.apk");
    untilLocationCall();
    // An own reference keeps the dialog alive after the screen drops it, so its parent can still
    // be checked at the end.
    eng::NodePtr dialog = home->m_dialog;
    ASSERT_NE(dialog, nullptr);
    tapText("下载新版");
    // The dialog is still up, so the button can be tapped again, but this second tap must not send
    // another call.
    tapText("下载新版");
    size_t updates = 0;
    // Adds 1 for each call that starts with "Update", whatever its address, so a repeat with a
    // different argument would count too.
    for (const auto& c : calls) updates += c.rfind("Update", 0) == 0;
    EXPECT_EQ(updates, 1u);
    EXPECT_TRUE(called("Update https://d.example/f-1.01.apk"));
    EXPECT_EQ(dialog->parent(), home.get());

    // Modal: neither the position button nor the bottom bar beneath reacts.
    tapPosition();
    EXPECT_TRUE(changes.empty());
    tapOn(h, home->childByTag(MainScene::kBottomBarTag)->childByTag(MainScene::kMeItemTag).get());
    EXPECT_EQ(home->m_currentTab, 0);

    tapText("暂不更新");
    EXPECT_EQ(dialog->parent(), nullptr);
    EXPECT_EQ(home->m_dialog, nullptr);
    // The same tap now opens the picker, which shows that the dialog was what held it back before.
    tapPosition();
    EXPECT_EQ(changes, std::vector<std::string>{"push ChangeDingWei"});
}

TEST_F(MainSceneTest, AKnownPositionLoadsTheFeedInsteadOfLocating) {
    knownPosition();
    open("100");
    untilFeedRequests(1);
    // The coordinates go out as the text held in the globals, x first.
    EXPECT_EQ(feedBodies(), std::vector<std::string>{"type=1001&pos_x=120.384&pos_y=36.062"});
    EXPECT_FALSE(called("GetMyLocation null"));
    EXPECT_EQ(positionText(), "五四广场");
    // The feed's reply hides the spinner and stops it turning.
    ASSERT_TRUE(h.runUntil([&] { return !home->m_loading->visible(); }));
    EXPECT_EQ(home->m_loading->runningActionCount(), 0u);
}

// ---- Position -------------------------------------------------------------------

TEST_F(MainSceneTest, TheLocationAnswerSetsThePositionAndReloadsTheFeed) {
    open("100");
    untilLocationCall();
    addOrderingLayer();
    MyNativeHelper* bridge = MyNativeHelper::getMyNativeHelper();
    // Makes sure the stored callback belongs to this screen before the test calls it by hand in
    // place of the native side.
    ASSERT_TRUE(MyNativeHelper::boundBy(bridge->m_locationCallBack, home.get()));
    bridge->m_locationCallBack("success", {"青岛市"}, {"山东省青岛市市南区香港中路76号", "东海西路35号"}, {"五四广场"},
                               36.06203f, 120.384428f);
    // The callback takes latitude before longitude, while nowpos_x holds the longitude. Both are
    // shortened on the way to text: 120.384428 becomes 120.384 and 36.06203 becomes 36.062.
    EXPECT_EQ(nowpos_x, "120.384");
    EXPECT_EQ(nowpos_y, "36.062");
    // The place is the first entry of the address list; the second address and the list after it
    // are not used for it.
    EXPECT_EQ(nowposition, "山东省青岛市市南区香港中路76号");
    // 13 Chinese characters, the digits 7 and 6 and one more character make 16, so the last is
    // cut. Only the label is shortened; the global keeps the full address.
    EXPECT_EQ(positionText(), "山东省青岛市市南区香港中路76...");
    EXPECT_EQ(home->m_positionButton->contentSize(), positionLabel()->contentSize()) << "the tap area follows";
    EXPECT_EQ(home->childByTag(MainScene::kDiancaiLayerTag), nullptr) << "the ordering tab is made again";
    untilFeedRequests(1);
    EXPECT_EQ(feedBodies(), std::vector<std::string>{"type=1001&pos_x=120.384&pos_y=36.062"});

    // An answer without addresses: no place, the blanks, the feed all the same.
    bridge->m_locationCallBack("", {""}, {""}, {""}, 0, 0);
    // The new answer overwrites the place known before instead of leaving it, and zero coordinates
    // are sent as 0.
    EXPECT_EQ(nowposition, "");
    EXPECT_EQ(positionText(), kBlanks);
    untilFeedRequests(2);
    EXPECT_EQ(feedBodies().back(), "type=1001&pos_x=0&pos_y=0");
}

TEST_F(MainSceneTest, ThePickerIsSeededWithThePositionAndItsResultReloadsTheFeed) {
    open("100");
    untilLocationCall();
    // Gives the first round a place to seed the picker with, and causes the one feed request that
    // the counter below starts from.
    MyNativeHelper::getMyNativeHelper()->m_locationCallBack("", {""}, {"五四广场"}, {""}, 36.5f, 120.5f);
    untilFeedRequests(1);

    struct Row {
        // Place, longitude and latitude separated by bars. Missing parts become empty strings, and
        // the request still carries both coordinate fields, without values.
        const char* payload;
        const char* place;
        const char* x;
        const char* y;
        const char* body;
    };
    const Row rows[] = {
        {"栈桥|120.316632|36.061958", "栈桥", "120.316632", "36.061958", "type=1001&pos_x=120.316632&pos_y=36.061958"},
        {"只有地名", "只有地名", "", "", "type=1001&pos_x=&pos_y="},
        {"", "", "", "", "type=1001&pos_x=&pos_y="},
    };
    size_t feeds = 1;
    for (const Row& r : rows) {
        // Copied before the result overwrites it: the first round expects the located place, later
        // rounds the place of the row before.
        const std::string seed = nowposition, seedX = nowpos_x;
        changes.clear();
        // Added again in each round, because every result removes the ordering layer.
        addOrderingLayer();
        tapPosition();
        ASSERT_EQ(changes, std::vector<std::string>{"push ChangeDingWei"}) << r.payload;
        EXPECT_TRUE(home->m_isDingWei);
        auto* picker = dynamic_cast<ChangeDingWei*>(eng::Stage::instance().runningScene()->children().front().get());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->place(), seed);
        // Observing starts with the tap, so a result posted while no picker was opened would not
        // reach the screen.
        EXPECT_TRUE(eng::NotificationCenter::instance().observes(home.get(), "AfterChangeDingWei"));

        eng::Stage::instance().popScene();
        // Plays the picker's part: the home screen is back on top first, then the result arrives
        // as a string box.
        eng::NotificationCenter::instance().post("AfterChangeDingWei", eng::StringBox::create(r.payload));
        h.frame();
        EXPECT_FALSE(home->m_isDingWei);
        // One result ends the observation, so the next round has to register again through its own
        // tap.
        EXPECT_FALSE(eng::NotificationCenter::instance().observes(home.get(), "AfterChangeDingWei"));
        EXPECT_EQ(nowposition, r.place);
        EXPECT_EQ(nowpos_x, r.x);
        EXPECT_EQ(nowpos_y, r.y);
        EXPECT_EQ(positionText(), MainScene::positionLabelText(r.place));
        EXPECT_EQ(home->childByTag(MainScene::kDiancaiLayerTag), nullptr);
        untilFeedRequests(++feeds);
        EXPECT_EQ(feedBodies().back(), r.body);
    }
    // With the blanks shown after an empty pick, the button still opens the picker.
    changes.clear();
    tapPosition();
    EXPECT_EQ(changes, std::vector<std::string>{"push ChangeDingWei"});
}

TEST_F(MainSceneTest, BackFromThePickerReloadsTheFeedWithTheSamePosition) {
    knownPosition();
    open("100");
    untilFeedRequests(1);
    tapPosition();
    ASSERT_EQ(changes, std::vector<std::string>{"push ChangeDingWei"});
    h.tap(40, 1276);  // the picker's back button
    h.frame();
    EXPECT_EQ(changes, (std::vector<std::string>{"push ChangeDingWei", "pop MainScene"}));
    // Coming back is enough to reload the feed, even though no place was picked and the globals
    // stay as they were.
    untilFeedRequests(2);
    EXPECT_EQ(feedBodies().back(), "type=1001&pos_x=120.384&pos_y=36.062");
    EXPECT_EQ(nowposition, "五四广场");
}

TEST_F(MainSceneTest, TheCityAndSearchButtonsOpenTheirPages) {
    open("100");
    tapOn(h, home->m_cityButton.get());
    h.frame();
    EXPECT_EQ(changes, std::vector<std::string>{"push ChangeCity"});
    eng::Stage::instance().popScene();
    h.frame();
    // Drops the city page's push and pop, so the next check sees the search push alone.
    changes.clear();
    h.tap(592, 1276);  // the search button, between the position and the cart
    h.frame();
    EXPECT_EQ(changes, std::vector<std::string>{"push Search"});
    auto* search = dynamic_cast<Search*>(eng::Stage::instance().runningScene()->children().front().get());
    ASSERT_NE(search, nullptr);
}

// ---- Cart button and login ----------------------------------------------------------

TEST_F(MainSceneTest, SignedOutTheCartButtonAsksToLogIn) {
    open("100");
    untilLocationCall();
    tapOn(h, home->m_gouwucheButton.get());
    ASSERT_NE(home->m_dialog, nullptr);
    const auto shown = texts(h, home->m_dialog.get());
    EXPECT_NE(std::find(shown.begin(), shown.end(), MainScene::kLoginGateText), shown.end());
    tapText("取消");
    // Cancelling clears the member as well as the tree; the next tap then builds a new dialog.
    EXPECT_EQ(home->m_dialog, nullptr);
    EXPECT_EQ(home->childByTag(PublicClass::kTanKuangTag), nullptr);
    EXPECT_TRUE(changes.empty());

    tapOn(h, home->m_gouwucheButton.get());
    tapText("确定");
    h.frame();
    EXPECT_EQ(changes, std::vector<std::string>{"push Login"});
    EXPECT_EQ(home->childByTag(PublicClass::kTanKuangTag), nullptr);
    EXPECT_TRUE(eng::NotificationCenter::instance().observes(home.get(), "AfterLogin"));

    // Left without signing in: nothing changes.
    eng::Stage::instance().popScene();
    // The notification carries no result. The screen has to look at islogined, still false here,
    // so neither badge nor cart changes.
    eng::NotificationCenter::instance().post("AfterLogin");
    h.frame();
    // The observer goes even when nobody signed in; the next tap on the button adds it again.
    EXPECT_FALSE(eng::NotificationCenter::instance().observes(home.get(), "AfterLogin"));
    EXPECT_EQ(badgeText(), "0");
    EXPECT_EQ(changes, (std::vector<std::string>{"push Login", "pop MainScene"}));
}

TEST_F(MainSceneTest, ASignInFromTheCartButtonPutsTheAccountsCountOnTheBadge) {
    // Set before open(), so the badge is already visible before any sign-in.
    ordercount = 2;
    open("100");
    untilLocationCall();
    ASSERT_TRUE(badge()->visible());
    // The badge shows only for counts above zero: -1 is written to the label but stays hidden. The
    // last row checks that a hidden badge comes back.
    const std::pair<int, bool> rows[] = {{3, true}, {0, false}, {-1, false}, {7, true}};
    for (const auto& [count, shown] : rows) {
        // Signed out again for each round; otherwise the tap would open the cart straight away and
        // there would be no dialog to confirm.
        islogined = false;
        tapOn(h, home->m_gouwucheButton.get());
        tapText("确定");
        h.frame();
        eng::Stage::instance().popScene();
        h.frame();
        // Stands in for the login page, which is popped unused: the account state is set by hand
        // and then announced.
        islogined = true;
        User::getInstance()->cartcount = count;
        changes.clear();
        // The badge is checked before the next frame, so its count must be set within the
        // notification itself, while the cart's push is looked for after the frame.
        eng::NotificationCenter::instance().post("AfterLogin");
        EXPECT_EQ(badgeText(), PublicClass::IntToString(count)) << count;
        EXPECT_EQ(badge()->visible(), shown) << count;
        h.frame();
        EXPECT_EQ(changes, std::vector<std::string>{"push GouWuChe"}) << "then the cart opens";
        eng::Stage::instance().popScene();
        h.frame();
    }
    // Signed in, the cart button opens the cart at once.
    changes.clear();
    tapOn(h, home->m_gouwucheButton.get());
    h.frame();
    EXPECT_EQ(changes, std::vector<std::string>{"push GouWuChe"});
    EXPECT_EQ(home->m_dialog, nullptr);
}

TEST_F(MainSceneTest, TheLoginEntryIgnoresATapThatEndsADrag) {
    open("100");
    // The flag is set by hand and the handler called directly, so no drag has to be played out.
    home->m_isMoved = true;
    home->clicklogin(nullptr);
    h.frame();
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(eng::NotificationCenter::instance().observes(home.get(), "AfterLogin"));
}

// ---- Tabs and keys ----------------------------------------------------------------------

TEST_F(MainSceneTest, OneTabRuleForTheBottomItems) {
    open("100");
    eng::Node* bottom = home->childByTag(MainScene::kBottomBarTag).get();
    // Fetches the picture by tag on each call, so the checks read its current visibility.
    auto selectedOf = [&](int tag) { return bottom->childByTag(tag)->childByTag(MainScene::kSelectedPictureTag); };
    // The return value tells whether the tab changed, so false here means that nothing was
    // switched.
    EXPECT_FALSE(home->showTab(0)) << "the current tab again changes nothing";

    // The me tab, its layer made by its source on the first visit.
    EXPECT_TRUE(home->showTab(2));
    home->addChild(eng::Layer::create(), MainScene::kTabLayerZ, MainScene::kMeLayerTag);
    EXPECT_EQ(home->m_currentTab, 2);
    EXPECT_FALSE(home->childByTag(MainScene::kHomeLayerTag)->visible());
    EXPECT_FALSE(selectedOf(MainScene::kShouyeItemTag)->visible());
    EXPECT_TRUE(selectedOf(MainScene::kMeItemTag)->visible());

    // The ordering tab hides the kept me layer.
    EXPECT_TRUE(home->showTab(1));
    addOrderingLayer();
    EXPECT_FALSE(home->childByTag(MainScene::kMeLayerTag)->visible());
    EXPECT_TRUE(selectedOf(MainScene::kDiancaiItemTag)->visible());
    EXPECT_FALSE(selectedOf(MainScene::kMeItemTag)->visible());

    // A real tap this time, which shows that the bottom item leads to the same rule as showTab().
    tapOn(h, bottom->childByTag(MainScene::kShouyeItemTag).get());
    EXPECT_EQ(home->m_currentTab, 0);
    EXPECT_TRUE(home->childByTag(MainScene::kHomeLayerTag)->visible());
    // Both other layers are still in the tree and merely hidden, so a later visit finds them
    // again.
    EXPECT_FALSE(home->childByTag(MainScene::kDiancaiLayerTag)->visible());
    EXPECT_FALSE(home->childByTag(MainScene::kMeLayerTag)->visible());
    EXPECT_TRUE(selectedOf(MainScene::kShouyeItemTag)->visible());
    EXPECT_FALSE(selectedOf(MainScene::kDiancaiItemTag)->visible());
}

TEST_F(MainSceneTest, KeysDoNothing) {
    open("100");
    untilLocationCall();
    h.key(eng::Key::Back);
    h.key(eng::Key::Backspace);
    h.key(eng::Key::Enter);
    h.frame();
    // Back has not popped the only scene, and the next line checks that it was not replaced
    // either.
    EXPECT_EQ(eng::Stage::instance().sceneCount(), 1u);
    EXPECT_EQ(eng::Stage::instance().runningScene(), scene.get());
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(h.messages().empty());
}

// ---- Teardown ------------------------------------------------------------------------------

TEST_F(MainSceneTest, ADestroyedScreenLeavesNoObserverNoBindingAndDropsLateReplies) {
    auto& centre = eng::NotificationCenter::instance();
    // Counted before the screen exists, so observers that belong to others do not matter when the
    // two counts are compared.
    const size_t before = centre.observerCount();
    open("100");
    untilLocationCall();
    tapPosition();  // observes the picker's result
    // Popped with no result posted, so the observation begun by the tap has not been ended by an
    // answer.
    eng::Stage::instance().popScene();
    h.frame();
    ASSERT_TRUE(closeHome());
    EXPECT_EQ(centre.observerCount(), before);
    EXPECT_FALSE(MyNativeHelper::getMyNativeHelper()->m_locationCallBack);

    // A second screen destroyed while its version reply is on the way.
    calls.clear();
    // The first screen has already sent requests, so the wait below needs this as its starting
    // count.
    const size_t sent = service.requestCount();
    open("100", 0.3);
    // The request must have reached the service before the screen is closed; otherwise no reply
    // would be on its way.
    ASSERT_TRUE(service.waitForRequests(sent + 1));
    ASSERT_TRUE(closeHome());
    // A condition that is never true turns this into a plain run of 0.6 s, well past the reply's
    // delay of 0.3 s.
    h.runUntil([] { return false; }, 0.6f);
    // A reply that was still handled would have led to this call, so its absence shows that it was
    // dropped.
    EXPECT_FALSE(called("GetMyLocation null"));
    EXPECT_TRUE(h.messages().empty());
}

// ---- Failures ----------------------------------------------------------------------------------

class MainSceneFailures : public MainSceneTest, public ::testing::WithParamInterface<stub::Failure> {};

// Three outcomes: a late reply to a closed screen is ignored, a network failure gives one alert
// and stops there, and an unusable answer counts as "no update" and goes on to the location.
TEST_P(MainSceneFailures, VersionRequest) {
    const stub::Failure f = GetParam();
    // Shortened so that the timeout row does not have to sit out the normal limit.
    stub::useShortServiceTimeout();
    // Has to come before run(), as the request goes out by itself. The second reply breaks off
    // before the address.
    stub::arrange(service, f, "fennory.aspx", "9", {"101*a|b*https://d.example/f.apk", "101*a"});
    run();
    if (f == stub::Failure::LateReply) {
        ASSERT_TRUE(closeHome());
        // Runs on for 0.4 s after the reply is due, so a reply that was still handled would show.
        h.runUntil([] { return false; }, static_cast<float>(stub::kLateReplySeconds) + 0.4f);
        EXPECT_FALSE(called("GetMyLocation null"));
        EXPECT_TRUE(h.messages().empty());
        return;
    }
    if (stub::isNetworkFailure(f)) {
        ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty(); }));
        // Lets a second alert appear, if there were one, before the count is checked.
        h.advance(0.2f);
        ASSERT_EQ(h.messages().size(), 1u);
        EXPECT_EQ(h.messages()[0].text, "您当前网络环境不给力哦");
        EXPECT_EQ(h.messages()[0].title, "提示");
        EXPECT_FALSE(home->m_loading->visible());
        EXPECT_EQ(home->m_loading->runningActionCount(), 0u) << "a hidden spinner stops turning";
        // Without a version reply the start-up ends here, with neither a location call nor a feed
        // request.
        EXPECT_FALSE(called("GetMyLocation null"));
        EXPECT_TRUE(feedBodies().empty());
    } else {
        untilLocationCall();
        EXPECT_TRUE(h.messages().empty());
        EXPECT_EQ(home->m_dialog, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, MainSceneFailures,
                         stub::failureRows({stub::Failure::ServiceDown, stub::Failure::Http500,
                                            stub::Failure::TimedOut, stub::Failure::Empty, stub::Failure::Short,
                                            stub::Failure::Garbage, stub::Failure::LateReply}),
                         stub::failureName);

TEST_F(MainSceneTest, AFailedFeedShowsTheAlertAndStopsTheSpinner) {
    // With a position known the feed is requested without a location answer, so its failure can be
    // reached directly.
    knownPosition();
    service.on("fennory.aspx", "1001", {500, "error"});
    open("100");
    ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty(); }));
    h.advance(0.2f);
    EXPECT_EQ(h.messages().size(), 1u);
    EXPECT_FALSE(home->m_loading->visible());
    EXPECT_EQ(home->m_loading->runningActionCount(), 0u);
}

}  // namespace
