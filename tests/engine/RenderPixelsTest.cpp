// The software renderer's pixels, exactly: a table of textured quads (exact
// copies, scaled, turned, mirrored, translated by fractions, clipped, over
// the frame's edges, tinted, faded, partly transparent) and fills, each drawn
// over a frame with translucent parts and compared by a hash of the whole
// buffer with the one the drawing gave when its figures were taken. A change
// of the inner loops must leave every one of them as it is. And the pixel
// words the loops blend with (one pixel in 16-bit lanes, two in a vector)
// against the channel-by-channel formulas, on many texels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "engine/render/PixelLanes.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/Texture.h"

using namespace eng;

namespace {

// The frame size is part of every recorded hash, since the whole buffer is hashed.
constexpr int kW = 64, kH = 48;

// An opaque picture with colours changing in both directions.
TexturePtr photo() {
    std::vector<uint8_t> px(24 * 20 * 4);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * 24 + x) * 4];
            // Red wraps past 255, giving sharp jumps inside the ramp: at x = 23, y = 19 the sum
            // 253 + 57 = 310 is stored as 54.
            p[0] = static_cast<uint8_t>(x * 11 + y * 3);
            p[1] = static_cast<uint8_t>(255 - y * 12);
            p[2] = static_cast<uint8_t>((x * 37) ^ (y * 53));
            p[3] = 255;
        }
    return Texture::create(24, 20, std::move(px));
}

// Straight alpha from 0 to 255 in bands, with clear holes.
TexturePtr translucent() {
    std::vector<uint8_t> px(20 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * 20 + x) * 4];
            p[0] = static_cast<uint8_t>(200 + x);
            p[1] = static_cast<uint8_t>(y * 15);
            p[2] = static_cast<uint8_t>(x * 12);
            // The holes keep their colour and lose only their alpha. Elsewhere alpha is capped,
            // not wrapped: x = 11, y = 10 gives 187 + 90 = 277, stored as 255.
            p[3] = (x + y) % 5 == 0 ? 0 : static_cast<uint8_t>(std::min(255, x * 17 + y * 9));
        }
    return Texture::create(20, 16, std::move(px));
}

// White ink as labels are rasterised: premultiplied, every channel the coverage.
TexturePtr ink() {
    std::vector<uint8_t> px(30 * 12 * 4);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 30; ++x) {
            // Remainders from 255 to 299 are capped to full coverage, so solid ink occurs beside
            // partial: x = 5, y = 3 gives 268, stored as 255.
            const int c = (x / 3 + y / 2) % 3 == 0 ? 0 : std::min(255, (x * 29 + y * 41) % 300);
            uint8_t* p = &px[(static_cast<size_t>(y) * 30 + x) * 4];
            p[0] = p[1] = p[2] = p[3] = static_cast<uint8_t>(c);
        }
    return Texture::createPremultiplied(30, 12, std::move(px));
}

// Premultiplied texels whose colour exceeds their alpha (some with alpha 0):
// what the blend does with them is pinned too.
TexturePtr overbright() {
    std::vector<uint8_t> px(8 * 8 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = 180;
        px[i + 1] = static_cast<uint8_t>(i);
        px[i + 2] = 90;
        // Alpha climbs by 5 a texel and wraps from texel 52 on (260 is stored as 4), so low alpha
        // under a red of 180 appears at both ends of the picture.
        px[i + 3] = static_cast<uint8_t>((i / 4) % 3 == 0 ? 0 : (i / 4) * 5);
    }
    return Texture::createPremultiplied(8, 8, std::move(px));
}

Affine matrix(float a, float b, float c, float d, float tx, float ty) {
    Affine m;
    m.a = a, m.b = b, m.c = c, m.d = d, m.tx = tx, m.ty = ty;
    return m;
}

// The hash depends on byte order as well as values, because each byte is mixed in before the
// multiplication, which wraps at 64 bits by design. The start value and the multiplier are baked
// into the recorded hashes: changing either means taking all of them anew.
uint64_t fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

// One row of the table. draw gets a renderer that already holds the base frame, and hash covers
// that frame together with what draw adds; name only labels failures.
struct Case {
    const char* name;
    std::function<void(SoftwareRenderer&)> draw;
    uint64_t hash;
};

