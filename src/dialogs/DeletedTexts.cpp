#include "dialogs/DeletedTexts.h"

#include "database/modDBFunctions.h"

#include <algorithm>

namespace dialogs {

QString Deleted_Texts::Key(const QString& strText) const {
    return modDBFunctions::Letter_Case_Key(m_match, strText);
}

void Deleted_Texts::Add(const QString& strText, long lngItem, long long lngRows) {
    m_keys.insert(Key(strText));
    m_items.push_back(lngItem);
    m_lngRows += lngRows;
}

std::vector<long> Deleted_Texts::Items_In(const platform::ListView& list,
                                          const std::function<QString(long lngIndex)>& textOf) const {
    // One listed item per stored row: rows no more than the selected items deleted means
    // no unselected item showed a deleted text.
    if (m_lngRows <= static_cast<long long>(m_items.size())) {
        std::vector<long> items = m_items;
        std::sort(items.begin(), items.end());
        return items;
    }
    std::vector<long> items;
    for (long i = 1; i <= list.Count(); ++i)
        if (Contains(textOf ? textOf(i) : list.Text(i))) items.push_back(i);
    return items;
}

}  // namespace dialogs
