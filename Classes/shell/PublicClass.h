#pragma once
// Static helpers every screen uses. The class holds no data and is never
// instantiated; each group below is independent of the others.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/HttpClient.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ScrollView.h"
#include "shell/DishRecord.h"
#include "shell/MerchantRecord.h"
#include "shell/PictureLoader.h"

namespace publicclass_detail {
// Keeps a template parameter out of deduction, so a handler's class is taken
// from its target alone (and a null handler can be passed).
template <class T>
struct Same {
    using type = T;
};
}  // namespace publicclass_detail

class PublicClass {
public:
    PublicClass() = delete;

    // ---- Reply splitting ------------------------------------------------

    // Appends to `out` every piece of `s` between successive occurrences of
    // `separator` (searched left to right, never overlapping), then the rest
    // after the last one. Empty pieces are kept, so the empty text gives one
    // empty piece. `out` is never cleared. An empty separator appends nothing.
    static void split(const std::string& s, const std::string& separator,
                      std::vector<std::string>& out);

    // The most records of one reply a screen builds nodes for (rows, cards,
    // pages, coupons): far more than any real reply holds, few enough that a
    // reply of the largest admitted size costs bounded memory.
    static constexpr size_t kMaxRecords = 1000;
    // split() of a reply's records, keeping at most kMaxRecords pieces; when
    // the reply holds more, the rest is dropped and that is logged.
    static void SplitRecords(const std::string& reply, const std::string& separator,
                             std::vector<std::string>& out);

    // ---- Reading reply fields -------------------------------------------

    // Field `index` of a split reply; "" when the reply has no such field.
    static std::string Field(const std::vector<std::string>& fields, size_t index);

    // A text read as a whole number the way atoi does: leading blanks, an
    // optional sign and the leading digits; 0 when it does not begin with a
    // number. Values beyond the int range saturate instead of wrapping.
    static int ToInt(const std::string& s);

    // A text read as a decimal number the way atof does (leading blanks, sign,
    // digits, point, exponent), independent of the C locale; 0 when it does
    // not begin with a number. Only decimal forms are read: no hex, inf or nan.
    static double ToDouble(const std::string& s);
    static float ToFloat(const std::string& s);

    // ---- Numbers to text -------------------------------------------------

    // "%d": '-7', '0', '2147483647'.
    static std::string IntToString(int value);

    // As a default-state output stream writes the value widened to double:
    // six significant digits, exponent form below 1e-4 and from 1e6 up,
    // trailing zeros dropped ('120.383', '1e+06', '1e-05').
    static std::string FloatToString(float value);

    // ---- Request bodies ----------------------------------------------------

    // Form encoding of one value: letters, digits and "-_.~" unchanged, the
    // blank as '+', every other byte as '%' and two upper-case hex digits.
    static std::string UrlEncode(const std::string& s);

    // The hex digit of a nibble (0..15): '0'..'9', 'A'..'F'.
    static char ToHex(unsigned char nibble);

    // Appends "&key=" and the encoded value to a request body.
    static void AppendField(std::string& body, const std::string& key, const std::string& value);

    // ---- Input checks ----------------------------------------------------

    // True when `s` holds any of "*|#@&^?=" (reply separators and form
    // characters); such typed text must not go into a request.
    static bool IsHaveWrong(const std::string& s);

    // True when `s` is made only of ASCII digits and at most one '.';
    // the empty text and "." pass.
    static bool IsNumbers(const std::string& s);

    // ---- Tap handlers ----------------------------------------------------------

    // A tap handler is a member function of the screen (or any engine object)
    // taking the tapped item, `void (T::*)(eng::Node* sender)`; the builders
    // take it with its target and bind it to a weak handle of the target, so
    // a tap after the target is gone does nothing. A null member function
    // makes an item that does nothing on a tap. Every builder also has a form
    // taking a ready eng::MenuItem::Handler.
    template <class T>
    using TapFn = void (publicclass_detail::Same<T>::type::*)(eng::Node* sender);
    // A picture download's completion handler (see GetPicByHttp).
    template <class T>
    using PicFn = void (publicclass_detail::Same<T>::type::*)(eng::HttpClient*, const eng::HttpResponsePtr&);