// The frame every case draws over: opaque at the left, translucent at the right.
void base(SoftwareRenderer& r) {
    // Leaves three bands: columns 0 to 31 opaque, 32 to 39 as cleared with alpha 140, and 40 to 63
    // with a second translucent colour on top. Changing any of these figures changes every hash.
    r.clear(Color4(10, 20, 30, 140));
    r.fillRect(Affine::identity(), Size(32, 48), Color4(10, 20, 30, 255));
    r.fillRect(Affine::translation(40, 0), Size(24, 48), Color4(90, 160, 60, 120));
}

// Draws the whole texture over `size`.
void quad(SoftwareRenderer& r, const Affine& m, const TexturePtr& t, Size size, Color4 tint = Color4(255, 255, 255, 255)) {
    // The source rectangle is in texels and size in drawing units, so a size equal to the
    // texture's under a plain translation maps one texel to one pixel at scale 1.
    r.drawTexture(m, size, *t, Rect(0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())), tint);
}

const Color4 kWhite(255, 255, 255, 255);

std::vector<Case> cases() {
    const TexturePtr p = photo(), t = translucent(), k = ink(), o = overbright();
    const Size pS(24, 20), tS(20, 16), kS(30, 12);
    // Cos and sin of about 30 and 200 degrees, written out so no library's trigonometry enters.
    const float c30 = 0.8660254f, s30 = 0.5f, c200 = -0.9396926f, s200 = -0.3420201f;
    // The lambdas capture by copy because they run after this function has returned; references to
    // the textures and sizes would dangle by then.
    return {
        {"exact copy, whole pixels", [=](SoftwareRenderer& r) { quad(r, Affine::translation(5, 7), k, kS); }, 0x4c4192982a87d67eull},
        {"exact copy, fractional position", [=](SoftwareRenderer& r) { quad(r, Affine::translation(5.3f, 7.6f), k, kS); }, 0xbb7160d6f0c93fbeull},
        {"exact copy, grey tint", [=](SoftwareRenderer& r) { quad(r, Affine::translation(20.5f, 30.2f), k, kS, Color4(52, 52, 52, 255)); }, 0x19f2e25586f5498aull},
        {"exact copy, coloured tint faded", [=](SoftwareRenderer& r) { quad(r, Affine::translation(30, 18), k, kS, Color4(230, 90, 20, 128)); }, 0x29be71db235153a4ull},
        {"exact copy, over the frame's edges", [=](SoftwareRenderer& r) {
             // Of the 30 x 12 ink, 19 x 7 pixels stay inside the frame here, and 14 x 8 in the
             // next quad at the opposite corner.
             quad(r, Affine::translation(-11, -5), k, kS);
             quad(r, Affine::translation(50, 40), k, kS, Color4(0, 200, 255, 255));
         }, 0x24e5daa721878dc9ull},
        {"exact copy, opaque and translucent, straight", [=](SoftwareRenderer& r) {
             quad(r, Affine::translation(2, 2), p, pS);
             quad(r, Affine::translation(36, 20), t, tS);
         }, 0xf6993b75971427b4ull},
        {"exact copy, part of the source", [=](SoftwareRenderer& r) {
             // Source and target are both 10.5 wide, so this is still one to one, but the right
             // edge falls in the middle of a texel.
             r.drawTexture(Affine::translation(8, 9), Size(10.5f, 7), *p, Rect(3, 2, 10.5f, 7), kWhite);
             r.drawTexture(Affine::translation(30, 9), Size(9, 6), *t, Rect(4, 5, 9, 6), Color4(255, 255, 255, 77));
         }, 0xbf88899d5c702130ull},
        {"scaled up, fractional position", [=](SoftwareRenderer& r) { quad(r, matrix(1.7f, 0, 0, 1.3f, 3.25f, 4.6f), p, pS); }, 0xd0a56e8c13f5c92aull},
        {"scaled down", [=](SoftwareRenderer& r) {
             quad(r, matrix(0.45f, 0, 0, 0.6f, 40.1f, 10.9f), p, pS);
             // The stretch to 240 x 200 units and the factor 0.1 cancel out: 24 x 20 pixels on
             // screen, reached through a matrix that is no plain translation.
             quad(r, matrix(0.1f, 0, 0, 0.1f, 20, 20), p, Size(240, 200));
         }, 0x8f34bb6f6c07d34aull},
        {"magnified eight times", [=](SoftwareRenderer& r) { quad(r, matrix(8, 0, 0, 8, -30.5f, -20.25f), t, tS); }, 0xa63813f744dc5e64ull},
        {"turned 30 degrees and scaled", [=](SoftwareRenderer& r) {
             quad(r, matrix(1.2f * c30, 1.2f * s30, -0.9f * s30, 0.9f * c30, 30.4f, 6.7f), p, pS);
         }, 0x402152f136d1c6a2ull},
        {"turned 200 degrees, translucent, tinted", [=](SoftwareRenderer& r) {
             quad(r, matrix(1.5f * c200, 1.5f * s200, -1.5f * s200, 1.5f * c200, 45.3f, 40.1f), t, tS,
                  Color4(200, 120, 40, 180));
         }, 0xc16ade03a6e4410bull},
        {"turned a quarter exactly", [=](SoftwareRenderer& r) { quad(r, matrix(0, -1, 1, 0, 12, 40), p, pS); }, 0x89c0fcb6fe42e9f3ull},
        {"mirrored", [=](SoftwareRenderer& r) { quad(r, matrix(-1.5f, 0, 0, 1.25f, 60.2f, 3.1f), t, tS); }, 0xbf939808a8c30839ull},
        {"scaled, faded white", [=](SoftwareRenderer& r) {
             quad(r, matrix(2.2f, 0, 0, 1.9f, 1.5f, 2.5f), t, tS, Color4(255, 255, 255, 100));
         }, 0x03fe2c5376d4c457ull},
        {"scaled ink, grey tint", [=](SoftwareRenderer& r) { quad(r, matrix(1.5f, 0, 0, 1.5f, 4.2f, 9.9f), k, kS, Color4(52, 52, 52, 255)); }, 0xb2456e32616951efull},
        {"part of the source scaled", [=](SoftwareRenderer& r) {
             r.drawTexture(matrix(2.5f, 0, 0, 2.5f, 6.3f, 5.1f), Size(10, 9), *p, Rect(3, 2, 10, 9), kWhite);
             r.drawTexture(matrix(1, 0, 0, 3, 40, 2), Size(12.5f, 4), *t, Rect(2.5f, 3.5f, 12.5f, 4), kWhite);
         }, 0x10fbc3ba69b1b578ull},
        {"clipped", [=](SoftwareRenderer& r) {
             // The clip has fractional edges, from 10.5 to 40.5 across and 8.2 to 33.2 down, and
             // stays pushed for both quads.
             r.pushClip(Rect(10.5f, 8.2f, 30, 25));
             quad(r, matrix(2, 0.3f, -0.2f, 1.8f, 2.5f, 1.5f), p, pS);
             quad(r, Affine::translation(30, 25), k, kS, Color4(255, 0, 0, 255));
             r.popClip();
         }, 0x88f6375d3fa744d8ull},
        {"over every edge of the frame", [=](SoftwareRenderer& r) {
             // At 96 x 70 this quad runs from (-20.7, -14.3) to about (75.3, 55.7), past all four
             // sides of the 64 x 48 frame at once.
             quad(r, matrix(4, 0, 0, 3.5f, -20.7f, -14.3f), p, pS);
             quad(r, matrix(1.1f * c30, 1.1f * s30, -1.1f * s30, 1.1f * c30, 55.5f, 35.5f), t, tS);
         }, 0x86d4af5ddfc407c5ull},
        {"frame scale 1.5", [=](SoftwareRenderer& r) {
             // The base frame is already drawn, so the scale affects only these quads. The ink's
             // 30 units become 45 pixels, so its plain translation is no longer an exact copy.
             r.setScale(1.5f);
             quad(r, Affine::translation(4, 3), k, kS);
             quad(r, matrix(0.8f, 0, 0, 0.7f, 20.2f, 10.4f), p, pS, Color4(250, 240, 120, 255));
         }, 0xa36430682c53e915ull},
        {"colour exceeding alpha", [=](SoftwareRenderer& r) {
             quad(r, Affine::translation(3, 3), o, Size(8, 8));
             quad(r, matrix(3.3f, 0, 0, 2.9f, 20.1f, 15.7f), o, Size(8, 8));
             quad(r, matrix(2.1f, 0.4f, -0.4f, 2.1f, 45.3f, 12.2f), o, Size(8, 8), Color4(100, 200, 250, 190));
         }, 0xb0cdb3f074b3692dull},
        {"fills: opaque, translucent, turned", [=](SoftwareRenderer& r) {
             r.fillRect(Affine::translation(3.5f, 4.5f), Size(20, 10), Color4(255, 255, 0, 255));
             // Overlaps the corner of the fill before it and runs from x = 10 to 55, so it blends
             // over all three bands of the base.
             r.fillRect(Affine::translation(10, 12), Size(45, 20), Color4(200, 30, 90, 77));
             r.fillRect(matrix(c30, s30, -s30, c30, 40, 5), Size(15, 25), Color4(20, 240, 250, 200));
         }, 0x2b7ab5b281d32767ull},
    };
}

}  // namespace

