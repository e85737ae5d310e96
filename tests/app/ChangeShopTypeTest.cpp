// The shop-type picker: its one empty request, the fixed rows whatever the
// reply, and the single result it posts when it closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MerchantScreens.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/scene/Menu.h"
#include "merchant/ChangeShopType.h"
#include "shell/HttpConnect.h"
#include "tests/support/FailureCases.h"

namespace {

// Checks the shop-type picker against a stub service, from its request to the result it hands
// back. The picker is pushed over a base scene, shows its rows once a reply has come, and posts
// one type name when a row or the back button closes it. An Opener on the base scene collects
// those results. The names here are in row order, so an index into them is also a row index.
const std::vector<std::string> kNames = {"快餐", "家常菜", "星级酒店", "蔬菜水果店", "其他"};

// Stands for the form below the picker: collects the results it posts.
class Opener : public eng::Layer {
public:
    static std::shared_ptr<Opener> create() {
        auto o = std::make_shared<Opener>();
        // The lambda holds a raw pointer; a shared one would let the observer keep its own owner
        // alive.
        eng::NotificationCenter::instance().observe(o.get(), ChangeShopType::kResultName,
                                                    [raw = o.get()](const eng::ObjectPtr& v) {
                                                        raw->results.push_back(eng::textOf(v));
                                                    });
        return o;
    }
    std::vector<std::string> results;
};

class ChangeShopTypeTest : public merchanttest::MerchantScreenTest {
protected:
    void SetUp() override {
        MerchantScreenTest::SetUp();
        opener = Opener::create();
        base->addChild(opener);
    }
    // Returns with the rows on screen. The reply is set up before the scene is made, so the
    // picker's request finds it, and the wait is needed because the rows only come with the reply.
    void open(const std::string& current, const std::string& reply = "1") {
        service.on("fennory.aspx", "", {200, reply});
        picker = push<ChangeShopType>(ChangeShopType::scene(current));
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(h.runUntil([&] { return rows() != nullptr; }));
    }
    // Null until a reply has been handled, which the tests use as the sign that the picker is
    // ready.
    eng::Node* rows() const { return picker->childByTag(ChangeShopType::kRowMenuTag).get(); }

    std::shared_ptr<Opener> opener;
    ChangeShopType* picker = nullptr;
};

TEST_F(ChangeShopTypeTest, AnyReplyShowsTheFiveTypesInAColumn) {
    // None of these replies looks like a list of types, yet the rows stay the same: the reply only
    // triggers them and its content is not shown.
    for (const std::string& reply : {std::string(""), std::string("0"), std::string("-1"), std::string("x|y")}) {
        service.clearRequests();
        open("快餐", reply);
        const auto sent = service.requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].script(), "fennory.aspx");
        EXPECT_EQ(sent[0].body, "") << "no type at all";
        ASSERT_EQ(rows()->children().size(), 5u) << reply;
        for (size_t i = 0; i < 5; ++i) {
            eng::Node* row = rows()->children()[i].get();
            EXPECT_EQ(eng::textOf(row->userObject()), kNames[i]);
            // The tops run from 1208 for the first row down to 808 for the fifth, with ten units
            // between rows of 90.
            EXPECT_EQ(row->boundingBox().maxY(), 1334 - 126 - 100.0f * i) << i;
            EXPECT_EQ(row->contentSize(), eng::Size(750, 90));
        }
        eng::Stage::instance().popScene();
        h.frame();
    }
}

class ChangeShopTypeFailures : public ChangeShopTypeTest, public ::testing::WithParamInterface<stub::Failure> {};

TEST_P(ChangeShopTypeFailures, NoRowsUntilAReplyTheBackButtonAlwaysCloses) {
    const stub::Failure f = GetParam();
    // Shortened so that the timed-out case ends within the five-second wait further down.
    stub::useShortServiceTimeout();
    stub::arrange(service, f, "fennory.aspx", "", {"1", "1"});
    auto scene = ChangeShopType::scene("家常菜");
    // Before the first frame, which may already run the reply's completion.
    ASSERT_FALSE(scene->children().empty());
    picker = dynamic_cast<ChangeShopType*>(scene->children().front().get());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(rows(), nullptr) << "nothing before the reply";
    picker = push<ChangeShopType>(scene);
    if (f == stub::Failure::LateReply) {
        // The request must have reached the service before the picker closes; otherwise no reply
        // would be on its way and the case would test nothing.
        ASSERT_TRUE(service.waitForRequests(1));
        tap(backButton(picker));
        picker = nullptr;
        // Drops the test's own hold on the scene, so that it does not keep the closed picker alive
        // when the reply lands.
        scene.reset();
        h.runUntil([] { return false; }, 0.8f);
    } else {
        ASSERT_TRUE(h.runUntil([&] { return rows() != nullptr || !h.messages().empty(); }, 5));
        // A network failure shows the alert and no rows. An empty, short or garbled body is still
        // a reply, so it brings all five rows and no alert.
        if (stub::isNetworkFailure(f)) {
            EXPECT_EQ(messageTexts(), std::vector<std::string>{HttpConnect::kFailureText});
            EXPECT_EQ(rows(), nullptr);
        } else {
            EXPECT_TRUE(h.messages().empty());
            EXPECT_EQ(rows()->children().size(), 5u);
        }
        tap(backButton(picker));
    }
    EXPECT_TRUE(onBase());
    // Holds for every kind of failure: closing by the back button posts the type the picker was
    // opened with, exactly once.
    EXPECT_EQ(opener->results, std::vector<std::string>{"家常菜"});
}

// The test body runs once for each failure listed here, so a new kind is covered only after it is
// added.
INSTANTIATE_TEST_SUITE_P(Rows, ChangeShopTypeFailures,
                         stub::failureRows({stub::Failure::ServiceDown, stub::Failure::Http500, stub::Failure::TimedOut,
                                            stub::Failure::Empty, stub::Failure::Short, stub::Failure::Garbage,
                                            stub::Failure::LateReply}),
                         stub::failureName);

TEST_F(ChangeShopTypeTest, TheResultIsTheTappedTypeOrTheGivenOne) {
    struct Row {
        const char* given;
        int row;  // -1: the back button
        const char* posted;
    };
    // Row 3 is the fourth name and row 0 the first, whatever type was given. With the back button
    // the given type comes back unchanged, even when it is empty.
    const Row cases[] = {{"快餐", 3, "蔬菜水果店"}, {"其他", 0, "快餐"}, {"家常菜", -1, "家常菜"}, {"", -1, ""}};
    for (const Row& c : cases) {
        opener->results.clear();
        open(c.given);
        tap(c.row < 0 ? backButton(picker) : rows()->children()[static_cast<size_t>(c.row)].get());
        EXPECT_TRUE(onBase());
        EXPECT_EQ(opener->results, std::vector<std::string>{c.posted}) << c.given << " " << c.row;
    }
}

TEST_F(ChangeShopTypeTest, ARowAndTheBackButtonInOneFramePostOnce) {
    open("快餐");
    auto* row = dynamic_cast<eng::MenuItem*>(rows()->children()[1].get());
    auto* back = dynamic_cast<eng::MenuItem*>(backButton(picker));
    ASSERT_NE(row, nullptr);
    ASSERT_NE(back, nullptr);
    // Both items are activated with no frame between them, so the second arrives while the picker
    // is still closing. The first one wins: row 1's type is posted, not the given one that the
    // back button would send.
    row->activate();
    back->activate();
    h.frame();
    EXPECT_TRUE(onBase());
    EXPECT_EQ(opener->results, std::vector<std::string>{"家常菜"});
}

}  // namespace
