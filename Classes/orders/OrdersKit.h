#pragma once
// Pieces the cart, checkout, delivery-time and address screens share: the
// standard top bar, observing a reply by name, amounts, row pictures from
// the cache, and the parts of a delivery-time entry.
#include <functional>
#include <memory>
#include <string>

#include "engine/notify/NotificationCenter.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "shell/AppStyle.h"
#include "shell/PublicClass.h"

class OrdersKit {
public:
    OrdersKit() = delete;

    static constexpr int kTopBarHeight = style::kTopBarHeight;
    static constexpr int kTopBarTag = 11;
    // The bar's title node (the title and the back button's menu).
    static constexpr int kTitleNodeTag = 1;

    // The standard top bar (TopBar) across the window's top: its title node
    // (tag 1) holds the title and the back button.
    static std::shared_ptr<eng::ColorLayer> CreateTopBar(const std::string& title, eng::MenuItem::Handler back);
    template <class T>
    static std::shared_ptr<eng::ColorLayer> CreateTopBar(const std::string& title, PublicClass::TapFn<T> back,
                                                         T* target) {
        return CreateTopBar(title, PublicClass::BindTap(back, target));
    }

    // Observes `name` for `screen`: the handler, a member of the screen,
    // gets the notification's text. Forget removes that observer.
    template <class S>
    static void Observe(S* screen, const char* name, void (S::*handler)(const std::string&)) {
        eng::NotificationCenter::instance().observe(
            screen, name, [screen, handler](const eng::ObjectPtr& value) { (screen->*handler)(eng::textOf(value)); });
    }
    static void Forget(eng::Object* screen, const char* name) {
        eng::NotificationCenter::instance().remove(screen, name);
    }

    // "¥%0.2f" of an amount in yuan, bounded by kMoneyBound.
    static std::string Money(double yuan);

    // Bounds for quantities and amounts read from a reply, beyond any real
    // order: a figure past one reads as the bound, and sums stop there, so an
    // odd reply shows a large but plausible text. Sums are taken wide (long
    // long, double) and bounded when shown.
    static constexpr int kQuantityBound = 99999;
    static constexpr double kMoneyBound = 99999999.99;
    static int BoundedQuantity(long long n);
    static double BoundedMoney(double yuan);

    // The cached picture of a service picture path, decoded and stretched to
    // width x height (anchor (0, 0)); null when the path is empty or there is
    // no cached file with a picture header (its pixels are decoded when first
    // drawn, shared by every row showing it). `download` tells whether the
    // picture has to be fetched (a non-empty path without a usable file).
    static eng::SpritePtr CachedPicture(const std::string& path, float width, float height, bool& download);
    // Hands a row picture's download to the picture worker (rows' pictures
    // are not saved); `place` runs on the main thread with the row and the
    // picture stretched to width x height while `row()` still finds the row
    // that asked for it (and `screen` lives); nothing for what does not decode.
    using RowFinder = std::function<eng::Node*()>;
    using RowPlacer = std::function<void(eng::Node*, const eng::SpritePtr&)>;
    static void WhenRowPicture(const eng::HttpResponsePtr& response, eng::Object* screen, RowFinder row, float width,
                               float height, RowPlacer place);

    // The path a picture download asked for: its URL after the service base URL.
    static std::string RequestedPath(const eng::HttpResponsePtr& response);
    // The tag of the download a response answers, read as a number (0 without one).
    static int RequestedTag(const eng::HttpResponsePtr& response);

    // The text before the first '|' of a "label|value" text, and the part
    // after it up to a further '|'.
    static std::string LabelPart(const std::string& entry);
    static std::string ValuePart(const std::string& entry);

    // A text without its leading and trailing blanks, tabs and line breaks.
    static std::string Trim(const std::string& text);
};