TEST(RenderPixels, EveryCaseDrawsTheSamePixelsAsWhenItsHashWasTaken) {
    SoftwareRenderer plain(kW, kH);
    base(plain);
    // Guards the table itself: a hash taken while a case drew nothing would match for ever, so
    // each result must also differ from the bare base.
    const uint64_t baseHash = fnv1a(plain.buffer());
    for (const Case& c : cases()) {
        // A new renderer for each case keeps a scale or clip set by one from reaching the next, so
        // the rows don't depend on their order.
        SoftwareRenderer r(kW, kH);
        base(r);
        c.draw(r);
        const uint64_t got = fnv1a(r.buffer());
        EXPECT_NE(got, baseHash) << c.name << " draws nothing";
        char hex[32];
        // Printed in the table's own form, padded to 16 digits, so a failure shows the literal
        // that a deliberate change of pixels would need. With prefix, suffix and end mark it takes
        // 22 of the 32 characters.
        std::snprintf(hex, sizeof hex, "0x%016llxull", static_cast<unsigned long long>(got));
        EXPECT_EQ(got, c.hash) << c.name << ": " << hex;
    }
}

namespace {

// The channel-by-channel formulas the renderer's pixel words must reproduce.
unsigned div255(unsigned x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// Weights are in 256ths and only divided out at the end, in one rounding: halfway between 0 and
// 255 in the top row (wx = 128, wy = 0) gives 32640 * 256 + 32768, which shifts down to 128.
// Rounding each row by itself would give other results.
uint8_t bilinearChannel(const uint8_t* t00, const uint8_t* t10, const uint8_t* t01, const uint8_t* t11, int k,
                        unsigned wx, unsigned wy) {
    const unsigned top = t00[k] * (256 - wx) + t10[k] * wx, bottom = t01[k] * (256 - wx) + t11[k] * wx;
    return static_cast<uint8_t>((top * (256 - wy) + bottom * wy + 32768) >> 16);
}

// Premultiplied source over destination, alpha included. A texel with alpha 0 leaves the pixel
// alone even if it has colour. The cap matters when colour exceeds alpha: 180 with alpha 5 over
// 255 makes 180 + 250 = 430, stored as 255.
void blendChannels(const uint8_t* colour, uint8_t* pixel) {
    const unsigned a = colour[3];
    if (a == 0) return;
    for (int k = 0; k < 4; ++k)
        pixel[k] = static_cast<uint8_t>(std::min(255u, colour[k] + (a == 255 ? 0 : div255(pixel[k] * (255 - a)))));
}

uint32_t word(const uint8_t* p) { return lanes::load(p); }

// Texels with the extremes (0, 255) often, and colours above their alpha.
struct Texels {
    // The fixed seed makes a failing index i repeat on the next run. Adding or reordering draws
    // shifts all values after them.
    std::mt19937 rng{20};
    // A plain remainder, since the standard fixes the generator's numbers but not those of its
    // distributions. n must not be 0.
    unsigned below(unsigned n) { return static_cast<unsigned>(rng() % n); }
    uint8_t byte() {
        const unsigned r = rng() % 8;
        return r == 0 ? 0 : r == 1 ? 255 : static_cast<uint8_t>(rng());
    }
    void fill(uint8_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i) p[i] = byte();
    }
};

}  // namespace

