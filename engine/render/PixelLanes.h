#pragma once
// Pixel arithmetic of the software renderer on whole pixels at once. A
// premultiplied RGBA pixel, read as one little-endian 32-bit word, is spread
// over the four 16-bit lanes of a 64-bit word (lanes r, b, g, a from the
// low end), so one multiply weighs all four channels. Every function gives
// exactly the sums of the channel-by-channel formula written beside it: no
// lane ever exceeds 16 bits, so none carries into the next.
#include <cstdint>
#include <cstring>

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the renderer's pixel words are laid out for a little-endian machine"
#endif

namespace eng::lanes {

constexpr uint64_t kBytes = 0x00FF00FF00FF00FFull;  // the low byte of every lane
constexpr uint64_t kHalf = 0x0080008000800080ull;   // 128 in every lane

inline uint32_t load(const uint8_t* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}
inline void store(uint8_t* p, uint32_t w) { std::memcpy(p, &w, 4); }
inline unsigned alphaOf(uint32_t pixel) { return pixel >> 24; }

// Bytes r g b a of a pixel word to lanes r, b, g, a; and back.
inline uint64_t spread(uint32_t pixel) {
    const uint64_t x = pixel;
    return (x | (x << 24)) & kBytes;
}
inline uint32_t pack(uint64_t v) { return static_cast<uint32_t>(v | (v >> 24)); }
inline unsigned alphaOf(uint64_t v) { return static_cast<unsigned>(v >> 48); }

// (x + 128 + ((x + 128) >> 8)) >> 8 in every lane: x / 255 rounded, for x up to 255 * 255.
inline uint64_t div255(uint64_t v) {
    v += kHalf;
    return ((v + ((v >> 8) & kBytes)) >> 8) & kBytes;
}

// A premultiplied colour (lanes) over a premultiplied pixel: per channel
// min(255, c + div255(d * (255 - a))); the pixel as it is when a is 0, the
// colour itself when a is 255.
inline uint32_t over(uint64_t colour, uint32_t pixel) {
    const unsigned a = alphaOf(colour);
    if (a == 0) return pixel;
    if (a == 255) return pack(colour);
    uint64_t sum = colour + div255(spread(pixel) * (255 - a));
    sum |= ((sum >> 8) & kBytes) * 0xFF;  // a lane above 255 saturates
    return pack(sum & kBytes);
}

// The bilinear sample of four texels, weights wx, wy (0..255) out of 256 per
// channel: ((t00 (256 - wx) + t10 wx) (256 - wy) + (t01 (256 - wx) + t11 wx) wy
// + 32768) >> 16. The row sums fit a lane; the second weighting is done on
// their high and low bytes apart, which gives the same quotient:
// (high + (low >> 8) + 128) >> 8.
inline uint64_t bilinear(uint32_t t00, uint32_t t10, uint32_t t01, uint32_t t11, unsigned wx, unsigned wy) {
    const uint64_t ax = 256 - wx, ay = 256 - wy;
    const uint64_t top = spread(t00) * ax + spread(t10) * wx;
    const uint64_t bottom = spread(t01) * ax + spread(t11) * wx;
    const uint64_t high = ((top >> 8) & kBytes) * ay + ((bottom >> 8) & kBytes) * wy;
    const uint64_t low = (top & kBytes) * ay + (bottom & kBytes) * wy;
    return ((high + ((low >> 8) & kBytes) + kHalf) >> 8) & kBytes;
}

// A drawing's tint as premultiplied multipliers: per channel div255(c * m).
struct Tint {
    unsigned r, g, b, a;

    uint64_t apply(uint64_t v) const {
        if (r == g && g == b)  // grey (white faded included): one multiply for the colour lanes
            return div255((v & 0x0000FFFFFFFFFFFFull) * r + (((v >> 48) * a) << 48));
        return div255((v & 0xFFFF) * r + ((((v >> 16) & 0xFFFF) * b) << 16) + ((((v >> 32) & 0xFFFF) * g) << 32) +
                      (((v >> 48) * a) << 48));
    }
};

}  // namespace eng::lanes
