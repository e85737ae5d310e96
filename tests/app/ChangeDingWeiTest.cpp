// The position picker: its view, one place search per text change, the
// answer's rows and distances, picking and leaving (one pop, one result,
// whatever is tapped), the drag guard, the clipped rows, and answers that
// arrive after it closed. The city page's view and back button.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ScreenTaps.h"
#include "home/ChangeCity.h"
#include "home/ChangeDingWei.h"
#include "shell/MyNativeHelper.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/platform/NativeCalls.h"
#include "engine/stage/Stage.h"
#include "engine/scene/Label.h"
#include "engine/testing/Harness.h"

namespace {

using Texts = MyNativeHelper::Texts;
using screentaps::tapOn;
using screentaps::texts;

// Apart from the distance table, the tests push a real screen over an empty scene, drive it with
// taps, typing or hand-made answers, and compare what leaves it. Observers fill three records for
// this: native call strings in calls, results posted under the picker's name in posts, and scene
// pops in pops. A test that reopens the picker has to clear these itself, since they last as long
// as the fixture.
class PickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::nativecalls::setObserver([this](const std::string& c) { calls.push_back(c); });
        // The stage reports its scene changes by name; counting just "pop" keeps the pushes made
        // by open() out of the total.
        eng::Stage::instance().setSceneObserver([this](const char* what, eng::Scene*) {
            if (std::string(what) == "pop") ++pops;
        });
        // The observer is registered for a node of the fixture's own, so it does not depend on the
        // picker, which is closed while its result is being checked.
        eng::NotificationCenter::instance().observe(listener.get(), ChangeDingWei::kResultName,
                                                    [this](const eng::ObjectPtr& v) { posts.push_back(eng::textOf(v)); });
        eng::Stage::instance().runScene(eng::Scene::create());
    }
    // The observer captures this, so it must be gone before the fixture is destroyed.
    void TearDown() override { eng::nativecalls::setObserver(nullptr); }

    // Pushes a picker seeded with the place and x, y over the first scene.
    void open(const std::string& place = "五四广场", const std::string& x = "120.384428",
              const std::string& y = "36.062030") {
        auto s = ChangeDingWei::scene(place, x, y, 3);
        // The screen is the scene's first child. A failed ASSERT here returns from open() alone,
        // so the calling test would carry on.
        picker = std::dynamic_pointer_cast<ChangeDingWei>(s->children().front());
        ASSERT_NE(picker, nullptr);
        eng::Stage::instance().pushScene(s);
        h.frame();
    }
    // The place-search answer as the bridge hands it over.
    void answer(const std::string& status, const Texts& names, const Texts& ys, const Texts& xs) {
        MyNativeHelper* bridge = MyNativeHelper::getMyNativeHelper();
        // The bridge has one search callback slot, and a search by the picker binds it. If no
        // search has bound it to this picker yet, one is started here, so that the direct call
        // below reaches the picker.
        if (!MyNativeHelper::boundBy(bridge->m_searchPlaceCallBack, picker.get())) picker->callDitu("青岛");
        // The y list comes before the x list here, although a posted place reads name|x|y.
        bridge->m_searchPlaceCallBack(status, {"青岛市"}, {"地址"}, names, ys, xs);
    }
    // n places one hundredth of a degree apart going north from the seed.
    void answerPlaces(int n) {
        Texts names, ys, xs;
        for (int i = 0; i < n; ++i) {
            names.push_back("地点" + std::to_string(i));
            // to_string writes six decimals, so place 1 has y "36.072030", about 1.1 km north of
            // the seed.
            ys.push_back(std::to_string(36.06203 + 0.01 * i));
            xs.push_back("120.384428");
        }
        answer("success", names, ys, xs);
    }
    eng::EditBox* box() const {
        return static_cast<eng::EditBox*>(
            picker->childByTag(ChangeDingWei::kStripTag)->childByTag(ChangeDingWei::kEditBoxTag).get());
    }
    std::vector<eng::MenuItem*> rows() const {
        std::vector<eng::MenuItem*> out;
        // Without a list there are no rows, which lets a test call this before an answer or after
        // an error. The pointers belong to the current list: a new answer rebuilds it, so fetch
        // them again afterwards.
        if (!picker->list()) return out;
        // kListTag is used twice: for the list within the picker and for the menu of rows within
        // the list's container.
        eng::Node* menu = picker->list()->container()->childByTag(ChangeDingWei::kListTag).get();
        for (const auto& c : menu->children()) out.push_back(static_cast<eng::MenuItem*>(c.get()));
        return out;
    }

    eng::testkit::Harness h;
    // This reference keeps a popped picker alive for later checks; a test of its destruction must
    // reset it first.
    std::shared_ptr<ChangeDingWei> picker;
    eng::NodePtr listener = eng::Node::create();
    std::vector<std::string> calls;
    std::vector<std::string> posts;
    int pops = 0;
};

