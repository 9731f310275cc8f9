#pragma once
// The events a report listed, by their identity in the settings database (SQLite's
// rowid, which every events table has whatever columns it was made with), and the
// delete of exactly those events.

#include <QString>
#include <vector>

namespace reporting {

class Listed_Events {
public:
    // While the report is read: one listed event's rowid, in any order.
    void Add(long long lngRowid) { m_ids.push_back(lngRowid); }
    // Once the report is read: sorts the ids, so that Delete walks them as runs.
    void Close();
    void Clear();
    bool Empty() const { return m_ids.empty(); }
    long long Count() const { return static_cast<long long>(m_ids.size()); }

    // A run of listed ids: every integer from lngFirst to lngLast was listed.
    struct Run {
        long long lngFirst, lngLast;
    };
    // Hands each run of consecutive ids to onRun in rising order (after Close), until it
    // answers false; answers whether every run was taken.
    template <class On_Run>
    bool For_Each_Run(On_Run&& onRun) const {
        for (size_t i = 0; i < m_ids.size();) {
            size_t j = i;
            while (j + 1 < m_ids.size() && m_ids[j + 1] == m_ids[j] + 1) ++j;
            if (!onRun(Run{m_ids[i], m_ids[j]})) return false;
            i = j + 1;
        }
        return true;
    }

private:
    std::vector<long long> m_ids;
};

// Deletes the listed events from strTable in one write transaction: each one that still
// meets the report's condition strCondition (so an event that another program wrote
// since, under an id the table gave anew, is kept). An event another program deleted
// meanwhile is simply not there. All are deleted, or, when a delete or the commit
// fails, none; the failure is then shown in one box with the database's text once the
// transaction has ended. True when the deletes are committed.
bool Delete_Listed_Events(const QString& strTable, const QString& strCondition, const Listed_Events& events);

}  // namespace reporting
