// fennory-art: draws every picture listed in res/manifest to its PNG.
//
//   fennory-art [--root DIR] [--font FILE] [--only PATH]...
//
// DIR is the repository root (res/manifest and every picture path are taken
// relative to it); it defaults to the source tree this tool was built from.
// The format of the manifest is described at its top. Output is deterministic:
// shapes are antialiased by fixed supersampling and all blending is integer.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#ifndef FENNORY_ART_ROOT
// Without a definition from the build, paths are taken relative to the working directory.
#define FENNORY_ART_ROOT "."
#endif

namespace {

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// Gives 4 x 4 = 16 samples per pixel, and so 17 possible levels of edge coverage.
constexpr int kSamples = 4;  // supersampling per axis

struct Colour {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// A picture in straight-alpha RGBA, rows top to bottom.
struct Canvas {
    int w = 0, h = 0;
    std::vector<uint8_t> px;

    // Zero bytes make every pixel fully transparent, so whatever no layer paints stays transparent
    // in the PNG. The cast keeps the size computation out of int.
    Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height * 4, 0) {}

    // Source-over of one colour with extra coverage 0..255.
    void blend(int x, int y, Colour c, int coverage) {
        if (x < 0 || y < 0 || x >= w || y >= h || coverage <= 0) return;
        // Colour alpha and coverage multiply: alpha 128 at coverage 128 gives 16384 / 255 = 64.
        const int sa = c.a * coverage / 255;
        if (sa == 0) return;
        uint8_t* d = &px[(static_cast<size_t>(y) * w + x) * 4];
        const int da = d[3];
        // Keeping the factor 255 delays the rounding to the end. For sa = 128 over an opaque pixel
        // this is 128 * 255 + 255 * 127 = 65025, which comes back as alpha 255; over a transparent
        // pixel it is 32640, which comes back as 128.
        const int outA255 = sa * 255 + da * (255 - sa);  // alpha scaled by 255
        if (outA255 == 0) return;
        const uint8_t src[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i) {
            // Each colour is weighted by its own alpha, so the stored black of a transparent pixel
            // does not darken the edge of a shape. The sum is at most 255 * 65025 = 16581375, well
            // within int.
            const int num = src[i] * sa * 255 + d[i] * da * (255 - sa);
            // Adding half the divisor rounds to the nearest value instead of down.
            d[i] = static_cast<uint8_t>((num + outA255 / 2) / outA255);
        }
        d[3] = static_cast<uint8_t>((outA255 + 127) / 255);
    }
};

// --- shapes: inside tests in picture coordinates --------------------------------------------

// Draws a shape given by an inside test over its bounding box.
template <typename F>
void drawShape(Canvas& cv, Colour c, double x0, double y0, double x1, double y1, F inside) {
    // Rounding outwards keeps the partly covered edge pixels: a box from 1.2 to 3.5 visits pixels
    // 1, 2 and 3. Clipping to the canvas lets shapes hang over its edge without wasted tests.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int ix1 = std::min(cv.w, static_cast<int>(std::ceil(x1)));
    const int iy1 = std::min(cv.h, static_cast<int>(std::ceil(y1)));
    for (int y = iy0; y < iy1; ++y) {
        for (int x = ix0; x < ix1; ++x) {
            // The samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel on each axis. If 8 of
            // the 16 are inside, the coverage is (8 * 255 + 8) / 16 = 128; all 16 give 255.
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    if (inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples)) ++hits;
            if (hits) cv.blend(x, y, c, (hits * 255 + kSamples * kSamples / 2) / (kSamples * kSamples));
        }
    }
}

