#pragma once
// The events a report listed, each by its rowid in the settings database (which every
// events table has whatever columns it was made with) together with a fingerprint of
// the values it was listed with, and the delete of exactly those events.

#include "database/ListedRows.h"

#include <QString>

namespace reporting {

using Listed_Events = modDB::Listed_Rows;

// Deletes the listed events from strTable in one write transaction: each one that is
// still stored as listed (its rowid, or where a compaction moved it, with every value
// of strColumns, the listed columns, as listed) and still meets the report's condition
// strCondition (its user, period and type). An event written since under a rowid the
// table gave again, or changed since, is kept; one another program deleted meanwhile
// is simply not there. All are deleted, or, when a delete or the commit fails, none;
// the failure is then shown in one box with the database's text once the transaction
// has ended. True when the deletes are committed.
bool Delete_Listed_Events(const QString& strTable, const QString& strCondition, const QString& strColumns,
                          const Listed_Events& events);

}  // namespace reporting
