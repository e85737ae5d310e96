#pragma once
// Pieces the catalogue's list screens build alike: their paged list's
// parameters (the screen's handlers by their names, the screen as the scroll
// delegate, the request of each next page), the cart button in the top bar,
// and the key listener that ignores every key.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/input/Touch.h"
#include "engine/scene/Menu.h"
#include "shell/PagedList.h"
#include "shell/ProgramValues.h"
#include "shell/PublicClass.h"
#include "shell/TopBar.h"

namespace catalogue {

template <class Host>
PagedList::Params listParams(Host* host, int topHeight, const std::string& emptyText,
                             std::function<std::string(int page)> nextPageBody) {
    PagedList::Params params;
    params.topHeight = topHeight;
    params.emptyText = emptyText;
    params.nextPageBody = std::move(nextPageBody);
    params.firstPageArrived = [host](const eng::ObjectPtr& r) { host->LoadInfoCallBack(r); };
    params.nextPageArrived = [host](const eng::ObjectPtr& r) { host->CheckMoreCallBack(r); };
    params.moreTapped = PublicClass::BindTap(&Host::ClickCheckMore, host);
    params.delegate = host;
    return params;
}

// The cart button with the ordercount badge, in a plain menu of the top
// bar's content.
inline std::shared_ptr<eng::ImageItem> addCartButton(eng::Node* topBar, eng::MenuItem::Handler onTap) {
    auto button = PublicClass::CreGouwuche(std::move(onTap), ordercount);
    auto menu = eng::Menu::create({button});
    menu->setAnchor(0, 0);
    menu->setPosition(0, 0);
    topBar->childByTag(TopBar::kContentTag)->addChild(menu);
    return button;
}

inline void ignoreKeys(eng::Node* screen) {
    auto keys = eng::KeyListener::create();
    keys->released = [](eng::Key) {};
    screen->addKeyListener(keys);
}

}  // namespace catalogue
