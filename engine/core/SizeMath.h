#pragma once
// Sizes of buffers (width x height x bytes per pixel) computed without
// wrapping: on the phone's 32-bit build size_t has 4 bytes, so a product of
// plausible-looking ints can wrap round to a small number.
#include <cstddef>
#include <optional>

namespace eng {

// a * b * c, or nothing when it does not fit in a size_t.
inline std::optional<size_t> checkedProduct(size_t a, size_t b, size_t c = 1) {
    size_t ab = 0, abc = 0;
    if (__builtin_mul_overflow(a, b, &ab) || __builtin_mul_overflow(ab, c, &abc)) return std::nullopt;
    return abc;
}

// The bytes of a width x height RGBA buffer; nothing for a negative side or
// a size that does not fit.
inline std::optional<size_t> rgbaBytes(int width, int height) {
    if (width < 0 || height < 0) return std::nullopt;
    return checkedProduct(static_cast<size_t>(width), static_cast<size_t>(height), 4);
}

}  // namespace eng