    template <class T>
    static eng::MenuItem::Handler BindTap(TapFn<T> fn, T* target) {
        if (!fn || !target) return nullptr;
        eng::WeakObject weak = eng::weakOf(target);
        return [weak, fn, target](eng::MenuItem* sender) {
            if (auto alive = weak.lock()) (target->*fn)(sender);
        };
    }
    template <class T>
    static eng::HttpRequest::Handler BindPic(PicFn<T> fn, T* target) {
        if (!fn || !target) return nullptr;
        eng::WeakObject weak = eng::weakOf(target);
        return [weak, fn, target](eng::HttpClient* c, const eng::HttpResponsePtr& r) {
            if (auto alive = weak.lock()) (target->*fn)(c, r);
        };
    }

    // ---- Labels, pictures, layers ---------------------------------------------

    // Every builder returns a new node without a parent. Positions are in the
    // parent's space (design units); the anchor is the point of the node, in
    // fractions of its size, that sits at the position. Texts use the default
    // font, as large as the text, centred and top-aligned.

    static eng::LabelPtr CreLabelTTF(const std::string& text, int fontSize, const eng::Color3& colour,
                                     float anchorX, float anchorY, int x, int y);
    // nullptr when the package has no such picture. Sized from the picture's
    // header; its pixels are decoded when it is first drawn (a screen's
    // backgrounds below the fold cost nothing until they are scrolled to).
    static eng::SpritePtr CreSprite(const std::string& path, float anchorX, float anchorY, int x, int y);
    // The same, but an empty node of no size (logged) when the package lacks
    // the picture, so a lost asset leaves a gap instead of a null node.
    static eng::SpritePtr CreSpriteOrEmpty(const std::string& path, float anchorX, float anchorY, float x, float y);
    // Lower-left corner at (x, y).
    static std::shared_ptr<eng::ColorLayer> CreLayerColor(const eng::Color4& colour, int width, int height,
                                                          int x, int y);
    // A picture decoded from downloaded or cached bytes; nullptr (logged)
    // when they are no picture, so nothing is shown for them.
    static eng::SpritePtr CreSpriteWithData(const std::string& bytes);
    // The same stretched to exactly width x height, anchored at (0, 0).
    static eng::SpritePtr CreSpriteWithData(const std::string& bytes, float width, float height);

    // ---- Tappable items ---------------------------------------------------------

    // Fixed child tags screens find again: 11 the label of a text item and of
    // a picture item with text, 10 the label of a list row, 1 the label of a
    // coloured block.
    static constexpr int kItemLabelTag = 11;
    static constexpr int kRowLabelTag = 10;
    static constexpr int kBlockLabelTag = 1;

    // Dialog button: picture by type (1 left, 2 right, else centre) with a
    // centred (44, 44, 44) label.
    static std::shared_ptr<eng::ImageItem> CreMenuItemImage(const std::string& text, int fontSize, float anchorX,
                                                            float anchorY, int x, int y,
                                                            eng::MenuItem::Handler handler, int type);
    template <class T>
    static std::shared_ptr<eng::ImageItem> CreMenuItemImage(const std::string& text, int fontSize, float anchorX,
                                                            float anchorY, int x, int y, TapFn<T> handler,
                                                            T* target, int type) {
        return CreMenuItemImage(text, fontSize, anchorX, anchorY, x, y, BindTap(handler, target), type);
    }

