/*
 * Builds the search bar's controls and runs the popup that switches between dishes and merchants.
 * It keeps no state of its own: the popup counts as open while the catcher hangs in the content,
 * and the caller stores the kind that choose returns. The options live in the menu that build
 * wraps around the switch, so open and close reach them through the switch's parent and need the
 * button build returned.
 */
#include "catalogue/SearchBar.h"

#include "engine/input/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Stage.h"
#include "shell/AppStyle.h"
#include "shell/PublicClass.h"

namespace {
}  // namespace

// Any value other than kDishes is named as merchants.
std::string SearchBar::kindName(int kind) { return kind == kDishes ? "菜品" : "商家"; }

// Lays the parts out from left to right with x as the running edge: from 126, a switch 100 wide
// would put the field at 226, and a field 300 wide the button at 526.
SearchBar::Parts SearchBar::build(eng::Node* content, int x, int kind, int switchZ, const std::string& text,
                                  const std::string& placeholder, eng::MenuItem::Handler onSwitch,
                                  eng::MenuItem::Handler onSearch, eng::EditBoxDelegate* delegate) {
    Parts parts;
    parts.kindSwitch = PublicClass::CreMenuItemByImage("res/newnew/searchtype.png", 0, 0, x, 0, std::move(onSwitch), "");
    const int switchWidth = static_cast<int>(parts.kindSwitch->contentSize().width);
    // The label carries kSwitchTag inside the button, where choose looks it up to change the text.
    parts.kindSwitch->addChild(
        PublicClass::CreLabelTTF(kindName(kind), 27, style::kTextDark, 0.5f, 0.5f, switchWidth / 2 - 9, 39), 1,
        kSwitchTag);
    auto switchMenu = eng::Menu::create();
    switchMenu->setAnchor(0, 0);
    switchMenu->setPosition(0, 0);
    switchMenu->addItem(parts.kindSwitch, 0, kSwitchTag);
    // The options join this menu, so switchZ has to exceed the catcher's z of 1 for them to be
    // drawn above it; the search page passes 3.
    content->addChild(switchMenu, switchZ);
    x += switchWidth;

    eng::NodePtr field = PublicClass::CreSprite("res/newnew/searchbg.png", 0, 0, x, 0);
    // Without the picture a bare node takes its place, so the edit box still has a parent.
    if (!field) {
        field = eng::Node::create();
        field->setPosition(static_cast<float>(x), 0);
    }
    const float fieldWidth = field->contentSize().width;
    parts.editBox = PublicClass::CreEditbox(fieldWidth, 42, nullptr, 0, 39, style::kTextDark, style::kTextGrey, 24, 36,
                                            36, text, placeholder, eng::InputFlag::Sensitive, eng::ReturnType::Done,
                                            delegate, eng::InputMode::SingleLine);
    field->addChild(parts.editBox, 1, kEditBoxTag);
    content->addChild(field);
    x += static_cast<int>(fieldWidth);

    auto search = eng::ImageItem::create("res/newnew/search1.png", "res/newnew/search1.png", std::move(onSearch));
    search->setAnchor(0, 0);
    search->setPosition(static_cast<float>(x), 0);
    auto searchMenu = eng::Menu::create({search});
    searchMenu->setAnchor(0, 0);
    searchMenu->setPosition(0, 0);
    content->addChild(searchMenu);
    return parts;
}

bool SearchBar::isOpen(eng::Node* content) { return content && content->childByTag(kCatcherTag) != nullptr; }

void SearchBar::open(eng::Node* content, eng::MenuItem* kindSwitch, eng::MenuItem::Handler onChoose,
                     const eng::Color3& optionText) {
    eng::Node* menu = kindSwitch ? kindSwitch->parent() : nullptr;
    if (!content || !menu) return;
    const struct {
        int tag;
        const char* picture;
        int y;
        int labelDrop;
    } options[] = {{kDishOptionTag, "res/newnew/searchtype1.png", 15, 3},
                   {kMerchantOptionTag, "res/newnew/searchtype2.png", -37, 0}};
    for (const auto& o : options) {
        // Hung by the top edge, at 15 and -37, so the merchant option starts 52 below the dish
        // option. The handler is copied, not moved, because both options need it.
        auto option = PublicClass::CreMenuItemByImage(o.picture, 0, 1, 140, o.y, onChoose, "");
        const eng::Size s = option->contentSize();
        const int kind = o.tag == kDishOptionTag ? kDishes : kMerchants;
        option->addChild(PublicClass::CreLabelTTF(kindName(kind), 28, optionText, 0.5f, 0.5f,
                                                  static_cast<int>(s.width / 2),
                                                  static_cast<int>(s.height / 2) - o.labelDrop),
                         1, PublicClass::kItemLabelTag);
        menu->addChild(option, 10, o.tag);
    }
    // The catcher hangs from the bar's bottom over the whole window.
    const eng::Size win = eng::Stage::instance().winSize();
    auto catcher = PublicClass::CreMenuItemLayerTouming(eng::Color4(255, 255, 255, 0), static_cast<int>(win.width),
                                                        static_cast<int>(win.height), 0, 0, "",
                                                        eng::MenuItem::Handler());
    catcher->setAnchor(0.5f, 0);
    // The bottom edge goes one window height below the bar's top: with a bar 100 high and a window
    // of 1000 it lies at -900 and the top edge at 100.
    catcher->setPosition(win.width / 2, kBarHeight - win.height);
    catcher->setContentSize(win);
    auto listener = eng::TouchListener::create();
    listener->swallow = true;
    // Claims a touch wherever it starts, and swallowing keeps it from what lies behind. The
    // catcher has no tap handler, so touching beside the options does not close the popup.
    listener->began = [](const eng::Touch&) { return true; };
    catcher->addTouchListener(listener);
    content->addChild(catcher, 1, kCatcherTag);
}

// Needs the same content and switch that open was given. The two halves are checked separately, so
// a missing switch still lets the catcher go.
void SearchBar::close(eng::Node* content, eng::MenuItem* kindSwitch) {
    if (content) content->removeChildByTag(kCatcherTag);
    if (eng::Node* menu = kindSwitch ? kindSwitch->parent() : nullptr) {
        menu->removeChildByTag(kDishOptionTag);
        menu->removeChildByTag(kMerchantOptionTag);
    }
}

// An option other than the dish one, or none, counts as merchants. Choosing the current kind again
// returns early and keeps the typed text; a real change renames the switch, swaps the placeholder
// and empties the box, since the old word was meant for the other kind.
int SearchBar::choose(eng::Node* option, int current, eng::MenuItem* kindSwitch, eng::EditBox* box) {
    const int chosen = option && option->tag() == kDishOptionTag ? kDishes : kMerchants;
    if (chosen == current) return current;
    if (auto label = kindSwitch->childByTagAs<eng::Label>(kSwitchTag)) label->setText(kindName(chosen));
    if (box) {
        box->setPlaceholder("请输入" + kindName(chosen));
        box->setText("");
    }
    return chosen;
}
