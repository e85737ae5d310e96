/*
 * Parses a font's table directory into two collections: glyph ranges that substitution, glyph
 * classes or positioning may alter, and the pair subtables with their coverage. read fills them
 * and sets usable_ only at its very end, so each early return leaves an object whose queries all
 * answer true. changes and startsPairs then search the stored ranges, while adjustsPair goes back
 * to the file's bytes for the pair records. Reader yields 0 and clears its flag on a read past the
 * end, so the parsing code can test the flag after a run of reads instead of at each one.
 */
#include "engine/render/FontLayoutTables.h"

#include <algorithm>

namespace eng {
namespace fonts {

namespace {

// Packs four characters with the first in the top byte, so a tag equals what u32 reads from the
// file: "GSUB" is 0x47535542.
constexpr uint32_t tag(const char (&t)[5]) {
    return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) | (uint32_t(uint8_t(t[2])) << 8) |
           uint32_t(uint8_t(t[3]));
}

// Big-endian reads that turn any read past the end into a failure.
struct Reader {
    std::string_view d;
    bool ok = true;
    uint16_t u16(size_t at) {
        // The second test catches an offset so large that the sum wraps around.
        if (at + 2 > d.size() || at + 2 < at) return fail();
        return static_cast<uint16_t>((uint8_t(d[at]) << 8) | uint8_t(d[at + 1]));
    }
    uint32_t u32(size_t at) {
        if (at + 4 > d.size() || at + 4 < at) return fail();
        return (uint32_t(u16(at)) << 16) | u16(at + 2);
    }
    uint16_t fail() {
        ok = false;
        return 0;
    }
};

// Each set bit of the low byte stands for one 16-bit field, and f &= f - 1 clears the lowest: 0x05
// goes to 4, then to 0, so 2 fields.
int valueFields(uint16_t format) {
    int n = 0;
    for (uint16_t f = format & 0xFF; f; f &= f - 1) ++n;
    return n;
}

// Any non-zero field of a value record (an offset to a device table too:
// it may adjust at the current size).
bool anyValue(Reader& r, size_t at, int fields) {
    for (int i = 0; i < fields; ++i)
        if (r.u16(at + 2 * size_t(i)) != 0) return true;
    // A failed read counts as 0 here, so callers must also look at r.ok.
    return false;
}

struct CoverageRange {
    uint32_t first, last, index;
};

// A coverage table as sorted ranges with their coverage index; false when
// its format is unknown or its glyphs are not sorted.
bool readCoverage(Reader& r, size_t at, std::vector<CoverageRange>& out) {
    const uint16_t format = r.u16(at), count = r.u16(at + 2);
    out.clear();
    if (format == 1) {
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t g = r.u16(at + 4 + 2 * size_t(i));
            // Order matters because the ranges are binary searched later.
            if (!out.empty() && g <= out.back().last) return false;
            // Neighbours join into one range that keeps the index of its first glyph: 5, 6, 9
            // gives {5, 6, 0} and {9, 9, 2}.
            if (!out.empty() && g == out.back().last + 1) out.back().last = g;
            else out.push_back({g, g, i});
        }
    } else if (format == 2) {
        for (uint32_t i = 0; i < count; ++i) {
            const size_t rec = at + 4 + 6 * size_t(i);
            const uint32_t first = r.u16(rec), last = r.u16(rec + 2), index = r.u16(rec + 4);
            if (last < first || (!out.empty() && first <= out.back().last)) return false;
            out.push_back({first, last, index});
        }
    } else {
        return false;
    }
    return r.ok;
}

// The class of a glyph in a class definition table, or -1 for an unknown format.
long classOf(Reader& r, size_t at, uint32_t g) {
    const uint16_t format = r.u16(at);
    if (format == 1) {
        const uint32_t start = r.u16(at + 2), count = r.u16(at + 4);
        // g >= start comes first, as the unsigned difference would wrap; a glyph not listed has
        // class 0.
        return g >= start && g - start < count ? r.u16(at + 6 + 2 * size_t(g - start)) : 0;
    }
    if (format == 2) {
        const uint32_t count = r.u16(at + 2);
        for (uint32_t i = 0; i < count; ++i) {
            const size_t rec = at + 4 + 6 * size_t(i);
            if (g >= r.u16(rec) && g <= r.u16(rec + 2)) return r.u16(rec + 4);
        }
        return 0;
    }
    return -1;
}

}  // namespace