    // Text item: a black label (tag 11) as its face.
    static std::shared_ptr<eng::LabelItem> CreMenuItemLabel(const std::string& text, int fontSize, float anchorX,
                                                            float anchorY, int x, int y,
                                                            eng::MenuItem::Handler handler);
    template <class T>
    static std::shared_ptr<eng::LabelItem> CreMenuItemLabel(const std::string& text, int fontSize, float anchorX,
                                                            float anchorY, int x, int y, TapFn<T> handler,
                                                            T* target) {
        return CreMenuItemLabel(text, fontSize, anchorX, anchorY, x, y, BindTap(handler, target));
    }
    // Text item with the label (tag 11) in `colour`.
    static std::shared_ptr<eng::LabelItem> CreMenuItemLabel(const std::string& text, int fontSize, float anchorX,
                                                            float anchorY, int x, int y,
                                                            eng::MenuItem::Handler handler,
                                                            const eng::Color3& colour);
    template <class T>
    static std::shared_ptr<eng::LabelItem> CreMenuItemLabel(const std::string& text, int fontSize, float anchorX,
                                                            float anchorY, int x, int y, TapFn<T> handler,
                                                            T* target, const eng::Color3& colour) {
        return CreMenuItemLabel(text, fontSize, anchorX, anchorY, x, y, BindTap(handler, target), colour);
    }
    // Coloured block item (item tag `tag`) with a centred label (tag 1).
    static std::shared_ptr<eng::LabelItem> CreMenuItemLabel(const eng::Color4& background, int width, int height,
                                                            const std::string& text, int fontSize,
                                                            const eng::Color3& textColour, float anchorX,
                                                            float anchorY, int x, int y,
                                                            eng::MenuItem::Handler handler, int tag);
    template <class T>
    static std::shared_ptr<eng::LabelItem> CreMenuItemLabel(const eng::Color4& background, int width, int height,
                                                            const std::string& text, int fontSize,
                                                            const eng::Color3& textColour, float anchorX,
                                                            float anchorY, int x, int y, TapFn<T> handler,
                                                            T* target, int tag) {
        return CreMenuItemLabel(background, width, height, text, fontSize, textColour, anchorX, anchorY, x, y,
                                BindTap(handler, target), tag);
    }

    // List row: an opaque white layer (the colour is not used), lower-left
    // corner at (x, y), its text at 36 points in (80, 80, 80) from x 30 of
    // the vertical middle (tag 10).
    static std::shared_ptr<eng::LabelItem> CreMenuItemLayer(const eng::Color4& colour, int width, int height, int x,
                                                            int y, const std::string& text,
                                                            eng::MenuItem::Handler handler);
    template <class T>
    static std::shared_ptr<eng::LabelItem> CreMenuItemLayer(const eng::Color4& colour, int width, int height, int x,
                                                            int y, const std::string& text, TapFn<T> handler,
                                                            T* target) {
        return CreMenuItemLayer(colour, width, height, x, y, text, BindTap(handler, target));
    }
    // The same row in the given colour (alpha 0: an invisible tap area).
    static std::shared_ptr<eng::LabelItem> CreMenuItemLayerTouming(const eng::Color4& colour, int width, int height,
                                                                   int x, int y, const std::string& text,
                                                                   eng::MenuItem::Handler handler);
    template <class T>
    static std::shared_ptr<eng::LabelItem> CreMenuItemLayerTouming(const eng::Color4& colour, int width, int height,
                                                                   int x, int y, const std::string& text,
                                                                   TapFn<T> handler, T* target) {
        return CreMenuItemLayerTouming(colour, width, height, x, y, text, BindTap(handler, target));
    }

