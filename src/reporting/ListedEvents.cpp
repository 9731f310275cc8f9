#include "reporting/ListedEvents.h"

#include "database/modDB.h"
#include "services/ErrorHandler.h"
#include "services/modProgram.h"

namespace reporting {

bool Delete_Listed_Events(const QString& strTable, const QString& strCondition, const QString& strColumns,
                          const Listed_Events& events) {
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
            long long lngDeleted = 0;
            strError = modDB::Delete_Rows_As_Listed(hDb, strTable, strCondition, strColumns, events, lngDeleted);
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
