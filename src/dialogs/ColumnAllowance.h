#pragma once
// The width a list view's columns can fill, and the one column that narrows while
// the list is long (its scroll bar then takes room).
//
// Layer: dialogs.
#include "platform/ListView.h"

namespace dialogs {

// The width (twips) inside a list view's frame: what its columns can fill without a
// horizontal scroll bar.
double List_Inner_Width_Twips(const platform::ListView& list);

// The shared column allowance: one column of a list view is 250 twips narrower
// while the list holds more than its threshold of items.
class Column_Allowance {
public:
    Column_Allowance(platform::ListView& list, int lngColumn, int lngThreshold)
        : m_list(list), m_lngColumn(lngColumn), m_lngThreshold(lngThreshold) {}
    // Sets the column's full width (twips) and applies the allowance.
    void Set_Base_Width(double dblTwips);
    // Narrows or widens the column to match the item count.
    void Update();
    bool Is_Narrow() const { return m_blnNarrow; }
    static constexpr double ALLOWANCE = 250;

private:
    platform::ListView& m_list;
    int m_lngColumn;
    int m_lngThreshold;
    bool m_blnNarrow = false;
};

}  // namespace dialogs