    // Picture item; a non-empty text adds a centred white 45-point label (tag 11).
    static std::shared_ptr<eng::ImageItem> CreMenuItemByImage(const std::string& image, float anchorX,
                                                              float anchorY, int x, int y,
                                                              eng::MenuItem::Handler handler,
                                                              const std::string& text);
    template <class T>
    static std::shared_ptr<eng::ImageItem> CreMenuItemByImage(const std::string& image, float anchorX,
                                                              float anchorY, int x, int y, TapFn<T> handler,
                                                              T* target, const std::string& text) {
        return CreMenuItemByImage(image, anchorX, anchorY, x, y, BindTap(handler, target), text);
    }
    // The same with the label at `fontSize` points.
    static std::shared_ptr<eng::ImageItem> CreMenuItemByImageWithFontSize(const std::string& image, float anchorX,
                                                                          float anchorY, int x, int y,
                                                                          eng::MenuItem::Handler handler,
                                                                          int fontSize, const std::string& text);
    template <class T>
    static std::shared_ptr<eng::ImageItem> CreMenuItemByImageWithFontSize(const std::string& image, float anchorX,
                                                                          float anchorY, int x, int y,
                                                                          TapFn<T> handler, T* target, int fontSize,
                                                                          const std::string& text) {
        return CreMenuItemByImageWithFontSize(image, anchorX, anchorY, x, y, BindTap(handler, target), fontSize,
                                              text);
    }
    // Item showing a ready sprite (a downloaded picture); a null sprite gives
    // an empty face.
    static std::shared_ptr<eng::SpriteItem> CreMenuItemBySprite(const eng::SpritePtr& sprite, float anchorX,
                                                                float anchorY, int x, int y,
                                                                eng::MenuItem::Handler handler);
    template <class T>
    static std::shared_ptr<eng::SpriteItem> CreMenuItemBySprite(const eng::SpritePtr& sprite, float anchorX,
                                                                float anchorY, int x, int y, TapFn<T> handler,
                                                                T* target) {
        return CreMenuItemBySprite(sprite, anchorX, anchorY, x, y, BindTap(handler, target));
    }

    // ---- Edit box and scroll view ------------------------------------------------

    // Single-line edit box anchored (0, 0.5) at (x, y): x is its left edge,
    // y its middle. An empty placeholder shows 29 blanks.
    static eng::EditBoxPtr CreEditbox(float width, float height, const eng::NineSlicePtr& background, float x,
                                      float y, const eng::Color3& fontColour,
                                      const eng::Color3& placeholderColour, int maxLength, int fontSize,
                                      int placeholderFontSize, const std::string& text,
                                      const std::string& placeholder, eng::InputFlag inputFlag,
                                      eng::ReturnType returnType, eng::EditBoxDelegate* delegate,
                                      eng::InputMode inputMode);
    // Scroll view over `container` (built contentWidth x contentHeight),
    // opened at the top of its content.
    static eng::ScrollViewPtr CreScrollView(int viewWidth, int viewHeight, int contentWidth, int contentHeight,
                                            const eng::NodePtr& container, eng::ScrollDirection direction,
                                            float anchorX, float anchorY, int x, int y,
                                            eng::ScrollViewDelegate* delegate);

    // ---- Dialogs ------------------------------------------------------------------

    // The convention every screen follows: it adds a dialog to its own layer
    // with tag 567 (ShowTanKuang), above every other child of the layer
    // (bottom bars included: z 10 at least), keeps the returned reference and
    // closes exactly that dialog (CloseTanKuang(layer, dialog)).
    static constexpr int kTanKuangTag = 567;
    static constexpr int kTanKuangZ = 10;
    static constexpr int kTanKuangOneButtonTag = 3;
    static eng::NodePtr ShowTanKuang(eng::Node* layer, const eng::NodePtr& dialog);
    // Removes exactly `dialog` from wherever it is shown; null does nothing.
    static void CloseTanKuang(eng::Node* layer, const eng::NodePtr& dialog);
    // Removes the dialog (tag 567) from the layer and from the running scene.
    static void CloseTanKuang(eng::Node* layer);

