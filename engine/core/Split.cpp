#include "engine/core/Split.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace eng {

namespace {

// The first occurrence of sep (n > 0 bytes) in [p, end), or end.
const char* findSeparator(const char* p, const char* end, const char* sep, size_t n) {
    if (n == 1) {
        const void* hit = std::memchr(p, sep[0], static_cast<size_t>(end - p));
        return hit ? static_cast<const char*>(hit) : end;
    }
    while (static_cast<size_t>(end - p) >= n) {
        const void* hit = std::memchr(p, sep[0], static_cast<size_t>(end - p) - n + 1);
        if (!hit) break;
        const char* q = static_cast<const char*>(hit);
        if (std::memcmp(q + 1, sep + 1, n - 1) == 0) return q;
        p = q + 1;
    }
    return end;
}

}  // namespace

// One scan. Occurrences are collected in batches so `out` grows once per
// batch (a record's fields: once) instead of doubling piece by piece.
void splitText(const std::string& s, const std::string& separator,
                        std::vector<std::string>& out) {
    if (separator.empty()) return;
    // A text or separator that is itself an entry of `out` would move while
    // `out` grows: split a copy.
    const auto inOut = [&out](const std::string& x) {
        const std::less<const std::string*> before;
        return !out.empty() && !before(&x, out.data()) && before(&x, out.data() + out.size());
    };
    if (inOut(s) || inOut(separator)) {
        const std::string text = s, sepCopy = separator;
        splitText(text, sepCopy, out);
        return;
    }
    const char* const end = s.data() + s.size();
    const char* const sep = separator.data();
    const size_t n = separator.size();
    constexpr size_t kBatch = 64;
    const char* hits[kBatch];
    const char* start = s.data();
    auto emit = [&](size_t count, bool last) {
        const size_t need = out.size() + count + (last ? 1 : 0);
        if (need > out.capacity()) out.reserve(std::max(need, 2 * out.capacity()));
        for (size_t i = 0; i < count; ++i) {
            out.emplace_back(start, static_cast<size_t>(hits[i] - start));
            start = hits[i] + n;
        }
        if (last) out.emplace_back(start, static_cast<size_t>(end - start));
    };
    size_t count = 0;
    for (const char* p = findSeparator(start, end, sep, n); p != end; p = findSeparator(p + n, end, sep, n)) {
        hits[count++] = p;
        if (count == kBatch) {
            emit(count, false);
            count = 0;
        }
    }
    emit(count, true);
}

}  // namespace eng
