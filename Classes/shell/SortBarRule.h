#pragma once
// The rule of the lists' sort bar (PublicClass::CreSortLabelMenu) and of
// their category bars: what a tap on a tab changes in the bar and in the
// sort state, and whether the list must be asked for again.
//
//   void Host::ChangeSort(eng::Node* tab) {
//       if (m_sort.tap(tab) != SortBarRule::Change::None) sendFirstPage();
//   }
#include "engine/scene/Node.h"

class SortBarRule {
public:
    // The sort tabs: 0 overall, 1 sales, 2 rating, 3 price; each starts
    // with its ascending flag (only the price tab ascends at first).
    static constexpr int kPriceTab = 3;
    static constexpr int kDefaultAscending[4] = {0, 0, 0, 1};

    enum class Change {
        None,      // the marked tab (not price) tapped again: nothing to do
        Toggled,   // the marked price tab again: the direction flipped
        Switched,  // another tab: it is marked, with its starting direction
    };

    // A tap on sort tab `tab` (tag 10 + index, a child of the bar's menu):
    // moves the mark (child 11) and the price tab's arrows (102 plain, 103
    // up, 104 down), updates m_sortIndex and m_ascending.
    Change tap(eng::Node* tab);

    int m_sortIndex = 0;  // sent as "paixu"
    int m_ascending = 0;  // sent as "asc"

    // A category bar's tap: moves the mark from tab `current` to the tapped
    // one and sets `current` to its index. False (nothing changed) for the
    // marked tab.
    static bool MoveMark(eng::Node* tab, int& current);
};