    // A modal two-button dialog: a dim layer over the window, the panel, and a
    // touch blocker that swallows every touch not taken by the buttons. The
    // left button ("取消") calls onCancel, the right one ("确定") onOk; the OK
    // button carries okUserObject as a boxed text. Building one first removes
    // a dialog that is a direct child of the running scene.
    static std::shared_ptr<eng::ColorLayer> CreTanKuang(const std::string& title, const std::string& message,
                                                        eng::MenuItem::Handler onCancel,
                                                        eng::MenuItem::Handler onOk,
                                                        const std::string& okUserObject);
    template <class C, class O>
    static std::shared_ptr<eng::ColorLayer> CreTanKuang(const std::string& title, const std::string& message,
                                                        TapFn<C> onCancel, TapFn<O> onOk, C* cancelTarget,
                                                        O* okTarget, const std::string& okUserObject) {
        return CreTanKuang(title, message, BindTap(onCancel, cancelTarget), BindTap(onOk, okTarget), okUserObject);
    }
    // The same with the caller's button texts.
    static std::shared_ptr<eng::ColorLayer> CreTanKuangWithAnNiuString(
        const std::string& title, const std::string& message, eng::MenuItem::Handler onCancel,
        eng::MenuItem::Handler onOk, const std::string& okUserObject, const std::string& leftText,
        const std::string& rightText);
    template <class C, class O>
    static std::shared_ptr<eng::ColorLayer> CreTanKuangWithAnNiuString(
        const std::string& title, const std::string& message, TapFn<C> onCancel, TapFn<O> onOk, C* cancelTarget,
        O* okTarget, const std::string& okUserObject, const std::string& leftText, const std::string& rightText) {
        return CreTanKuangWithAnNiuString(title, message, BindTap(onCancel, cancelTarget), BindTap(onOk, okTarget),
                                          okUserObject, leftText, rightText);
    }
    // A modal one-button notice; the button (item tag 3) calls onTap.
    static std::shared_ptr<eng::ColorLayer> CreTanKuang1(const std::string& title, const std::string& message,
                                                         eng::MenuItem::Handler onTap,
                                                         const std::string& buttonText);
    template <class T>
    static std::shared_ptr<eng::ColorLayer> CreTanKuang1(const std::string& title, const std::string& message,
                                                         TapFn<T> onTap, T* target, const std::string& buttonText) {
        return CreTanKuang1(title, message, BindTap(onTap, target), buttonText);
    }

    // ---- Tab bars, sort bar, cart button, badge ---------------------------------

    // A bar is a white layer of width x height at (x, y) holding a CustomMenu
    // clipped to `clip`; tab i is tagged 10 + i and its highlight (child 11)
    // is shown only on tab `selected` (any other value highlights none).
    // `labels` only gives the number of tabs (at most as many as the bar has
    // pictures). A tab's handler gets the tab as sender.
    static constexpr int kTabTagBase = 10;
    static constexpr int kTabHighlightTag = 11;
    // The menu's tag in the order bars.
    static constexpr int kOrderMenuTag = 12;
    // The price tab's arrows (the price tab is tag 13 of the sort bar).
    static constexpr int kArrowUpTag = 101;
    static constexpr int kArrowDownTag = 102;
    static constexpr int kArrowUpSelectedTag = 103;
    static constexpr int kArrowDownSelectedTag = 104;
    // A cart button's badge, and the badge's count label.
    static constexpr int kBadgeTag = 11;
    static constexpr int kBadgeCountTag = 11;

