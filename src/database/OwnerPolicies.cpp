// One-row policies of a policy owner (USER_TBL or COMPUTER_TBL) and the users table.
#include "database/modDBFunctions.h"
#include "database/ValueSets.h"

#include "services/ErrorHandler.h"
#include "services/modCommonFuns.h"

namespace modDBFunctions {

using modDB::Run_Sql_And_Read;
using modDB::Run_Sql_Only;
using modDB::Sql_Text;

namespace {

// The owner rule: a computer id of 1 or more selects its COMPUTER_TBL row, anything
// else the USER_TBL row of the user id.
bool Is_Computer_Owner(long lngComputerID) { return lngComputerID >= 1; }

QString Owner_Table(long lngComputerID) {
    return Is_Computer_Owner(lngComputerID) ? QStringLiteral("COMPUTER_TBL") : QStringLiteral("USER_TBL");
}

// " WHERE USER_ID" strEquals user id, or " WHERE COMPUTER_ID" strEquals computer id.
QString Owner_Where(long lngComputerID, long lngUserID, const char* strEquals) {
    return Is_Computer_Owner(lngComputerID)
               ? " WHERE COMPUTER_ID" + QLatin1String(strEquals) + QString::number(lngComputerID)
               : " WHERE USER_ID" + QLatin1String(strEquals) + QString::number(lngUserID);
}

QString Num(long lngValue) { return QString::number(lngValue); }

// The owner's own row: the all-users row (USER_ID 0) is a row of USER_TBL like any user's.
QString Owner_Row_Sql(long lngComputerID, long lngUserID) {
    return "SELECT 1 FROM " + Owner_Table(lngComputerID) + Owner_Where(lngComputerID, lngUserID, "=");
}

// The message of a write of the owner's row that found none. The console's owner is
// always a user; a computer row is named as such.
QString No_Owner_Message(long lngComputerID) {
    return Is_Computer_Owner(lngComputerID)
               ? QStringLiteral("The computer is not stored as listed, so nothing was changed.")
               : No_User_Message();
}

// One statement on the caller's connection (a copy's transaction); false at once,
// silently, without one.
bool Run_On(const Db_Connection& hDb, const QString& strSQL) {
    if (!hDb) return false;
    Query_Result arrResult;
    long lngRows = 0;
    return modDB::Run_Query(hDb, strSQL, arrResult, lngRows);
}

// One UPDATE of the owner's row on the open connection. None changed is the owner gone
// (Report_Owner_Gone), unless the row is there and a trigger kept it as it was.
Row_Write Change_Owner_Row(const Db_Connection& hDb, long lngComputerID, long lngUserID, const QString& strSQL) {
    if (!Run_On(hDb, strSQL)) return Row_Write(Row_Write::Outcome::Failed);
    if (modDB::Changes(hDb) > 0) return Row_Write(Row_Write::Outcome::Changed);
    const Row_Write stored = Owner_Stored(hDb, lngComputerID, lngUserID);
    return stored ? modDB::Report_Not_Stored(No_Owner_Message(lngComputerID)) : stored;
}

// The same on a connection of its own.
Row_Write Change_Owner_Row(long lngComputerID, long lngUserID, const QString& strSQL) {
    modDB::Db_Connection hDb = modDB::Open_Database(modDB::Get_Database_File());
    return Change_Owner_Row(hDb, lngComputerID, lngUserID, strSQL);
}

// The one row of the owner, its columns strColumns handed to read (row 1 of the table):
// a row that is not there is the owner gone, said once (Report_Owner_Gone), and read
// never runs, so that nothing reads a row of an empty table.
template <class Reader>
Row_Write Read_Owner_Row(long lngComputerID, long lngUserID, const QString& strColumns, Reader&& read) {
    const Row_Write row = modDB::Read_One_Row(
        "SELECT " + strColumns + " FROM " + Owner_Table(lngComputerID) + Owner_Where(lngComputerID, lngUserID, "= "),
        std::forward<Reader>(read));
    return row.Not_Stored() ? Report_Owner_Gone(lngComputerID) : row;
}

// The same with the table read inside an error block, as Run_Sql_And_Read does.
template <class Reader>
bool Read_On(const Db_Connection& hDb, const QString& strSQL, Reader&& read) {
    if (!hDb) return false;
    Query_Result arrResult;
    long lngRows = 0;
    if (!modDB::Run_Query(hDb, strSQL, arrResult, lngRows)) return false;
    return Error_Block([&] { read(arrResult, lngRows); });
}

// The flags are written whole: bits beyond the 32 the console knows stay as read.
QString Write_Bits_Sql(const char* strColumn, long lngComputerID, long lngUserID, Flag_Word lngBits) {
    return "UPDATE " + Owner_Table(lngComputerID) + " SET " + QLatin1String(strColumn) + "=" + QString::number(lngBits) +
           Owner_Where(lngComputerID, lngUserID, "=");
}

// Row 1's flags read whole, whatever their range; a value that is no whole number
// fails the read (one box), so that no write replaces it.
Flag_Word Stored_Flags(const Query_Result& r) { return modCommonFuns::Text_To_Flags(r.Value(1, 0)); }

// Reads a word on the open connection: Not_Stored, not yet reported, when its row is
// not there. With pNoWholeNumber given, a word that is no whole number is no failure:
// *pNoWholeNumber says so and nothing is reported.
Row_Write::Outcome Read_Word(const Db_Connection& hDb, const Stored_Word& word, Flag_Word& lngWord,
                             bool* pNoWholeNumber = nullptr) {
    bool blnFound = false;
    if (!Read_On(hDb, "SELECT " + word.strColumn + " FROM " + word.strTable + word.strWhere,
                 [&](const Query_Result& r, long lngRows) {
                     if (lngRows < 1) return;
                     if (pNoWholeNumber) *pNoWholeNumber = !Silent_Error_Block([&] { lngWord = Stored_Flags(r); });
                     else lngWord = Stored_Flags(r);
                     blnFound = true;
                 }))
        return Row_Write::Outcome::Failed;
    return blnFound ? Row_Write::Outcome::Changed : Row_Write::Outcome::Not_Stored;
}

// The same, a row that is not there reported with the word's message: for an owner's
// row, the owner gone, as a write for it would say (one box).
// With pNoWholeNumber, a word that is no whole number is no failure: it says so there.
Row_Write Read_Word_Reported(const Db_Connection& hDb, const Stored_Word& word, Flag_Word& lngWord,
                             bool* pNoWholeNumber = nullptr) {
    Flag_Word lngRead = 0;
    const Row_Write::Outcome read = hDb ? Read_Word(hDb, word, lngRead, pNoWholeNumber) : Row_Write::Outcome::Failed;
    if (read == Row_Write::Outcome::Not_Stored) return modDB::Report_Not_Stored(word.strNotStoredMessage, word.notStored);
    if (read == Row_Write::Outcome::Changed) lngWord = lngRead;
    return Row_Write(read);
}

Row_Write Read_Bits(const char* strColumn, long lngComputerID, long lngUserID, Flag_Word& lngBits) {
    modDB::Db_Connection hDb = modDB::Open_Database(modDB::Get_Database_File());
    return Read_Word_Reported(hDb, Owner_Word(strColumn, lngComputerID, lngUserID), lngBits);
}

Row_Write Write_Bits(const char* strColumn, long lngComputerID, long lngUserID, Flag_Word lngBits) {
    return Change_Owner_Row(lngComputerID, lngUserID, Write_Bits_Sql(strColumn, lngComputerID, lngUserID, lngBits));
}

QString Set_User_Messages_Sql(long lngUserID, long lngUrlMsgType, const QString& strBlockedUrlMsg,
                              const QString& strRedirectUrl, long lngAppMsgType, const QString& strAppBlockerMsg) {
    // A text that already reads as stored keeps its stored bytes (modDB::Sql_Set_Text).
    return "UPDATE USER_TBL SET URL_MSG_TYPE=" + Num(lngUrlMsgType) + "," +
           modDB::Sql_Set_Text("BLOCKED_URL_MSG", strBlockedUrlMsg) + "," +
           modDB::Sql_Set_Text("REDIRECT_URL", strRedirectUrl) + ",APP_MSG_TYPE=" + Num(lngAppMsgType) + "," +
           modDB::Sql_Set_Text("APP_BLOCKER_MSG", strAppBlockerMsg) + " WHERE USER_ID=" + Num(lngUserID);
}

QString Internet_On_Off_Sql(long lngOnOff, long lngUserID) {
    return "UPDATE USER_TBL SET SCH_FOR= 1, IA_ON_OFF=" + Num(lngOnOff) + " WHERE USER_ID=" + Num(lngUserID);
}

QString Schedule_For_Sql(long lngSchFor, long lngUserID) {
    return "UPDATE USER_TBL SET SCH_FOR=" + Num(lngSchFor) + " WHERE USER_ID=" + Num(lngUserID);
}

QString Delete_User_Rows_Sql(long lngUserID, const QString& strTable) {
    return "DELETE FROM " + strTable + " WHERE USER_ID=" + Num(lngUserID);
}

QString Delete_User_Schedules_Sql(long lngSchFor, long lngUserID) {
    return "DELETE FROM SCH_TBL WHERE SCH_FOR=" + Num(lngSchFor) + " AND USER_ID=" + Num(lngUserID);
}

// Sets or clears lngBit of the stored flags, read and written in one write transaction
// (Change_Word): the other bits stay as stored at the write, whoever wrote them.
Row_Write Set_Bit(const char* strColumn, bool blnSet, Flag_Word lngBit, long lngComputerID, long lngUserID) {
    return Change_Word(Owner_Word(strColumn, lngComputerID, lngUserID),
                       [&](Flag_Word& lngBits) { modCommonFuns::Set_Bit_In_Flags(lngBits, lngBit, blnSet); });
}

}  // namespace

// ---- Words read and written back ----

Stored_Word Owner_Word(const char* strColumn, long lngComputerID, long lngUserID) {
    // The owner's own row not there is the owner gone.
    return {Owner_Table(lngComputerID), QLatin1String(strColumn), Owner_Where(lngComputerID, lngUserID, "="),
            Owner_Gone_Message(lngComputerID), Row_Write::Outcome::Owner_Gone};
}

namespace {
// Change_Word inside the caller's write transaction on hDb; it rolls back nothing itself.
Row_Write Change_Word_On(const Db_Connection& hDb, const Stored_Word& word, const Word_Change& change,
                         Flag_Word& lngWord, std::optional<Flag_Word> lngWhole = std::nullopt) {
    bool blnNoWholeNumber = false;
    const Row_Write read = Read_Word_Reported(hDb, word, lngWord, lngWhole ? &blnNoWholeNumber : nullptr);
    if (!read) return read;
    // A word that is no whole number has no parts to keep: the whole word replaces it.
    if (blnNoWholeNumber) lngWord = *lngWhole;
    else change(lngWord);
    return modDB::Change_Row(
        hDb, "UPDATE " + word.strTable + " SET " + word.strColumn + "=" + QString::number(lngWord) + word.strWhere,
        word.strNotStoredMessage);
}

}  // namespace

Row_Write Change_Word(const Stored_Word& word, const Word_Change& change, Flag_Word* pWritten,
                      std::optional<Flag_Word> lngWhole) {
    Flag_Word lngWord = 0;
    const Row_Write written = modDB::Write_In_One_Transaction(
        [&](const Db_Connection& hDb) { return Change_Word_On(hDb, word, change, lngWord, lngWhole); });
    if (written && pWritten) *pWritten = lngWord;
    return written;
}

Row_Write Set_Internet_Mode(long lngComputerID, long lngUserID, int intMode) {
    const auto Bit = [&](const Db_Connection& hDb, const char* strColumn, Flag_Word lngBit, bool blnSet) {
        Flag_Word lngWord = 0;
        return Change_Word_On(hDb, Owner_Word(strColumn, lngComputerID, lngUserID),
                              [&](Flag_Word& lngBits) { modCommonFuns::Set_Bit_In_Flags(lngBits, lngBit, blnSet); },
                              lngWord);
    };
    const auto Row = [&](const Db_Connection& hDb, const QString& strSQL) {
        return Change_Owner_Row(hDb, lngComputerID, lngUserID, strSQL);
    };
    return modDB::Write_In_One_Transaction([&](const Db_Connection& hDb) {
        using namespace Internet_On_Off;
        if (intMode == 2) {
            const Row_Write written =
                Row(hDb, Schedule_For_Sql(Internet_Control::INTERNET_CONTROL_SCHEDULER, lngUserID));
            return written ? Bit(hDb, "FEATURE_BITS", Feature_Bit::FEATURE_INTERNET_SCHEDULER, true) : written;
        }
        const Row_Write written = Bit(hDb, "FEATURE_BITS", Feature_Bit::FEATURE_INTERNET_SCHEDULER, false);
        if (!written || (intMode != 0 && intMode != 1)) return written;
        const Row_Write onOff = Row(hDb, Internet_On_Off_Sql(intMode == 0 ? INTERNET_ON : INTERNET_OFF, lngUserID));
        return onOff ? Bit(hDb, "STATUS_BITS", Status_Bit::STATUS_INTERNET_OFF, intMode == 1) : onOff;
    });
}

QString Sql_Upper(const QString& strValue) {
    QString strOut = strValue;
    for (QChar& ch : strOut)
        if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) ch = QChar(ch.unicode() - ('a' - 'A'));
    return strOut;
}

