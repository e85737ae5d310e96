#include "engine/render/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/Image.h"
#include "engine/render/PixelLanes.h"
#include "engine/render/Texture.h"

namespace eng {

namespace {

inline unsigned div255(unsigned x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

struct Mat {
    double a, b, c, d, tx, ty;
};

Mat toMat(const Affine& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

Mat mul(const Mat& l, const Mat& r) {
    return {l.a * r.a + l.c * r.b, l.b * r.a + l.d * r.b, l.a * r.c + l.c * r.d,
            l.b * r.c + l.d * r.d, l.a * r.tx + l.c * r.ty + l.tx, l.b * r.tx + l.d * r.ty + l.ty};
}

bool invert(const Mat& m, Mat& out) {
    const double det = m.a * m.d - m.b * m.c;
    if (std::fabs(det) < 1e-12) return false;
    out = {m.d / det, -m.b / det, -m.c / det, m.a / det, (m.c * m.ty - m.d * m.tx) / det,
           (m.b * m.tx - m.a * m.ty) / det};
    return true;
}

// Narrows [lo, hi) to the x where lo_v <= v0 + dv * x < hi_v.
void narrow(double v0, double dv, double loV, double hiV, double& lo, double& hi) {
    if (std::fabs(dv) < 1e-12) {
        if (!(v0 >= loV && v0 < hiV)) hi = lo - 1;
        return;
    }
    double a = (loV - v0) / dv, b = (hiV - v0) / dv;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
}

// The pixel-space bounds of the quad (0,0)-(w,h) under `m`.
void pixelBounds(const Mat& m, double w, double h, double& minX, double& minY, double& maxX, double& maxY) {
    const double xs[4] = {0, w, w, 0}, ys[4] = {0, 0, h, h};
    minX = minY = 1e30;
    maxX = maxY = -1e30;
    for (int i = 0; i < 4; ++i) {
        const double px = m.a * xs[i] + m.c * ys[i] + m.tx;
        const double py = m.b * xs[i] + m.d * ys[i] + m.ty;
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
    }
}

// Calls span(y, x0, x1, u0, v0) for every pixel row of the quad
// (0,0)-(w,h) under `localToPixel`, where (u0, v0) are the local coordinates
// of the centre of pixel (x0, y) and `inv` maps pixels back to local space.
template <class Span>
void rasterise(const Mat& localToPixel, double w, double h, int cx0, int cy0, int cx1, int cy1, Span span) {
    Mat inv;
    if (w <= 0 || h <= 0 || !invert(localToPixel, inv)) return;
    double minX, minY, maxX, maxY;
    pixelBounds(localToPixel, w, h, minX, minY, maxX, maxY);
    const int y0 = std::max(cy0, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(cy1, static_cast<int>(std::ceil(maxY)));
    const int bx0 = std::max(cx0, static_cast<int>(std::floor(minX)));
    const int bx1 = std::min(cx1, static_cast<int>(std::ceil(maxX)));
    if (bx0 >= bx1) return;
    for (int y = y0; y < y1; ++y) {
        const double py = y + 0.5;
        // Local coordinates along the row as functions of the pixel centre x + 0.5.
        const double u0 = inv.c * py + inv.tx + inv.a * 0.5, du = inv.a;
        const double v0 = inv.d * py + inv.ty + inv.b * 0.5, dv = inv.b;
        double lo = bx0, hi = bx1;
        narrow(u0, du, 0, w, lo, hi);
        narrow(v0, dv, 0, h, lo, hi);
        const int x0 = std::max(bx0, static_cast<int>(std::ceil(lo - 1e-9)));
        const int x1 = std::min(bx1, static_cast<int>(std::ceil(hi - 1e-9)));
        if (x0 >= x1) continue;
        span(y, x0, x1, u0 + du * x0, v0 + dv * x0, du, dv);
    }
}

// The texels a drawing reads: its texture's rows and the inclusive texel
// bounds of its source part, which samples are clamped to.
struct Source {
    const uint8_t* texels;
    size_t stride;  // bytes per texture row
    int x0, y0, x1, y1;
};

// One row of an exact copy: n texels from texel ix of `row` onto d, clamped
// to the source's columns unless the whole run lies inside them.
template <bool Tinted>
void copyRow(uint8_t* d, const uint8_t* row, int ix, int n, int sx0, int sx1, lanes::Tint tint) {
    auto put = [tint](uint8_t* px, uint32_t t) {
        const unsigned a = lanes::alphaOf(t);
        if (a == 0) return;
        if (Tinted)
            lanes::store(px, lanes::over(tint.apply(lanes::spread(t)), lanes::load(px)));
        else if (a == 255)
            lanes::store(px, t);
        else
            lanes::store(px, lanes::over(lanes::spread(t), lanes::load(px)));
    };
    if (ix >= sx0 && ix + n - 1 <= sx1) {
        const uint8_t* p = row + static_cast<size_t>(ix) * 4;
        int i = 0;
#ifdef ENG_PIXEL_PAIRS
        constexpr uint64_t kAlphas = 0xFF000000FF000000ull;
        for (; i + 1 < n; i += 2, d += 8, p += 8) {
            uint64_t two;
            std::memcpy(&two, p, 8);
            if ((two & kAlphas) == 0) continue;  // both clear (the gaps of text)
            if (!Tinted && (two & kAlphas) == kAlphas) {
                std::memcpy(d, p, 8);
                continue;
            }
            lanes::overPair(d, Tinted ? lanes::tintPair(lanes::loadPair(p), tint) : lanes::loadPair(p));
        }
#endif
        for (; i < n; ++i, d += 4, p += 4) put(d, lanes::load(p));
        return;
    }
    for (int i = 0; i < n; ++i, d += 4) put(d, lanes::load(row + std::clamp(ix + i, sx0, sx1) * 4));
}

// The bilinear sample at (fx, fy), 16.16 fixed point with texel centres
// whole, its texels clamped to the source (a sample near its edge).
inline uint64_t edgeSample(const Source& s, long long fx, long long fy) {
    const int ix = static_cast<int>(std::clamp<long long>(fx >> 16, s.x0 - 1, s.x1 + 1));
    const int iy = static_cast<int>(std::clamp<long long>(fy >> 16, s.y0 - 1, s.y1 + 1));
    const size_t xa = static_cast<size_t>(std::clamp(ix, s.x0, s.x1)) * 4;
    const size_t xb = static_cast<size_t>(std::clamp(ix + 1, s.x0, s.x1)) * 4;
    const uint8_t* ra = s.texels + static_cast<size_t>(std::clamp(iy, s.y0, s.y1)) * s.stride;
    const uint8_t* rb = s.texels + static_cast<size_t>(std::clamp(iy + 1, s.y0, s.y1)) * s.stride;
    return lanes::bilinear(lanes::load(ra + xa), lanes::load(ra + xb), lanes::load(rb + xa), lanes::load(rb + xb),
                           static_cast<unsigned>((fx >> 8) & 0xFF), static_cast<unsigned>((fy >> 8) & 0xFF));
}

// One row of n bilinear samples from (fx, fy), stepping by (dfx, dfy). The
// samples move in a straight line, so those whose four texels all lie inside
// the source are one run: edge samples before it, the run without clamping,
// edge samples after it.
template <bool Tinted>
void sampleRow(uint8_t* d, int n, long long fx, long long fy, long long dfx, long long dfy, const Source& source,
               lanes::Tint tint) {
    const Source s = source;
    auto put = [tint](uint8_t* px, uint64_t q) {
        lanes::store(px, lanes::over(Tinted ? tint.apply(q) : q, lanes::load(px)));
    };
    auto inner = [&s](long long x, long long y) {
        return (x >> 16) >= s.x0 && (x >> 16) < s.x1 && (y >> 16) >= s.y0 && (y >> 16) < s.y1;
    };
    int i = 0;
    for (; i < n && !inner(fx, fy); ++i, d += 4, fx += dfx, fy += dfy) put(d, edgeSample(s, fx, fy));
    int end = n;
    long long efx = fx + dfx * (end - 1 - i), efy = fy + dfy * (end - 1 - i);
    while (end > i && !inner(efx, efy)) --end, efx -= dfx, efy -= dfy;
#ifdef ENG_PIXEL_PAIRS
    {
        auto low16 = [](long long a, long long b) {
            const uint16_t x = static_cast<uint16_t>(a), y = static_cast<uint16_t>(b);
            return lanes::Pair{x, x, x, x, y, y, y, y};
        };
        lanes::Pair vx = low16(fx, fx + dfx), vy = low16(fy, fy + dfy);
        const lanes::Pair stepX = lanes::splat(static_cast<unsigned>(2 * dfx) & 0xFFFF);
        const lanes::Pair stepY = lanes::splat(static_cast<unsigned>(2 * dfy) & 0xFFFF);
        for (; i + 1 < end; i += 2, d += 8, fx += 2 * dfx, fy += 2 * dfy, vx += stepX, vy += stepY) {
            const long long gx = fx + dfx, gy = fy + dfy;
            const uint8_t* p = s.texels + static_cast<size_t>(fy >> 16) * s.stride + static_cast<size_t>(fx >> 16) * 4;
            const uint8_t* q = s.texels + static_cast<size_t>(gy >> 16) * s.stride + static_cast<size_t>(gx >> 16) * 4;
            lanes::Pair c = lanes::bilinearPair(p, q, s.stride, vx, vy);
            if (Tinted) c = lanes::tintPair(c, tint);
            if ((c[3] & c[7]) == 255)
                lanes::storePair(d, c);  // both opaque (a photo): nothing shows through
            else
                lanes::overPair(d, c);
        }
    }
#endif
    for (; i < end; ++i, d += 4, fx += dfx, fy += dfy) {
        const uint8_t* p = s.texels + static_cast<size_t>(fy >> 16) * s.stride + static_cast<size_t>(fx >> 16) * 4;
        const uint32_t t00 = lanes::load(p), t10 = lanes::load(p + 4);
        const uint32_t t01 = lanes::load(p + s.stride), t11 = lanes::load(p + s.stride + 4);
        if (((t00 | t10 | t01 | t11) >> 24) == 0) continue;  // all four clear
        put(d, lanes::bilinear(t00, t10, t01, t11, static_cast<unsigned>((fx >> 8) & 0xFF),
                               static_cast<unsigned>((fy >> 8) & 0xFF)));
    }
    for (; i < n; ++i, d += 4, fx += dfx, fy += dfy) put(d, edgeSample(s, fx, fy));
}

}  // namespace

SoftwareRenderer::SoftwareRenderer(int width, int height) { resize(width, height); }

void SoftwareRenderer::resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    clips_.clear();
}

void SoftwareRenderer::clear(const Color4& c) {
    const unsigned a = c.a;
    const uint8_t px[4] = {static_cast<uint8_t>(div255(c.r * a)), static_cast<uint8_t>(div255(c.g * a)),
                           static_cast<uint8_t>(div255(c.b * a)), c.a};
    lanes::fill(pixels_.data(), pixels_.size() / 4, lanes::load(px));
}

bool SoftwareRenderer::outside(const Affine& toWorld, const Size& size) const {
    if (size.width <= 0 || size.height <= 0) return true;
    const Mat m = mul(toMat(worldToPixels()), toMat(toWorld));
    double minX, minY, maxX, maxY;
    pixelBounds(m, size.width, size.height, minX, minY, maxX, maxY);
    const PixelRect c = clip();
    // A margin of a pixel: rounding of an exact copy may move the quad by half a pixel.
    return c.x0 >= c.x1 || c.y0 >= c.y1 || maxX < c.x0 - 1 || minX > c.x1 + 1 || maxY < c.y0 - 1 ||
           minY > c.y1 + 1;
}

void SoftwareRenderer::beginFrame(const Color4& background) {
    clips_.clear();
    clear(background);
}

void SoftwareRenderer::endFrame() {
    clips_.clear();
    textures::endFrame();
}

Affine SoftwareRenderer::worldToPixels() const {
    Affine m;
    m.a = scale_;
    m.d = -scale_;
    m.ty = static_cast<float>(height_);
    return m;
}

SoftwareRenderer::PixelRect SoftwareRenderer::clip() const {
    if (clips_.empty()) return {0, 0, width_, height_};
    return clips_.back();
}

void SoftwareRenderer::fillRect(const Affine& toWorld, const Size& size, const Color4& colour) {
    if (colour.a == 0) return;
    const unsigned a = colour.a;
    const unsigned r = div255(colour.r * a), g = div255(colour.g * a), b = div255(colour.b * a);
    const uint64_t colourLanes = uint64_t(r) | (uint64_t(b) << 16) | (uint64_t(g) << 32) | (uint64_t(a) << 48);
    const PixelRect c = clip();
    const Mat m = mul(toMat(worldToPixels()), toMat(toWorld));
    rasterise(m, size.width, size.height, c.x0, c.y0, c.x1, c.y1,
              [&](int y, int x0, int x1, double, double, double, double) {
                  uint8_t* d = &pixels_[(static_cast<size_t>(y) * width_ + x0) * 4];
                  if (a == 255) {
                      lanes::fill(d, static_cast<size_t>(x1 - x0), lanes::pack(colourLanes));
                      return;
                  }
                  for (int x = x0; x < x1; ++x, d += 4) lanes::store(d, lanes::over(colourLanes, lanes::load(d)));
              });
}

void SoftwareRenderer::drawTexture(const Affine& toWorld, const Size& size, const Texture& texture,
                                   const Rect& src, const Color4& tint) {
    if (tint.a == 0 || size.width <= 0 || size.height <= 0) return;
    if (src.size.width <= 0 || src.size.height <= 0) return;
    // Nothing of the quad in the frame or its clip: the picture is not prepared at all.
    if (outside(toWorld, size)) return;
    const int tw = texture.width(), th = texture.height();
    const std::vector<uint8_t>& tex = texture.premultiplied();
    if (tex.empty()) return;

    // Texel bounds of the source part, for clamping the samples.
    const int sx0 = std::clamp(static_cast<int>(std::floor(src.minX())), 0, tw - 1);
    const int sy0 = std::clamp(static_cast<int>(std::floor(src.minY())), 0, th - 1);
    const int sx1 = std::clamp(static_cast<int>(std::ceil(src.maxX())) - 1, sx0, tw - 1);
    const int sy1 = std::clamp(static_cast<int>(std::ceil(src.maxY())) - 1, sy0, th - 1);

    // Local (u, v) to texel coordinates: tx = src.x + u * kx, ty = src.y + (h - v) * ky.
    const double kx = src.size.width / size.width;
    const double ky = src.size.height / size.height;
    const double h = size.height;

    const unsigned ta = tint.a;
    const unsigned mr = div255(tint.r * ta), mg = div255(tint.g * ta), mb = div255(tint.b * ta);
    const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;

    Mat m = mul(toMat(worldToPixels()), toMat(toWorld));
    // One texel per pixel, not turned: snap to whole pixels so the picture
    // (text above all) is copied exactly instead of blurred by half a pixel.
    const bool oneToOne = std::fabs(m.b) < 1e-9 && std::fabs(m.c) < 1e-9 && std::fabs(m.a - 1 / kx) < 1e-6 &&
                          std::fabs(-m.d - 1 / ky) < 1e-6 && src.minX() == std::floor(src.minX()) &&
                          src.minY() == std::floor(src.minY());
    if (oneToOne) {
        m.tx = std::round(m.tx);
        m.ty = std::round(m.ty);
    }

    const PixelRect c = clip();
    const Source source{tex.data(), static_cast<size_t>(tw) * 4, sx0, sy0, sx1, sy1};
    const lanes::Tint t{mr, mg, mb, ta};
    rasterise(m, size.width, size.height, c.x0, c.y0, c.x1, c.y1,
              [&](int y, int x0, int x1, double u, double v, double du, double dv) {
                  uint8_t* d = &pixels_[(static_cast<size_t>(y) * width_ + x0) * 4];
                  const double fx = src.minX() + u * kx - 0.5, fy = src.minY() + (h - v) * ky - 0.5;
                  if (oneToOne) {
                      const int iy = std::clamp(static_cast<int>(std::lround(fy)), sy0, sy1);
                      const uint8_t* row = source.texels + static_cast<size_t>(iy) * source.stride;
                      const int ix0 = static_cast<int>(std::lround(fx));
                      if (plain)
                          copyRow<false>(d, row, ix0, x1 - x0, sx0, sx1, t);
                      else
                          copyRow<true>(d, row, ix0, x1 - x0, sx0, sx1, t);
                      return;
                  }
                  // Sample positions in 16.16 fixed point, shifted so texel centres are whole.
                  const long long FX = std::llround(fx * 65536.0), FY = std::llround(fy * 65536.0);
                  const long long dFX = std::llround(du * kx * 65536.0), dFY = std::llround(-dv * ky * 65536.0);
                  if (plain)
                      sampleRow<false>(d, x1 - x0, FX, FY, dFX, dFY, source, t);
                  else
                      sampleRow<true>(d, x1 - x0, FX, FY, dFX, dFY, source, t);
              });
}

void SoftwareRenderer::pushClip(const Rect& world) {
    const Affine m = worldToPixels();
    const Vec2 p0 = m.apply(world.origin);
    const Vec2 p1 = m.apply(Vec2(world.maxX(), world.maxY()));
    // Pixels whose centres lie inside the rectangle.
    PixelRect r{static_cast<int>(std::ceil(std::min(p0.x, p1.x) - 0.5f)),
                static_cast<int>(std::ceil(std::min(p0.y, p1.y) - 0.5f)),
                static_cast<int>(std::ceil(std::max(p0.x, p1.x) - 0.5f)),
                static_cast<int>(std::ceil(std::max(p0.y, p1.y) - 0.5f))};
    const PixelRect outer = clip();
    r.x0 = std::max(r.x0, outer.x0);
    r.y0 = std::max(r.y0, outer.y0);
    r.x1 = std::max(r.x0, std::min(r.x1, outer.x1));
    r.y1 = std::max(r.y0, std::min(r.y1, outer.y1));
    clips_.push_back(r);
}

void SoftwareRenderer::popClip() {
    if (!clips_.empty()) clips_.pop_back();
}

namespace {
// `n` premultiplied pixels to straight alpha.
void toStraight(const uint8_t* in, uint8_t* out, size_t n) {
    for (size_t i = 0; i < n * 4; i += 4) {
        const unsigned a = in[i + 3];
        if (a == 255 || a == 0) {
            std::memcpy(out + i, in + i, 4);
            continue;
        }
        for (int k = 0; k < 3; ++k) out[i + k] = static_cast<uint8_t>(std::min(255u, (in[i + k] * 255 + a / 2) / a));
        out[i + 3] = static_cast<uint8_t>(a);
    }
}
}  // namespace

std::vector<uint8_t> SoftwareRenderer::straightPixels() const {
    std::vector<uint8_t> out(pixels_.size());
    toStraight(pixels_.data(), out.data(), pixels_.size() / 4);
    return out;
}

Color4 SoftwareRenderer::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4(0, 0, 0, 0);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    const unsigned a = p[3];
    if (a == 0) return Color4(0, 0, 0, 0);
    if (a == 255) return Color4(p[0], p[1], p[2], 255);
    auto un = [a](unsigned v) { return static_cast<uint8_t>(std::min(255u, (v * 255 + a / 2) / a)); };
    return Color4(un(p[0]), un(p[1]), un(p[2]), static_cast<uint8_t>(a));
}

bool SoftwareRenderer::savePng(const std::string& path) const {
    if (width_ <= 0 || height_ <= 0) return false;
    // One copy: the frame turned straight right into the file's scanlines.
    const size_t stride = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> rows((stride + 1) * height_);
    for (int y = 0; y < height_; ++y) {
        uint8_t* row = &rows[(stride + 1) * y];
        row[0] = 0;
        toStraight(&pixels_[stride * y], row + 1, width_);
    }
    return Image::savePngRows(path, width_, height_, rows);
}

}  // namespace eng