TEST_F(PickerTest, BuildsTheStripAndTheBoxAndAsksNothingYet) {
    open();
    auto* bg = dynamic_cast<eng::ColorLayer*>(picker->childByTag(ChangeDingWei::kBackgroundTag).get());
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->color(), eng::Color4(242, 240, 234, 255));
    eng::Node* bar = picker->childByTag(ChangeDingWei::kTopBarTag).get();
    ASSERT_NE(bar, nullptr);
    // The bar is 116 high and ends at the window's top: 1334 - 116 = 1218.
    EXPECT_EQ(bar->position(), eng::Vec2(0, 1218));
    const auto title = texts(h, bar);
    EXPECT_NE(std::find(title.begin(), title.end(), "获得地址"), title.end());
    eng::Node* strip = picker->childByTag(ChangeDingWei::kStripTag).get();
    ASSERT_NE(strip, nullptr);
    // This is the strip's middle: it hangs right under the bar, 1218 - 94 / 2 = 1171, and so
    // reaches down to 1124.
    EXPECT_EQ(strip->position(), eng::Vec2(375, 1171));
    EXPECT_EQ(strip->contentSize(), eng::Size(750, 94));
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->placeholder(), "请输入搜索的地址 ");
    EXPECT_EQ(box()->text(), "");
    EXPECT_EQ(box()->maxLength(), 24);
    EXPECT_EQ(box()->contentSize(), eng::Size(550, 42));
    EXPECT_EQ(box()->position(), eng::Vec2(209, 38));
    EXPECT_EQ(box()->fontSize(), 32);
    EXPECT_EQ(box()->fontColor(), eng::Color3(52, 52, 52));
    EXPECT_EQ(box()->placeholderFontColor(), eng::Color3(134, 134, 134));
    EXPECT_EQ(box()->inputMode(), eng::InputMode::SingleLine);
    EXPECT_EQ(box()->inputFlag(), eng::InputFlag::Sensitive);
    EXPECT_EQ(box()->returnType(), eng::ReturnType::Done);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(picker->list(), nullptr);
}

TEST_F(PickerTest, EveryTextChangeAsksOnceEmptyIncluded) {
    open();
    ASSERT_TRUE(h.typeText(box(), "栈"));
    ASSERT_TRUE(h.typeText("桥"));
    ASSERT_TRUE(h.pressBackspace());
    ASSERT_TRUE(h.pressBackspace());
    // The query is the city, an @ and the whole text of the box, not the character just typed. A
    // backspace removes one full character, so two of them lead from 栈桥 through 栈 to the empty
    // text, which is still asked.
    EXPECT_EQ(calls, (std::vector<std::string>{"SearchAPlace 青岛@栈", "SearchAPlace 青岛@栈桥",
                                               "SearchAPlace 青岛@栈", "SearchAPlace 青岛@"}));
    EXPECT_TRUE(MyNativeHelper::boundBy(MyNativeHelper::getMyNativeHelper()->m_searchPlaceCallBack, picker.get()));
}

