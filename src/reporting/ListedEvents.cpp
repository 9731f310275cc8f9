#include "reporting/ListedEvents.h"

#include "database/modDB.h"
#include "services/ErrorHandler.h"
#include "services/modProgram.h"

#include <algorithm>

namespace reporting {

void Listed_Events::Close() {
    std::sort(m_ids.begin(), m_ids.end());
    m_ids.shrink_to_fit();
}

void Listed_Events::Clear() {
    m_ids.clear();
    m_ids.shrink_to_fit();
}

namespace {

// Runs the deletes on the open transaction; answers the database's text of the first
// one that failed, "" when all ran. A run of consecutive ids is one statement, a
// single id another; the table is searched by rowid alone (NOT INDEXED keeps the
// planner from walking an index of the condition's columns for every run).
QString Run_Deletes(const modDB::Db_Connection& hDb, const QString& strTable, const QString& strCondition,
                    const Listed_Events& events) {
    const QString strDelete = "DELETE FROM " + strTable + " NOT INDEXED WHERE ";
    const QString strStill = " AND (" + strCondition + ")";
    modDB::Prepared_Statement deleteRun(hDb, strDelete + "rowid BETWEEN ?1 AND ?2" + strStill, false);
    if (!deleteRun.Ok()) return deleteRun.Last_Error();
    modDB::Prepared_Statement deleteOne(hDb, strDelete + "rowid=?1" + strStill, false);
    if (!deleteOne.Ok()) return deleteOne.Last_Error();
    QString strError;
    events.For_Each_Run([&](const Listed_Events::Run& run) {
        modDB::Prepared_Statement& statement = run.lngFirst == run.lngLast ? deleteOne : deleteRun;
        statement.Bind(1, run.lngFirst);
        if (run.lngFirst != run.lngLast) statement.Bind(2, run.lngLast);
        if (statement.Execute()) return true;
        strError = statement.Last_Error();
        return false;
    });
    return strError;
}

}  // namespace

bool Delete_Listed_Events(const QString& strTable, const QString& strCondition, const Listed_Events& events) {
    modDB::Db_Connection hDb = modDB::Open_Database(modDB::Get_Database_File());
    if (!hDb) return false;  // reported by the open
    // Deleted events lie all over the file, their index entries in another order: each
    // page is read once and, changed, kept until the commit instead of written out early.
    modDB::Prepare_For_Many_Rows(hDb);
    QString strError;
    bool blnDeleted = false;
    {
        modDB::MY_TRANS trans(hDb, false);
        if (!trans.Began()) {
            strError = trans.Begin_Error();
        } else {
            strError = Run_Deletes(hDb, strTable, strCondition, events);
            // All or none: a failed delete takes back those before it.
            if (!strError.isEmpty()) trans.Rollback();
            else if (trans.Commit()) blnDeleted = true;
            else strError = trans.Commit_Error();
        }
    }
    modDB::Close_Database(hDb);
    if (!blnDeleted) {
        if (strError.isEmpty()) strError = QStringLiteral("unknown database error");
        Error_Block([&] { modProgram::Log().Show_Error(strError, true); });
    }
    return blnDeleted;
}

}  // namespace reporting
