#pragma once
// Real encoded pictures for screen tests: the bytes a service would send,
// and a picture put into the picture cache as a screen finds it.
#include <string>

#include <gtest/gtest.h>

#include "PictureBytes.h"
#include "shell/PicCache.h"
#include "engine/platform/Files.h"

namespace testpics {

// A PNG of w x h pixels.
using ::pngBytes;

// Writes `bytes` as the cache file of a picture path.
inline void putInCache(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(eng::files::writeAtomic(PicCache::cachedFilePath(path), bytes));
}

inline bool isCached(const std::string& path) { return eng::files::exists(PicCache::cachedFilePath(path)); }

}  // namespace testpics
