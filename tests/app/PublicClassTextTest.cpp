// Text helpers: reply splitting, field reading, number texts, form encoding
// and the input checks.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/PublicClass.h"

using Pieces = std::vector<std::string>;

namespace {

// split appends to its list, so a table row needs a new one each time.
Pieces splitFresh(const std::string& s, const std::string& sep) {
    Pieces out;
    PublicClass::split(s, sep, out);
    return out;
}

}  // namespace

// ---- split ----------------------------------------------------------------

TEST(Split, PiecesTable) {
    struct Case {
        std::string s, sep;
        Pieces expected;
    };
    // A text with n separators gives n + 1 pieces, so a separator at either end leaves an empty
    // piece there. The search runs left to right and goes on behind each match: "aaa" by "aa"
    // gives "" and "a". Literals such as "a\x80" "b" are written in two parts because a hex escape
    // would take the following b as one more digit.
    const std::vector<Case> cases = {
        {"a|b|", "|", {"a", "b", ""}},
        {"|a", "|", {"", "a"}},
        {"a||b", "|", {"a", "", "b"}},
        {"", "|", {""}},
        {"abc", "|", {"abc"}},
        {"|", "|", {"", ""}},
        {"||", "|", {"", "", ""}},
        {"x├0┤y├0┤", "├0┤", {"x", "y", ""}},
        {"├1┤", "├1┤", {"", ""}},
        // A marker differing only in its middle byte is no separator.
        {"a├1┤b├0┤c", "├0┤", {"a├1┤b", "c"}},
        {"aaa", "aa", {"", "a"}},
        {"aaaa", "aa", {"", "", ""}},
        {"中*文", "*", {"中", "文"}},
        {"1|2^3|4", "^", {"1|2", "3|4"}},
        // Bytes of 0x80 and above (plain char is unsigned on ARM, signed on x86).
        {"a\x80" "b\xFF", "\xFF", {"a\x80" "b", ""}},
        {"\xE4\xB8\xAD|\x80", "|", {"\xE4\xB8\xAD", "\x80"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitFresh(c.s, c.sep), c.expected) << "'" << c.s << "' by '" << c.sep << "'";
    }
}

TEST(Split, KeepsZeroBytesInsidePieces) {
    // The length 6 counts a, zero, b, bar, c, zero. It must be given, since the literal alone
    // would end at the first zero byte.
    const std::string s("a\0b|c\0", 6);
    const Pieces expected = {std::string("a\0b", 3), std::string("c\0", 2)};
    EXPECT_EQ(splitFresh(s, "|"), expected);
}

TEST(Split, AppendsBehindWhatTheListHolds) {
    Pieces out = {"old"};
    PublicClass::split("a|b", "|", out);
    // The text starts with the separator, so an empty piece comes between "b" and "c"; the last
    // piece of the earlier call is not continued.
    PublicClass::split("|c", "|", out);
    EXPECT_EQ(out, (Pieces{"old", "a", "b", "", "c"}));
}

TEST(Split, EmptySeparatorLeavesTheListUnchanged) {
    Pieces out = {"keep"};
    // An empty separator would match everywhere without moving forward, so it adds nothing at all.
    // Even the empty text adds no piece here, although with a real separator it gives one empty
    // piece.
    PublicClass::split("a|b", "", out);
    PublicClass::split("", "", out);
    EXPECT_EQ(out, (Pieces{"keep"}));
}

// A reply's records: as split() up to the bound, the rest dropped and logged.
TEST(SplitRecords, KeepsAtMostTheRecordBound) {
    const size_t N = PublicClass::kMaxRecords;
    auto records = [](size_t n, const std::string& sep) {
        std::string s;
        for (size_t i = 0; i < n; ++i) s += (i ? sep : "") + std::to_string(i);
        return s;
    };
    struct Case {
        const char* name;
        std::string reply;
        std::string sep;
        size_t kept;
        std::string last;
    } cases[] = {
        {"fewer than the bound", records(3, "*"), "*", 3, "2"},
        {"exactly the bound", records(N, "*"), "*", N, std::to_string(N - 1)},
        {"one more", records(N + 1, "*"), "*", N, std::to_string(N - 1)},
        {"only separators", std::string(4 << 20, '|'), "|", N, ""},
        {"a longer separator", records(N + 5, "├2┤"), "├2┤", N, std::to_string(N - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pieces out = {"old"};
        PublicClass::SplitRecords(c.reply, c.sep, out);
        ASSERT_EQ(out.size(), c.kept + 1);
        EXPECT_EQ(out.back(), c.last);
        if (c.kept < N) {
            Pieces all = {"old"};
            PublicClass::split(c.reply, c.sep, all);
            EXPECT_EQ(out, all);
        }
    }
}

// ---- reading fields -------------------------------------------------------

TEST(Field, MissingFieldsReadAsEmpty) {
    const Pieces f = splitFresh("a||c", "|");
    EXPECT_EQ(PublicClass::Field(f, 0), "a");
    EXPECT_EQ(PublicClass::Field(f, 1), "");
    EXPECT_EQ(PublicClass::Field(f, 2), "c");
    EXPECT_EQ(PublicClass::Field(f, 3), "");
    // The largest possible index. A bounds check that added one to it would wrap to 0 and let it
    // through.
    EXPECT_EQ(PublicClass::Field(f, static_cast<size_t>(-1)), "");
    EXPECT_EQ(PublicClass::Field(Pieces{}, 0), "");
}

TEST(ToInt, ReadsLeadingWholeNumberElseZero) {
    // Leading blanks and one sign are skipped, then digits are read up to the first other
    // character: "8.5" gives 8 and "0x10" gives 0. Values outside int stop at its limits, so
    // "2147483648" gives INT_MAX instead of turning negative. A zero result does not tell a real
    // "0" from text without a number.
    const std::vector<std::pair<std::string, int>> cases = {
        {"0", 0},
        {"42", 42},
        {"98abc", 98},
        {"8.5", 8},
        {"-3", -3},
        {"+4", 4},
        {"  12", 12},
        {"\t\n7", 7},
        {"007", 7},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"- 3", 0},
        {"0x10", 0},
        {"１", 0},  // a full-width digit is no digit
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", INT_MAX},
        {"-2147483649", INT_MIN},
        {"99999999999999999999999", INT_MAX},
        {"-99999999999999999999999", INT_MIN},
        {"4294967296", INT_MAX},   // 2^32: no wrap to 0 where long is 4 bytes
        {"4294967297", INT_MAX},
        {"\x80" "5", 0},          // a high byte is no blank and no digit
        {"5\xB9", 5},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(PublicClass::ToInt(text), expected) << "'" << text << "'";
    }
}

TEST(ToDouble, ReadsLeadingDecimalNumberElseZero) {
    // An exponent counts only if digits follow it: "1e+" stays 1, while "1.5E-2" gives 0.015. At
    // least one digit is needed before it, so ".e5" is 0. The C library's strtod would accept
    // "inf", "nan" and the hexadecimal form; here they must read as 0.
    const std::vector<std::pair<std::string, double>> cases = {
        {"120.5", 120.5},
        {"36.0671", 36.0671},
        {"-2.5x", -2.5},
        {"+1.25", 1.25},
        {" 3.25", 3.25},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e3", 1000.0},
        {"1.5E-2", 0.015},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"2e3.5", 2000.0},
        {"12,5", 12.0},
        {"", 0.0},
        {".", 0.0},
        {"-", 0.0},
        {"abc", 0.0},
        {".e5", 0.0},
        {"inf", 0.0},
        {"nan", 0.0},
        {"0x1p3", 0.0},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_DOUBLE_EQ(PublicClass::ToDouble(text), expected) << "'" << text << "'";
    }
    EXPECT_FLOAT_EQ(PublicClass::ToFloat("12.34"), 12.34f);
    EXPECT_FLOAT_EQ(PublicClass::ToFloat("x"), 0.0f);
}

// ---- numbers to text ------------------------------------------------------

TEST(IntToString, WritesPrintfDecimal) {
    // INT_MIN is the edge case: its magnitude does not fit into an int, so negating it first would
    // overflow.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "0"},   {42, "42"}, {-1, "-1"}, {-7, "-7"}, {10, "10"},
        {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(PublicClass::IntToString(value), expected);
    }
}

TEST(FloatToString, WritesSixSignificantDigitsLikeAStream) {
    // Six significant digits are kept and trailing zeros dropped, so 120.38267 becomes "120.383".
    // From a million upwards, and below 0.0001, the text changes to exponent form, as 1000000 does
    // with "1e+06". Code that reads such a text back has to accept exponents.
    const std::vector<std::pair<float, std::string>> cases = {
        {120.38267f, "120.383"},
        {36.06710f, "36.0671"},
        {0.5f, "0.5"},
        {100.0f, "100"},
        {36.0f, "36"},
        {0.1f, "0.1"},
        {-2.5f, "-2.5"},
        {0.0f, "0"},
        {120.123456f, "120.123"},
        {999999.0f, "999999"},
        {1000000.0f, "1e+06"},
        {1234567.0f, "1.23457e+06"},
        {0.0001f, "0.0001"},
        {0.00001f, "1e-05"},
        {1580.0f, "1580"},  // an amount in fen
        {3.0e9f, "3e+09"},  // fen beyond 2^31 stays a number, never a wrapped int
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(PublicClass::FloatToString(value), expected) << expected;
    }
}

// ---- form encoding --------------------------------------------------------

TEST(UrlEncode, Examples) {
    // The plus must be encoded because an unencoded one stands for a blank: "1e+06" sent as it is
    // would arrive as "1e 06". Characters beyond ASCII are encoded byte by byte, so one Chinese
    // character gives three groups.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"A-z_0.9~", "A-z_0.9~"},
        {" ", "+"},
        {"\n", "%0A"},
        {"\xFF", "%FF"},
        {"a b&c=中", "a+b%26c%3D%E4%B8%AD"},
        {"+", "%2B"},
        {"*", "%2A"},
        {"|", "%7C"},
        {"%", "%25"},
        {std::string("\0", 1), "%00"},
        {"1e+06", "1e%2B06"},
        {"-120.383", "-120.383"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(PublicClass::UrlEncode(text), expected) << "'" << text << "'";
    }
}

TEST(UrlEncode, EverySingleByteFollowsTheRule) {
    for (int b = 0; b < 256; ++b) {
        const char ch = static_cast<char>(b);
        // The ranges are spelled out because isalnum depends on the locale and is undefined for
        // negative char values.
        const bool kept = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                          (b >= '0' && b <= '9') || b == '-' || b == '_' || b == '.' || b == '~';
        std::string expected;
        if (kept) {
            expected = std::string(1, ch);
        } else if (b == ' ') {
            expected = "+";
        } else {
            // Room for '%', two hex digits and the closing zero.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned>(b));
            expected = buf;
        }
        const std::string got = PublicClass::UrlEncode(std::string(1, ch));
        EXPECT_EQ(got, expected) << "byte " << b;
        for (const char c : got) {
            // Holds for either kind of char: a high byte left unencoded is negative where char is
            // signed and fails the first comparison, and is above 0x7F where it is unsigned and
            // fails the second.
            EXPECT_TRUE(c > 0x20 && c < 0x7F) << "byte " << b << " gives a non-printable";
        }
    }
}

TEST(ToHex, UpperCaseDigits) {
    const std::string digits = "0123456789ABCDEF";
    // The argument is one half of a byte, 0 to 15, and the result a single character, so a whole
    // byte takes two calls.
    for (unsigned n = 0; n < 16; ++n) {
        EXPECT_EQ(PublicClass::ToHex(static_cast<unsigned char>(n)), digits[n]);
    }
}

TEST(AppendField, AppendsKeyAndEncodedValue) {
    std::string body = "type=1002";
    // The '&' is put in front of every key, so the body must already hold its first field. The key
    // is added as given and the value is encoded.
    PublicClass::AppendField(body, "page", PublicClass::IntToString(1));
    PublicClass::AppendField(body, "x", PublicClass::FloatToString(120.38267f));
    PublicClass::AppendField(body, "key", "a b&c=中");
    // An empty value still sends its key, so the receiver sees the field as present and blank.
    PublicClass::AppendField(body, "empty", "");
    EXPECT_EQ(body, "type=1002&page=1&x=120.383&key=a+b%26c%3D%E4%B8%AD&empty=");
}

// ---- input checks ---------------------------------------------------------

TEST(IsHaveWrong, FlagsTheEightReservedCharacters) {
    // Each reserved character is placed in the middle of a text, so a check of the first or last
    // character alone would not pass.
    for (const char c : std::string("*|#@&^?=")) {
        EXPECT_TRUE(PublicClass::IsHaveWrong(std::string("ab") + c + "cd")) << c;
    }
    // The percent sign is not reserved. The text of one zero byte guards against a search with
    // strchr, which would find the end of its own character list and report a match.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", false},     {"abc", false},     {"中文", false}, {"a=b", true},
        {"中文#", true}, {"100%!,.-+", false}, {"*", true},  {std::string("\0", 1), false},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(PublicClass::IsHaveWrong(text), expected) << "'" << text << "'";
    }
}

TEST(IsNumbers, DigitsWithAtMostOnePoint) {
    // Every character must be a digit or the single allowed point, and nothing asks for a digit to
    // be there. The empty text and "." therefore pass, and a caller that needs a value has to
    // check for that itself. Signs, blanks, exponents and a zero byte at the end are refused.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true},     {".", true},     {"12", true},    {"12.5", true},  {".5", true},
        {"12.", true},  {"0", true},     {"1.2.3", false}, {"..", false},  {"12a", false},
        {"-1", false},  {"+1", false},   {" 1", false},   {"1 ", false},   {"1,5", false},
        {"１", false},  {"1e5", false},  {std::string("1\0", 2), false}, {"1\xB9", false}, {"\x80", false},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(PublicClass::IsNumbers(text), expected) << "'" << text << "'";
    }
}
