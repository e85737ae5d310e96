/*
 * Shows one picture as a child node, either a NineSlice or a Sprite. Changing the file or the mode
 * goes through rebuild, which replaces the child, and size changes go through fitPicture.
 */
#include "engine/ui/ImageView.h"

#include "engine/scene/NineSlice.h"
#include "engine/scene/Sprite.h"

namespace eng {

std::shared_ptr<ImageView> ImageView::create() { return makeInit<ImageView>(); }

std::shared_ptr<ImageView> ImageView::create(const std::string& packagePath) {
    auto v = create();
    if (v) v->loadImage(packagePath);
    return v;
}

bool ImageView::init() { return Widget::init(); }

bool ImageView::loadImage(const std::string& packagePath) {
    // Kept even if loading fails, so switching the nine-slice mode later tries the same file
    // again.
    file_ = packagePath;
    rebuild();
    return picture_ != nullptr;
}

void ImageView::setNineSliceEnabled(bool on) {
    if (nineSlice_ == on) return;
    nineSlice_ = on;
    rebuild();
}

void ImageView::rebuild() {
    if (picture_) {
        removeChild(picture_.get());
        picture_.reset();
    }
    if (file_.empty()) return;
    if (nineSlice_) {
        picture_ = NineSlice::create(file_);
    } else {
        auto sprite = Sprite::create(file_);
        // The widget takes the picture's size first, so fitPicture then arrives at a scale of 1.
        if (sprite) Widget::setContentSize(sprite->contentSize());
        picture_ = sprite;
    }
    if (!picture_) return;
    picture_->setAnchor(0, 0);
    picture_->setPosition(0, 0);
    addChild(picture_, -1);
    fitPicture();
}

void ImageView::fitPicture() {
    if (!picture_) return;
    const Size s = contentSize();
    if (auto slice = std::dynamic_pointer_cast<NineSlice>(picture_)) {
        slice->setPreferredSize(s);
        return;
    }
    const Size p = picture_->contentSize();
    // A sprite 100 wide in a widget 200 wide gets scale 2. An empty picture keeps scale 1,
    // avoiding a division by zero.
    picture_->setScaleX(p.width > 0 ? s.width / p.width : 1.0f);
    picture_->setScaleY(p.height > 0 ? s.height / p.height : 1.0f);
}

void ImageView::setContentSize(const Size& s) {
    Widget::setContentSize(s);
    fitPicture();
}

}  // namespace eng