// ---- The owner's row ----

QString Owner_Gone_Message(long lngComputerID) {
    return Is_Computer_Owner(lngComputerID)
               ? QStringLiteral("The computer is no longer stored: another program removed it.")
               : QStringLiteral("The user is no longer stored: another program removed it.");
}

QString Owner_Exists_Sql(long lngComputerID, long lngUserID) {
    return "EXISTS (" + Owner_Row_Sql(lngComputerID, lngUserID) + ")";
}

Row_Write Report_Owner_Gone(long lngComputerID) {
    return modDB::Report_Not_Stored(Owner_Gone_Message(lngComputerID), Row_Write::Outcome::Owner_Gone);
}

Row_Write Owner_Stored(const Db_Connection& hDb, long lngComputerID, long lngUserID) {
    bool blnFound = false;
    if (!Read_On(hDb, Owner_Row_Sql(lngComputerID, lngUserID) + " LIMIT 1",
                 [&](const Query_Result&, long lngRows) { blnFound = lngRows > 0; }))
        return Row_Write(Row_Write::Outcome::Failed);
    if (blnFound) return Row_Write(Row_Write::Outcome::Changed);
    return Report_Owner_Gone(lngComputerID);
}

Row_Write Owner_Stored(long lngComputerID, long lngUserID) {
    modDB::Db_Connection hDb = modDB::Open_Database(modDB::Get_Database_File());
    if (!hDb) return Row_Write(Row_Write::Outcome::Failed);  // reported by the open
    return Owner_Stored(hDb, lngComputerID, lngUserID);
}

