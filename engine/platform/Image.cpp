/*
 * Turns PNG and JPEG bytes into RGBA pixels and writes pixels back in both formats. decode runs
 * its checks from cheap to costly: the byte count, the size parsed from the header, the number of
 * JPEG scans, and only then the library's decoder, whose surface must match the parsed size. The
 * pixels end up in the Image's own vector and every SDL surface is freed on the way. The default
 * limits are one process-wide object, while the peak byte count is kept per thread. PNG files are
 * assembled here chunk by chunk with zlib; JPEG files go through a temporary SDL surface.
 */
#include "engine/platform/Image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace eng {

namespace {

void ensureInit() {
    // A function-local static is initialized exactly once even when several threads arrive
    // together, so any decode may call this.
    static const bool done = [] {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        return true;
    }();
    (void)done;
}

// Copies the pixels into a new surface that the caller must free. Rows are copied singly because
// the surface's pitch may be larger than width * 4.
SDL_Surface* surfaceOf(int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                    rgba + static_cast<size_t>(y) * width * 4, static_cast<size_t>(width) * 4);
    return s;
}

// Each byte is widened before the shift, since a byte of 0x80 or more shifted by 24 would not fit
// a signed int. 00 00 04 00 gives 1024.
uint32_t bigEndian32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// PNG: the signature, then the IHDR chunk with width and height.
bool pngSize(const unsigned char* p, size_t n, int64_t& w, int64_t& h) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Offsets: signature 0 to 7, chunk length 8 to 11, type 12 to 15, width 16 to 19, height 20 to
    // 23; hence at least 24 bytes.
    if (n < 24 || std::memcmp(p, kSignature, 8) != 0 || std::memcmp(p + 12, "IHDR", 4) != 0) return false;
    w = bigEndian32(p + 16);
    h = bigEndian32(p + 20);
    return true;
}

// JPEG: the segments after SOI up to the first start-of-frame marker.
bool jpegSize(const unsigned char* p, size_t n, int64_t& w, int64_t& h) {
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
    size_t i = 2;
    // Four bytes must remain: the marker's two and the segment length's two.
    while (i + 4 <= n) {
        if (p[i] != 0xFF) return false;
        const unsigned char marker = p[i + 1];
        if (marker == 0xFF) {  // fill byte
            // Steps one byte, not two, because the second 0xFF may itself begin the marker.
            ++i;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            i += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return false;  // end or scan before any frame
        // The length counts its own two bytes, so less than 2 is malformed. A segment at offset 2
        // with length 16 is followed by the next marker at 2 + 2 + 16 = 20.
        const size_t length = (size_t(p[i + 2]) << 8) | p[i + 3];
        if (length < 2) return false;
        // C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // coding conditioning).
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // After marker and length come one byte of precision, then height before width, two
            // bytes each. The last byte read is at i + 8. Height bytes 04 B0 give 1200.
            if (length < 7 || i + 9 > n) return false;
            h = (int64_t(p[i + 5]) << 8) | p[i + 6];
            w = (int64_t(p[i + 7]) << 8) | p[i + 8];
            return true;
        }
        i += 2 + length;
    }
    return false;
}

ImageLimits& limitsRef() {
    static ImageLimits limits;
    return limits;
}

// Per thread, so that decodes running at the same time do not overwrite each other's figure.
thread_local size_t t_peakBytes = 0;

bool headerSize(const std::string& bytes, int64_t& w, int64_t& h) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    return pngSize(p, bytes.size(), w, h) || jpegSize(p, bytes.size(), w, h);
}

}  // namespace