TEST_F(PickerTest, AnAnswerListsThePlacesAllThreeListsCover) {
    open();
    picker->callDitu("青");
    answer("success", {"五四广场", "栈桥|码头", "台东步行街"}, {"36.062030", "36.061958"},
           {"120.384428", "120.316632", "120.347921"});
    ASSERT_NE(picker->list(), nullptr);
    EXPECT_EQ(picker->childByTag(ChangeDingWei::kListTag).get(), picker->list());
    // The list fills the window below the strip, whose lower edge is at 1218 - 94 = 1124.
    EXPECT_EQ(picker->list()->viewSize(), eng::Size(750, 1124));
    EXPECT_EQ(picker->list()->containerSize(), eng::Size(750, 92 * 2 + 20));
    const auto r = rows();
    // Three names came with two ys, so the shortest list decides and the third place is left out.
    ASSERT_EQ(r.size(), 2u);
    // The bar separates the fields of a payload, so one inside a name becomes a space there, while
    // the row's label keeps the name as it came.
    const char* const payloads[] = {"五四广场|120.384428|36.062030", "栈桥 码头|120.316632|36.061958"};
    const char* const names[] = {"五四广场", "栈桥|码头"};
    const char* const distances[] = {"0.0km", "6.1km"};
    for (size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i]->contentSize(), eng::Size(750, 90));
        // Rows are placed down from the container's top at 204: the first at 204 - 91 = 113, the
        // second at 204 - 182 = 22.
        EXPECT_EQ(r[i]->position().y, 204 - 91 * static_cast<int>(i + 1));
        EXPECT_EQ(eng::textOf(r[i]->userObject()), payloads[i]);
        EXPECT_EQ(static_cast<eng::Label*>(r[i]->childByTag(ChangeDingWei::kRowNameTag).get())->text(), names[i]);
        EXPECT_EQ(static_cast<eng::Label*>(r[i]->childByTag(ChangeDingWei::kRowDistanceTag).get())->text(),
                  distances[i]);
        EXPECT_NE(r[i]->childByTag(ChangeDingWei::kRowMaskTag), nullptr);
    }

    // "error" removes the list and builds none; the next answer lists again.
    answer("error", {"x"}, {"1"}, {"1"});
    EXPECT_EQ(picker->list(), nullptr);
    EXPECT_EQ(picker->childByTag(ChangeDingWei::kListTag), nullptr);
    answerPlaces(3);
    EXPECT_EQ(rows().size(), 3u);
    answer("success", {""}, {""}, {""});
    // A list holding one empty string still counts as one entry, so it gives a row.
    EXPECT_EQ(rows().size(), 1u) << "one empty place from empty lists";
}