// Clamps the point to the rectangle shrunk by r on each side and accepts it if that nearest point
// lies within r. Along the straight sides this adds nothing to the box test; only in the corners
// does it cut anything away.
bool inRoundedRect(double px, double py, double x, double y, double w, double h, double r) {
    if (px < x || py < y || px > x + w || py > y + h) return false;
    // A 100 x 40 box with radius 50 gets 20, which makes its short ends half circles. The cap also
    // keeps the bounds of the clamps below in order, and a negative radius, which drawPanel() can
    // pass for its inner shape, becomes a square corner.
    r = std::max(0.0, std::min(r, std::min(w, h) / 2));
    const double cx = std::clamp(px, x + r, x + w - r);
    const double cy = std::clamp(py, y + r, y + h - r);
    const double dx = px - cx, dy = py - cy;
    return dx * dx + dy * dy <= r * r;
}

struct Pt {
    double x, y;
};

// Counts how often a ray going right from the point crosses an edge; an odd count means inside.
// The outline closes itself, as j starts at the last point.
bool inPolygon(double px, double py, const std::vector<Pt>& poly) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Pt& a = poly[i];
        const Pt& b = poly[j];
        // Comparing with > on both ends counts a vertex shared by two edges once, and skips
        // horizontal edges, so the division by b.y - a.y never meets zero.
        if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// Projects the point onto the segment and clamps t to 0..1, so beyond an end the distance is to
// that end point. The result stays squared to spare a square root per sample; a segment of zero
// length is treated as the point a.
double segDist2(double px, double py, Pt a, Pt b) {
    const double vx = b.x - a.x, vy = b.y - a.y;
    const double len2 = vx * vx + vy * vy;
    double t = len2 > 0 ? ((px - a.x) * vx + (py - a.y) * vy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double dx = px - (a.x + t * vx), dy = py - (a.y + t * vy);
    return dx * dx + dy * dy;
}

// Measuring the distance to each segment gives the stroke round ends and round joints. A line of
// fewer than two points has no segment and matches nothing.
bool nearPolyline(double px, double py, const std::vector<Pt>& line, double halfWidth) {
    for (size_t i = 0; i + 1 < line.size(); ++i)
        if (segDist2(px, py, line[i], line[i + 1]) <= halfWidth * halfWidth) return true;
    return false;
}

// Maps unit-box points (0..1, y down) into a size x size box centred at (cx, cy).
std::vector<Pt> place(const std::vector<Pt>& unit, double cx, double cy, double size) {
    std::vector<Pt> out;
    out.reserve(unit.size());
    // With size 100 centred at (50, 50), the unit point (0.68, 0.08) lands at (68, 8).
    for (const Pt& p : unit) out.push_back({cx + (p.x - 0.5) * size, cy + (p.y - 0.5) * size});
    return out;
}

std::vector<Pt> starPoints() {
    std::vector<Pt> pts;
    const double pi = 3.14159265358979323846;
    // Even points lie on the outer radius and odd ones on the inner. The first angle, -pi / 2,
    // points up because y grows downwards, and the centre at 0.53 puts that tip at 0.03, making up
    // for the lower points reaching less far from the centre.
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2 == 0) ? 0.5 : 0.2;
        const double ang = -pi / 2 + i * pi / 5;
        pts.push_back({0.5 + r * std::cos(ang), 0.53 + r * std::sin(ang)});
    }
    return pts;
}

// --- manifest ---------------------------------------------------------------------------------

struct Layer {
    // While this is empty, readManifest() takes the next token as the kind.
    std::string kind;                 // fill, panel, icon, text
    std::vector<std::string> args;    // positional arguments
    std::map<std::string, std::string> opts;  // key=value options
};

struct Entry {
    // Kept so that errors found while drawing can still name their manifest line.
    int line = 0;
    std::string path;
    int w = 0, h = 0;
    std::vector<Layer> layers;
};

// The exception ends the whole run through the handler in main(). Being noreturn, it lets callers
// go on as if their check had passed.
[[noreturn]] void fail(int line, const std::string& what) {
    throw std::runtime_error("manifest line " + std::to_string(line) + ": " + what);
}

