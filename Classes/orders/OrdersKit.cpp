/*
 * Shapes reply data for order screens: amounts are bounded before they become text, and texts are
 * cut into parts or trimmed. Bar and picture work is passed on to TopBar and PictureLoader. A
 * picture missing from the cache arrives later as a response, whose URL yields the path again and
 * whose tag yields a number. No state is kept here between calls.
 */
#include "orders/OrdersKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/Log.h"
#include "engine/stage/Stage.h"
#include "shell/HttpConnect.h"
#include "shell/PictureLoader.h"
#include "shell/TopBar.h"

std::shared_ptr<eng::ColorLayer> OrdersKit::CreateTopBar(const std::string& title, eng::MenuItem::Handler back) {
    const eng::Size win = eng::Stage::instance().winSize();
    return TopBar::create(title, std::move(back), static_cast<int>(win.width), static_cast<int>(win.height));
}

std::string OrdersKit::Money(double yuan) {
    char text[64];
    // The bound also keeps the text short: at most "¥-99999999.99", well within the 64 bytes.
    std::snprintf(text, sizeof text, "¥%0.2f", BoundedMoney(yuan));
    return text;
}

int OrdersKit::BoundedQuantity(long long n) {
    // Clamping comes before the narrowing cast, so 4294967297 gives 99999 and not a wrapped 1.
    return static_cast<int>(std::clamp<long long>(n, -kQuantityBound, kQuantityBound));
}

double OrdersKit::BoundedMoney(double yuan) {
    // NaN compares false with both bounds, so clamp would let it through; infinities do end at a
    // bound.
    if (std::isnan(yuan)) return 0.0;
    return std::clamp(yuan, -kMoneyBound, kMoneyBound);
}

eng::SpritePtr OrdersKit::CachedPicture(const std::string& path, float width, float height, bool& download) {
    return PictureLoader::cachedSprite(path, width, height, download);
}

void OrdersKit::WhenRowPicture(const eng::HttpResponsePtr& response, eng::Object* screen, RowFinder row, float width,
                               float height, RowPlacer place) {
    PictureLoader::whenDecoded(response, RequestedPath(response), PictureLoader::kDoNotSave, eng::weakOf(screen),
                               [row] { return row() != nullptr; },
                               [row, width, height, place](const eng::TexturePtr& texture) {
                                   auto picture = PictureLoader::stretched(texture, width, height);
                                   // The row is looked up afresh here because the list may have
                                   // been rebuilt since the download began; a row pointer kept
                                   // from then could dangle.
                                   if (eng::Node* r = row(); r && picture) place(r, picture);
                               });
}

std::string OrdersKit::RequestedPath(const eng::HttpResponsePtr& response) {
    if (!response || !response->request()) return std::string();
    const std::string& url = response->request()->url();
    // A URL that doesn't start with the base comes back whole.
    if (url.compare(0, dataIP.size(), dataIP) != 0) return url;
    return url.substr(dataIP.size());
}

int OrdersKit::RequestedTag(const eng::HttpResponsePtr& response) {
    return PublicClass::ToInt(response && response->request() ? response->request()->tag() : std::string());
}

std::string OrdersKit::LabelPart(const std::string& entry) {
    std::vector<std::string> parts;
    PublicClass::split(entry, "|", parts);
    return PublicClass::Field(parts, 0);
}

std::string OrdersKit::ValuePart(const std::string& entry) {
    std::vector<std::string> parts;
    PublicClass::split(entry, "|", parts);
    return PublicClass::Field(parts, 1);
}

std::string OrdersKit::Trim(const std::string& text) {
    const char* const blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    // Blank-only text must leave here, before npos enters the length sum; for " ab " first is 1,
    // last is 2 and the length 2.
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}