TEST_F(PickerTest, DistanceByTheSphericalLawOfCosines) {
    struct Row {
        const char *x0, *y0, *x, *y;
        const char* shown;
    };
    // Besides plain distances, the rows cover empty text, text that is no number, and values too
    // large for a double; these must show 0.0km rather than nan or inf. The last row runs from
    // pole to pole, half the circumference: pi * 6371 km is 20015.1 km.
    const Row rows[] = {
        {"120.384428", "36.062030", "120.384428", "36.062030", "0.0km"},
        {"120", "36", "120", "36.01", "1.1km"},
        {"120.384428", "36.062030", "120.316632", "36.061958", "6.1km"},
        {"", "", "0", "0", "0.0km"},
        {"abc", "abc", "", "", "0.0km"},
        {"120", "36", "1e999", "36", "0.0km"},
        {"120", "36", "120", "-1e999", "0.0km"},
        {"0", "90", "0", "-90", "20015.1km"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ChangeDingWei::distanceText(ChangeDingWei::distanceMetres(r.x0, r.y0, r.x, r.y)), r.shown)
            << r.x0 << "," << r.y0 << " to " << r.x << "," << r.y;
    // A hundredth of a degree on a radius of 6371 km is 1111.9 m, and the expected value is cut,
    // not rounded. The text then keeps one decimal of a kilometre.
    EXPECT_EQ(ChangeDingWei::distanceMetres("120", "36", "120", "36.01"), 1111);
    EXPECT_EQ(ChangeDingWei::distanceText(1234), "1.2km");
}

TEST_F(PickerTest, APickPopsOnceAndPostsThePlace) {
    open();
    answerPlaces(3);
    tapOn(h, rows()[1]);
    picker->ClickOneType(rows()[2]);  // a second tap before the pop took effect
    h.frame();
    EXPECT_EQ(pops, 1);
    // One post although two rows were chosen: the first choice wins and the second is ignored.
    EXPECT_EQ(posts, std::vector<std::string>{"地点1|120.384428|" + std::to_string(36.07203)});
    EXPECT_EQ(picker->place(), "地点1");
}

TEST_F(PickerTest, BackPostsTheOpeningValuesWithThreeFields) {
    struct Row {
        const char *place, *x, *y;
        const char* posted;
    };
    // The result must split into three fields whatever the place holds. So "a|b|c" is posted as "a
    // b c", and "||" as two spaces followed by the two real separators.
    const Row rows[] = {
        {"五四广场", "120.384428", "36.062030", "五四广场|120.384428|36.062030"},
        {"", "", "", "||"},
        {"a|b|c", "1", "2", "a b c|1|2"},
        {"||", "", "", "  ||"},
    };
    for (const Row& r : rows) {
        posts.clear();
        pops = 0;
        open(r.place, r.x, r.y);
        // The back button sits at mid-height of the top bar, 1218 + 116 / 2 = 1276. The direct
        // callback after it stands for a second tap and must add neither a pop nor a post.
        h.tap(40, 1276);
        picker->menuCloseCallback(nullptr);
        h.frame();
        EXPECT_EQ(pops, 1) << r.place;
        EXPECT_EQ(posts, std::vector<std::string>{r.posted}) << r.place;
    }
}

TEST_F(PickerTest, ATapThatEndsADragPicksNothing) {
    open();
    answerPlaces(20);
    const eng::Vec2 p = screentaps::centreOf(rows()[3]);
    h.drag(p.x, p.y, p.x, p.y + 200);
    h.frame();
    EXPECT_TRUE(posts.empty());
    EXPECT_EQ(pops, 0);
    // Once the list rests at its top again, a plain tap picks.
    h.advance(2.0f);
    // The view is 1124 high and the content 92 * 20 + 20 = 1860, so an offset of 1124 - 1860 =
    // -736 brings the content's top to the view's top.
    picker->list()->setContentOffset(eng::Vec2(0, 1124 - (92 * 20 + 20)));
    tapOn(h, rows()[3]);
    h.frame();
    EXPECT_EQ(posts.size(), 1u);
}

TEST_F(PickerTest, ARowScrolledUnderTheTopBarTakesNoTap) {
    open();
    answerPlaces(20);
    picker->list()->setContentOffset(eng::Vec2(0, 0));  // rows 5 to 7 now lie under the strip and the bar
    bool under = false;
    for (eng::MenuItem* r : rows()) under = under || r->containsWorldPoint(eng::Vec2(40, 1276));
    // Checks the setup: with offset 0, row 6 spans y 1223 to 1313 and so lies under the tap point.
    // Without a row there, the test would prove nothing.
    ASSERT_TRUE(under);
    h.tap(40, 1276);
    h.frame();
    EXPECT_EQ(pops, 1);
    EXPECT_EQ(posts, std::vector<std::string>{"五四广场|120.384428|36.062030"}) << "the back button alone";
}

TEST_F(PickerTest, AnAnswerAfterTheCloseIsDropped) {
    open();
    picker->callDitu("栈");
    // A weak reference shows whether the picker is really destroyed; the fixture's own reference
    // has to be dropped before it can expire.
    std::weak_ptr<ChangeDingWei> gone = picker;
    h.tap(40, 1276);
    h.frame();
    picker.reset();
    h.frame();
    ASSERT_TRUE(gone.expired());
    // With the slot empty, a late answer has no function to call. The one post counted below comes
    // from the back button.
    EXPECT_FALSE(MyNativeHelper::getMyNativeHelper()->m_searchPlaceCallBack);
    EXPECT_EQ(posts.size(), 1u);
}

TEST_F(PickerTest, TheCityPageShowsItsPictureAndBackPostsNothing) {
    auto s = ChangeCity::scene();
    auto page = std::dynamic_pointer_cast<ChangeCity>(s->children().front());
    ASSERT_NE(page, nullptr);
    eng::Stage::instance().pushScene(s);
    h.frame();
    auto* bg = dynamic_cast<eng::ColorLayer*>(page->childByTag(ChangeCity::kBackgroundTag).get());
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->color(), eng::Color4(242, 240, 234, 255));
    const auto title = texts(h, page.get());
    EXPECT_NE(std::find(title.begin(), title.end(), "切换城市"), title.end());
    eng::Node* picture = page->childByTag(ChangeCity::kPictureTag).get();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->anchor(), eng::Vec2(0.5f, 1));
    // The anchor is the middle of the top edge, so the picture hangs from the bar's lower edge at
    // 1218 and, being 1218 high, ends at the window's bottom.
    EXPECT_EQ(picture->position(), eng::Vec2(375, 1218));
    EXPECT_EQ(picture->contentSize(), eng::Size(750, 1218));
    h.tap(40, 1276);
    h.frame();
    EXPECT_EQ(pops, 1);
    // The listener hears the picker's result name, so this shows that leaving the city page sends
    // nothing under that name.
    EXPECT_TRUE(posts.empty());
}

}  // namespace
