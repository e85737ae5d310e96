// PublicClass: tab bars, sort bar, cart button and badge.
#include "shell/PublicClass.h"

#include <cstdio>
#include <utility>

#include "shell/CustomMenu.h"
#include "shell/PublicClassParts.h"

using namespace publicclass_parts;

namespace {

// The white bar with its clipped menu; the menu is returned through `menu`.
std::shared_ptr<eng::ColorLayer> barWithMenu(int width, int height, int x, int y, const eng::Rect& clip, int menuZ,
                                             int menuTag, std::shared_ptr<CustomMenu>& menu) {
    // The returned bar owns the menu as its child, and `menu` hands the caller the same object so
    // tabs can be added afterwards. With `menuTag` set to kNoTag the menu can't later be looked up
    // on the bar by a tag.
    auto bar = PublicClass::CreLayerColor(eng::Color4(255, 255, 255, 255), width, height, x, y);
    menu = CustomMenu::create(clip);
    menu->setPosition(0, 0);
    bar->addChild(menu, menuZ, menuTag);
    return bar;
}

// The highlight is attached to the tab even when `on` is false, merely hidden. Moving the
// selection therefore needs only a visibility change on the child tagged kTabHighlightTag, with no
// picture to create or remove.
void addHighlight(eng::Node* tab, const std::string& picture, bool on) {
    auto highlight = pictureOrEmpty(picture, 0, 0, 0, 0);
    highlight->setVisible(on);
    tab->addChild(highlight, 1, PublicClass::kTabHighlightTag);
}

// A bar of picture tabs, each centred in its slot of width / N.
std::shared_ptr<eng::ColorLayer> tabBar(const std::string& dir, const std::vector<const char*>& pictures,
                                        const std::vector<std::string>& labels, int width, int height, int x, int y,
                                        int selected, const eng::MenuItem::Handler& handler, const eng::Rect& clip,
                                        int menuZ, int menuTag) {
    std::shared_ptr<CustomMenu> menu;
    auto bar = barWithMenu(width, height, x, y, clip, menuZ, menuTag, menu);
    // The slots are sized by the number of pictures, not labels, so a short label list leaves
    // empty slots at the right instead of widening the tabs. `pictures` must not be empty because
    // its size is the divisor. The division drops the remainder: 640 over 6 pictures gives slots
    // of 106 and leaves 4 unused at the right edge.
    const int n = static_cast<int>(pictures.size());
    const int tabWidth = width / n;
    // Only the number of labels matters here; their text is never drawn, since the pictures stand
    // for it. Labels beyond the last picture are ignored, which keeps `pictures[i]` in range.
    const int count = std::min(static_cast<int>(labels.size()), n);
    for (int i = 0; i < count; ++i) {
        // With width 640 and five pictures a slot is 128 wide, so the tab centres fall at 64, 192,
        // 320, 448 and 576.
        auto tab = PublicClass::CreMenuItemByImage(dir + pictures[i] + ".png", 0.5f, 0.5f,
                                                   tabWidth / 2 + i * tabWidth, height / 2, handler, "");
        // The tabs share one handler, so the tag, kTabTagBase plus the zero-based index, is what
        // tells them apart.
        menu->addItem(tab, 1, PublicClass::kTabTagBase + i);
        // A `selected` outside the range of created tabs, such as -1, leaves every highlight
        // hidden.
        addHighlight(tab.get(), dir + pictures[i] + "_2.png", i == selected);
    }
    return bar;
}

}  // namespace

// ---- Tab bars, sort bar, cart button, badge -----------------------------------------

std::shared_ptr<eng::ColorLayer> PublicClass::CreLabelMenu(const std::vector<std::string>& labels, int width,
                                                           int height, int x, int y, int selected,
                                                           eng::MenuItem::Handler handler, const eng::Rect& clip) {
    return tabBar("res/newnew/", {"huncai", "sucai", "tanggeng", "liangcai", "taocan"}, labels, width, height, x, y,
                  selected, handler, clip, 0, eng::Node::kNoTag);
}

std::shared_ptr<eng::ColorLayer> PublicClass::CreLabelMenuInOrder(const std::vector<std::string>& labels, int width,
                                                                  int height, int x, int y, int selected,
                                                                  eng::MenuItem::Handler handler,
                                                                  const eng::Rect& clip) {
    // Unlike CreLabelMenu, the menu carries kOrderMenuTag, so it can be found again among the
    // bar's children.
    return tabBar("res/order/", {"daifukuan", "daifahuo", "daishouhuo", "yiwanjie"}, labels, width, height, x, y,
                  selected, handler, clip, 1, kOrderMenuTag);
}

std::shared_ptr<eng::ColorLayer> PublicClass::CreLabelMenuInOrder2(const std::vector<std::string>& labels,
                                                                   int width, int height, int x, int y,
                                                                   int selected, eng::MenuItem::Handler handler,
                                                                   const eng::Rect& clip) {
    // Without "daifukuan" the indexes shift by one: "daifahuo" is tab 0 here but tab 1 in
    // CreLabelMenuInOrder. `selected` and the tab tags must be read against this shorter list.
    return tabBar("res/order/", {"daifahuo", "daishouhuo", "yiwanjie"}, labels, width, height, x, y, selected,
                  handler, clip, 1, kOrderMenuTag);
}