bool Image::peekSize(const std::string& bytes, int& width, int& height) {
    int64_t w = 0, h = 0;
    if (!headerSize(bytes, w, h)) return false;
    // A PNG header can claim up to 4294967295 a side, more than an int holds. A claimed size of 0
    // still gives true here; decode turns it down itself.
    if (w > std::numeric_limits<int>::max() || h > std::numeric_limits<int>::max()) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

void Image::setLimits(const ImageLimits& limits) { limitsRef() = limits; }

ImageLimits Image::limits() { return limitsRef(); }

size_t Image::lastDecodePeakBytes() { return t_peakBytes; }

// Walks the segments as jpegSize does, but goes on past the frame header and through the coded
// data of each scan. A PNG gives 0, so decode can call it for either format.
int Image::jpegScans(const std::string& bytes, int stopAfter) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return 0;
    int scans = 0;
    size_t i = 2;
    while (i + 1 < n) {
        if (p[i] != 0xFF) return scans;  // not a marker: the decoder judges the rest
        const unsigned char marker = p[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD9) return scans;  // end of picture
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            i += 2;
            continue;
        }
        if (i + 4 > n) return scans;
        const size_t length = (size_t(p[i + 2]) << 8) | p[i + 3];
        if (length < 2) return scans;
        // For a scan this length covers only its header, so `i` now stands at the first byte of
        // coded data.
        i += 2 + length;
        if (marker != 0xDA) continue;
        // Stops at one more than asked: with a limit of 256 it returns 257, which is enough to
        // refuse the picture without walking the rest.
        if (++scans > stopAfter) return scans;
        // The scan's coded data runs to the next marker: 0xFF followed by
        // neither a stuffed zero nor a restart marker.
        while (i < n) {
            const void* ff = std::memchr(p + i, 0xFF, n - i);
            if (!ff) return scans;
            i = static_cast<size_t>(static_cast<const unsigned char*>(ff) - p);
            if (i + 1 >= n) return scans;
            const unsigned char next = p[i + 1];
            // 0xFF 0x00 stands for a data byte of 0xFF, and D0 to D7 are restart markers within
            // the scan; neither ends it.
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                i += 2;
                continue;
            }
            if (next == 0xFF) {
                ++i;
                continue;
            }
            // `i` still points at the 0xFF, so the outer loop reads this marker as the next
            // segment.
            break;
        }
    }
    return scans;
}

std::optional<Image> Image::decode(const std::string& bytes) { return decode(bytes, limitsRef()); }

std::optional<Image> Image::decode(const std::string& bytes, const ImageLimits& limits) {
    // Reset before any check, so a refused picture reports 0 rather than the figure of the decode
    // before it.
    t_peakBytes = 0;
    if (bytes.empty()) return std::nullopt;
    // The second bound is needed because SDL_RWFromConstMem takes the size as an int.
    if (bytes.size() > limits.maxBytes || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        log::write("picture refused: " + std::to_string(bytes.size()) + " bytes");
        return std::nullopt;
    }
    int64_t w = 0, h = 0;
    if (!headerSize(bytes, w, h) || w <= 0 || h <= 0) return std::nullopt;
    // The sides are tested first, which keeps the product within 64 bits: two sides of 4294967295
    // would overflow it. Under the default limits 4096 x 4096 = 16777216 pixels just passes, as
    // the bounds are inclusive.
    if (w > limits.maxSide || h > limits.maxSide || w * h > limits.maxPixels) {
        log::write("picture refused: " + std::to_string(w) + " x " + std::to_string(h));
        return std::nullopt;
    }
    const int width = static_cast<int>(w), height = static_cast<int>(h);
    const int scans = jpegScans(bytes, limits.maxScans);
    if (scans > limits.maxScans) {
        log::write("picture refused: more than " + std::to_string(limits.maxScans) + " scans");
        return std::nullopt;
    }

    ensureInit();
    // Reads straight from `bytes` without a copy, so the string must stay alive until the stream
    // is closed.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return std::nullopt;
    SDL_Surface* loaded = nullptr;
    // Only these two loaders are ever called, so the library's other formats stay out of reach.
    // They leave the stream open; it is closed below on success and failure alike.
    if (IMG_isPNG(rw))
        loaded = IMG_LoadPNG_RW(rw);
    else if (IMG_isJPG(rw))
        loaded = IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    if (!loaded) return std::nullopt;
    // The decoder's own surface must be the size the header claimed.
    if (loaded->w != width || loaded->h != height) {
        SDL_FreeSurface(loaded);
        return std::nullopt;
    }

    // Converted once, straight into the image's pixels.
    Image img;
    img.width = width;
    img.height = height;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    img.rgba.resize(rowBytes * static_cast<size_t>(height));
    // Both buffers exist at once during the conversion. A 100 x 50 picture decoded at 3 bytes a
    // pixel with a pitch of 300 counts 15000 + 20000 = 35000 bytes.
    t_peakBytes = static_cast<size_t>(loaded->pitch) * static_cast<size_t>(loaded->h) + img.rgba.size();
    SDL_LockSurface(loaded);
    const int converted = SDL_ConvertPixels(width, height, loaded->format->format, loaded->pixels, loaded->pitch,
                                            SDL_PIXELFORMAT_RGBA32, img.rgba.data(), static_cast<int>(rowBytes));
    SDL_UnlockSurface(loaded);
    if (converted != 0 && loaded->format->palette) {
        // A paletted picture (one byte a pixel): SDL_ConvertPixels takes no
        // palette, the surface conversion does.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) return std::nullopt;
        // A third buffer: while it was being made, the decoded surface and the image's pixels were
        // both still held.
        t_peakBytes += static_cast<size_t>(rgba->pitch) * static_cast<size_t>(rgba->h);
        SDL_LockSurface(rgba);
        // Row by row, since the surface's pitch may exceed the image's tightly packed rows.
        for (int y = 0; y < height; ++y)
            std::memcpy(img.rgba.data() + static_cast<size_t>(y) * rowBytes,
                        static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch, rowBytes);
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
        return img;
    }
    SDL_FreeSurface(loaded);
    // Without a palette there is no second way to convert, so the picture is given up.
    if (converted != 0) return std::nullopt;
    return img;
}

