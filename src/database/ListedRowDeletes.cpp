// The deletes of a Remove over several listed rows, shown nowhere: the caller reports
// their failures once.
#include "database/modDBFunctions.h"

namespace modDBFunctions {

bool Listed_Row_Deletes::Run_Delete(modDB::Prepared_Statement& statement, const QString& strNoRowMessage) {
    m_pLast = &statement;
    m_strNoRow.clear();
    if (!statement.Ok() || !statement.Execute()) return false;
    // A delete that found no row removed nothing: the row is not stored as listed.
    if (statement.Changes() == 0) {
        m_strNoRow = strNoRowMessage;
        return false;
    }
    return true;
}

namespace {
QString Id_Delete_Sql(Id_Row_Deletes::Rows rows) {
    switch (rows) {
        case Id_Row_Deletes::Users: return QStringLiteral("DELETE FROM USER_TBL WHERE USER_ID=?1");
        case Id_Row_Deletes::User_Exceptions: return QStringLiteral("DELETE FROM USER_EXCPN_TBL WHERE E_ID=?1");
        case Id_Row_Deletes::Schedules: break;
    }
    return QStringLiteral("DELETE FROM SCH_TBL WHERE SCH_ID=?1");
}

QString No_Id_Row_Message(Id_Row_Deletes::Rows rows) {
    switch (rows) {
        case Id_Row_Deletes::Users: return No_User_Message();
        case Id_Row_Deletes::User_Exceptions: return No_User_Exception_Message();
        case Id_Row_Deletes::Schedules: break;
    }
    return No_Schedule_Message();
}

// The owner's programs: a computer's by its id, a user's by hers (as they are read).
QString Bypass_Delete_Sql(long lngComputerID, long lngUserID) {
    const QString strOwner = lngComputerID >= 1 ? "COMPUTER_ID=" + QString::number(lngComputerID)
                                                : "USER_ID=" + QString::number(lngUserID);
    return "DELETE FROM BYPASS_EXE_TBL WHERE " + strOwner + " AND %1";
}
}  // namespace

Id_Row_Deletes::Id_Row_Deletes(const Db_Connection& hDb, Rows rows)
    : m_rows(rows), m_statement(hDb, Id_Delete_Sql(rows), false) {}

bool Id_Row_Deletes::Run(long lngID) {
    m_statement.Bind(1, static_cast<long long>(lngID));
    return Run_Delete(m_statement, No_Id_Row_Message(m_rows));
}

Owner_List_Deletes::Owner_List_Deletes(const Db_Connection& hDb, const QString& strColumn, const QString& strTable,
                                       long lngComputerID, long lngUserID)
    : m_lngComputerID(lngComputerID),
      m_lngUserID(lngUserID),
      m_statement(hDb, "DELETE FROM " + strTable + " WHERE COMPUTER_ID=?1 AND USER_ID=?2 AND %1", strColumn, 2) {}

bool Owner_List_Deletes::Run(const QString& strValue) {
    modDB::Prepared_Statement& statement = m_statement.For(strValue);
    statement.Bind(1, static_cast<long long>(m_lngComputerID));
    statement.Bind(2, static_cast<long long>(m_lngUserID));
    return Run_Delete(statement, No_Row_Message(strValue));
}

Bypass_Exe_Deletes::Bypass_Exe_Deletes(const Db_Connection& hDb, long lngComputerID, long lngUserID)
    : m_statement(hDb, Bypass_Delete_Sql(lngComputerID, lngUserID), QStringLiteral("UPPER(BYPASS_EXE)"), 0) {}

bool Bypass_Exe_Deletes::Run(const QString& strExeName) {
    return Run_Delete(m_statement.For(Sql_Upper(strExeName)), No_Row_Message(strExeName));
}

}  // namespace modDBFunctions
