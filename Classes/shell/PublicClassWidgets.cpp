// PublicClass: labels, pictures, layers, tappable items, edit box, scroll view.
#include "shell/PublicClass.h"

#include <utility>

#include "engine/input/Touch.h"
#include "engine/platform/Files.h"
#include "engine/render/Texture.h"
#include "shell/PublicClassParts.h"

using namespace publicclass_parts;

// ---- Labels, pictures, layers -------------------------------------------------

eng::LabelPtr PublicClass::CreLabelTTF(const std::string& text, int fontSize, const eng::Color3& colour,
                                       float anchorX, float anchorY, int x, int y) {
    // The position is where the anchor point lands: with anchorX 1 the text ends at x, and with
    // 0.5 it is centred there. The cards use this to align text to their right edge.
    auto label = eng::Label::create(text, "", static_cast<float>(fontSize));
    label->setColor(colour);
    label->setAnchor(anchorX, anchorY);
    label->setPosition(static_cast<float>(x), static_cast<float>(y));
    return label;
}

// Returns null when the picture is neither loaded nor on disk, or when no sprite can be made, so
// callers must check. Use CreSpriteOrEmpty where a gap is acceptable.
eng::SpritePtr PublicClass::CreSprite(const std::string& path, float anchorX, float anchorY, int x, int y) {
    // A picture loaded before needs no look at the file.
    if (!eng::textures::find(path) && !eng::files::exists(eng::files::resourcePath(path))) return nullptr;
    eng::SpritePtr s = eng::Sprite::createDeferred(path);
    if (!s) return nullptr;
    s->setAnchor(anchorX, anchorY);
    s->setPosition(static_cast<float>(x), static_cast<float>(y));
    return s;
}

// Takes the position as floats, while CreSprite takes whole numbers. The helper therefore creates
// the sprite at (0, 0) and moves it afterwards, so fractions are kept.
eng::SpritePtr PublicClass::CreSpriteOrEmpty(const std::string& path, float anchorX, float anchorY, float x,
                                            float y) {
    return pictureOrEmpty(path, anchorX, anchorY, x, y);
}

// No anchor is set here, unlike in the label and sprite builders, so the layer keeps the one the
// engine gives it.
std::shared_ptr<eng::ColorLayer> PublicClass::CreLayerColor(const eng::Color4& colour, int width, int height, int x,
                                                            int y) {
    auto layer = eng::ColorLayer::create(colour, static_cast<float>(width), static_cast<float>(height));
    layer->setPosition(static_cast<float>(x), static_cast<float>(y));
    return layer;
}

// Returns null, after logging, when the bytes are not a readable picture, so the result must be
// checked before use. The sprite is not resized.
eng::SpritePtr PublicClass::CreSpriteWithData(const std::string& bytes) {
    eng::TexturePtr texture = eng::Texture::fromBytes(bytes);
    if (!texture) {
        eng::log::write("picture does not decode");
        return nullptr;
    }
    return eng::Sprite::createWithTexture(texture);
}

// Same decoding and same null result as the overload above, but the sprite is sized with the
// helper that also sizes the card pictures, so pictures from bytes and from the cache come out
// alike.
eng::SpritePtr PublicClass::CreSpriteWithData(const std::string& bytes, float width, float height) {
    eng::TexturePtr texture = eng::Texture::fromBytes(bytes);
    if (!texture) {
        eng::log::write("picture does not decode");
        return nullptr;
    }
    return scaledTo(texture, width, height);
}

// ---- Tappable items -------------------------------------------------------------

std::shared_ptr<eng::ImageItem> PublicClass::CreMenuItemImage(const std::string& text, int fontSize, float anchorX,
                                                              float anchorY, int x, int y,
                                                              eng::MenuItem::Handler handler, int type) {
    // 1 is the left button and 2 the right one; any other value, 0 and negative ones included,
    // gets the centre picture.
    const char* picture = type == 1   ? "res/tankuang/tankuang_left.png"
                          : type == 2 ? "res/tankuang/tankuang_right.png"
                                      : "res/tankuang/tankuang_center.png";
    // One picture serves for both faces, so the item's picture does not change while it is
    // pressed.
    auto item = eng::ImageItem::create(picture, picture, std::move(handler));
    item->setAnchor(anchorX, anchorY);
    item->setPosition(static_cast<float>(x), static_cast<float>(y));
    const eng::Size s = item->contentSize();
    // The label sits in the middle of the picture, with halves cut to whole units: a width of 225
    // puts it at x 112. It gets no tag, unlike the labels of the other item builders here.
    item->addChild(CreLabelTTF(text, fontSize, eng::Color3(44, 44, 44), 0.5f, 0.5f, half(s.width), half(s.height)),
                   0);
    return item;
}

