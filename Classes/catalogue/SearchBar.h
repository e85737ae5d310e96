#pragma once
// The search bar of the search page and of the search results, in the top
// bar's content node: the kind switch (dishes "菜品" or merchants "商家") with
// its name, the field with the keyword's edit box, the search button; and the
// kind popup the switch opens: two options hanging under it and a touch
// catcher over the whole window that swallows every other touch.
#include <string>

#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"
#include "engine/ui/EditBox.h"
#include "shell/AppStyle.h"

class SearchBar {
public:
    SearchBar() = delete;

    static constexpr int kDishes = 1;
    static constexpr int kMerchants = 0;
    static constexpr int kSwitchTag = 11;       // the switch, and its name label
    static constexpr int kEditBoxTag = 99;
    static constexpr int kDishOptionTag = 12;
    static constexpr int kMerchantOptionTag = 13;
    static constexpr int kCatcherTag = 1234;
    static constexpr int kBarHeight = style::kTopBarHeight;

    // "菜品" or "商家".
    static std::string kindName(int kind);

    struct Parts {
        eng::MenuItemPtr kindSwitch;
        eng::EditBoxPtr editBox;
    };
    // Builds the three parts into `content` from x: the switch (showing
    // `kind`) alone in a menu added with z `switchZ`, the field and the button.
    static Parts build(eng::Node* content, int x, int kind, int switchZ, const std::string& text,
                       const std::string& placeholder, eng::MenuItem::Handler onSwitch,
                       eng::MenuItem::Handler onSearch, eng::EditBoxDelegate* delegate);

    // The popup: open exactly while the catcher is in `content`.
    static bool isOpen(eng::Node* content);
    static void open(eng::Node* content, eng::MenuItem* kindSwitch, eng::MenuItem::Handler onChoose,
                     const eng::Color3& optionText);
    static void close(eng::Node* content, eng::MenuItem* kindSwitch);

    // An option chose `kind` (12 dishes, 13 merchants): when it is not
    // `current`, the switch shows its name, the box empties and asks for it.
    // Gives the kind now chosen.
    static int choose(eng::Node* option, int current, eng::MenuItem* kindSwitch, eng::EditBox* box);
};