TEST(RenderPixels, PixelWordsGiveTheChannelFormulasExactly) {
    for (unsigned x = 0; x <= 255 * 255; ++x) {
        // The value sits in the lowest and the highest lane, with the two between at zero, so a
        // carry or a shift leaking across lanes shows up. 255 * 255 is the largest product of two
        // bytes, so the loop covers every input that arises.
        const uint64_t v = uint64_t(x) | (uint64_t(x) << 48);
        ASSERT_EQ(lanes::div255(v), uint64_t(div255(x)) | (uint64_t(div255(x)) << 48)) << x;
    }
    Texels gen;
    for (int i = 0; i < 50000; ++i) {
        // t holds four texels of 4 bytes: upper left, upper right, lower left, lower right.
        uint8_t t[16], pixel[4], want[4];
        gen.fill(t, 16);
        gen.fill(pixel, 4);
        const unsigned wx = gen.below(256), wy = gen.below(256);
        const uint64_t q = lanes::bilinear(word(t), word(t + 4), word(t + 8), word(t + 12), wx, wy);
        uint8_t sample[4];
        lanes::store(sample, lanes::pack(q));
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ(sample[k], bilinearChannel(t, t + 4, t + 8, t + 12, k, wx, wy)) << i << " channel " << k;

        const lanes::Tint tint{gen.byte(), gen.byte(), gen.byte(), gen.byte()};
        // Equal colour channels are tried beside mixed ones; both must match the same per-channel
        // product.
        const lanes::Tint grey{tint.r, tint.r, tint.r, tint.a};
        for (const lanes::Tint& m : {tint, grey}) {
            uint8_t tinted[4];
            lanes::store(tinted, lanes::pack(m.apply(lanes::spread(word(t)))));
            const unsigned mk[4] = {m.r, m.g, m.b, m.a};
            for (int k = 0; k < 4; ++k) ASSERT_EQ(tinted[k], div255(t[k] * mk[k])) << i << " channel " << k;
        }

        // blendChannels works in place, so it gets a copy and pixel stays as it was for
        // lanes::over.
        std::memcpy(want, pixel, 4);
        blendChannels(t, want);
        uint8_t got[4];
        lanes::store(got, lanes::over(lanes::spread(word(t)), word(pixel)));
        ASSERT_EQ(0, std::memcmp(got, want, 4)) << i;
    }
}