LayoutTables LayoutTables::read(std::string_view file, int index) {
    LayoutTables t;
    t.file_ = file;
    Reader r{file};
    size_t base = 0;
    if (r.u32(0) == tag("ttcf")) {
        if (index < 0 || uint32_t(index) >= r.u32(8)) return t;
        base = r.u32(12 + 4 * size_t(index));
    } else if (index != 0) {
        return t;
    }
    size_t gsub = 0, gpos = 0, gdef = 0;
    const uint16_t tables = r.u16(base + 4);
    for (uint32_t i = 0; i < tables && r.ok; ++i) {
        const size_t rec = base + 12 + 16 * size_t(i);
        const uint32_t name = r.u32(rec), offset = r.u32(rec + 8), length = r.u32(rec + 12);
        if (size_t(offset) + length > file.size()) return t;
        // Kerning and morphing the shaper applies from tables not read here.
        if (name == tag("kern") || name == tag("kerx") || name == tag("morx") || name == tag("mort") ||
            name == tag("trak"))
            return t;
        // Table offsets count from the file's start, in a collection too, so base is not added. 0
        // stands for an absent table.
        if (name == tag("GSUB")) gsub = offset;
        if (name == tag("GPOS")) gpos = offset;
        if (name == tag("GDEF")) gdef = offset;
    }
    if (!r.ok) return t;

    std::vector<CoverageRange> cov;
    auto changedByCoverage = [&](size_t at) {
        if (!readCoverage(r, at, cov)) return false;
        for (const auto& c : cov) t.changed_.push_back({c.first, c.last});
        return true;
    };

    // Glyph classes other than base (marks, ligatures, components): the
    // shaper may zero a mark's advance.
    if (gdef) {
        const uint16_t classDef = r.u16(gdef + 4);
        if (classDef) {
            const size_t at = gdef + classDef;
            const uint16_t format = r.u16(at);
            if (format == 1) {
                const uint32_t start = r.u16(at + 2), count = r.u16(at + 4);
                for (uint32_t i = 0; i < count; ++i)
                    if (r.u16(at + 6 + 2 * size_t(i)) > 1) t.changed_.push_back({start + i, start + i});
            } else if (format == 2) {
                const uint32_t count = r.u16(at + 2);
                for (uint32_t i = 0; i < count; ++i) {
                    const size_t rec = at + 4 + 6 * size_t(i);
                    if (r.u16(rec + 4) > 1) t.changed_.push_back({r.u16(rec), r.u16(rec + 2)});
                }
            } else {
                return t;
            }
        }
    }

    // Every subtable of every lookup, whatever feature or script uses it:
    // a contextual lookup changes glyphs only through lookups of the list.
    auto eachSubtable = [&](size_t table, uint16_t extensionType, auto&& visit) {
        if (r.u16(table) != 1) return false;
        const size_t list = table + r.u16(table + 8);
        const uint16_t lookups = r.u16(list);
        for (uint32_t i = 0; i < lookups && r.ok; ++i) {
            const size_t lookup = list + r.u16(list + 2 + 2 * size_t(i));
            uint16_t type = r.u16(lookup);
            const uint16_t subtables = r.u16(lookup + 4);
            for (uint32_t j = 0; j < subtables && r.ok; ++j) {
                size_t sub = lookup + r.u16(lookup + 6 + 2 * size_t(j));
                uint16_t subType = type;
                // An extension subtable only wraps another one, giving its real type and a 32-bit
                // offset from itself; nesting is refused.
                if (type == extensionType) {
                    if (r.u16(sub) != 1) return false;
                    subType = r.u16(sub + 2);
                    sub += r.u32(sub + 4);
                    if (subType == extensionType) return false;
                }
                if (!visit(subType, sub)) return false;
            }
        }
        return r.ok;
    };

    if (gsub && !eachSubtable(gsub, 7, [&](uint16_t type, size_t sub) {
            if (type == 5 || type == 6) return true;
            // For a ligature the coverage names just the first glyph, which suffices: without that
            // glyph the ligature cannot form.
            if (type == 1 || type == 2 || type == 3 || type == 4 || type == 8) return changedByCoverage(sub + r.u16(sub + 2));
            return false;
        }))
        return t;
    if (gpos && !eachSubtable(gpos, 9, [&](uint16_t type, size_t sub) {
            if (type == 7 || type == 8) return true;
            // Pairs are kept apart from changed_, since their effect depends on the next glyph
            // too; marking them as changed would rule out every glyph that can start a kerned
            // pair.
            if (type == 2) {
                const uint16_t format = r.u16(sub);
                if (format != 1 && format != 2) return false;
                PairTable p;
                p.offset = static_cast<uint32_t>(sub);
                if (!readCoverage(r, sub + r.u16(sub + 2), cov)) return false;
                for (const auto& c : cov) p.coverage.push_back({c.first, c.last, c.index});
                t.pairs_.push_back(std::move(p));
                return true;
            }
            // For mark attachment (4, 5 and 6) the coverage at sub + 2 is that of the marks, which
            // move; the glyph they attach to stays put.
            if (type == 1 || type == 3 || type == 4 || type == 5 || type == 6) return changedByCoverage(sub + r.u16(sub + 2));
            return false;
        }))
        return t;
    if (!r.ok) return t;

    auto& ch = t.changed_;
    std::sort(ch.begin(), ch.end(), [](const Range& a, const Range& b) { return a.first < b.first; });
    std::vector<Range> merged;
    for (const auto& c : ch) {
        // Overlapping and adjoining ranges become one, as a query looks at a single range: {3, 5},
        // {6, 8}, {7, 7} end as {3, 8}. The max keeps a nested range from shrinking the result.
        if (!merged.empty() && c.first <= merged.back().last + 1) merged.back().last = std::max(merged.back().last, c.last);
        else merged.push_back(c);
    }
    ch = std::move(merged);
    t.usable_ = true;
    return t;
}