Owner_Trans::Owner_Trans(const Db_Connection& hDb, long lngComputerID, long lngUserID)
    : m_hDb(hDb), m_lngComputerID(lngComputerID), m_lngUserID(lngUserID), m_trans(hDb) {
    Check_Owner();  // a BEGIN that failed was reported
}

Owner_Trans::Owner_Trans(const Db_Connection& hDb, long lngComputerID, long lngUserID,
                         modDB::MY_TRANS::Begin_Failure_To_Caller tag)
    : m_hDb(hDb), m_lngComputerID(lngComputerID), m_lngUserID(lngUserID), m_trans(hDb, tag) {
    Check_Owner();  // a BEGIN that failed is handed back to the caller
}

void Owner_Trans::Check_Owner() {
    if (!m_trans.Began()) return;
    m_owner = Owner_Stored(m_hDb, m_lngComputerID, m_lngUserID);
    // Nothing is written for an owner that is gone: its box shows as the transaction ends.
    if (!m_owner) m_trans.Rollback();
}

Row_Write Write_For_Owner(long lngComputerID, long lngUserID,
                          const std::function<Row_Write(const Db_Connection&)>& writes) {
    modDB::Db_Connection hDb = modDB::Open_Database(modDB::Get_Database_File());
    if (!hDb) return Row_Write(Row_Write::Outcome::Failed);  // reported by the open
    Owner_Trans trans(hDb, lngComputerID, lngUserID);
    if (!trans.Began()) return trans.Owner();
    const Row_Write written = writes(hDb);
    if (!written) {
        trans.Trans().Rollback();
        return written;
    }
    if (!trans.Trans().Commit()) return Row_Write(Row_Write::Outcome::Failed);
    return written;
}