// Splits on blanks; a double-quoted token keeps its blanks and loses its quotes.
std::vector<std::pair<std::string, bool>> tokenize(const std::string& s, int line) {
    // The flag lets a quoted "+" or "a=b" be a plain argument, such as a text label, where the
    // bare token would split layers or set an option.
    std::vector<std::pair<std::string, bool>> out;  // token, was quoted
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
        if (i >= s.size()) break;
        // A quote counts only at the start of a token; inside an unquoted one it is an ordinary
        // character. There is no escape, so a label cannot contain a double quote.
        if (s[i] == '"') {
            const size_t end = s.find('"', i + 1);
            if (end == std::string::npos) fail(line, "unclosed quote");
            out.emplace_back(s.substr(i + 1, end - i - 1), true);
            i = end + 1;
        } else {
            size_t end = i;
            while (end < s.size() && s[end] != ' ' && s[end] != '\t' && s[end] != '\r') ++end;
            out.emplace_back(s.substr(i, end - i), false);
            i = end;
        }
    }
    return out;
}

std::vector<Entry> readManifest(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file);
    std::vector<Entry> entries;
    std::set<std::string> seen;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        // Only a # that is the first visible character makes a comment, so colours such as #ff8000
        // further along the line are unaffected.
        const size_t first = text.find_first_not_of(" \t\r");
        if (first == std::string::npos || text[first] == '#') continue;
        auto tokens = tokenize(text, line);
        if (tokens.size() < 3) fail(line, "expected PATH WxH LAYER");
        Entry e;
        e.line = line;
        e.path = tokens[0].first;
        // Keeps the output names below res/. Any ".." is refused, even inside a file name such as
        // a..b.png.
        if (e.path.rfind("res/", 0) != 0 || e.path.find("..") != std::string::npos ||
            e.path.size() < 5 || e.path.substr(e.path.size() - 4) != ".png")
            fail(line, "path must be a .png under res/");
        // Two entries for one path would overwrite each other, so the second is an error wherever
        // it stands in the file.
        if (!seen.insert(e.path).second) fail(line, "duplicate path " + e.path);
        // At the upper limit a canvas takes 4096 * 4096 * 4 bytes, or 64 MiB.
        if (std::sscanf(tokens[1].first.c_str(), "%dx%d", &e.w, &e.h) != 2 || e.w <= 0 || e.h <= 0 ||
            e.w > 4096 || e.h > 4096)
            fail(line, "bad size " + tokens[1].first);
        Layer cur;
        for (size_t i = 2; i < tokens.size(); ++i) {
            const auto& [tok, quoted] = tokens[i];
            if (!quoted && tok == "+") {
                // Catches a "+" straight after the size or after another "+"; the same test after
                // the loop catches one at the end of the line.
                if (cur.kind.empty()) fail(line, "empty layer");
                e.layers.push_back(cur);
                cur = Layer();
            } else if (cur.kind.empty()) {
                cur.kind = tok;
            } else if (!quoted && tok.find('=') != std::string::npos) {
                // Splits at the first '=', so the value may contain more of them. A key given
                // twice keeps its last value.
                const size_t eq = tok.find('=');
                cur.opts[tok.substr(0, eq)] = tok.substr(eq + 1);
            } else {
                cur.args.push_back(tok);
            }
        }
        if (cur.kind.empty()) fail(line, "empty layer");
        e.layers.push_back(cur);
        entries.push_back(std::move(e));
    }
    return entries;
}

