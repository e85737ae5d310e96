// The search page: the history rows from the stored setting, a row filling
// the box, the history merge of a search, the results it opens, and the
// kind popup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServiceUrl.h"
#include "catalogue/Search.h"
#include "catalogue/SearchBar.h"
#include "catalogue/SearchCaipin.h"
#include "engine/stage/Stage.h"
#include "engine/platform/Store.h"
#include "engine/scene/Label.h"
#include "engine/testing/Harness.h"
#include "tests/support/ServiceStub.h"

using namespace eng;

namespace {

// Page height; positions and taps below are given as distances down from it, so the first history
// row at H - 216 has y 1118 and the next, 100 lower, 1018.
constexpr int H = 1334;

TEST(SearchHistoryTest, ASearchPutsANewWordFirstAndKeepsFiveOlderOnes) {
    const struct {
        const char* history;
        const char* word;
        const char* merged;
    } rows[] = {
        {"", "鱼", "鱼|"},
        {"鱼|", "肉", "肉|鱼|"},
        {"a|b|c|d|e|f", "w", "w|a|b|c|d|e"},
        {"a|b|c", "b", "a|b|c"},
        {"a|b", "", "a|b"},
        {"a||b|", "w", "w|a|b|"},
        {"a", "x|y", "x y|a"},
    };
    // A word already in the list leaves the order alone: b stays second in a|b|c. With w added to
    // six words, f falls off the end. A bar inside the word becomes a space, since the bar
    // separates the stored words.
    for (const auto& r : rows) EXPECT_EQ(Search::mergedHistory(r.history, r.word), r.merged) << r.history << " + " << r.word;
}

class SearchTest : public ::testing::Test {
protected:
    // The empty scene lies under whatever a test pushes.
    void SetUp() override {
        useServiceUrl(service.baseUrl());
        Stage::instance().runScene(Scene::create());
    }
    // The service address sits in a process-wide setting, so it has to be put back before other
    // tests run.
    void TearDown() override { resetServiceUrl(); }
    // The history is stored before the scene is made, because the page builds its rows from it.
    // The frame lets the push take effect; without it the running scene would still be the base.
    Search* open(const std::string& history) {
        Store::instance().setString(Search::kHistoryKey, history);
        Stage::instance().pushScene(Search::scene(""));
        h.frame();
        page = dynamic_cast<Search*>(Stage::instance().runningScene()->children().front().get());
        EXPECT_NE(page, nullptr);
        return page;
    }
    // Reads through the page pointer, not the running scene, so it also works while the results
    // cover the page.
    std::vector<Node*> rows() {
        Node* menu = page->childByTag(Search::kHistoryMenuTag).get();
        std::vector<Node*> out;
        for (const auto& c : menu->children()) out.push_back(c.get());
        return out;
    }
    // Taps the node's centre in world coordinates, so whatever lies above the node gets its chance
    // to take the tap.
    void tapNode(Node* n) {
        ASSERT_NE(n, nullptr);
        const Vec2 c = n->toWorldSpace(Vec2(n->contentSize().width / 2, n->contentSize().height / 2));
        h.tap(c.x, c.y);
    }
    // Null when another page is on top, which is how a test sees that no results were opened.
    SearchCaipin* results() {
        return dynamic_cast<SearchCaipin*>(Stage::instance().runningScene()->children().front().get());
    }

    testkit::Harness h;
    stub::ServiceStub service;
    Search* page = nullptr;
};

TEST_F(SearchTest, TheHistoryWordsBecomeRowsAndARowOnlyFillsTheBox) {
    // The three bars enclose two empty words and the last bar ends the list; none of them gets a
    // row.
    open("鱼香|||红烧|");
    auto r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0]->position().y, H - 216);
    EXPECT_EQ(r[1]->position().y, H - 316);
    EXPECT_EQ(textOf(r[1]->userObject()), "红烧");
    tapNode(r[1]);
    h.frame();
    EXPECT_EQ(page->editBox()->text(), "红烧");
    EXPECT_EQ(Stage::instance().runningScene()->children().front().get(), page) << "nothing is searched";
    EXPECT_EQ(service.requestCount(), 0u);
}

TEST_F(SearchTest, ASearchStoresTheWordAndOpensTheResultsForTheKind) {
    open("a|");
    page->editBox()->setText("鱼");
    page->DoSearch(nullptr);
    h.frame();
    EXPECT_EQ(Store::instance().getString(Search::kHistoryKey), "鱼|a|");
    // Reading the store again shows that the word was written out and not just held in memory.
    Store::instance().reload();
    EXPECT_EQ(Store::instance().getString(Search::kHistoryKey), "鱼|a|") << "flushed";
    ASSERT_NE(results(), nullptr);
    EXPECT_EQ(results()->mode(), SearchCaipin::kDishes);
    EXPECT_EQ(results()->keyword(), "鱼");
    EXPECT_EQ(rows().size(), 1u) << "the page's rows stay as they were";

    // An empty word opens the results too and stores nothing.
    Stage::instance().popScene();
    h.frame();
    page->editBox()->setText("");
    page->DoSearch(nullptr);
    h.frame();
    ASSERT_NE(results(), nullptr);
    EXPECT_EQ(results()->keyword(), "");
    EXPECT_EQ(Store::instance().getString(Search::kHistoryKey), "鱼|a|");
}

TEST_F(SearchTest, ThePopupSwitchesTheKindAndCoversTheRestOfThePage) {
    open("鱼");
    page->ChangeSearchLeibieCallBack(nullptr);
    ASSERT_TRUE(SearchBar::isOpen(page->topInfo()));
    // The row and a point at the page's top left are both tapped under the open popup; the box
    // stays empty and the page stays on top.
    tapNode(rows()[0]);
    h.tap(40, H - 58);
    h.frame();
    EXPECT_EQ(page->editBox()->text(), "") << "the rows take no tap while the popup is open";
    EXPECT_EQ(Stage::instance().runningScene()->children().front().get(), page);

    auto options = h.collect(page->topInfo(), [](Node* n) { return n->tag() == SearchBar::kMerchantOptionTag; });
    ASSERT_EQ(options.size(), 1u);
    tapNode(options[0]);
    h.frame();
    EXPECT_FALSE(SearchBar::isOpen(page->topInfo()));
    EXPECT_EQ(page->kind(), 0);
    EXPECT_EQ(page->editBox()->placeholder(), "请输入商家");
    page->editBox()->setText("张");
    page->DoSearch(nullptr);
    h.frame();
    ASSERT_NE(results(), nullptr);
    EXPECT_EQ(results()->mode(), SearchCaipin::kMerchants);
}

}  // namespace