bool Row_Found(const Db_Connection& hDb, const QString& strSelect, bool& blnFound) {
    bool blnRow = false;
    if (!Read_On(hDb, strSelect + " LIMIT 1", [&](const Query_Result&, long lngRows) { blnRow = lngRows > 0; }))
        return false;
    blnFound = blnRow;
    return true;
}

Row_Write Write_Unless_Twin(const QString& strTwinSelect, bool& blnTwinStored,
                            const std::function<Row_Write(const Db_Connection&)>& write) {
    blnTwinStored = false;
    // The look-up and the write in one write transaction: nobody stores the twin between them.
    return modDB::Write_In_One_Transaction([&](const Db_Connection& hDb) {
        bool blnTwin = false;
        if (!Row_Found(hDb, strTwinSelect, blnTwin)) return Row_Write(Row_Write::Outcome::Failed);
        blnTwinStored = blnTwin;
        return blnTwin ? Row_Write(Row_Write::Outcome::Failed) : write(hDb);
    });
}

// ---- Names of users and user exceptions ----

QString Name_Twin_Condition(Named_Rows rows, const QString& strName) {
    const QString strColumn = rows == Named_Rows::Users ? QStringLiteral("USER_NAME") : QStringLiteral("E_USER_NAME");
    return modDB::Sql_Matches_Stored("UPPER(" + strColumn + ")", Sql_Upper(strName));
}

QString Name_Twin_Select(Named_Rows rows, const QString& strName, std::optional<long> lngOtherThanID) {
    const bool blnUsers = rows == Named_Rows::Users;
    QString strSelect = QStringLiteral("SELECT 1 FROM ") +
                        (blnUsers ? QStringLiteral("USER_TBL") : QStringLiteral("USER_EXCPN_TBL")) + " WHERE " +
                        Name_Twin_Condition(rows, strName);
    if (lngOtherThanID)
        strSelect += (blnUsers ? QStringLiteral(" AND USER_ID<>") : QStringLiteral(" AND E_ID<>")) + Num(*lngOtherThanID);
    return strSelect;
}

// ---- Users ----

