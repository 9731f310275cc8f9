#pragma once
// Rows as a list showed them, and the delete of exactly those rows.
//
// A rowid alone names no row for long: a table without AUTOINCREMENT gives a freed rowid
// again (the highest one stored + 1), and VACUUM may renumber the rowids of a table
// without an INTEGER PRIMARY KEY. So a listed row is kept as its rowid together with a
// fingerprint of the values it was listed with, and it is deleted only while a stored
// row still has both; one that a compaction moved to another rowid is found by its
// values.
//
// Layer: database.

#include "database/modDB.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

struct sqlite3_value;

namespace modDB {

// A fingerprint of stored values: a 64-bit hash of each value's type and stored bytes
// (a number by its value), in order. Rows share one only when those values are the
// same, bar a chance of about one in 2^64.
using Fingerprint = quint64;
Fingerprint Fingerprint_Of(sqlite3_value** values, int lngValues);
// The same over the first lngColumns columns of a statement's current row.
Fingerprint Fingerprint_Of_Columns(sqlite3_stmt* stmt, int lngColumns);

// For_Each_Row_Utf8, each row handed over with the fingerprint of its first
// lngFingerprinted values as stored (all of them when it has fewer).
bool For_Each_Fingerprinted_Row(
    const Db_Connection& hDb, const QString& strSQL, int lngFingerprinted,
    const std::function<void(const QByteArrayView* values, int lngColumns, Fingerprint fingerprint)>& onRow);

// The rows a list showed: each one's rowid and the fingerprint of its listed values.
class Listed_Rows {
public:
    // While the list is read: one listed row, in any order.
    void Add(long long lngRowid, Fingerprint fingerprint) { m_rows.push_back({lngRowid, fingerprint}); }
    // Once the list is read: sorts the rows by rowid, so that a delete walks them as runs.
    void Close();
    void Clear();
    bool Empty() const { return m_rows.empty(); }
    long long Count() const { return static_cast<long long>(m_rows.size()); }

    struct Row {
        long long lngRowid;
        Fingerprint fingerprint;
    };
    const std::vector<Row>& Rows() const { return m_rows; }

private:
    std::vector<Row> m_rows;
};

// Deletes from strTable, on hDb's open write transaction, each listed row that is still
// stored as listed and meets strCondition: a row whose rowid and whose fingerprint of
// strColumns (the listed columns, as the list's SELECT names them, comma-separated) are
// still those listed; then, when fewer rows went than were listed, each row meeting the
// condition whose fingerprint is that of a listed row not found at its rowid (one row
// per such listed row). A row written since under a freed rowid, or changed since, stays;
// a listed row that is gone is no error. Answers "" when every delete ran, else the
// database's text of the failure; lngDeleted is the number of rows deleted.
QString Delete_Rows_As_Listed(const Db_Connection& hDb, const QString& strTable, const QString& strCondition,
                              const QString& strColumns, const Listed_Rows& rows, long long& lngDeleted);

}  // namespace modDB