std::shared_ptr<eng::LabelItem> PublicClass::CreMenuItemLabel(const std::string& text, int fontSize, float anchorX,
                                                              float anchorY, int x, int y,
                                                              eng::MenuItem::Handler handler) {
    // Same item with black text. The handler is moved on because it was taken by value and is not
    // needed here again.
    return CreMenuItemLabel(text, fontSize, anchorX, anchorY, x, y, std::move(handler), eng::Color3(0, 0, 0));
}

std::shared_ptr<eng::LabelItem> PublicClass::CreMenuItemLabel(const std::string& text, int fontSize, float anchorX,
                                                              float anchorY, int x, int y,
                                                              eng::MenuItem::Handler handler,
                                                              const eng::Color3& colour) {
    auto label = eng::Label::create(text, "", static_cast<float>(fontSize));
    label->setColor(colour);
    // The label is the item's face, and this tag identifies it to code that later changes its text
    // or colour. Labels laid over picture items carry the same tag, though there they are children
    // added on top.
    label->setTag(kItemLabelTag);
    auto item = eng::LabelItem::create(label, std::move(handler));
    item->setAnchor(anchorX, anchorY);
    item->setPosition(static_cast<float>(x), static_cast<float>(y));
    return item;
}

// Here the item's face is a coloured block of the given size and the text is a child on top of it.
// Two tags are involved: tag goes on the item for the caller's use, and kBlockLabelTag goes on the
// text.
std::shared_ptr<eng::LabelItem> PublicClass::CreMenuItemLabel(const eng::Color4& background, int width, int height,
                                                              const std::string& text, int fontSize,
                                                              const eng::Color3& textColour, float anchorX,
                                                              float anchorY, int x, int y,
                                                              eng::MenuItem::Handler handler, int tag) {
    auto face = eng::ColorLayer::create(background, static_cast<float>(width), static_cast<float>(height));
    auto item = eng::LabelItem::create(face, std::move(handler));
    item->setAnchor(anchorX, anchorY);
    item->setPosition(static_cast<float>(x), static_cast<float>(y));
    item->setTag(tag);
    const eng::Size s = item->contentSize();
    auto label = CreLabelTTF(text, fontSize, textColour, 0.5f, 0.5f, 0, 0);
    // Placed again with floats because CreLabelTTF takes whole coordinates: in a block 75 wide the
    // centre is 37.5, which would otherwise become 37.
    label->setPosition(s.width / 2, s.height / 2);
    item->addChild(label, 1, kBlockLabelTag);
    return item;
}

// The colour argument is unnamed and has no effect; it only keeps its place in the parameter list.
// A row in another colour has to be built with CreMenuItemLayerTouming.
std::shared_ptr<eng::LabelItem> PublicClass::CreMenuItemLayer(const eng::Color4&, int width, int height, int x,
                                                              int y, const std::string& text,
                                                              eng::MenuItem::Handler handler) {
    // List rows are always opaque white.
    return CreMenuItemLayerTouming(eng::Color4(255, 255, 255, 255), width, height, x, y, text, std::move(handler));
}

std::shared_ptr<eng::LabelItem> PublicClass::CreMenuItemLayerTouming(const eng::Color4& colour, int width,
                                                                     int height, int x, int y,
                                                                     const std::string& text,
                                                                     eng::MenuItem::Handler handler) {
    auto face = eng::ColorLayer::create(colour, static_cast<float>(width), static_cast<float>(height));
    auto item = eng::LabelItem::create(face, std::move(handler));
    // Anchored at the left bottom corner, so rows can be stacked by adding their heights to y.
    item->setAnchor(0, 0);
    item->setPosition(static_cast<float>(x), static_cast<float>(y));
    // The text starts 30 from the row's left edge and is centred on its height. The halving is in
    // whole numbers, so a height of 75 puts it at 37. The font size is fixed at 36, and a long
    // text is neither wrapped nor shortened here.
    item->addChild(CreLabelTTF(text, 36, eng::Color3(80, 80, 80), 0, 0.5f, 30, height / 2), 1, kRowLabelTag);
    return item;
}

std::shared_ptr<eng::ImageItem> PublicClass::CreMenuItemByImage(const std::string& image, float anchorX,
                                                                float anchorY, int x, int y,
                                                                eng::MenuItem::Handler handler,
                                                                const std::string& text) {
    // The common case with a font size of 45, which matters only when text is not empty.
    return CreMenuItemByImageWithFontSize(image, anchorX, anchorY, x, y, std::move(handler), 45, text);
}

