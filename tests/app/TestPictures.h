#pragma once
// Real encoded pictures for screen tests: the bytes a service would send,
// and a picture put into the picture cache as a screen finds it.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/PicCache.h"
#include "engine/platform/Files.h"
#include "engine/platform/Image.h"

namespace testpics {

// A PNG of w x h pixels.
inline std::string pngBytes(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 120);
    const std::string file = eng::files::writableDir() + "tmp-test-picture.png";
    EXPECT_TRUE(eng::Image::savePng(file, w, h, px.data()));
    auto bytes = eng::files::read(file);
    eng::files::removeFile(file);
    return bytes.value_or("");
}

// Writes `bytes` as the cache file of a picture path.
inline void putInCache(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(eng::files::writeAtomic(PicCache::cachedFilePath(path), bytes));
}

inline bool isCached(const std::string& path) { return eng::files::exists(PicCache::cachedFilePath(path)); }

}  // namespace testpics
