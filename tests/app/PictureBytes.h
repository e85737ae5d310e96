#pragma once
// Real PNG bytes of a w x h grey picture, as the service sends pictures.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Files.h"
#include "engine/platform/Image.h"

inline std::string pngBytes(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 120);
    const std::string file = eng::files::writableDir() + "tmp-picture.png";
    EXPECT_TRUE(eng::Image::savePng(file, w, h, px.data()));
    auto bytes = eng::files::read(file);
    eng::files::removeFile(file);
    return bytes.value_or("");
}
