// The merchant record: its defaults and how init maps its 21 arguments.
#include <gtest/gtest.h>

#include "shell/Shop.h"

namespace {

// Builds one merchant record, checks its defaults, then runs init on it twice with a different
// text for every argument of the first call, so that a value stored in the wrong member shows up.
TEST(ShopTest, DefaultsAndInitMapping) {
    Shop s;
    EXPECT_FLOAT_EQ(s.m_float1, -1.0f);
    EXPECT_FLOAT_EQ(s.m_float2, -1.0f);
    // Joined, the five amounts are checked at once: five times "0.00" gives exactly this text.
    EXPECT_EQ(s.m_amount8 + s.m_amount9 + s.m_amount10 + s.m_amount11 + s.m_amount12, "0.000.000.000.000.00");
    EXPECT_EQ(s.m_int7 + s.m_int13 + s.m_int19 + s.m_int22 + s.m_int24 + s.m_int25, 0);
    EXPECT_TRUE(s.m_text3.empty() && s.m_text23.empty() && s.m_list4.empty());

    // Marks the four members init has no argument for, so a reset inside init would show below.
    s.m_list4 = {"kept"};
    s.m_int13 = 13;
    s.m_text18 = "kept";
    s.m_int19 = 19;
    s.init(120.5f, 36.25f, "a3", "a4", "a5", "42x", "a7", "a8", "a9", "a10", "a11", "a12", "a13", "a14", "a15",
           "a16", "a17", "18", " -19", "20", "a21");
    EXPECT_FLOAT_EQ(s.m_float1, 120.5f);
    EXPECT_FLOAT_EQ(s.m_float2, 36.25f);
    EXPECT_EQ(s.m_text3, "a3");
    EXPECT_EQ(s.m_text5, "a4");
    EXPECT_EQ(s.m_text6, "a5");
    EXPECT_EQ(s.m_int7, 42);  // read as a number: the leading digits
    EXPECT_EQ(s.m_amount8, "a7");
    EXPECT_EQ(s.m_amount9, "a8");
    EXPECT_EQ(s.m_amount10, "a9");
    EXPECT_EQ(s.m_amount11, "a10");
    EXPECT_EQ(s.m_amount12, "a11");
    EXPECT_EQ(s.m_text14, "a12");
    EXPECT_EQ(s.m_text15, "a13");
    EXPECT_EQ(s.m_text16, "a14");
    EXPECT_EQ(s.m_text17, "a15");
    EXPECT_EQ(s.m_text20, "a16");
    EXPECT_EQ(s.m_text21, "a17");
    // Arguments 18 to 21 land out of order.
    EXPECT_EQ(s.m_int25, 18);
    // The leading space is skipped and the sign kept.
    EXPECT_EQ(s.m_int22, -19);
    EXPECT_EQ(s.m_int24, 20);
    EXPECT_EQ(s.m_text23, "a21");
    // Members no argument fills stay as they were.
    EXPECT_EQ(s.m_list4, std::vector<std::string>{"kept"});
    EXPECT_EQ(s.m_int13, 13);
    EXPECT_EQ(s.m_text18, "kept");
    EXPECT_EQ(s.m_int19, 19);

    // A second call overwrites: "none" has no leading digits and turns 42 into 0, and an empty
    // amount replaces "a7" without going back to "0.00".
    s.init(0, 0, "", "", "", "none", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "");
    EXPECT_EQ(s.m_int7, 0);
    EXPECT_EQ(s.m_amount8, "");
}

}  // namespace