bool Get_All_Users(long& lngRows, Query_Result& arrResult) {
    Query_Result table;
    long lngCount = 0;
    if (!modDB::Run_Sql(QStringLiteral("SELECT USER_NAME, USER_ID FROM USER_TBL ORDER BY USER_ID"), lngCount, table))
        return false;
    arrResult = std::move(table);
    lngRows = lngCount;
    return true;
}

bool A_User_Removed(const Db_Connection& hDb, const std::vector<long>& userIDs) {
    if (!hDb) return false;
    modDB::Prepared_Statement stored(hDb, QStringLiteral("SELECT 1 FROM USER_TBL WHERE USER_ID=?1"), false);
    for (const long lngUserID : userIDs) {
        stored.Bind(1, static_cast<long long>(lngUserID));
        if (!stored.Execute()) return false;
        if (!stored.Found_Row()) return true;
    }
    return false;
}

bool Get_User_Id(long& lngUserID, const QString& strUserName) {
    // The row stored under exactly this name (in any stored form) before one that
    // differs only in letter case, and of those the first; no row is no user, no box.
    bool blnFound = false;
    const bool blnRead = Run_Sql_And_Read(
        "SELECT USER_ID FROM USER_TBL WHERE " + Name_Twin_Condition(Named_Rows::Users, strUserName) + " ORDER BY NOT (" +
            modDB::Sql_Matches_Stored(QStringLiteral("USER_NAME"), strUserName) + "), USER_ID LIMIT 1",
        [&](const Query_Result& r, long lngRows) {
            if (lngRows < 1) return;
            lngUserID = r.Long_Value(1, 0);
            blnFound = true;
        });
    return blnRead && blnFound;
}

bool Get_User_Name(long lngUserID, QString& strUserName) {
    return Run_Sql_And_Read("SELECT USER_NAME FROM USER_TBL WHERE USER_ID=" + Num(lngUserID),
                            [&](const Query_Result& r, long lngRows) {
                                if (lngRows > 0) strUserName = r.Value(1, 0);
                            });
}

bool Add_User(const QString& strUserName, long& lngUserID) {
    // The insert and the read-back of the id in one write transaction: the id read is the
    // row's the insert found or stored.
    long lngID = 0;
    const Row_Write written = modDB::Write_In_One_Transaction([&](const Db_Connection& hDb) {
        return Row_Write(Add_User(hDb, strUserName, lngID) ? Row_Write::Outcome::Changed : Row_Write::Outcome::Failed);
    });
    if (written) lngUserID = lngID;
    return static_cast<bool>(written);
}

Row_Write Add_User(const QString& strUserName, long& lngUserID, bool& blnTwinStored) {
    long lngID = 0;
    const Row_Write written =
        Write_Unless_Twin(Name_Twin_Select(Named_Rows::Users, strUserName), blnTwinStored, [&](const Db_Connection& hDb) {
            return Row_Write(Add_User(hDb, strUserName, lngID) ? Row_Write::Outcome::Changed
                                                               : Row_Write::Outcome::Failed);
        });
    if (written) lngUserID = lngID;
    return written;
}

bool Add_User(const Db_Connection& hDb, const QString& strUserName, long& lngUserID) {
    Query_Result arrResult;
    long lngRows = 0;
    // A name stored in any form is the user already stored: its row answers (the UNIQUE
    // rule of USER_NAME compares bytes, and would take the other form for a new name).
    const QString strStored = modDB::Sql_Matches_Stored(QStringLiteral("USER_NAME"), strUserName);
    if (!modDB::Run_Query(hDb,
                          "INSERT OR IGNORE INTO USER_TBL (USER_NAME) SELECT '" + Sql_Text(strUserName) +
                              "' WHERE NOT EXISTS (SELECT 1 FROM USER_TBL WHERE " + strStored + ")",
                          arrResult, lngRows) ||
        !modDB::Run_Query(hDb, "SELECT USER_ID FROM USER_TBL WHERE " + strStored + " ORDER BY USER_ID LIMIT 1",
                          arrResult, lngRows))
        return false;
    return Error_Block([&] { lngUserID = arrResult.Long_Value(1, 0); });
}

QString No_User_Message() { return QStringLiteral("The user is not stored as listed, so nothing was changed."); }

namespace {
Row_Write Rename_User(const Db_Connection& hDb, const QString& strNewName, long lngUserID) {
    return modDB::Change_Row(
        hDb, "UPDATE USER_TBL SET USER_NAME='" + Sql_Text(strNewName) + "' WHERE USER_ID= " + Num(lngUserID),
        No_User_Message());
}
}  // namespace

