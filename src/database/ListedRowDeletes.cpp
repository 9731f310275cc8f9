// The deletes of a Remove over several listed rows, shown nowhere: the caller reports
// their failures once.
#include "database/modDBFunctions.h"

namespace modDBFunctions {

// Returns true only when the statement is ready, executes and removes at least one row. A false
// with m_strNoRow set means nothing matched; a false with it empty means the statement itself
// failed. The statement is kept in m_pLast.
bool Listed_Row_Deletes::Run_Delete(modDB::Prepared_Statement& statement, const QString& strNoRowMessage) {
    m_pLast = &statement;
    // Cleared before every run so that a no-row message from an earlier delete never outlives it.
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
QString Num(long lngValue) { return QString::number(lngValue); }
}  // namespace

// For example, computer 5 gives "DELETE FROM BYPASS_EXE_TBL WHERE COMPUTER_ID=5 AND %1", while
// computer 0 with user 7 gives "USER_ID=7 AND %1". Any computer id below 1 falls to the user.
QString Bypass_Delete_Sql(long lngComputerID, long lngUserID) {
    // The owner's programs: a computer's by its id, a user's by hers (as they are read).
    const QString strOwner = lngComputerID >= 1 ? "COMPUTER_ID=" + Num(lngComputerID) : "USER_ID=" + Num(lngUserID);
    return "DELETE FROM BYPASS_EXE_TBL WHERE " + strOwner + " AND %1";
}

// Users deletes from USER_TBL by USER_ID and USER_NAME. Any other kind deletes from USER_EXCPN_TBL
// by E_ID and E_USER_NAME, and its no-row message names an exception.
Id_Row_Deletes::Id_Row_Deletes(const Db_Connection& hDb, Rows rows)
    : m_rows(rows),
      m_statement(hDb,
                  rows == Users ? QStringLiteral("DELETE FROM USER_TBL WHERE USER_ID=?1 AND %1")
                                : QStringLiteral("DELETE FROM USER_EXCPN_TBL WHERE E_ID=?1 AND %1"),
                  rows == Users ? QStringLiteral("USER_NAME") : QStringLiteral("E_USER_NAME"), 1) {}

// The id goes into ?1 of the statement For gives for this name, so a row is removed only when id
// and name both match.
bool Id_Row_Deletes::Run(long lngID, const QString& strListedName) {
    modDB::Prepared_Statement& statement = m_statement.For(strListedName);
    statement.Bind(1, static_cast<long long>(lngID));
    return Run_Delete(statement, m_rows == Users ? No_User_Message() : No_User_Exception_Message());
}

// The schedule kind and the owner's ids are written into the SQL once, so an object serves one
// owner and one SCH_FOR, and each run binds only the schedule id.
Owner_Schedule_Deletes::Owner_Schedule_Deletes(const Owner_Trans& trans, long lngSchFor)
    : m_statement(trans.Connection(),
                  "DELETE FROM SCH_TBL WHERE SCH_ID=?1 AND SCH_FOR=" + Num(lngSchFor) +
                      " AND COMPUTER_ID=" + Num(trans.Computer_ID()) + " AND USER_ID=" + Num(trans.User_ID()),
                  false) {}

bool Owner_Schedule_Deletes::Run(long lngSchID) {
    m_statement.Bind(1, static_cast<long long>(lngSchID));
    return Run_Delete(m_statement, No_Schedule_Message());
}

Port_Deletes::Port_Deletes(const Owner_Trans& trans)
    : m_statement(trans.Connection(),
                  "DELETE FROM PORT_TBL WHERE COMPUTER_ID=" + Num(trans.Computer_ID()) +
                      " AND USER_ID=" + Num(trans.User_ID()) + " AND PORT_NO=?1 AND FILTER_TYPE=?2",
                  false) {}

bool Port_Deletes::Run(const QString& strPortNo, const QString& strFilterType) {
    // Bound as the texts read: the columns' numeric affinity compares them as numbers.
    m_statement.Bind(1, strPortNo);
    m_statement.Bind(2, strFilterType);
    return Run_Delete(m_statement, No_Row_Message(strPortNo));
}

// The owner ids are kept rather than written into the SQL. This is because For can hand back a
// different statement per value, and each run rebinds them as ?1 and ?2.
Owner_List_Deletes::Owner_List_Deletes(const Owner_Trans& trans, const QString& strColumn, const QString& strTable)
    : m_lngComputerID(trans.Computer_ID()),
      m_lngUserID(trans.User_ID()),
      m_statement(trans.Connection(), "DELETE FROM " + strTable + " WHERE COMPUTER_ID=?1 AND USER_ID=?2 AND %1",
                  strColumn, 2) {}

bool Owner_List_Deletes::Run(const QString& strValue) {
    modDB::Prepared_Statement& statement = m_statement.For(strValue);
    statement.Bind(1, static_cast<long long>(m_lngComputerID));
    statement.Bind(2, static_cast<long long>(m_lngUserID));
    return Run_Delete(statement, No_Row_Message(strValue));
}

Bypass_Exe_Deletes::Bypass_Exe_Deletes(const Owner_Trans& trans)
    : m_statement(trans.Connection(), Bypass_Delete_Sql(trans.Computer_ID(), trans.User_ID()),
                  QStringLiteral("UPPER(BYPASS_EXE)"), 0) {}

bool Bypass_Exe_Deletes::Run(const QString& strExeName) {
    // The name passes through Sql_Upper to meet the UPPER(BYPASS_EXE) column expression. The
    // no-row message keeps the name as it was given.
    return Run_Delete(m_statement.For(Sql_Upper(strExeName)), No_Row_Message(strExeName));
}

}  // namespace modDBFunctions
