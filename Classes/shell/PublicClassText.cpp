// PublicClass: splitting, number and text conversion, request encoding.
#include "shell/PublicClass.h"

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Split.h"

namespace {

// A fixed set that does not depend on the locale. Taking a plain char also avoids the trouble
// std::isspace has with negative values, which bytes of UTF-8 text can be.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Bytes above 0x7F fail every range, so UrlEncode escapes each byte of a Chinese character
// separately.
bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '_' || c == '.' || c == '~';
}

}  // namespace

// ---- Reply splitting ------------------------------------------------------

void PublicClass::split(const std::string& s, const std::string& separator,
                        std::vector<std::string>& out) {
    eng::splitText(s, separator, out);
}

void PublicClass::SplitRecords(const std::string& reply, const std::string& separator,
                               std::vector<std::string>& out) {
    // The end of the last record kept: the kMaxRecords-th separator.
    size_t cut = std::string::npos;
    // An empty separator would match without moving forward, so the count would reach the limit at
    // the start of the text. That case goes to split as it is.
    if (!separator.empty()) {
        size_t at = 0;
        for (size_t n = 0; n < kMaxRecords; ++n) {
            at = reply.find(separator, at);
            if (at == std::string::npos) break;
            // If the limit were 3, "a;b;c;d" would be cut at index 5, the third separator, leaving
            // "a;b;c".
            if (n + 1 == kMaxRecords) cut = at;
            at += separator.size();
        }
    }
    if (cut == std::string::npos) {
        split(reply, separator, out);
        return;
    }
    split(reply.substr(0, cut), separator, out);
    eng::log::debug("reply: %zu records kept, %zu bytes after them dropped", kMaxRecords, reply.size() - cut);
}

// ---- Reading reply fields -------------------------------------------------

std::string PublicClass::Field(const std::vector<std::string>& fields, size_t index) {
    return index < fields.size() ? fields[index] : std::string();
}

// Reads the leading number and ignores what follows: "12abc" gives 12, while "", "-" and "abc"
// give 0.
int PublicClass::ToInt(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long long magnitude = 0;
    // The negative side reaches one further, to 2147483648, so INT_MIN itself is read exactly.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        magnitude = magnitude * 10 + (s[i] - '0');
        // Clamping after every digit keeps the next multiplication by 10 far within long long,
        // however many digits come.
        if (magnitude >= limit) {
            magnitude = limit;  // saturate; further digits cannot bring it back
        }
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

// The scan decides what strtod gets to see, so its special forms never count: "inf" and "nan" give
// 0, and "0x1F" stops after the first 0.
double PublicClass::ToDouble(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    const size_t begin = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    for (; i < s.size() && isDigit(s[i]); ++i) ++digits;
    size_t point = std::string::npos;
    if (i < s.size() && s[i] == '.') {
        // Counted from begin because it later indexes the cut-out number: for " 3.5" the point is
        // at 2 in s but at 1 in "3.5".
        point = i - begin;
        for (++i; i < s.size() && isDigit(s[i]); ++i) ++digits;
    }
    if (digits == 0) return 0.0;
    // An exponent counts only when at least one digit follows it.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // A second index, so that "5e" or "5e+" leaves i at the 'e' and still reads as 5.
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && isDigit(s[j])) {
            for (i = j; i < s.size() && isDigit(s[i]); ++i) {
            }
        }
    }
    // strtod reads the point of the current C locale; give it that one.
    std::string number = s.substr(begin, i - begin);
    const char localPoint = *std::localeconv()->decimal_point;
    if (point != std::string::npos && localPoint != '\0') number[point] = localPoint;
    return std::strtod(number.c_str(), nullptr);
}

float PublicClass::ToFloat(const std::string& s) { return static_cast<float>(ToDouble(s)); }

// ---- Numbers to text ------------------------------------------------------

std::string PublicClass::IntToString(int value) {
    // Built by hand so INT_MIN needs no special case and no format call.
    long long v = value;
    // Negating in long long is safe for INT_MIN, where an int would overflow. The longest result,
    // "-2147483648", has 11 characters.
    const bool negative = v < 0;
    if (negative) v = -v;
    char buf[16];
    char* end = buf + sizeof buf;
    char* p = end;
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (negative) *--p = '-';
    return std::string(p, end);
}

std::string PublicClass::FloatToString(float value) {
    // The classic locale keeps the point a '.' and adds no digit grouping. The stream's default of
    // six significant digits applies: 12.5 gives "12.5", but 1234567 gives "1.23457e+06".
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << static_cast<double>(value);
    return out.str();
}

// ---- Request bodies -------------------------------------------------------

std::string PublicClass::UrlEncode(const std::string& s) {
    std::string out;
    out.reserve(s.size() * 3);
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out += ch;
        } else if (c == ' ') {
            // Form encoding writes a space as '+'. A real '+' is not unreserved and becomes "%2B",
            // so the two stay distinct.
            out += '+';
        } else {
            out += '%';
            // High half first: byte 0xE4 becomes "%E4".
            out += ToHex(static_cast<unsigned char>(c >> 4));
            out += ToHex(static_cast<unsigned char>(c & 0x0F));
        }
    }
    return out;
}

char PublicClass::ToHex(unsigned char nibble) {
    nibble &= 0x0F;
    // 48 is '0', and 55 + 10 is 'A', so the digits come out in upper case.
    return static_cast<char>(nibble < 10 ? nibble + 48 : nibble + 55);
}

// The '&' is written even when body is empty. Only the value is encoded, so a '&' or '=' in it
// cannot split the field, but key must be free of such characters itself.
void PublicClass::AppendField(std::string& body, const std::string& key, const std::string& value) {
    body += '&';
    body += key;
    body += '=';
    body += UrlEncode(value);
}

// ---- Input checks ---------------------------------------------------------

bool PublicClass::IsHaveWrong(const std::string& s) {
    return s.find_first_of("*|#@&^?=") != std::string::npos;
}

// Signs and blanks are refused, and so is a second point: "1.5" passes, "-1" and "1.2.3" do not.
// Empty text passes, so callers that need a value must test for that separately.
bool PublicClass::IsNumbers(const std::string& s) {
    int points = 0;
    for (const char c : s) {
        if (c == '.') {
            ++points;
        } else if (!isDigit(c)) {
            return false;
        }
    }
    return points <= 1;
}