    // Dish categories: five tabs of "res/newnew/".
    static std::shared_ptr<eng::ColorLayer> CreLabelMenu(const std::vector<std::string>& labels, int width,
                                                         int height, int x, int y, int selected,
                                                         eng::MenuItem::Handler handler, const eng::Rect& clip);
    template <class T>
    static std::shared_ptr<eng::ColorLayer> CreLabelMenu(const std::vector<std::string>& labels, int width,
                                                         int height, int x, int y, int selected, TapFn<T> handler,
                                                         T* target, const eng::Rect& clip) {
        return CreLabelMenu(labels, width, height, x, y, selected, BindTap(handler, target), clip);
    }
    // Buyer's order states: four tabs of "res/order/"; the menu is tag 12.
    static std::shared_ptr<eng::ColorLayer> CreLabelMenuInOrder(const std::vector<std::string>& labels, int width,
                                                                int height, int x, int y, int selected,
                                                                eng::MenuItem::Handler handler,
                                                                const eng::Rect& clip);
    template <class T>
    static std::shared_ptr<eng::ColorLayer> CreLabelMenuInOrder(const std::vector<std::string>& labels, int width,
                                                                int height, int x, int y, int selected,
                                                                TapFn<T> handler, T* target, const eng::Rect& clip) {
        return CreLabelMenuInOrder(labels, width, height, x, y, selected, BindTap(handler, target), clip);
    }
    // Merchant's order states: three tabs of "res/order/"; the menu is tag 12.
    static std::shared_ptr<eng::ColorLayer> CreLabelMenuInOrder2(const std::vector<std::string>& labels, int width,
                                                                 int height, int x, int y, int selected,
                                                                 eng::MenuItem::Handler handler,
                                                                 const eng::Rect& clip);
    template <class T>
    static std::shared_ptr<eng::ColorLayer> CreLabelMenuInOrder2(const std::vector<std::string>& labels, int width,
                                                                 int height, int x, int y, int selected,
                                                                 TapFn<T> handler, T* target,
                                                                 const eng::Rect& clip) {
        return CreLabelMenuInOrder2(labels, width, height, x, y, selected, BindTap(handler, target), clip);
    }
    // A merchant page's categories: six tabs of "res/shangjia/".
    static std::shared_ptr<eng::ColorLayer> CreLabelMenuInShangjia(const std::vector<std::string>& labels,
                                                                   int width, int height, int x, int y,
                                                                   int selected, eng::MenuItem::Handler handler,
                                                                   const eng::Rect& clip);
    template <class T>
    static std::shared_ptr<eng::ColorLayer> CreLabelMenuInShangjia(const std::vector<std::string>& labels,
                                                                   int width, int height, int x, int y,
                                                                   int selected, TapFn<T> handler, T* target,
                                                                   const eng::Rect& clip) {
        return CreLabelMenuInShangjia(labels, width, height, x, y, selected, BindTap(handler, target), clip);
    }
    // Sort orders overall, sales, rating, price (tags 10 to 13), side by side
    // from the left edge by their pictures' widths; style 1 the home ordering
    // tab's pictures, any other the lists'. The price tab holds the four
    // arrows (one shown, pointing down); with fewer than four labels there
    // is no price tab and no arrow.
    static std::shared_ptr<eng::ColorLayer> CreSortLabelMenu(const std::vector<std::string>& labels, int width,
                                                             int height, int x, int y, int selected,
                                                             eng::MenuItem::Handler handler, int style,
                                                             const eng::Rect& clip);
    template <class T>
    static std::shared_ptr<eng::ColorLayer> CreSortLabelMenu(const std::vector<std::string>& labels, int width,
                                                             int height, int x, int y, int selected,
                                                             TapFn<T> handler, T* target, int style,
                                                             const eng::Rect& clip) {
        return CreSortLabelMenu(labels, width, height, x, y, selected, BindTap(handler, target), style, clip);
    }
    // The cart button in the lower right corner of the window, with the count
    // on its badge (child 11; the count label is the badge's child 11),
    // hidden for counts below 1. The caller puts it into a menu.
    static std::shared_ptr<eng::ImageItem> CreGouwuche(eng::MenuItem::Handler handler, int count);
    template <class T>
    static std::shared_ptr<eng::ImageItem> CreGouwuche(TapFn<T> handler, T* target, int count) {
        return CreGouwuche(BindTap(handler, target), count);
    }
    // A count badge, always shown.
    static eng::SpritePtr CreateJiaoBiao(int count, float anchorX, float anchorY, int x, int y);

    // ---- Dish and merchant cards -----------------------------------------------

    // Cards are built from one record of a list reply ('|'-fields). A card
    // shows its picture from the cache (writable directory + the last
    // '/'-part of the record's path) or, when there is no readable cached
    // picture, asks for it with GetPicByHttp under the card's tag; an empty
    // path gives no picture and no request. Tapped parts carry an id text as
    // their user object: the dish id (picture, cart icon), the merchant id
    // (merchant line, merchant card).
    static constexpr int kCardStripTag = 201;