Row_Write Rename_User(const QString& strNewName, long lngUserID, const QString& strListedName, bool& blnTwinStored) {
    // Another user stored under the new name in any letter case and any stored form (as
    // another program may have written it since the list was read) keeps the name. The
    // id names the listed user only while its row still holds the listed name.
    return Write_Unless_Twin(Name_Twin_Select(Named_Rows::Users, strNewName, lngUserID), blnTwinStored,
                              [&](const Db_Connection& hDb) {
                                  return modDB::Change_Row(hDb,
                                                          "UPDATE USER_TBL SET USER_NAME='" + Sql_Text(strNewName) +
                                                              "' WHERE USER_ID=" + Num(lngUserID) + " AND " +
                                                              modDB::Sql_Matches_Stored("USER_NAME", strListedName),
                                                          No_User_Message());
                              });
}

Row_Write Delete_User(long lngUserID) {
    return modDB::Change_Row("DELETE FROM USER_TBL WHERE USER_ID= " + Num(lngUserID), No_User_Message());
}

Row_Write Rename_User(const QString& strNewName, long lngUserID) {
    modDB::Db_Connection hDb = modDB::Open_Database(modDB::Get_Database_File());
    return Rename_User(hDb, strNewName, lngUserID);
}

// ---- Device lock ----

Row_Write Get_Device_Lock(long lngComputerID, long lngUserID, long& lngDeviceLock) {
    return Read_Owner_Row(lngComputerID, lngUserID, QStringLiteral("DEVICE_LOCK"),
                          [&](const Query_Result& r) { lngDeviceLock = r.Long_Value(1, 0); });
}

Row_Write Set_Device_Lock(long lngComputerID, long lngUserID, long lngDeviceLock) {
    return Change_Owner_Row(lngComputerID, lngUserID, "UPDATE " + Owner_Table(lngComputerID) + " SET DEVICE_LOCK=" +
                                               Num(lngDeviceLock) + Owner_Where(lngComputerID, lngUserID, " = "));
}

Row_Write Change_Device_Lock(long lngComputerID, long lngUserID, const Word_Change& change, Flag_Word* pWritten,
                             std::optional<Flag_Word> lngWhole) {
    return Change_Word(Owner_Word("DEVICE_LOCK", lngComputerID, lngUserID), change, pWritten, lngWhole);
}

Row_Write Set_User_Device_Lock(long lngDeviceLock, long lngUserID) {
    return modDB::Change_Row("UPDATE USER_TBL SET DEVICE_LOCK=" + Num(lngDeviceLock) + " WHERE USER_ID=" + Num(lngUserID),
                             No_User_Message());
}

// ---- Blocked-item messages ----

Row_Write Get_Application_Message(long lngComputerID, long lngUserID, long& lngMsgType, QString& strMessage) {
    return Read_Owner_Row(lngComputerID, lngUserID, QStringLiteral("APP_MSG_TYPE,APP_BLOCKER_MSG"),
                          [&](const Query_Result& r) {
                              const long lngType = r.Long_Value(1, 0);
                              strMessage = r.Value(1, 1);
                              lngMsgType = lngType;
                          });
}

Row_Write Set_Application_Message(long lngComputerID, long lngUserID, long lngMsgType, const QString& strMessage) {
    return Change_Owner_Row(lngComputerID, lngUserID, "UPDATE " + Owner_Table(lngComputerID) + " SET APP_MSG_TYPE=" +
                                               Num(lngMsgType) + "," + modDB::Sql_Set_Text("APP_BLOCKER_MSG", strMessage) +
                                               Owner_Where(lngComputerID, lngUserID, " = "));
}

Row_Write Get_Website_Message(long lngComputerID, long lngUserID, long& lngMsgType, QString& strBlockedMsg,
                              QString& strRedirectUrl) {
    return Read_Owner_Row(lngComputerID, lngUserID, QStringLiteral("URL_MSG_TYPE,BLOCKED_URL_MSG,REDIRECT_URL"),
                          [&](const Query_Result& r) {
                              const long lngType = r.Long_Value(1, 0);
                              const QString strBlocked = r.Value(1, 1);
                              strRedirectUrl = r.Value(1, 2);
                              strBlockedMsg = strBlocked;
                              lngMsgType = lngType;
                          });
}

Row_Write Set_Website_Message(long lngComputerID, long lngUserID, long lngMsgType, const QString& strBlockedMsg,
                              const QString& strRedirectUrl) {
    return Change_Owner_Row(lngComputerID, lngUserID, "UPDATE " + Owner_Table(lngComputerID) + " SET URL_MSG_TYPE=" +
                                               Num(lngMsgType) + "," +
                                               modDB::Sql_Set_Text("BLOCKED_URL_MSG", strBlockedMsg) + "," +
                                               modDB::Sql_Set_Text("REDIRECT_URL", strRedirectUrl) +
                                               Owner_Where(lngComputerID, lngUserID, " = "));
}