std::shared_ptr<eng::ColorLayer> PublicClass::CreLabelMenuInShangjia(const std::vector<std::string>& labels,
                                                                     int width, int height, int x, int y,
                                                                     int selected, eng::MenuItem::Handler handler,
                                                                     const eng::Rect& clip) {
    // The leading "quanbu" moves the other pictures up by one compared with CreLabelMenu, so
    // "huncai" is tab 1 here.
    return tabBar("res/shangjia/", {"quanbu", "huncai", "sucai", "tanggeng", "liangcai", "taocan"}, labels, width,
                  height, x, y, selected, handler, clip, 0, eng::Node::kNoTag);
}

std::shared_ptr<eng::ColorLayer> PublicClass::CreSortLabelMenu(const std::vector<std::string>& labels, int width,
                                                               int height, int x, int y, int selected,
                                                               eng::MenuItem::Handler handler, int style,
                                                               const eng::Rect& clip) {
    std::shared_ptr<CustomMenu> menu;
    auto bar = barWithMenu(width, height, x, y, clip, 0, eng::Node::kNoTag, menu);
    static const char* const kNames[] = {"zonghe", "xiaoliang", "pingjia", "jiage"};
    // The ending goes after the highlight's "2" as well: style 1 pairs "zonghe.png" with
    // "zonghe2.png", any other style pairs "zonghe_1.png" with "zonghe2_1.png".
    const std::string ending = style == 1 ? ".png" : "_1.png";
    const int count = std::min(static_cast<int>(labels.size()), 4);
    int left = 0;
    for (int i = 0; i < count; ++i) {
        const std::string dir = "res/newnew/";
        auto tab = CreMenuItemByImage(dir + kNames[i] + ending, 0, 0.5f, left, height / 2, handler, "");
        menu->addItem(tab, 1, kTabTagBase + i);
        // Tabs are packed by their own picture widths, so `width` sizes only the bar. The sum is
        // cut to a whole number at each step: two tabs 100.5 wide put the third at 200, not 201.
        left = static_cast<int>(static_cast<float>(left) + tab->contentSize().width);
        addHighlight(tab.get(), dir + kNames[i] + "2" + ending, i == selected);
        // Only the fourth tab gets arrows, so a list of fewer than four labels produces none.
        if (i != 3) continue;
        const struct {
            int tag;
            const char* picture;
            bool shown;
        } arrows[] = {
            {kArrowUpTag, "res/newnew/up.png", false},
            {kArrowDownTag, "res/newnew/down.png", selected != 3},
            {kArrowUpSelectedTag, "res/newnew/up_select.png", false},
            {kArrowDownSelectedTag, "res/newnew/down_select.png", selected == 3},
        };
        // All four arrows share one position, so just one may be visible at a time. At the start
        // that is a down arrow, in its selected form when `selected` is 3. Their order of 2 puts
        // them above the highlight, which is added at 1.
        for (const auto& a : arrows) {
            auto arrow = pictureOrEmpty(a.picture, 0.5f, 0.5f, 140, 50);
            arrow->setVisible(a.shown);
            tab->addChild(arrow, 2, a.tag);
        }
    }
    return bar;
}

std::shared_ptr<eng::ImageItem> PublicClass::CreGouwuche(eng::MenuItem::Handler handler, int count) {
    // Anchor (1, 0) at x equal to the window width places the button's bottom right corner in that
    // corner of the window.
    auto button = CreMenuItemByImage("res/newnew/gouwuche.png", 1, 0, static_cast<int>(windowSize().width), 0,
                                     std::move(handler), "");
    auto badge =
        pictureOrEmpty("res/newnew/quan.png", 0.5f, 0.5f, static_cast<int>(button->contentSize().width - 20), 60);
    auto label = eng::Label::create(IntToString(count), "", 20);
    label->setColor(kWhite);
    label->setPosition(badge->contentSize().width / 2, badge->contentSize().height / 2);
    badge->addChild(label, 1, kBadgeCountTag);
    // The badge and its label exist even for a count of 0, only hidden. A later update can thus
    // find them by kBadgeTag and kBadgeCountTag, and has to set both the text and the visibility.
    badge->setVisible(count >= 1);
    button->addChild(badge, 1, kBadgeTag);
    return button;
}

// Unlike the badge in CreGouwuche, this one stays visible for a count of 0 or less and its label
// has no tag. The caller decides whether to show it and adds it to a parent.
eng::SpritePtr PublicClass::CreateJiaoBiao(int count, float anchorX, float anchorY, int x, int y) {
    auto badge = pictureOrEmpty("res/newnew/quan.png", anchorX, anchorY, static_cast<float>(x), static_cast<float>(y));
    const eng::Size s = badge->contentSize();
    badge->addChild(CreLabelTTF(IntToString(count), 23, kWhite, 0.5f, 0.5f, half(s.width), half(s.height)), 0);
    return badge;
}