Colour parseColour(const std::string& s, int line) {
    Colour c;
    unsigned v = 0;
    // The length is tested first, so an empty string is refused before s[0] is looked at.
    if (s.size() != 7 && s.size() != 9) fail(line, "bad colour " + s);
    if (s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        fail(line, "bad colour " + s);
    // At most eight hex digits are left, which fit 32 bits. With nine characters the last pair is
    // the alpha: #ff800040 gives 255, 128, 0 and alpha 64.
    v = static_cast<unsigned>(std::stoul(s.substr(1), nullptr, 16));
    if (s.size() == 7) {
        c.r = (v >> 16) & 0xff, c.g = (v >> 8) & 0xff, c.b = v & 0xff, c.a = 255;
    } else {
        c.r = (v >> 24) & 0xff, c.g = (v >> 16) & 0xff, c.b = (v >> 8) & 0xff, c.a = v & 0xff;
    }
    return c;
}

std::vector<double> parseNumbers(const std::string& s, size_t count, int line) {
    std::vector<double> out;
    std::stringstream ss(s);
    std::string part;
    while (std::getline(ss, part, ',')) {
        char* end = nullptr;
        const double v = std::strtod(part.c_str(), &end);
        // The whole part has to be a number, so "12px" is refused. An empty part needs its own
        // test because strtod() would stop at its end and look successful.
        if (part.empty() || *end != '\0') fail(line, "bad number list " + s);
        out.push_back(v);
    }
    if (out.size() != count) fail(line, "expected " + std::to_string(count) + " numbers in " + s);
    return out;
}

double optNumber(const Layer& l, const std::string& key, double fallback, int line) {
    auto it = l.opts.find(key);
    return it == l.opts.end() ? fallback : parseNumbers(it->second, 1, line)[0];
}

// Layers call this before they read l.args, since the exact count is what makes args[0] and
// args[1] valid. Refusing unknown options turns a misspelt key into an error instead of a silent
// default.
void checkOptions(const Layer& l, std::initializer_list<const char*> allowed, size_t args, int line) {
    for (const auto& [k, v] : l.opts) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || k == a;
        if (!ok) fail(line, "unknown option " + k + " for " + l.kind);
    }
    if (l.args.size() != args) fail(line, l.kind + " takes " + std::to_string(args) + " argument(s)");
}

// --- layers -----------------------------------------------------------------------------------