namespace {

// "strColumn=" strValueSql for an Apply: a filled value only while strUnshown holds of
// the stored value.
QString Set_Value(const QString& strColumn, const QString& strValueSql, bool blnFilled, const QString& strUnshown) {
    return blnFilled ? strColumn + "=CASE WHEN " + strUnshown + " THEN " + strValueSql + " ELSE " + strColumn + " END"
                     : strColumn + "=" + strValueSql;
}

// The assignments given, in one write transaction; none sets strAnyColumn to itself, so
// that the write still finds the owner's row or reports it gone.
Row_Write Change_Owner_Values(long lngComputerID, long lngUserID, QStringList assignments,
                              const QString& strAnyColumn) {
    if (assignments.isEmpty()) assignments << strAnyColumn + "=" + strAnyColumn;
    const QString strSQL = "UPDATE " + Owner_Table(lngComputerID) + " SET " + assignments.join(',') +
                           Owner_Where(lngComputerID, lngUserID, " = ");
    return modDB::Write_In_One_Transaction(
        [&](const Db_Connection& hDb) { return Change_Owner_Row(hDb, lngComputerID, lngUserID, strSQL); });
}

}  // namespace

Row_Write Change_Application_Message(long lngComputerID, long lngUserID,
                                     const std::optional<Message_Value<long>>& lngMsgType,
                                     const std::optional<QString>& strMessage) {
    QStringList assignments;
    // A type no item stands for: anything but 0 and 1.
    if (lngMsgType)
        assignments << Set_Value(QStringLiteral("APP_MSG_TYPE"), Num(lngMsgType->value), lngMsgType->blnFilled,
                                 QStringLiteral("NOT IFNULL(APP_MSG_TYPE IN (0,1),0)"));
    if (strMessage) assignments << modDB::Sql_Set_Text(QStringLiteral("APP_BLOCKER_MSG"), *strMessage);
    return Change_Owner_Values(lngComputerID, lngUserID, assignments, QStringLiteral("APP_MSG_TYPE"));
}

Row_Write Change_Website_Message(long lngComputerID, long lngUserID, std::optional<long> lngMsgType,
                                 const std::optional<QString>& strBlockedMsg,
                                 const std::optional<Message_Value<QString>>& strRedirectUrl) {
    QStringList assignments;
    if (lngMsgType) assignments << "URL_MSG_TYPE=" + Num(*lngMsgType);
    if (strBlockedMsg) assignments << modDB::Sql_Set_Text(QStringLiteral("BLOCKED_URL_MSG"), *strBlockedMsg);
    // An empty address: NULL, or a text or blob of no bytes.
    if (strRedirectUrl)
        assignments << (strRedirectUrl->blnFilled
                            ? Set_Value(QStringLiteral("REDIRECT_URL"), "'" + Sql_Text(strRedirectUrl->value) + "'",
                                        true, QStringLiteral("IFNULL(LENGTH(REDIRECT_URL),0)=0"))
                            : modDB::Sql_Set_Text(QStringLiteral("REDIRECT_URL"), strRedirectUrl->value));
    return Change_Owner_Values(lngComputerID, lngUserID, assignments, QStringLiteral("URL_MSG_TYPE"));
}

bool Get_User_Messages(long lngUserID, Query_Result& arrResult, long& lngRows) {
    Query_Result table;
    long lngCount = 0;
    if (!modDB::Run_Sql("SELECT URL_MSG_TYPE,BLOCKED_URL_MSG,REDIRECT_URL,APP_MSG_TYPE,APP_BLOCKER_MSG FROM USER_TBL "
                        "WHERE USER_ID=" +
                            Num(lngUserID),
                        lngCount, table))
        return false;
    arrResult = std::move(table);
    lngRows = lngCount;
    return true;
}

Row_Write Set_User_Messages(long lngUserID, long lngUrlMsgType, const QString& strBlockedUrlMsg,
                            const QString& strRedirectUrl, long lngAppMsgType, const QString& strAppBlockerMsg) {
    return modDB::Change_Row(
        Set_User_Messages_Sql(lngUserID, lngUrlMsgType, strBlockedUrlMsg, strRedirectUrl, lngAppMsgType, strAppBlockerMsg),
        No_User_Message());
}

bool Set_User_Messages(const Db_Connection& hDb, long lngUserID, long lngUrlMsgType, const QString& strBlockedUrlMsg,
                       const QString& strRedirectUrl, long lngAppMsgType, const QString& strAppBlockerMsg) {
    return Run_On(hDb, Set_User_Messages_Sql(lngUserID, lngUrlMsgType, strBlockedUrlMsg, strRedirectUrl,
                                             lngAppMsgType, strAppBlockerMsg));
}

// ---- Feature and status flags ----

Row_Write Read_Feature_Bits(long lngComputerID, long lngUserID, Flag_Word& lngBits) {
    return Read_Bits("FEATURE_BITS", lngComputerID, lngUserID, lngBits);
}

