#pragma once
// What a font's layout tables (GSUB, GPOS, GDEF) may do to glyphs, read from
// the font file's bytes: which glyphs a substitution, a single or mark
// positioning or the mark class may change, and which adjacent pairs the
// pair positioning (kerning) adjusts. It tells when a line's glyphs are
// placed by their advances alone, as the shaper would place them. The
// reading errs on the side of "may change": anything it does not know counts
// as changed.
#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {
namespace fonts {

class LayoutTables {
public:
    // Face `index` of the file (a collection or a single font). The bytes
    // must outlive the tables.
    static LayoutTables read(std::string_view file, int index);

    // False when the face has tables this reading does not know (legacy or
    // AAT kerning and morphing) or cannot be read: then every glyph counts
    // as changed.
    bool usable() const { return usable_; }
    // Whether the shaper may substitute, move or zero the glyph on its own.
    bool changes(uint32_t glyph) const;
    // Whether the pair positioning adjusts the glyph followed by `next`.
    bool adjustsPair(uint32_t glyph, uint32_t next) const;
    // Whether `glyph` starts any pair of the pair positioning at all.
    bool startsPairs(uint32_t glyph) const;

private:
    struct Range {
        uint32_t first, last;
    };
    struct PairTable {
        struct Covered {
            uint32_t first, last, index;
        };
        uint32_t offset;  // of the pair subtable, from the file's start
        std::vector<Covered> coverage;
    };
    std::string_view file_;
    bool usable_ = false;
    std::vector<Range> changed_;  // sorted, may overlap
    std::vector<PairTable> pairs_;

    bool pairAdjusts(const PairTable& t, uint32_t glyph, uint32_t next) const;
};

}  // namespace fonts
}  // namespace eng