class Fonts {
public:
    explicit Fonts(std::string file) : file_(std::move(file)) {}
    ~Fonts() {
        for (auto& [size, font] : open_) TTF_CloseFont(font);
    }
    // Opens each size once and keeps it. The pointer belongs to this object and is valid until the
    // object is destroyed, so callers must not close it.
    TTF_Font* at(int size) {
        auto it = open_.find(size);
        if (it != open_.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(file_.c_str(), size);
        if (!f) throw std::runtime_error("cannot open font " + file_ + ": " + TTF_GetError());
        open_[size] = f;
        return f;
    }

private:
    std::string file_;
    std::map<int, TTF_Font*> open_;
};

void drawPanel(Canvas& cv, const Layer& l, int line) {
    checkOptions(l, {"rect", "radius", "border", "bw"}, 1, line);
    const Colour fill = parseColour(l.args[0], line);
    std::vector<double> r = {0, 0, static_cast<double>(cv.w), static_cast<double>(cv.h)};
    if (l.opts.count("rect")) r = parseNumbers(l.opts.at("rect"), 4, line);
    const double radius = optNumber(l, "radius", 0, line);
    // The width defaults to 2 only when a border colour is given; bw without border has no effect.
    const double bw = optNumber(l, "bw", l.opts.count("border") ? 2 : 0, line);
    const double x = r[0], y = r[1], w = r[2], h = r[3];
    // The border is a full rounded shape with the fill painted over its middle, so a translucent
    // fill lets the border colour show through.
    if (bw > 0 && l.opts.count("border")) {
        const Colour border = parseColour(l.opts.at("border"), line);
        drawShape(cv, border, x, y, x + w, y + h,
                  [&](double px, double py) { return inRoundedRect(px, py, x, y, w, h, radius); });
    }
    const double in = l.opts.count("border") ? bw : 0;
    drawShape(cv, fill, x + in, y + in, x + w - in, y + h - in, [&](double px, double py) {
        // Reducing the radius by the border width keeps both curves around the same centre: radius
        // 10 with a border of 3 leaves 7 inside.
        return inRoundedRect(px, py, x + in, y + in, w - 2 * in, h - 2 * in, radius - in);
    });
}

// Picks an inside test by glyph name and draws it in one colour, centred on "at". The proportions
// are given in a unit box and scaled, so an icon keeps its form at any size.
void drawIcon(Canvas& cv, const Layer& l, int line) {
    checkOptions(l, {"size", "at", "stroke"}, 2, line);
    const std::string& glyph = l.args[0];
    const Colour c = parseColour(l.args[1], line);
    const double size = optNumber(l, "size", std::min(cv.w, cv.h), line);
    std::vector<double> at = {cv.w / 2.0, cv.h / 2.0};
    if (l.opts.count("at")) at = parseNumbers(l.opts.at("at"), 2, line);
    const double cx = at[0], cy = at[1];
    // Size 64 gives a stroke of 6.4, while size 10 gets the minimum of 2.
    const double stroke = optNumber(l, "stroke", std::max(2.0, size / 10), line);
    // The box is a stroke wider on each side than the glyph, so that drawShape() does not cut off
    // line ends that reach past their points.
    const double x0 = cx - size / 2 - stroke, y0 = cy - size / 2 - stroke;
    const double x1 = cx + size / 2 + stroke, y1 = cy + size / 2 + stroke;

    if (glyph == "circle") {
        const double r = size / 2;
        drawShape(cv, c, x0, y0, x1, y1, [&](double px, double py) {
            return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
        });
    } else if (glyph == "ring") {
        // The stroke grows inwards: size 40 with stroke 4 paints distances 16 to 20 from the
        // centre.
        const double r = size / 2, ri = size / 2 - stroke;
        drawShape(cv, c, x0, y0, x1, y1, [&](double px, double py) {
            const double d = (px - cx) * (px - cx) + (py - cy) * (py - cy);
            return d <= r * r && d >= ri * ri;
        });
    } else if (glyph == "arrow_up" || glyph == "arrow_down") {
        const bool up = glyph == "arrow_up";
        const auto tri = place(up ? std::vector<Pt>{{0.5, 0.2}, {1.0, 0.8}, {0.0, 0.8}}
                                  : std::vector<Pt>{{0.0, 0.2}, {1.0, 0.2}, {0.5, 0.8}},
                               cx, cy, size);
        drawShape(cv, c, x0, y0, x1, y1, [&](double px, double py) { return inPolygon(px, py, tri); });
    } else if (glyph == "back") {
        const auto chevron = place({{0.68, 0.08}, {0.28, 0.5}, {0.68, 0.92}}, cx, cy, size);
        drawShape(cv, c, x0, y0, x1, y1,
                  [&](double px, double py) { return nearPolyline(px, py, chevron, stroke / 2); });
    } else if (glyph == "cart") {
        const auto handle = place({{0.02, 0.14}, {0.17, 0.14}, {0.3, 0.7}, {0.86, 0.7}}, cx, cy, size);
        const auto basket = place({{0.2, 0.26}, {0.98, 0.26}, {0.88, 0.58}, {0.28, 0.58}}, cx, cy, size);
        const Pt w1 = place({{0.36, 0.86}}, cx, cy, size)[0];
        const Pt w2 = place({{0.78, 0.86}}, cx, cy, size)[0];
        const double wr = size * 0.085;
        // The cart's handle follows the icon size, not the stroke option.
        const double half = std::max(1.0, size * 0.045);
        // All parts share one inside test, so where they overlap a translucent colour is blended
        // only once.
        drawShape(cv, c, x0, y0, x1, y1, [&](double px, double py) {
            return nearPolyline(px, py, handle, half) || inPolygon(px, py, basket) ||
                   (px - w1.x) * (px - w1.x) + (py - w1.y) * (py - w1.y) <= wr * wr ||
                   (px - w2.x) * (px - w2.x) + (py - w2.y) * (py - w2.y) <= wr * wr;
        });
    } else if (glyph == "star" || glyph == "star_half") {
        const auto star = place(starPoints(), cx, cy, size);
        const bool half = glyph == "star_half";
        drawShape(cv, c, x0, y0, x1, y1, [&](double px, double py) {
            // The half star is the full outline cut at the centre line, so it lines up with a full
            // star of the same size and position.
            return (!half || px <= cx) && inPolygon(px, py, star);
        });
    } else if (glyph == "heart" || glyph == "heart_outline") {
        // (u^2 + v^2 - 1)^3 <= u^2 v^3, u and v scaled so the heart fills the box.
        const auto inHeart = [&](double px, double py, double inset) {
            // Dividing by 1.2 leaves room for the curve, which reaches beyond 1. At size 48 the
            // scale is 20, and the lower tip, at v = -1, lies 1.15 * 20 = 23 pixels below the
            // centre.
            const double scale = (size / 2 - inset) / 1.2;
            // An inset of half the size or more leaves no inner heart, so the outline then becomes
            // a solid heart.
            if (scale <= 0) return false;
            // cy - py turns the axis round, as the formula has y pointing up.
            const double u = (px - cx) / scale, v = (cy - py) / scale + 0.15;
            const double a = u * u + v * v - 1;
            return a * a * a <= u * u * v * v * v;
        };
        const bool outline = glyph == "heart_outline";
        drawShape(cv, c, x0, y0, x1, y1, [&](double px, double py) {
            return inHeart(px, py, 0) && (!outline || !inHeart(px, py, stroke));
        });
    } else {
        fail(line, "unknown glyph " + glyph);
    }
}

void drawText(Canvas& cv, const Layer& l, Fonts& fonts, int line) {
    checkOptions(l, {"size", "at", "underline"}, 2, line);
    const std::string& label = l.args[0];
    const Colour c = parseColour(l.args[1], line);
    // Fractions are cut off, so 28.9 is drawn at 28.
    const int size = static_cast<int>(optNumber(l, "size", 28, line));
    if (size <= 0 || size > 400) fail(line, "bad text size");
    std::vector<double> at = {cv.w / 2.0, cv.h / 2.0};
    if (l.opts.count("at")) at = parseNumbers(l.opts.at("at"), 2, line);

    TTF_Font* font = fonts.at(size);
    // Drawn in white because only the alpha is used afterwards; cv.blend() supplies the real
    // colour.
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, label.c_str(), SDL_Color{255, 255, 255, 255});
    if (!raw) fail(line, std::string("cannot draw text: ") + TTF_GetError());
    // RGBA32 fixes the byte order as R, G, B, A on every platform, so the alpha is at offset 3.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) fail(line, "cannot convert text surface");
    SDL_LockSurface(s);
    auto alphaAt = [&](int x, int y) {
        // Rows are found by pitch, which may be larger than four times the width.
        return static_cast<const uint8_t*>(s->pixels)[static_cast<size_t>(y) * s->pitch + x * 4 + 3];
    };
    // Centre horizontally by the advance, vertically by the glyphs' ink.
    int top = s->h, bottom = -1;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (alphaAt(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // A label of blanks has no ink, so the full surface height is used instead.
    if (bottom < 0) top = 0, bottom = s->h - 1;
    const int ox = static_cast<int>(std::lround(at[0] - s->w / 2.0));
    // With ink in rows 6 to 25 and a centre at 50, oy is 50 - 16 = 34 and the ink covers rows 40
    // to 59.
    const int oy = static_cast<int>(std::lround(at[1] - (top + bottom + 1) / 2.0));
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) cv.blend(ox + x, oy + y, c, alphaAt(x, y));
    // Copied out because the underline needs the width after the surface is freed.
    const int width = s->w;
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);