    struct CardHandlers {
        eng::MenuItem::Handler dish;
        eng::MenuItem::Handler cart;
        eng::MenuItem::Handler merchant;
        eng::HttpRequest::Handler picture;
        eng::WeakObject pictureTarget;
    };
    template <class T>
    static CardHandlers BindCard(TapFn<T> dish, T* target, PicFn<T> picture, TapFn<T> cart, TapFn<T> merchant) {
        return CardHandlers{BindTap(dish, target), BindTap(cart, target), BindTap(merchant, target),
                            BindPic(picture, target), eng::weakOf(target)};
    }

    // The large dish card of the dish grids, centred at (x, y), tagged `tag`;
    // its tappable parts sit in menus clipped to `clip` (world coordinates).
    static eng::SpritePtr CreateOneCaiPin2(const DishRecord& record, int tag, const eng::Rect& clip, int x, int y,
                                           const CardHandlers& handlers);
    template <class T>
    static eng::SpritePtr CreateOneCaiPin2(const DishRecord& record, int tag, int clipX, int clipY, int clipWidth,
                                           int clipHeight, int x, int y, TapFn<T> dish, T* target,
                                           PicFn<T> picture, TapFn<T> cart, TapFn<T> merchant) {
        return CreateOneCaiPin2(record, tag, eng::Rect(clipX, clipY, clipWidth, clipHeight), x, y,
                                BindCard(dish, target, picture, cart, merchant));
    }
    // The small dish card of a merchant's dish list.
    static eng::SpritePtr CreateOneCaiPin3(const DishRecord& record, int tag, const eng::Rect& clip, int x, int y,
                                           const CardHandlers& handlers);
    template <class T>
    static eng::SpritePtr CreateOneCaiPin3(const DishRecord& record, int tag, int clipX, int clipY, int clipWidth,
                                           int clipHeight, int x, int y, TapFn<T> dish, T* target,
                                           PicFn<T> picture, TapFn<T> cart) {
        return CreateOneCaiPin3(record, tag, eng::Rect(clipX, clipY, clipWidth, clipHeight), x, y,
                                BindCard<T>(dish, target, picture, cart, nullptr));
    }
    // The merchant card: a picture item (the caller puts it into its clipped
    // menu) calling handlers.merchant; a card with both a discount and a
    // full-reduction text has the extension strip below it (child 201).
    static std::shared_ptr<eng::ImageItem> CreateOneShangjia(const MerchantRecord& record, int tag, int x, int y,
                                                             const CardHandlers& handlers);
    template <class T>
    static std::shared_ptr<eng::ImageItem> CreateOneShangjia(const MerchantRecord& record, int tag, int x, int y,
                                                             TapFn<T> handler, T* target, PicFn<T> picture) {
        return CreateOneShangjia(record, tag, x, y, BindCard<T>(nullptr, target, picture, nullptr, handler));
    }

    // ---- Pictures --------------------------------------------------------

    // GET of the service base URL followed by `path`, with the tag's decimal
    // text as the request tag and the 50 s picture time-out carried by the
    // request. `handler` runs on the main thread with the response (success
    // or failure) while `target` is alive; a completion for a target that is
    // gone is dropped.
    static void GetPicByHttp(const std::string& path, int tag, eng::HttpRequest::Handler handler,
                             eng::WeakObject target);
    template <class T>
    static void GetPicByHttp(const std::string& path, int tag,
                             void (T::*handler)(eng::HttpClient*, const eng::HttpResponsePtr&), T* target) {
        PictureLoader::download(path, tag, handler, target);
    }

    // The picture of a record's picture path from the picture cache, shared
    // with every node showing the same cached file and decoded when first
    // drawn (PictureLoader::cached); null when there is none or its file is
    // no picture. `request` tells whether the picture must be
    // downloaded (false for an empty path).
    static eng::TexturePtr CachedPicture(const std::string& path, bool& request);

    // Writes `data` as the cache file named by the last '/'-part of `path` in
    // the writable directory and records the path in the cache index.
    static void savePic(const std::string& path, const char* data, size_t length);
};