bool LayoutTables::changes(uint32_t glyph) const {
    if (!usable_) return true;
    // Finds the first range that starts past the glyph; only the one before it can hold the glyph,
    // and begin() means there is none.
    auto it = std::upper_bound(changed_.begin(), changed_.end(), glyph,
                               [](uint32_t v, const Range& c) { return v < c.first; });
    return it != changed_.begin() && glyph <= std::prev(it)->last;
}

// A quick test ahead of adjustsPair: when it is false, no next glyph can make adjustsPair true.
bool LayoutTables::startsPairs(uint32_t glyph) const {
    if (!usable_) return true;
    for (const auto& p : pairs_) {
        auto it = std::upper_bound(p.coverage.begin(), p.coverage.end(), glyph,
                                   [](uint32_t v, const PairTable::Covered& c) { return v < c.first; });
        if (it != p.coverage.begin() && glyph <= std::prev(it)->last) return true;
    }
    return false;
}

bool LayoutTables::adjustsPair(uint32_t glyph, uint32_t next) const {
    if (!usable_) return true;
    // The shaper stops at the first subtable of a lookup that applies; considering all of them can
    // only err toward true.
    for (const auto& p : pairs_)
        if (pairAdjusts(p, glyph, next)) return true;
    return false;
}

bool LayoutTables::pairAdjusts(const PairTable& p, uint32_t glyph, uint32_t next) const {
    auto it = std::upper_bound(p.coverage.begin(), p.coverage.end(), glyph,
                               [](uint32_t v, const PairTable::Covered& c) { return v < c.first; });
    if (it == p.coverage.begin() || glyph > std::prev(it)->last) return false;
    // The index grows by one per glyph within a range: in {10, 14, 3} glyph 12 has index 5.
    const uint32_t index = std::prev(it)->index + (glyph - std::prev(it)->first);
    Reader r{file_};
    const size_t sub = p.offset;
    const uint16_t format = r.u16(sub);
    const int fields1 = valueFields(r.u16(sub + 4)), fields2 = valueFields(r.u16(sub + 6));
    if (format == 1) {
        if (index >= r.u16(sub + 8)) return true;
        const size_t set = sub + r.u16(sub + 10 + 2 * size_t(index));
        const uint32_t count = r.u16(set);
        // Each record is the second glyph's id and the fields of both values, so 4 bytes with one
        // field in all.
        const size_t size = 2 + 2 * size_t(fields1 + fields2);
        for (uint32_t i = 0; i < count && r.ok; ++i) {
            const size_t rec = set + 2 + size * i;
            if (r.u16(rec) == next && anyValue(r, rec + 2, fields1 + fields2)) return true;
        }
        return !r.ok;
    }
    // read lets in only formats 1 and 2, so this is the class matrix: a row per class of the first
    // glyph, a column per class of next.
    const long c1 = classOf(r, sub + r.u16(sub + 8), glyph), c2 = classOf(r, sub + r.u16(sub + 10), next);
    const uint32_t count1 = r.u16(sub + 12), count2 = r.u16(sub + 14);
    if (c1 < 0 || c2 < 0 || uint32_t(c1) >= count1 || uint32_t(c2) >= count2) return true;
    // With count2 = 4, classes 2 and 3 and one field, the record is number 11, at sub + 16 + 22.
    const size_t rec = sub + 16 + (size_t(c1) * count2 + size_t(c2)) * 2 * size_t(fields1 + fields2);
    return anyValue(r, rec, fields1 + fields2) || !r.ok;
}

}  // namespace fonts
}  // namespace eng
