#pragma once
// A progressive JPEG of `scans` empty scans over a side x side picture: each
// scan a start-of-scan header and no data, so 10,000 of them fit in about
// 100 KB and pass every size bound, while a decoder would go over the whole
// picture once a scan.
#include <string>

namespace testpics {

inline std::string jpegOfEmptyScans(int scans, int side = 4096) {
    std::string j("\xFF\xD8", 2);
    // Quantisation table 0, all ones.
    j += std::string("\xFF\xDB\x00\x43\x00", 5) + std::string(64, '\x01');
    // Progressive frame: 8 bits, side x side, one component (id 1, 1x1, table 0).
    j += std::string("\xFF\xC2\x00\x0B\x08", 5);
    j += static_cast<char>(side >> 8), j += static_cast<char>(side & 0xFF);
    j += static_cast<char>(side >> 8), j += static_cast<char>(side & 0xFF);
    j += std::string("\x01\x01\x11\x00", 4);
    // A DC Huffman table with one code of length 1 (for category 0).
    j += std::string("\xFF\xC4\x00\x14\x00", 5) + std::string("\x01", 1) + std::string(15, '\x00') +
         std::string("\x00", 1);
    // Scans of the DC coefficient of component 1, each with no coded data.
    const std::string scan("\xFF\xDA\x00\x08\x01\x01\x00\x00\x00\x00", 10);
    for (int i = 0; i < scans; ++i) j += scan;
    j += std::string("\xFF\xD9", 2);
    return j;
}

}  // namespace testpics