    if (l.opts.count("underline")) {
        const Colour uc = parseColour(l.opts.at("underline"), line);
        const int gap = std::max(4, size / 5);
        const int thick = std::max(3, size / 10);
        // Measured from the lowest ink, so descenders stay clear of the line. At size 28 the gap
        // is 5 and the thickness 3.
        const int uy = oy + bottom + 1 + gap;
        for (int y = uy; y < uy + thick; ++y)
            for (int x = ox; x < ox + width; ++x) cv.blend(x, y, uc, 255);
    }
}

Canvas render(const Entry& e, Fonts& fonts) {
    Canvas cv(e.w, e.h);
    // Layers are painted in manifest order, each over the ones before it.
    for (const Layer& l : e.layers) {
        if (l.kind == "fill") {
            checkOptions(l, {}, 1, e.line);
            const Colour c = parseColour(l.args[0], e.line);
            // Blending rather than overwriting lets a translucent fill tint the layers below.
            for (int y = 0; y < cv.h; ++y)
                for (int x = 0; x < cv.w; ++x) cv.blend(x, y, c, 255);
        } else if (l.kind == "panel") {
            drawPanel(cv, l, e.line);
        } else if (l.kind == "icon") {
            drawIcon(cv, l, e.line);
        } else if (l.kind == "text") {
            drawText(cv, l, fonts, e.line);
        } else {
            fail(e.line, "unknown layer " + l.kind);
        }
    }
    return cv;
}

