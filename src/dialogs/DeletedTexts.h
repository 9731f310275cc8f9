#pragma once
// What a Remove's deletes took, and which listed items leave the list.
//
// Layer: dialogs.
#include "database/LetterCase.h"
#include "platform/ListView.h"

#include <QSet>
#include <QString>
#include <functional>
#include <vector>

namespace dialogs {

// The texts the deletes of a Remove matched, and once those deletes are committed the
// items that leave the list: every item showing a deleted text, selected or not. A
// delete by a shown text takes every row that shows it (the text's stored forms, and
// for a delete that ignores ASCII letter case its twins in other cases), so the list
// would otherwise still show rows the table no longer holds. The list is walked for
// them only when the deletes took more rows than the selected items they ran for.
class Deleted_Texts {
public:
    // match: what the delete of one text takes with it (modDBFunctions::Letter_Case_Of).
    explicit Deleted_Texts(modDBFunctions::Letter_Case match) : m_match(match) {}
    // True when a delete before took the rows of this text: it needs no delete of its own.
    bool Contains(const QString& strText) const { return m_keys.contains(Key(strText)); }
    // The delete of strText, run for the selected item lngItem, took lngRows rows.
    void Add(const QString& strText, long lngItem, long long lngRows);
    // A selected item whose text's rows a delete before took.
    void Add_Item(long lngItem) { m_items.push_back(lngItem); }
    bool Is_Empty() const { return m_keys.isEmpty(); }
    // The items (1-based, in list order) whose text (textOf, the item's text when none is
    // given) was deleted.
    std::vector<long> Items_In(const platform::ListView& list,
                               const std::function<QString(long lngIndex)>& textOf = {}) const;

private:
    QString Key(const QString& strText) const;
    modDBFunctions::Letter_Case m_match;
    QSet<QString> m_keys;
    std::vector<long> m_items;  // the selected items deleted
    long long m_lngRows = 0;    // the rows their deletes took
};

}  // namespace dialogs