Row_Write Write_Feature_Bits(long lngComputerID, long lngUserID, Flag_Word lngBits) {
    return Write_Bits("FEATURE_BITS", lngComputerID, lngUserID, lngBits);
}

bool Read_Feature_Bits(const Db_Connection& hDb, long lngComputerID, long lngUserID, Flag_Word& lngBits) {
    // An owner row that is not there is the owner gone, said as every write for it says it.
    return static_cast<bool>(Read_Word_Reported(hDb, Owner_Word("FEATURE_BITS", lngComputerID, lngUserID), lngBits));
}

bool Write_Feature_Bits(const Db_Connection& hDb, long lngComputerID, long lngUserID, Flag_Word lngBits) {
    return Run_On(hDb, Write_Bits_Sql("FEATURE_BITS", lngComputerID, lngUserID, lngBits));
}

Row_Write Set_Feature_Bit(bool blnSet, Flag_Word lngBit, long lngComputerID, long lngUserID) {
    return Set_Bit("FEATURE_BITS", blnSet, lngBit, lngComputerID, lngUserID);
}

bool Is_Feature_Bit_Set(long lngComputerID, long lngUserID, Flag_Word lngBit) {
    Flag_Word lngBits = 0;
    if (!Read_Feature_Bits(lngComputerID, lngUserID, lngBits)) return false;
    return modCommonFuns::Is_Flag_Set(lngBits, lngBit);
}

Row_Write Read_Status_Bits(long lngComputerID, long lngUserID, Flag_Word& lngBits) {
    return Read_Bits("STATUS_BITS", lngComputerID, lngUserID, lngBits);
}

Row_Write Write_Status_Bits(long lngComputerID, long lngUserID, Flag_Word lngBits) {
    return Write_Bits("STATUS_BITS", lngComputerID, lngUserID, lngBits);
}

Row_Write Set_Status_Bit(bool blnSet, Flag_Word lngBit, long lngComputerID, long lngUserID) {
    return Set_Bit("STATUS_BITS", blnSet, lngBit, lngComputerID, lngUserID);
}

// ---- Internet mode ----

Row_Write Get_Internet_On_Off(long lngComputerID, long lngUserID, long& lngOnOff) {
    return Read_Owner_Row(lngComputerID, lngUserID, QStringLiteral("IA_ON_OFF"),
                          [&](const Query_Result& r) { lngOnOff = r.Long_Value(1, 0); });
}

Row_Write Get_Schedule_For(long lngComputerID, long lngUserID, long& lngSchFor) {
    return Read_Owner_Row(lngComputerID, lngUserID, QStringLiteral("SCH_FOR"),
                          [&](const Query_Result& r) { lngSchFor = r.Long_Value(1, 0); });
}

Row_Write Get_Internet_Mode(long lngComputerID, long lngUserID, long& lngOnOff, long& lngSchFor) {
    return Read_Owner_Row(lngComputerID, lngUserID, QStringLiteral("IA_ON_OFF,SCH_FOR"), [&](const Query_Result& r) {
        const long lngReadOnOff = r.Long_Value(1, 0);
        lngSchFor = r.Long_Value(1, 1);
        lngOnOff = lngReadOnOff;
    });
}

Row_Write Set_User_Internet_On_Off(long lngOnOff, long lngUserID) {
    return modDB::Change_Row(Internet_On_Off_Sql(lngOnOff, lngUserID), No_User_Message());
}

bool Set_User_Internet_On_Off(const Db_Connection& hDb, long lngOnOff, long lngUserID) {
    return Run_On(hDb, Internet_On_Off_Sql(lngOnOff, lngUserID));
}

Row_Write Set_User_Schedule_For(long lngSchFor, long lngUserID) {
    return modDB::Change_Row(Schedule_For_Sql(lngSchFor, lngUserID), No_User_Message());
}

bool Set_User_Schedule_For(const Db_Connection& hDb, long lngSchFor, long lngUserID) {
    return Run_On(hDb, Schedule_For_Sql(lngSchFor, lngUserID));
}

// ---- Per-user clean-up before a copy ----

bool Delete_User_Rows(long lngUserID, const QString& strTable) {
    return Run_Sql_Only(Delete_User_Rows_Sql(lngUserID, strTable));
}

bool Delete_User_Rows(const Db_Connection& hDb, long lngUserID, const QString& strTable) {
    return Run_On(hDb, Delete_User_Rows_Sql(lngUserID, strTable));
}

bool Delete_User_Schedules(long lngSchFor, long lngUserID) {
    return Run_Sql_Only(Delete_User_Schedules_Sql(lngSchFor, lngUserID));
}

bool Delete_User_Schedules(const Db_Connection& hDb, long lngSchFor, long lngUserID) {
    return Run_On(hDb, Delete_User_Schedules_Sql(lngSchFor, lngUserID));
}

}  // namespace modDBFunctions
