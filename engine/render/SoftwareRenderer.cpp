#include "engine/render/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

namespace {

inline unsigned div255(unsigned x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// Blends a premultiplied colour over a premultiplied pixel.
inline void blend(uint8_t* d, unsigned r, unsigned g, unsigned b, unsigned a) {
    if (a == 0) return;
    if (a == 255) {
        d[0] = static_cast<uint8_t>(r);
        d[1] = static_cast<uint8_t>(g);
        d[2] = static_cast<uint8_t>(b);
        d[3] = 255;
        return;
    }
    const unsigned k = 255 - a;
    d[0] = static_cast<uint8_t>(std::min(255u, r + div255(d[0] * k)));
    d[1] = static_cast<uint8_t>(std::min(255u, g + div255(d[1] * k)));
    d[2] = static_cast<uint8_t>(std::min(255u, b + div255(d[2] * k)));
    d[3] = static_cast<uint8_t>(std::min(255u, a + div255(d[3] * k)));
}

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
    // One 32-bit store per pixel.
    uint32_t word;
    std::memcpy(&word, px, 4);
    const size_t n = pixels_.size() / 4;
    if (n == 0) return;
    uint32_t* d = reinterpret_cast<uint32_t*>(pixels_.data());
    std::fill(d, d + n, word);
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

void SoftwareRenderer::drawTree(Node* root, const Color4& background) {
    clips_.clear();
    clear(background);
    if (root) root->visit(*this, Affine::identity(), 1.0f);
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
    const PixelRect c = clip();
    const Mat m = mul(toMat(worldToPixels()), toMat(toWorld));
    rasterise(m, size.width, size.height, c.x0, c.y0, c.x1, c.y1,
              [&](int y, int x0, int x1, double, double, double, double) {
                  uint8_t* d = &pixels_[(static_cast<size_t>(y) * width_ + x0) * 4];
                  if (a == 255) {
                      const uint8_t px[4] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 255};
                      uint32_t word;
                      std::memcpy(&word, px, 4);
                      uint32_t* w = reinterpret_cast<uint32_t*>(d);
                      std::fill(w, w + (x1 - x0), word);
                      return;
                  }
                  for (int x = x0; x < x1; ++x, d += 4) blend(d, r, g, b, a);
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
    const uint8_t* texels = tex.data();
    rasterise(m, size.width, size.height, c.x0, c.y0, c.x1, c.y1,
              [&](int y, int x0, int x1, double u, double v, double du, double dv) {
                  uint8_t* d = &pixels_[(static_cast<size_t>(y) * width_ + x0) * 4];
                  // Sample position in 16.16 fixed point, shifted so texel centres are whole.
                  const double fx = src.minX() + u * kx - 0.5, fy = src.minY() + (h - v) * ky - 0.5;
                  if (oneToOne) {
                      const int iy = std::clamp(static_cast<int>(std::lround(fy)), sy0, sy1);
                      const int ix0 = static_cast<int>(std::lround(fx));
                      const uint8_t* row = texels + static_cast<size_t>(iy) * tw * 4;
                      const bool rowInside = ix0 >= sx0 && ix0 + (x1 - x0) - 1 <= sx1;
                      if (!plain && rowInside) {
                          const uint8_t* p = row + ix0 * 4;
                          for (int x = x0; x < x1; ++x, d += 4, p += 4)
                              if (p[3] != 0)
                                  blend(d, div255(p[0] * mr), div255(p[1] * mg), div255(p[2] * mb), div255(p[3] * ta));
                          return;
                      }
                      if (plain && rowInside) {
                          // The whole row inside the source: a straight walk, no clamping.
                          const uint8_t* p = row + ix0 * 4;
                          for (int x = x0; x < x1; ++x, d += 4, p += 4) {
                              const unsigned pa = p[3];
                              if (pa == 255) {
                                  std::memcpy(d, p, 4);
                              } else if (pa != 0) {
                                  const unsigned k = 255 - pa;
                                  d[0] = static_cast<uint8_t>(std::min(255u, p[0] + div255(d[0] * k)));
                                  d[1] = static_cast<uint8_t>(std::min(255u, p[1] + div255(d[1] * k)));
                                  d[2] = static_cast<uint8_t>(std::min(255u, p[2] + div255(d[2] * k)));
                                  d[3] = static_cast<uint8_t>(std::min(255u, pa + div255(d[3] * k)));
                              }
                          }
                          return;
                      }
                      for (int x = x0; x < x1; ++x, d += 4) {
                          const uint8_t* p = row + std::clamp(ix0 + (x - x0), sx0, sx1) * 4;
                          if (p[3] == 0) continue;
                          if (plain)
                              blend(d, p[0], p[1], p[2], p[3]);
                          else
                              blend(d, div255(p[0] * mr), div255(p[1] * mg), div255(p[2] * mb), div255(p[3] * ta));
                      }
                      return;
                  }
                  long long FX = std::llround(fx * 65536.0), FY = std::llround(fy * 65536.0);
                  const long long dFX = std::llround(du * kx * 65536.0), dFY = std::llround(-dv * ky * 65536.0);
                  auto finish = [&](uint8_t* px, unsigned* q) {
                      if (!plain) {
                          q[0] = div255(q[0] * mr);
                          q[1] = div255(q[1] * mg);
                          q[2] = div255(q[2] * mb);
                          q[3] = div255(q[3] * ta);
                      }
                      blend(px, q[0], q[1], q[2], q[3]);
                  };
                  // A sample near the source's edge: its texels clamped to it.
                  auto edgeSample = [&](uint8_t* px, long long sFX, long long sFY) {
                      const long long flx = sFX >> 16, fly = sFY >> 16;  // floor
                      const unsigned wx = static_cast<unsigned>((sFX >> 8) & 0xFF);
                      const unsigned wy = static_cast<unsigned>((sFY >> 8) & 0xFF);
                      const int ix = static_cast<int>(std::clamp<long long>(flx, sx0 - 1, sx1 + 1));
                      const int iy = static_cast<int>(std::clamp<long long>(fly, sy0 - 1, sy1 + 1));
                      const int xa = std::clamp(ix, sx0, sx1), xb = std::clamp(ix + 1, sx0, sx1);
                      const int ya = std::clamp(iy, sy0, sy1), yb = std::clamp(iy + 1, sy0, sy1);
                      const uint8_t* p00 = texels + (static_cast<size_t>(ya) * tw + xa) * 4;
                      const uint8_t* p10 = texels + (static_cast<size_t>(ya) * tw + xb) * 4;
                      const uint8_t* p01 = texels + (static_cast<size_t>(yb) * tw + xa) * 4;
                      const uint8_t* p11 = texels + (static_cast<size_t>(yb) * tw + xb) * 4;
                      if ((p00[3] | p10[3] | p01[3] | p11[3]) == 0) return;
                      unsigned q[4];
                      for (int k = 0; k < 4; ++k) {
                          const unsigned top = p00[k] * (256 - wx) + p10[k] * wx;
                          const unsigned bottom = p01[k] * (256 - wx) + p11[k] * wx;
                          q[k] = (top * (256 - wy) + bottom * wy + 32768) >> 16;
                      }
                      finish(px, q);
                  };
                  // All four texels inside the source: no clamping, two
                  // channels per 64-bit word (32-bit lanes), the same sums.
                  const size_t stride = static_cast<size_t>(tw) * 4;
                  auto innerSample = [&](uint8_t* px, long long sFX, long long sFY) {
                      const unsigned wx = static_cast<unsigned>((sFX >> 8) & 0xFF);
                      const unsigned wy = static_cast<unsigned>((sFY >> 8) & 0xFF);
                      const uint8_t* p00 = texels + static_cast<size_t>(sFY >> 16) * stride + (sFX >> 16) * 4;
                      const uint8_t* p01 = p00 + stride;
                      if ((p00[3] | p00[7] | p01[3] | p01[7]) == 0) return;
                      auto lanes = [](const uint8_t* p, int k) { return uint64_t(p[k]) | (uint64_t(p[k + 1]) << 32); };
                      const uint64_t ax = 256 - wx, ay = 256 - wy, half = (uint64_t(32768) << 32) | 32768;
                      unsigned q[4];
                      for (int k = 0; k < 4; k += 2) {
                          const uint64_t top = lanes(p00, k) * ax + lanes(p00 + 4, k) * wx;
                          const uint64_t bottom = lanes(p01, k) * ax + lanes(p01 + 4, k) * wx;
                          const uint64_t v = top * ay + bottom * wy + half;
                          q[k] = static_cast<unsigned>(v >> 16) & 0xFFFF;
                          q[k + 1] = static_cast<unsigned>(v >> 48);
                      }
                      finish(px, q);
                  };
                  auto inner = [&](long long sFX, long long sFY) {
                      return (sFX >> 16) >= sx0 && (sFX >> 16) < sx1 && (sFY >> 16) >= sy0 && (sFY >> 16) < sy1;
                  };
                  // The samples move in a straight line, so the inner ones are
                  // one run: edge samples before it, inner ones, edge ones after.
                  int x = x0;
                  for (; x < x1 && !inner(FX, FY); ++x, d += 4, FX += dFX, FY += dFY) edgeSample(d, FX, FY);
                  int end = x1;
                  long long eFX = FX + dFX * (end - 1 - x), eFY = FY + dFY * (end - 1 - x);
                  while (end > x && !inner(eFX, eFY)) --end, eFX -= dFX, eFY -= dFY;
                  for (; x < end; ++x, d += 4, FX += dFX, FY += dFY) innerSample(d, FX, FY);
                  for (; x < x1; ++x, d += 4, FX += dFX, FY += dFY) edgeSample(d, FX, FY);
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