#ifdef ENG_PIXEL_PAIRS
// Where two pixels are worked at once, each of the two gives what one alone gives.
TEST(RenderPixels, PixelPairsGiveWhatEachPixelAloneGives) {
    Texels gen;
    for (int i = 0; i < 50000; ++i) {
        // Two samples' texel pairs: rows of 2 texels (8 bytes), the second row one stride below.
        uint8_t texels[2][16], pixels[8], want[8];
        gen.fill(&texels[0][0], 32);
        gen.fill(pixels, 8);
        // Full 16-bit fractions, of which the single-pixel path uses the upper 8 bits: 40000
        // becomes the weight 156. The pair gets the whole value and must still come to the same
        // result.
        const unsigned fx[2] = {gen.below(65536), gen.below(65536)}, fy[2] = {gen.below(65536), gen.below(65536)};
        const lanes::Tint tint{gen.byte(), gen.byte(), gen.byte(), gen.byte()};
        uint64_t one[2];
        for (int s = 0; s < 2; ++s) {
            const uint8_t* t = texels[s];
            one[s] = tint.apply(lanes::bilinear(word(t), word(t + 4), word(t + 8), word(t + 12), fx[s] >> 8, fy[s] >> 8));
            // The expected bytes come from the single-pixel functions, which the test before this
            // one ties to the channel formulas, so a failure there should be looked at first.
            lanes::store(want + 4 * s, lanes::over(one[s], word(pixels + 4 * s)));
        }
        const auto u16 = [](unsigned v) { return static_cast<uint16_t>(v); };
        // Lanes 0 to 3 carry the first pixel's fraction, once per channel, and lanes 4 to 7 the
        // second's.
        const lanes::Pair vx{u16(fx[0]), u16(fx[0]), u16(fx[0]), u16(fx[0]), u16(fx[1]), u16(fx[1]), u16(fx[1]), u16(fx[1])};
        const lanes::Pair vy{u16(fy[0]), u16(fy[0]), u16(fy[0]), u16(fy[0]), u16(fy[1]), u16(fy[1]), u16(fy[1]), u16(fy[1])};
        // The stride of 8 bytes makes the second row start at t + 8, the same texel the
        // single-pixel call above takes as its lower left.
        const lanes::Pair c = lanes::tintPair(lanes::bilinearPair(texels[0], texels[1], 8, vx, vy), tint);
        uint8_t got[8];
        std::memcpy(got, pixels, 8);
        lanes::overPair(got, c);
        ASSERT_EQ(0, std::memcmp(got, want, 8)) << i;
    }
}
#endif