std::shared_ptr<eng::ImageItem> PublicClass::CreMenuItemByImageWithFontSize(const std::string& image, float anchorX,
                                                                            float anchorY, int x, int y,
                                                                            eng::MenuItem::Handler handler,
                                                                            int fontSize, const std::string& text) {
    // A missing picture leaves the item an empty face (logged by the engine).
    auto item = eng::ImageItem::create(image, image, std::move(handler));
    item->setAnchor(anchorX, anchorY);
    item->setPosition(static_cast<float>(x), static_cast<float>(y));
    // Without text no label child exists, so code that looks up kItemLabelTag must expect to find
    // nothing. The cards pass "" for their cart icon and for the merchant card's background.
    if (!text.empty()) {
        const eng::Size s = item->contentSize();
        item->addChild(CreLabelTTF(text, fontSize, kWhite, 0.5f, 0.5f, half(s.width), half(s.height)), 1,
                       kItemLabelTag);
    }
    return item;
}

std::shared_ptr<eng::SpriteItem> PublicClass::CreMenuItemBySprite(const eng::SpritePtr& sprite, float anchorX,
                                                                  float anchorY, int x, int y,
                                                                  eng::MenuItem::Handler handler) {
    // A null sprite is allowed and gives an item with an empty face. The result of
    // CreSpriteWithData can therefore be passed in unchecked, but the item then shows nothing. The
    // casts give both branches the same type.
    eng::NodePtr face = sprite ? eng::NodePtr(sprite) : eng::NodePtr(eng::Sprite::createEmpty());
    // The same node is handed over for both faces, so a later change to the sprite shows in either
    // state.
    auto item = eng::SpriteItem::create(face, face, std::move(handler));
    item->setAnchor(anchorX, anchorY);
    item->setPosition(static_cast<float>(x), static_cast<float>(y));
    return item;
}

// ---- Edit box and scroll view -----------------------------------------------------

eng::EditBoxPtr PublicClass::CreEditbox(float width, float height, const eng::NineSlicePtr& background, float x,
                                        float y, const eng::Color3& fontColour,
                                        const eng::Color3& placeholderColour, int maxLength, int fontSize,
                                        int placeholderFontSize, const std::string& text,
                                        const std::string& placeholder, eng::InputFlag inputFlag,
                                        eng::ReturnType returnType, eng::EditBoxDelegate* delegate,
                                        eng::InputMode inputMode) {
    auto box = eng::EditBox::create(eng::Size(width, height), background);
    // x is the box's left edge and y its middle, unlike the label and picture builders, where the
    // caller chooses the anchor.
    box->setAnchor(0, 0.5f);
    box->setPosition(x, y);
    box->setFontColor(fontColour);
    box->setMaxLength(maxLength);
    box->setPlaceholderFontColor(placeholderColour);
    box->setFontSize(static_cast<float>(fontSize));
    box->setPlaceholderFontSize(static_cast<float>(placeholderFontSize));
    // An empty placeholder is replaced by 29 spaces, so the box never receives an empty one from
    // here. Code that reads the placeholder back must expect these blanks.
    box->setPlaceholder(placeholder.empty() ? std::string(29, ' ') : placeholder);
    box->setText(text);
    box->setInputMode(inputMode);
    box->setInputFlag(inputFlag);
    box->setReturnType(returnType);
    // Passed as a plain pointer, and nothing here keeps the delegate alive; its lifetime stays the
    // caller's concern.
    box->setDelegate(delegate);
    return box;
}

// The content size comes from the arguments and is not measured from container, so the caller must
// work out contentHeight to match what it lays out there.
eng::ScrollViewPtr PublicClass::CreScrollView(int viewWidth, int viewHeight, int contentWidth, int contentHeight,
                                              const eng::NodePtr& container, eng::ScrollDirection direction,
                                              float anchorX, float anchorY, int x, int y,
                                              eng::ScrollViewDelegate* delegate) {
    const eng::Size view(static_cast<float>(viewWidth), static_cast<float>(viewHeight));
    auto scroll = eng::ScrollView::create(view);
    scroll->setContainerSize(eng::Size(static_cast<float>(contentWidth), static_cast<float>(contentHeight)));
    scroll->setViewSize(view);
    scroll->setDirection(direction);
    scroll->setAnchor(anchorX, anchorY);
    scroll->setPosition(static_cast<float>(x), static_cast<float>(y));
    scroll->setTouchEnabled(true);
    // As with the edit box, this is a plain pointer that gives the view no share in the delegate's
    // lifetime.
    scroll->setDelegate(delegate);
    scroll->setContainer(container);
    // Starts the view at the top of the content, as y grows upwards from the bottom. A view 600
    // high with content 1500 high gets -900, which brings the upper 600 into sight; content only
    // 400 high gets +200 and is lifted to the top edge. This comes after setContainer because the
    // offset applies to the container.
    scroll->setContentOffset(eng::Vec2(0, static_cast<float>(viewHeight - contentHeight)), false);
    return scroll;
}