std::optional<Image> Image::load(const std::string& path) {
    auto bytes = files::read(path);
    if (!bytes) return std::nullopt;
    return decode(*bytes);
}

namespace {

void putBigEndian32(std::string& out, uint32_t v) {
    const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
    out.append(b, 4);
}

// Appends length, type, data and checksum. The length counts the data alone, while the CRC covers
// type and data, which is why `start` is taken after the length is written. IEND passes no data
// and is 12 bytes in all.
void putChunk(std::string& out, const char* type, const unsigned char* data, size_t n) {
    putBigEndian32(out, static_cast<uint32_t>(n));
    const size_t start = out.size();
    out.append(type, 4);
    if (n) out.append(reinterpret_cast<const char*>(data), n);
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(out.data() + start), static_cast<uInt>(out.size() - start));
    putBigEndian32(out, static_cast<uint32_t>(crc));
}

}  // namespace

bool Image::savePngRows(const std::string& path, int width, int height, const std::vector<uint8_t>& rows) {
    // Each row has one filter byte before its pixels: a 2 x 2 picture needs (2 * 4 + 1) * 2 = 18
    // bytes.
    if (width <= 0 || height <= 0 || rows.size() != (static_cast<size_t>(width) * 4 + 1) * height) return false;
    // Fast deflate: shots are written often and read rarely; the size they
    // save is small next to the time a default level costs.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<unsigned char> packed(packedSize);
    // On entry `packedSize` is the buffer's capacity, on return the bytes really used. The IDAT
    // chunk must therefore take `packedSize`, not packed.size().
    if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), Z_BEST_SPEED) != Z_OK)
        return false;
    std::string out("\x89PNG\r\n\x1a\n", 8);
    unsigned char header[13];
    const uint32_t w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
    const unsigned char ihdr[13] = {static_cast<unsigned char>(w >> 24), static_cast<unsigned char>(w >> 16),
                                    static_cast<unsigned char>(w >> 8),  static_cast<unsigned char>(w),
                                    static_cast<unsigned char>(h >> 24), static_cast<unsigned char>(h >> 16),
                                    static_cast<unsigned char>(h >> 8),  static_cast<unsigned char>(h),
                                    8, 6, 0, 0, 0};  // 8 bits, RGBA, deflate, no filter method, no interlace
    std::memcpy(header, ihdr, sizeof header);
    putChunk(out, "IHDR", header, sizeof header);
    putChunk(out, "IDAT", packed.data(), packedSize);
    putChunk(out, "IEND", nullptr, 0);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose flushes what is still buffered, so a full disk may show only here. It stands first so
    // that the file is closed even after a short write.
    return std::fclose(f) == 0 && written;
}

// Expects tightly packed rows of width * 4 bytes. It copies them into the layout savePngRows
// takes, with a filter byte before each.
bool Image::savePng(const std::string& path, int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return false;
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> rows((stride + 1) * height);
    for (int y = 0; y < height; ++y) {
        // At width 2 the stride is 8, so row 1 starts at byte 9 of `rows` but at byte 8 of `rgba`.
        uint8_t* row = &rows[(stride + 1) * y];
        row[0] = 0;  // no filter
        std::memcpy(row + 1, rgba + stride * y, stride);
    }
    return savePngRows(path, width, height, rows);
}

bool Image::saveJpeg(const std::string& path, int width, int height, const uint8_t* rgba, int quality) {
    ensureInit();
    SDL_Surface* s = surfaceOf(width, height, rgba);
    // Also the way out for a width or height of 0 or less and for null pixels, which surfaceOf
    // turns down.
    if (!s) return false;
    const bool ok = IMG_SaveJPG(s, path.c_str(), quality) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace eng
