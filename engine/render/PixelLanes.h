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

// ---- Two pixels at once ----------------------------------------------------
// Where the machine has 128-bit integer vectors (SSE2, NEON), two pixels are
// worked in the eight 16-bit lanes of one vector (r g b a r g b a), with the
// same sums as the functions above.
#if defined(__SSE2__) || defined(__ARM_NEON)
#define ENG_PIXEL_PAIRS 1

typedef uint16_t Pair __attribute__((vector_size(16)));
typedef uint8_t PairBytes __attribute__((vector_size(8)));
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef uint64_t Words2 __attribute__((vector_size(16)));
typedef uint32_t Words4 __attribute__((vector_size(16)));

inline Pair splat(unsigned v) {
    const uint16_t x = static_cast<uint16_t>(v);
    return Pair{x, x, x, x, x, x, x, x};
}
inline Pair loadPair(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    const Bytes16 b = reinterpret_cast<Bytes16>(Words2{w, 0});
    // Each byte beside a zero: the 16-bit lanes of a little-endian machine.
    return reinterpret_cast<Pair>(
        __builtin_shufflevector(b, Bytes16{}, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
}
// Lanes of at most 255.
inline void storePair(uint8_t* p, Pair v) {
    const PairBytes b = __builtin_convertvector(v, PairBytes);
    std::memcpy(p, &b, 8);
}
inline Pair div255(Pair v) {
    v += splat(128);
    return (v + (v >> 8)) >> 8;
}

// Two premultiplied colours over two pixels, as over() does each.
inline void overPair(uint8_t* d, Pair colour) {
    const Pair a = __builtin_shufflevector(colour, colour, 3, 3, 3, 3, 7, 7, 7, 7);
    const Pair pixel = loadPair(d);
    Pair sum = colour + div255(pixel * (splat(255) - a));
    sum = (sum | ((sum >> 8) * splat(255))) & splat(255);  // a lane above 255 saturates
    const Pair clear = reinterpret_cast<Pair>(a == splat(0));
    storePair(d, (sum & ~clear) | (pixel & clear));
}

// Two bilinear samples, as bilinear() does each; p and q point at their
// top-left texels (the others beside and below them), and the lanes of
// fx and fy hold the low 16 bits of each sample's 16.16 position (p's four
// lanes, then q's), whose high bytes are the weights. Worked down the
// columns first, then across: the same exact sum, so the same quotient.
inline Pair bilinearPair(const uint8_t* p, const uint8_t* q, size_t stride, Pair fx, Pair fy) {
    const Pair wy = fy >> 8, ay = splat(256) - wy, wx = fx >> 8, ax = splat(256) - wx;
    // A texel row of both samples: its left texels (p's, q's) and its right ones.
    auto texels = [](const uint8_t* a, const uint8_t* b, Pair& left, Pair& right) {
        uint64_t x, y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        const Bytes16 v = reinterpret_cast<Bytes16>(Words2{x, y});
        left = reinterpret_cast<Pair>(
            __builtin_shufflevector(v, Bytes16{}, 0, 16, 1, 17, 2, 18, 3, 19, 8, 20, 9, 21, 10, 22, 11, 23));
        right = reinterpret_cast<Pair>(
            __builtin_shufflevector(v, Bytes16{}, 4, 24, 5, 25, 6, 26, 7, 27, 12, 28, 13, 29, 14, 30, 15, 31));
    };
    Pair topLeft, topRight, bottomLeft, bottomRight;
    texels(p, q, topLeft, topRight);
    texels(p + stride, q + stride, bottomLeft, bottomRight);
    const Pair left = topLeft * ay + bottomLeft * wy, right = topRight * ay + bottomRight * wy;
    const Pair high = (left >> 8) * ax + (right >> 8) * wx;
    const Pair low = (left & splat(255)) * ax + (right & splat(255)) * wx;
    return (high + (low >> 8) + splat(128)) >> 8;
}

inline Pair tintPair(Pair v, const Tint& t) {
    const Pair m = {static_cast<uint16_t>(t.r), static_cast<uint16_t>(t.g), static_cast<uint16_t>(t.b),
                    static_cast<uint16_t>(t.a), static_cast<uint16_t>(t.r), static_cast<uint16_t>(t.g),
                    static_cast<uint16_t>(t.b), static_cast<uint16_t>(t.a)};
    return div255(v * m);
}
#endif

// n pixels of one value from d on (four at a store where vectors are).
inline void fill(uint8_t* d, size_t n, uint32_t pixel) {
    size_t i = 0;
#ifdef ENG_PIXEL_PAIRS
    const Words4 four = {pixel, pixel, pixel, pixel};
    for (; i + 4 <= n; i += 4) std::memcpy(d + i * 4, &four, 16);
#endif
    for (; i < n; ++i) std::memcpy(d + i * 4, &pixel, 4);
}

}  // namespace eng::lanes
