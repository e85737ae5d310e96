#pragma once
// A widget showing a picture, or nothing (a touchable area). With nine-slice
// on the picture is stretched to the widget's size keeping its corners;
// with it off, loading a picture takes the picture's size and a later size
// stretches the picture.
#include <memory>
#include <string>

#include "engine/ui/Widget.h"

namespace eng {

class ImageView : public Widget {
public:
    static std::shared_ptr<ImageView> create();
    static std::shared_ptr<ImageView> create(const std::string& packagePath);
    bool init() override;

    // False (and no picture) when the file is missing or no picture.
    bool loadImage(const std::string& packagePath);
    const std::string& imageFile() const { return file_; }
    bool hasImage() const { return picture_ != nullptr; }

    bool isNineSliceEnabled() const { return nineSlice_; }
    void setNineSliceEnabled(bool on);

    using Widget::setContentSize;
    void setContentSize(const Size& s) override;

private:
    void rebuild();
    void fitPicture();

    std::string file_;
    bool nineSlice_ = false;
    NodePtr picture_;
};

using ImageViewPtr = std::shared_ptr<ImageView>;

}  // namespace eng