// Creates the directory at each slash: res/a/b.png needs res and then res/a, parents first. The
// results of mkdir are ignored because the directories usually exist; a real failure shows when
// the PNG cannot be written.
void makeDirs(const std::string& root, const std::string& relFile) {
    size_t pos = 0;
    while ((pos = relFile.find('/', pos)) != std::string::npos) {
        const std::string dir = root + "/" + relFile.substr(0, pos);
        ::mkdir(dir.c_str(), 0755);
        ++pos;
    }
}

bool savePng(const Canvas& cv, const std::string& file) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, cv.w, cv.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    SDL_LockSurface(s);
    // Copied row by row because the surface may pad its rows, while the canvas has none.
    for (int y = 0; y < cv.h; ++y)
        std::copy_n(&cv.px[static_cast<size_t>(y) * cv.w * 4], static_cast<size_t>(cv.w) * 4,
                    static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
    SDL_UnlockSurface(s);
    const bool ok = IMG_SavePNG(s, file.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::string root = FENNORY_ART_ROOT;
    std::string font = kDefaultFont;
    std::set<std::string> only;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option at the end with no value fails this test and gets the usage message.
        if ((a == "--root" || a == "--font" || a == "--only") && i + 1 < argc) {
            const std::string v = argv[++i];
            if (a == "--root") root = v;
            else if (a == "--font") font = v;
            else only.insert(v);
        } else {
            std::fprintf(stderr, "usage: %s [--root DIR] [--font FILE] [--only res/PATH.png]...\n",
                         argv[0]);
            return 2;
        }
    }
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "fennory-art: %s\n", TTF_GetError());
        return 1;
    }
    int drawn = 0;
    int status = 0;
    try {
        // The whole manifest is parsed before anything is drawn, so a malformed line stops the run
        // with no file touched. Colours, options and glyph names are checked only when their
        // picture is rendered, after earlier ones have been saved.
        const auto entries = readManifest(root + "/res/manifest");
        // Lives inside the try block so that its fonts are closed before TTF_Quit(), also when an
        // exception is thrown.
        Fonts fonts(font);
        for (const Entry& e : entries) {
            // Paths given with --only must match the manifest's spelling exactly, including res/.
            if (!only.empty() && !only.count(e.path)) continue;
            const Canvas cv = render(e, fonts);
            makeDirs(root, e.path);
            if (!savePng(cv, root + "/" + e.path)) {
                std::fprintf(stderr, "fennory-art: cannot write %s: %s\n", e.path.c_str(), IMG_GetError());
                status = 1;
                break;
            }
            ++drawn;
        }
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "fennory-art: %s\n", ex.what());
        status = 1;
    }
    TTF_Quit();
    if (status == 0) std::printf("fennory-art: %d picture(s) drawn under %s/res\n", drawn, root.c_str());
    return status;
}
