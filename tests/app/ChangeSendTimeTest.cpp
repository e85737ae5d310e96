// The delivery-time picker: a row per entry shown whole, and the entry it
// posts when a row is picked or the back button closes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CartScreens.h"
#include "engine/scene/Label.h"
#include "orders/ChangeSendTime.h"

namespace {

// Opens the delivery-time picker with a current entry and a list of entries joined by *, then
// checks the rows it builds and the result it posts. The helpers find the rows through the menu's
// tag and read their text from their labels, while a ResultWatcher collects what is posted.
class ChangeSendTimeTest : public carttest::ScreenTest {
protected:
    ChangeSendTime* open(const std::string& current, const std::string& list) {
        push(ChangeSendTime::scene(current, list));
        return top<ChangeSendTime>();
    }
    static std::vector<eng::Node*> rows(ChangeSendTime* p) {
        std::vector<eng::Node*> out;
        for (const auto& c : p->childByTag(ChangeSendTime::kMenuTag)->children()) out.push_back(c.get());
        return out;
    }
    // Takes the first label that has text; an empty string therefore also stands for a row of an
    // empty entry.
    static std::string rowText(eng::Node* row) {
        for (const auto& c : row->children())
            if (auto* l = dynamic_cast<eng::Label*>(c.get()); l && !l->text().empty()) return l->text();
        return "";
    }
};

TEST_F(ChangeSendTimeTest, ARowPerEntryEveryHundredUnitsDown) {
    struct Row {
        const char* list;
        std::vector<std::string> shown;
    };
    // Splitting keeps empty parts: an empty list gives one blank row, and a trailing * adds one.
    // Row bottoms are at 1118, 1018 and 918.
    for (const Row& r : {Row{"A|1*B|2*C|3", {"A|1", "B|2", "C|3"}}, Row{"", {""}}, Row{"A|1*", {"A|1", ""}}}) {
        ChangeSendTime* p = open("A|1", r.list);
        ASSERT_NE(p, nullptr);
        const auto rs = rows(p);
        ASSERT_EQ(rs.size(), r.shown.size()) << r.list;
        for (size_t i = 0; i < rs.size(); ++i) {
            EXPECT_EQ(rowText(rs[i]), r.shown[i]);
            EXPECT_EQ(rs[i]->boundingBox().origin.y, 1334 - 216 - 100.0f * i);
            EXPECT_EQ(rs[i]->contentSize(), eng::Size(750, 90));
        }
        eng::Stage::instance().popScene();
        h.frame();
    }
}

TEST_F(ChangeSendTimeTest, APickOrBackPopsAndPostsOnce) {
    struct Row {
        const char* list;
        int tapRow;  // -1: back button
        const char* posted;
    };
    // Picking the blank row posts an empty string, while the back button posts the current entry,
    // A|1.
    for (const Row& r : {Row{"A|1*B|2*C|3", 1, "B|2"}, Row{"", 0, ""}, Row{"A|1*B|2", -1, "A|1"}}) {
        auto watcher = carttest::ResultWatcher::watching("ChangeCallBack");
        ChangeSendTime* p = open("A|1", r.list);
        // Keeps the picker alive after its pop, because p is used once more for a second close
        // that must post nothing.
        auto keep = p->self();
        const size_t scenes = eng::Stage::instance().sceneCount();
        if (r.tapRow >= 0) {
            tapNode(rows(p)[r.tapRow]);
        } else {
            h.tap(30, 1334 - 58);
        }
        p->menuCloseCallback(nullptr);
        h.frame();
        EXPECT_EQ(watcher->results, std::vector<std::string>{r.posted}) << r.list;
        EXPECT_EQ(eng::Stage::instance().sceneCount(), scenes - 1);
    }
}

}  // namespace
