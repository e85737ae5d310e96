/*
 * Moves the highlight along a row of sort tabs and tracks the chosen one. Tabs share one parent
 * and are told apart by kTabTagBase plus their index, so the old tab is found through the tapped
 * one. tap keeps index and direction in the object, while MoveMark works on an index owned by the
 * caller and leaves the arrows alone.
 */
#include "shell/SortBarRule.h"

#include "shell/PublicClass.h"

namespace {

void show(eng::Node* node, int tag, bool on) {
    if (!node) return;
    if (auto child = node->childByTag(tag)) child->setVisible(on);
}

eng::Node* sibling(eng::Node* tab, int index) {
    eng::Node* menu = tab ? tab->parent() : nullptr;
    return menu ? menu->childByTag(PublicClass::kTabTagBase + index).get() : nullptr;
}

void showArrows(eng::Node* priceTab, bool plain, bool up, bool down) {
    show(priceTab, PublicClass::kArrowDownTag, plain);
    show(priceTab, PublicClass::kArrowUpSelectedTag, up);
    show(priceTab, PublicClass::kArrowDownSelectedTag, down);
}

}  // namespace

bool SortBarRule::MoveMark(eng::Node* tab, int& current) {
    if (!tab) return false;
    const int index = tab->tag() - PublicClass::kTabTagBase;
    if (index == current) return false;
    show(tab, PublicClass::kTabHighlightTag, true);
    show(sibling(tab, current), PublicClass::kTabHighlightTag, false);
    current = index;
    return true;
}

SortBarRule::Change SortBarRule::tap(eng::Node* tab) {
    if (!tab) return Change::None;
    const int index = tab->tag() - PublicClass::kTabTagBase;
    if (index < 0 || index > kPriceTab) return Change::None;
    if (index == m_sortIndex) {
        if (index != kPriceTab) return Change::None;
        m_ascending = 1 - m_ascending;
        // The selected down arrow stands for the price tab's default direction, the selected up
        // arrow for the reverse.
        const bool atDefault = m_ascending == kDefaultAscending[kPriceTab];
        showArrows(tab, false, !atDefault, atDefault);
        return Change::Toggled;
    }
    eng::Node* old = sibling(tab, m_sortIndex);
    show(tab, PublicClass::kTabHighlightTag, true);
    show(old, PublicClass::kTabHighlightTag, false);
    // Leaving the price tab brings back its plain arrow. m_sortIndex must still hold the old index
    // here, so it is updated last.
    if (m_sortIndex == kPriceTab) showArrows(old, true, false, false);
    m_ascending = kDefaultAscending[index];
    if (index == kPriceTab) showArrows(tab, false, false, true);
    m_sortIndex = index;
    return Change::Switched;
}
