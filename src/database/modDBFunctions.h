#pragma once
// Procedures that read and write the settings database, one statement per call.
// Each returns true on success; out parameters are set only on success. Failures
// are reported by the database layer (one critical box and an "E: " log line).

#include "database/LetterCase.h"
#include "database/modDB.h"
#include "services/modCommonFuns.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace modDBFunctions {

using modDB::Db_Connection;
using modDB::Query_Result;
using modDB::Row_Write;

// Every UPDATE or DELETE below of one row the administrator sees (by its id or an
// entry's text) answers a Row_Write: one that changed no row is reported with the
// message of what it writes (No_User_Message, No_Schedule_Message, ...) and is no
// success. The writes on the caller's connection (a copy's transaction) answer only
// whether their statement ran.

// Upper-cases a text the way the database's UPPER() does (ASCII letters only), so
// that both sides of an "UPPER(column)='...'" comparison agree on every name.
QString Sql_Upper(const QString& strValue);

// ---- Words read and written back ----
// A whole number of one row that a dialog changes in part (a flag word, a packed
// value): its table, its column, the condition that finds the row (" WHERE ..."), and
// what a write that finds no row reports and answers (an owner's row: the owner is gone).
struct Stored_Word {
    QString strTable;
    QString strColumn;
    QString strWhere;
    QString strNotStoredMessage;
    Row_Write::Outcome notStored = Row_Write::Outcome::Not_Stored;
};
// Changes the word read in place: only the parts the administrator changed.
using Word_Change = std::function<void(Flag_Word& lngWord)>;
// The word strColumn of the owner's row (the owner rule).
Stored_Word Owner_Word(const char* strColumn, long lngComputerID, long lngUserID);
// The word strColumn of the settings row (SETTINGS_ID 1).
Stored_Word Settings_Word(const char* strColumn);
// Reads the word, changes it and writes it back inside one write transaction on one
// connection, so that a change another program made to its other parts meanwhile
// stays: that program's write waits for this one's commit, or this one for the other's.
// A word that is no whole number fails the read (its one box) and stays as stored,
// unless lngWhole is given: the word to write when the change keeps nothing of the
// stored one, written then over a stored word that is no whole number. A row that is
// not there is reported with the word's message (Not_Stored, or Owner_Gone for the
// owner's row); a failed statement or commit is reported once with the database's text
// and stores nothing. *pWritten, when given, takes the word as written.
Row_Write Change_Word(const Stored_Word& word, const Word_Change& change, Flag_Word* pWritten = nullptr,
                      std::optional<Flag_Word> lngWhole = std::nullopt);

// ---- Program settings (SETTINGS_TBL) ----
// The writes change the row with SETTINGS_ID 1 only, which the readers of the mode and
// the client options need not have read (they take the first row): one that finds no
// such row reports No_Settings_Message and is no success.
QString No_Settings_Message();
// The reads of the settings row answer Not_Stored when there is none (another program
// removed it): said in one box with No_Settings_Message, or, with Missing_Row::Said, not
// at all, for a caller that has said so once already (a load's later reads, the mode read
// again after a write that found no row).
enum class Missing_Row { Report, Said };
Row_Write Get_Program_Mode(long& lngMode, Missing_Row missing = Missing_Row::Report);
Row_Write Set_Program_Mode(long lngMode);
Row_Write Get_Client_Options(Flag_Word& lngClientOptions, Missing_Row missing = Missing_Row::Report);
Row_Write Set_Client_Options(Flag_Word lngClientOptions);
// The client options changed by change (Change_Word).
Row_Write Change_Client_Options(const Word_Change& change, Flag_Word* pWritten = nullptr);
Row_Write Get_Pwd(QString& strPwd);
Row_Write Set_Pwd(const QString& strPwd);
bool Is_Pwd_Correct(const QString& strPwd);
Row_Write Get_Remote_Settings(long& lngRemoteMode, QString& strServerName, long& lngClientPort,
                              Missing_Row missing = Missing_Row::Report);
Row_Write Set_Remote_Settings(long lngRemoteMode, const QString& strServerName, const QString& strClientPort);
// The remote settings given (one at least), the others left as stored.
Row_Write Change_Remote_Settings(std::optional<long> lngRemoteMode, const std::optional<QString>& strServerName,
                                 const std::optional<QString>& strClientPort);

// ---- The policy owner's row (USER_TBL, or COMPUTER_TBL for a computer owner) ----
// Another program may remove a user, or remove it and add it again under a new id,
// while the console still shows it chosen. Every write for an owner (an insert under
// its ids, a change of its row, a change of a row of its by id) checks, in the same
// statement or write transaction, that the owner's row is still stored; one that is
// not stores nothing and answers Report_Owner_Gone.
// "The user is no longer stored: another program removed it." (a computer owner is
// named as such).
QString Owner_Gone_Message(long lngComputerID);
// The one report of a write for an owner that is gone: Owner_Gone_Message in one box
// and an "E: " log line; answers Owner_Gone.
Row_Write Report_Owner_Gone(long lngComputerID);
// The condition "the owner's row is stored", for an INSERT ... SELECT ... WHERE.
QString Owner_Exists_Sql(long lngComputerID, long lngUserID);
// Whether the owner's row is stored, read on the caller's connection (inside its write
// transaction, so that the answer holds until the commit): true when it is; Owner_Gone
// when it is not (Report_Owner_Gone); Failed when the read failed (reported).
Row_Write Owner_Stored(const Db_Connection& hDb, long lngComputerID, long lngUserID);
// The same on a connection of its own: a dialog about to open for the owner.
Row_Write Owner_Stored(long lngComputerID, long lngUserID);

// The write transaction of every write for an owner that is not itself a change of the
// owner's row: "BEGIN IMMEDIATE", then the owner's row looked up inside it, so that the
// answer holds until the commit. An owner another program removed is reported once
// (Report_Owner_Gone) and the transaction ends at once with nothing written; the writes
// of an owner's rows (Owner_List_Deletes, Owner_Schedule_Deletes, Port_Deletes,
// Bypass_Exe_Deletes) are made only through one, so that none of them can leave the
// check out.
class Owner_Trans {
public:
    Owner_Trans(const Db_Connection& hDb, long lngComputerID, long lngUserID);
    // A BEGIN that fails is not shown but handed back in Trans().Begin_Error(), for a
    // caller that reports it in its own words (modDB::MY_TRANS::Begin_Failure_To_Caller).
    Owner_Trans(const Db_Connection& hDb, long lngComputerID, long lngUserID, modDB::MY_TRANS::Begin_Failure_To_Caller);
    Owner_Trans(const Owner_Trans&) = delete;
    Owner_Trans& operator=(const Owner_Trans&) = delete;
    // Began, and the owner is stored: the writes may run.
    bool Began() const { return static_cast<bool>(m_owner); }
    // Changed while the owner is stored; Owner_Gone (reported) when it is not; Failed
    // when the open, the BEGIN or the look-up failed (reported).
    const Row_Write& Owner() const { return m_owner; }
    modDB::MY_TRANS& Trans() { return m_trans; }
    const Db_Connection& Connection() const { return m_hDb; }
    long Computer_ID() const { return m_lngComputerID; }
    long User_ID() const { return m_lngUserID; }

private:
    // Once begun: looks the owner up, and ends the transaction when she is gone.
    void Check_Owner();

    const Db_Connection& m_hDb;
    long m_lngComputerID;
    long m_lngUserID;
    modDB::MY_TRANS m_trans;
    Row_Write m_owner;
};
// Runs writes inside an Owner_Trans on a connection of its own: all of them are stored,
// or none (the first one refused or found not stored was reported by that write). The
// owner gone answers Owner_Gone without running them.
Row_Write Write_For_Owner(long lngComputerID, long lngUserID,
                          const std::function<Row_Write(const Db_Connection&)>& writes);

// True when strSelect (a SELECT of one row) ran; blnFound says whether it found a row.
bool Row_Found(const Db_Connection& hDb, const QString& strSelect, bool& blnFound);
// An Add or a rename of a name checked against what is stored at the time of the write:
// in one write transaction on a connection of its own, strTwinSelect looks the new text
// up (in every stored form); a row found stores nothing, sets blnTwinStored and answers
// Failed without a box (the caller gives the Add's box for a text already stored).
// Otherwise write writes on the connection and its answer is kept once the commit succeeded.
Row_Write Write_Unless_Twin(const QString& strTwinSelect, bool& blnTwinStored,
                            const std::function<Row_Write(const Db_Connection&)>& write);

// ---- Names of users and user exceptions ----
// The two tables of names. A name is one person's in any letter case (Letter_Case::Ascii,
// as the database's UPPER() folds it) and in any stored form of its text: two rows whose
// names read so are twins.
enum class Named_Rows { Users, User_Exceptions };
// The condition "the row's name is a twin of strName".
QString Name_Twin_Condition(Named_Rows rows, const QString& strName);
// "SELECT 1 FROM" the table " WHERE" that condition, of the rows but the one whose id is
// lngOtherThanID when one is given: the look-up of an Add, or of a rename (which lets a
// name keep its own row).
QString Name_Twin_Select(Named_Rows rows, const QString& strName, std::optional<long> lngOtherThanID = std::nullopt);

// ---- Users (USER_TBL) ----
bool Get_All_Users(long& lngRows, Query_Result& arrResult);
// Whether one of these users is not stored (another program removed it), read on the
// caller's connection without a report, for a caller whose write failed and said why
// once already; false when the read itself fails.
bool A_User_Removed(const Db_Connection& hDb, const std::vector<long>& userIDs);
bool Get_User_Id(long& lngUserID, const QString& strUserName);
bool Get_User_Name(long lngUserID, QString& strUserName);
bool Add_User(const QString& strUserName, long& lngUserID);
// The same on the caller's connection, so that a batch of users shares one transaction.
bool Add_User(const Db_Connection& hDb, const QString& strUserName, long& lngUserID);
// The Add of one new user: a twin of the name stored (in any letter case and stored form,
// Name_Twin_Condition) stores nothing and sets blnTwinStored; the look-up, the insert and
// the read-back of the new id are one write transaction.
Row_Write Add_User(const QString& strUserName, long& lngUserID, bool& blnTwinStored);
// "The user is not stored as listed, so nothing was changed.": a write of a user's row
// (its name or a policy column) that found none.
QString No_User_Message();
Row_Write Delete_User(long lngUserID);
Row_Write Rename_User(const QString& strNewName, long lngUserID);
// The same unless another user is stored under the new name, in any letter case and
// stored form (Write_Unless_Twin).
// The row renamed is the user listed: its id while it holds strListedName (in any stored form).
Row_Write Rename_User(const QString& strNewName, long lngUserID, const QString& strListedName, bool& blnTwinStored);

// The reads of one row of the owner below (the device lock, the messages, the internet
// mode) answer Owner_Gone when the owner's row is not there: another program removed it,
// said once in the words of every write for her (Report_Owner_Gone). The out parameters
// stay as they were.

// ---- Device lock ----
Row_Write Get_Device_Lock(long lngComputerID, long lngUserID, long& lngDeviceLock);
Row_Write Set_Device_Lock(long lngComputerID, long lngUserID, long lngDeviceLock);
// The owner's lock changed by change (Change_Word; lngWhole when every device is chosen).
Row_Write Change_Device_Lock(long lngComputerID, long lngUserID, const Word_Change& change,
                             Flag_Word* pWritten = nullptr, std::optional<Flag_Word> lngWhole = std::nullopt);
Row_Write Set_User_Device_Lock(long lngDeviceLock, long lngUserID);

// ---- Blocked-item messages ----
// A message or address that already reads as the text written keeps its stored bytes.
Row_Write Get_Application_Message(long lngComputerID, long lngUserID, long& lngMsgType, QString& strMessage);
Row_Write Set_Application_Message(long lngComputerID, long lngUserID, long lngMsgType, const QString& strMessage);
Row_Write Get_Website_Message(long lngComputerID, long lngUserID, long& lngMsgType, QString& strBlockedMsg,
                              QString& strRedirectUrl);
Row_Write Set_Website_Message(long lngComputerID, long lngUserID, long lngMsgType, const QString& strBlockedMsg,
                              const QString& strRedirectUrl);
// One value of an Apply of the message settings. Filled: the value the dialog showed in
// place of a stored one it cannot show, left so by the administrator (the "http://" of an
// empty address, the silent type of a type no item stands for); it is written only while
// the stored value is still such a one, so that a value another program stored meanwhile stays.
template <class T>
struct Message_Value {
    T value;
    bool blnFilled = false;
};
// The Apply of the message settings, in one write transaction: only the values given are
// written; a value not given (the administrator did not change it) stays as stored, whoever
// stored it since the dialog read it. With none given the write still finds the owner's
// row, so that one that is gone is reported as by every write of it.
Row_Write Change_Application_Message(long lngComputerID, long lngUserID,
                                     const std::optional<Message_Value<long>>& lngMsgType,
                                     const std::optional<QString>& strMessage);
Row_Write Change_Website_Message(long lngComputerID, long lngUserID, std::optional<long> lngMsgType,
                                 const std::optional<QString>& strBlockedMsg,
                                 const std::optional<Message_Value<QString>>& strRedirectUrl);
bool Get_User_Messages(long lngUserID, Query_Result& arrResult, long& lngRows);
Row_Write Set_User_Messages(long lngUserID, long lngUrlMsgType, const QString& strBlockedUrlMsg,
                            const QString& strRedirectUrl, long lngAppMsgType, const QString& strAppBlockerMsg);

// ---- Feature and status flags ----
// The reads answer Owner_Gone (Report_Owner_Gone) when the owner's row is gone.
Row_Write Read_Feature_Bits(long lngComputerID, long lngUserID, Flag_Word& lngBits);
Row_Write Write_Feature_Bits(long lngComputerID, long lngUserID, Flag_Word lngBits);
// blnSet true sets lngBit, anything else clears it, in the flags as stored at the write
// (Change_Word): the owner's other flags stay, whoever set them. The write is skipped
// when the read fails. True when the flags were read and written back; an owner row
// the read finds missing is the owner gone (Report_Owner_Gone).
Row_Write Set_Feature_Bit(bool blnSet, Flag_Word lngBit, long lngComputerID, long lngUserID);
bool Is_Feature_Bit_Set(long lngComputerID, long lngUserID, Flag_Word lngBit);
Row_Write Read_Status_Bits(long lngComputerID, long lngUserID, Flag_Word& lngBits);
Row_Write Write_Status_Bits(long lngComputerID, long lngUserID, Flag_Word lngBits);
Row_Write Set_Status_Bit(bool blnSet, Flag_Word lngBit, long lngComputerID, long lngUserID);

// ---- Internet mode ----
Row_Write Get_Internet_On_Off(long lngComputerID, long lngUserID, long& lngOnOff);
Row_Write Get_Schedule_For(long lngComputerID, long lngUserID, long& lngSchFor);
// Both in one read, so that the console's label shows one state of one stored owner.
Row_Write Get_Internet_Mode(long lngComputerID, long lngUserID, long& lngOnOff, long& lngSchFor);
Row_Write Set_User_Internet_On_Off(long lngOnOff, long lngUserID);
// The internet mode chosen in the internet scheduler, intMode 0 always on, 1 always off,
// 2 by the schedules (anything else only turns the scheduler's feature bit off): its
// feature bit, IA_ON_OFF and SCH_FOR, and its status bit, written in one write
// transaction, all or none; the flags change only in the bits the mode owns.
Row_Write Set_Internet_Mode(long lngComputerID, long lngUserID, int intMode);
Row_Write Set_User_Schedule_For(long lngSchFor, long lngUserID);

// ---- Per-user clean-up before a copy: a user may have no such rows, so these
// delete what there is and change no row without a failure ----
bool Delete_User_Rows(long lngUserID, const QString& strTable);
bool Delete_User_Schedules(long lngSchFor, long lngUserID);

// ---- The same writes on the caller's connection, so that a copy replaces one
// destination's rows, modes and flags inside one transaction ----
bool Delete_User_Rows(const Db_Connection& hDb, long lngUserID, const QString& strTable);
bool Delete_User_Schedules(const Db_Connection& hDb, long lngSchFor, long lngUserID);
bool Read_Feature_Bits(const Db_Connection& hDb, long lngComputerID, long lngUserID, Flag_Word& lngBits);
bool Write_Feature_Bits(const Db_Connection& hDb, long lngComputerID, long lngUserID, Flag_Word lngBits);
bool Set_User_Internet_On_Off(const Db_Connection& hDb, long lngOnOff, long lngUserID);
bool Set_User_Schedule_For(const Db_Connection& hDb, long lngSchFor, long lngUserID);
bool Set_User_Messages(const Db_Connection& hDb, long lngUserID, long lngUrlMsgType, const QString& strBlockedUrlMsg,
                       const QString& strRedirectUrl, long lngAppMsgType, const QString& strAppBlockerMsg);

// A prepared statement that finds a text by every stored form of it: strSql holds "%1"
// where the condition modDB::Sql_Matches_Stored(strExpression, value) goes, with its
// values as parameters. The statement's own parameters are numbered ?1 to ?lngFixed
// and the caller binds them; the condition's follow them. Its text depends on the shape
// of the value's forms only, so each shape is prepared once, when a value of it first
// comes, on the caller's connection; failures are not shown here.
class Stored_Text_Statement {
public:
    Stored_Text_Statement(const Db_Connection& hDb, QString strSql, QString strExpression, int lngFixed);
    ~Stored_Text_Statement();
    Stored_Text_Statement(const Stored_Text_Statement&) = delete;
    Stored_Text_Statement& operator=(const Stored_Text_Statement&) = delete;
    // False when the statement of an ASCII text (the common shape) could not be prepared.
    bool Ok() const { return m_plain.Ok(); }
    // The statement for strValue with the condition's values bound: the caller binds
    // ?1 to ?lngFixed and runs it.
    modDB::Prepared_Statement& For(const QString& strValue);
    // The statement of the last For (the plain one before any).
    const modDB::Prepared_Statement& Last() const { return *m_pLast; }

private:
    modDB::Prepared_Statement& Prepared(const QString& strCondition);

    const Db_Connection& m_hDb;
    QString m_strSql, m_strExpression;
    int m_lngFixed;
    QString m_strPlainShape;  // the condition of an ASCII text
    modDB::Prepared_Statement m_plain;
    std::map<QString, std::unique_ptr<modDB::Prepared_Statement>> m_otherShapes;
    modDB::Prepared_Statement* m_pLast;
};

// The statement text of an insert of the text ?1 (and the values ?2 to ?lngFixed of
// strOtherColumns) into strTable that stores nothing when a row holds the text in any
// stored form: "%1" stands for the condition, as Stored_Text_Statement wants it.
QString Insert_Unless_Stored_Sql(const QString& strTable, const QString& strColumn, const QString& strOtherColumns,
                                 int lngFixed);

// ---- Generic per-owner lists (caller's connection for insert and delete) ----
// Every lookup of an entry by its text matches every stored form of the text
// (modDB::Stored_Forms): an insert stores nothing when the owner holds the text in any
// form; a delete takes every row of the text; an update changes one of them. A delete
// or update that changed no row is reported with No_Row_Message and answers false, so
// the entry stays listed as stored.
QString No_Row_Message(const QString& strValue);
// The insert stores nothing for an owner whose row is gone: Owner_Gone, reported once
// with Owner_Gone_Message (looked up only when the insert stored no row).
Row_Write Insert_Item_For_Owner(const Db_Connection& hDb, Query_Result& arrResult, const QString& strColumn,
                                const QString& strTable, const QString& strValue, long lngComputerID, long lngUserID);
bool Delete_Item_For_Owner(const Db_Connection& hDb, Query_Result& arrResult, const QString& strColumn,
                           const QString& strTable, const QString& strValue, long lngComputerID, long lngUserID);
bool Get_Items_For_Owner(const QString& strColumn, const QString& strTable, long lngComputerID, long lngUserID,
                         Query_Result& arrResult, long& lngRows);
bool Update_Item_For_Owner(const QString& strColumn, const QString& strTable, const QString& strOldValue,
                           const QString& strNewValue, long lngComputerID, long lngUserID);
// The same unless the owner holds the new text already, in any stored form
// (Write_Unless_Twin): an edit stores no second row that reads as the first.
Row_Write Update_Item_For_Owner(const QString& strColumn, const QString& strTable, const QString& strOldValue,
                                const QString& strNewValue, long lngComputerID, long lngUserID, bool& blnTwinStored);
// The rows of Get_Items_For_Owner handed to onItem one by one as they are read, as the
// database's UTF-8 bytes (valid only during the call), so that a list of any size is
// never held twice nor converted on the way. onSize, when given, first learns how many
// rows follow (so that the reader can make room once).
bool For_Each_Item_For_Owner(const QString& strColumn, const QString& strTable, long lngComputerID, long lngUserID,
                             const std::function<void(QByteArrayView utf8)>& onItem,
                             const std::function<void(long long lngRows)>& onSize = {});

// The collations SQLite has built in, by which a list may compare its texts.
enum class Text_Collation : unsigned char { Binary, No_Case, Rtrim };

// The batch form of Insert_Item_For_Owner: an import's entries or a browse's names,
// known before the batch begins, stored one by one for the owner by one statement
// prepared once on the connection of the owner's write transaction (Owner_Trans, which
// found the owner stored, so that nothing is stored for one another program removed). A value the owner
// holds already in any stored form (what modDB::Sql_Matches_Stored matches: every form
// of its text as a text or a blob, and its cut forms) is not stored again, nor a value
// the batch stored itself. Two texts are the same entry when the list's rule says so:
// the collation of its UNIQUE rule on the owner and the column, or else the column's
// own (BINARY, NOCASE or RTRIM). How the batch finds them depends on the table, read
// once when the batch is made:
// - with an index on the owner and the column in that collation, the forms are looked
//   up in the owner's part of it, the forms of many values in one statement, and a
//   UNIQUE rule finds the UTF-8 text, whose conflict the insert ignores: a value costs
//   the same in a list of any size, and nothing else of the list is read;
// - without one, the owner's entries are read once, at the first value, into a set of
//   what they read as: the list is read once, whatever its size and the batch's.
// A failure is not shown here: the caller reports it once, however many values failed.
class Owner_List_Inserts {
public:
    Owner_List_Inserts(const Owner_Trans& trans, const QString& strColumn, const QString& strTable, QStringList values);
    ~Owner_List_Inserts();
    Owner_List_Inserts(const Owner_List_Inserts&) = delete;
    Owner_List_Inserts& operator=(const Owner_List_Inserts&) = delete;
    // False when a statement could not be prepared (the reason in Last_Error()).
    bool Ok() const;
    // Stores the value of that index unless the owner holds it; false on failure, with the
    // database's text in Last_Error(). Run in the values' order, the look-ups cost least:
    // each one covers the values after it too.
    bool Run(qsizetype lngIndex);
    // After a successful Run: whether it stored a row (false when the value was stored already).
    bool Stored() const { return m_blnStored; }
    const QString& Last_Error() const { return m_pLast->Last_Error(); }
    // After a failed Run: whether another connection held the database locked, so that
    // every further write would wait out the busy time-out and fail alike.
    bool Busy() const { return m_pLast->Busy(); }
    // An insert finds no row missing (for a walk that asks, dialogs::Write_Walk).
    bool No_Row() const { return false; }

private:
    // Whether the owner holds a value in a form its insert does not find.
    enum class Held : unsigned char { No, Yes, Look_Up_Alone };
    // How the list compares its texts and which of its indexes serve the look-ups, read
    // from the table's schema.
    struct List_Rule {
        Text_Collation collation = Text_Collation::Binary;
        QString strCompared;  // the column as the look-ups compare it ("C" or "C COLLATE NOCASE")
        bool blnIndexed = false;
        bool blnUniqueRule = false;
    };
    static List_Rule Read_List_Rule(const Db_Connection& hDb, const QString& strColumn, const QString& strTable);
    Owner_List_Inserts(const Db_Connection& hDb, const QString& strColumn, const QString& strTable, long lngComputerID,
                       long lngUserID, QStringList values, const List_Rule& rule);
    // Looks up the values up to lngIndex that are not looked up yet.
    bool Look_Up_Through(qsizetype lngIndex);
    bool Read_Blob_Range();
    bool Look_Up_Next();
    // Settles the text forms of the look-up by the owner's texts between them, when few.
    bool Look_Up_Text_Range(std::vector<bool>& settled, const std::function<void(QByteArrayView, bool)>& found);
    // Appends the forms of strValue that the look-ups find (the insert finds the other).
    Held Forms_To_Look_Up(const QString& strValue, std::vector<modDB::Sql_Value>& forms) const;
    // Without an index to look up in: the owner's entries read once into m_readTexts and m_readBlobs.
    bool Read_List();
    // The text as the list's collation compares it, for the sets of read and stored texts.
    QString Compared_Text(const QString& strText) const;
    // Whether the batch's own inserts or the list read once hold the value.
    bool Held_In_Memory(const QString& strValue) const;

    // The standard library's hash, not Qt's: with Qt's, an import beside one blob took a
    // quarter longer, though each look-up itself was fast (measured).
    struct Text_Hash {
        size_t operator()(const QString& strText) const {
            return std::hash<std::u16string_view>()(
                std::u16string_view(QStringView(strText).utf16(), static_cast<size_t>(strText.size())));
        }
    };

    long m_lngComputerID;
    long m_lngUserID;
    const QStringList m_values;  // shared with the caller's list, never detached from it
    Text_Collation m_collation = Text_Collation::Binary;  // the list's rule
    bool m_blnIndexed = false;     // an index on the owner and the column in m_collation
    bool m_blnUniqueRule = false;  // a UNIQUE rule in m_collation refuses a stored UTF-8 text
    std::vector<Held> m_held;  // of the values looked up: the first m_lngLookedUp
    qsizetype m_lngLookedUp = 0;
    bool m_blnRangeRead = false;
    QByteArray m_lowestBlob, m_highestBlob;  // the owner's blobs lie between (none: empty)
    bool m_blnHoldsBlobs = false;
    bool m_blnListRead = false;
    // What the owner's texts read as (compared as the collation compares), and its blobs;
    // the texts the batch stored join the texts when no UNIQUE rule refuses them.
    std::unordered_set<QString, Text_Hash> m_readTexts, m_readBlobs;
    modDB::Prepared_Statement m_insert;
    modDB::Prepared_Statement m_blobRange;
    modDB::Prepared_Statement m_textRange;  // the owner's texts between two
    modDB::Prepared_Statement m_lookUp;     // the forms of many values at once
    modDB::Prepared_Statement m_readList;   // the owner's entries, read once
    std::vector<modDB::Sql_Value> m_forms;  // those of one look-up,
    std::vector<qsizetype> m_formValues;    // and the value of each
    Stored_Text_Statement m_alone;       // one value with its cut forms
    const modDB::Prepared_Statement* m_pLast;
    bool m_blnStored = false;
};

// ---- Always-allowed programs ----
// Returns the row count (0 on failure); names in column 0.
long Get_Bypass_Exes(long lngComputerID, long lngUserID, Query_Result& arrResult);
// Stores nothing for an owner whose row is gone (Owner_Gone, reported), in the same statement.
Row_Write Add_Bypass_Exe(const Db_Connection& hDb, Query_Result& arrResult, long lngComputerID, long lngUserID,
                         const QString& strExeName);
// Deletes every row of the owner whose name equals strExeName ignoring letter case, in
// any stored form; none deleted is reported with No_Row_Message and answers false.
bool Delete_Bypass_Exe(const Db_Connection& hDb, Query_Result& arrResult, long lngComputerID, long lngUserID,
                       const QString& strExeName);

// "DELETE FROM BYPASS_EXE_TBL WHERE" the owner rule " AND %1", for a Stored_Text_Statement
// of the name's condition.
QString Bypass_Delete_Sql(long lngComputerID, long lngUserID);

// ---- Lists of program names: the blocked programs and the always-allowed programs ----
// A list of program names of an owner, and whose rows it lists: the rows of both the
// owner's ids, or those of the owner rule (a computer's by its id, a user's by hers), as
// Get_Bypass_Exes reads them.
struct Program_List {
    const char* strTable;
    const char* strColumn;
    bool blnOwnerRule;
};
inline constexpr Program_List BLOCKED_PROGRAMS{"EXE_TBL", "EXE_NAME", false};
inline constexpr Program_List ALWAYS_ALLOWED_PROGRAMS{"BYPASS_EXE_TBL", "BYPASS_EXE", true};
// Which of names the owner's list holds already, in any stored form and by the list's rule
// for an added text (Letter_Case_Of(table).added): their keys (Letter_Case_Key) go into stored.
// Read on the caller's connection, inside its write transaction, so that what it finds
// stays so until the commit: a name found is not stored again, whatever rule the table
// has. False when the read failed (reported).
bool Program_Names_Stored(const Db_Connection& hDb, const Program_List& programs, long lngComputerID,
                          long lngUserID, const QStringList& names, QSet<QString>& stored);
// The same for any list of an owner's texts (strColumn of strTable, the rows of both the
// owner's ids): the look-up of every Add of a list that refuses a twin of a listed entry.
bool Listed_Twins_Stored(const Db_Connection& hDb, const QString& strTable, const QString& strColumn,
                         long lngComputerID, long lngUserID, const QStringList& names, QSet<QString>& stored);

// ---- Schedules ----
bool Get_Schedules(long lngSchFor, long lngComputerID, long lngUserID, Query_Result& arrResult, long& lngRows);
// The insert (only while the owner's row is stored; Owner_Gone, reported, when it is not)
// and the read-back of the schedule's id, in one write transaction.
Row_Write Add_Schedule(long lngSchFor, long lngSubType, long lngDWM, long lngWeekdays, long lngMonths,
                       const QString& strFromTime, const QString& strToTime, long lngComputerID, long lngUserID,
                       Query_Result& arrResult);
// "The schedule is not stored as listed, so nothing was changed."
QString No_Schedule_Message();
// The update of the owner's schedule lngSchID, only while the owner's row is stored
// (Owner_Gone, reported, when it is not), in one write transaction.
Row_Write Update_Schedule(long lngSchID, long lngSubType, long lngDWM, long lngWeekdays, long lngMonths,
                          const QString& strFromTime, const QString& strToTime, long lngComputerID, long lngUserID);
Row_Write Delete_Schedule(long lngSchID);

// ---- Ports ----
bool Get_Ports(long blnBlocking, long lngComputerID, long lngUserID, Query_Result& arrResult, long& lngRows);
// Stores nothing for an owner whose row is gone (Owner_Gone, reported), in the same statement.
Row_Write Add_Port(long lngPortNo, long lngFilterType, const QString& strProtocolType, long lngComputerID,
                   long lngUserID);

// ---- User exceptions ----
bool Get_User_Exceptions(long& lngRows, Query_Result& arrResult);
bool Is_New_User_Exception(const QString& strUserName);
bool Add_User_Exception(const QString& strUserName, long& lngExceptionID);
// The same checked against what is stored at the time of the write: a name stored in any
// letter case and stored form (as Is_New_User_Exception finds it) stores nothing and sets
// blnTwinStored; the insert and the read-back of the new id are one write transaction.
Row_Write Add_User_Exception(const QString& strUserName, long& lngExceptionID, bool& blnTwinStored);
// "The user exception is not stored as listed, so nothing was changed."
QString No_User_Exception_Message();
Row_Write Delete_User_Exception(long lngExceptionID);
Row_Write Rename_User_Exception(const QString& strNewName, long lngExceptionID);
// The same unless another exception is stored under the new name, in any letter case and
// stored form (Write_Unless_Twin).
// The row renamed is the exception listed: its id while it holds strListedName.
Row_Write Rename_User_Exception(const QString& strNewName, long lngExceptionID, const QString& strListedName,
                                bool& blnTwinStored);

// ---- Deletes of a Remove over several listed rows ----
// One statement prepared once on the caller's connection (inside its MY_TRANS) and run
// for row after row. A failure is not shown here, so that the caller reports it once
// however many rows failed: Last_Error() holds the database's text, or the not-stored
// message of a delete that ran and found no row (No_Row()); Busy() tells that another
// connection held the file locked.
class Listed_Row_Deletes {
public:
    const QString& Last_Error() const { return m_strNoRow.isEmpty() ? m_pLast->Last_Error() : m_strNoRow; }
    bool Busy() const { return m_strNoRow.isEmpty() && m_pLast->Busy(); }
    bool No_Row() const { return !m_strNoRow.isEmpty(); }
    // After a successful Run: how many rows it deleted.
    long long Rows_Changed() const { return m_pLast->Changes(); }

protected:
    Listed_Row_Deletes() = default;
    // Runs the statement bound by the caller; strNoRowMessage is the failure of no row deleted.
    bool Run_Delete(modDB::Prepared_Statement& statement, const QString& strNoRowMessage);

private:
    const modDB::Prepared_Statement* m_pLast = nullptr;
    QString m_strNoRow;
};

// The deletes of users (USER_TBL) or user exceptions (USER_EXCPN_TBL) by their ids and
// their names as listed: a row whose id another program gave to another name since the
// list was read is not that row. Only the row itself goes; rows of other tables that
// carry a user's id stay.
class Id_Row_Deletes : public Listed_Row_Deletes {
public:
    enum Rows { Users, User_Exceptions };
    Id_Row_Deletes(const Db_Connection& hDb, Rows rows);
    // The row of lngID while its name reads as strListedName, in any stored form.
    bool Run(long lngID, const QString& strListedName);

private:
    Rows m_rows;
    Stored_Text_Statement m_statement;
};

// The deletes of an owner's schedules of one kind (SCH_FOR) by their ids: a row goes
// only while it is still the owner's schedule of that kind, so that an id another
// program gave to another owner's schedule since the list was read deletes nothing.
class Owner_Schedule_Deletes : public Listed_Row_Deletes {
public:
    Owner_Schedule_Deletes(const Owner_Trans& trans, long lngSchFor);
    bool Run(long lngSchID);

private:
    modDB::Prepared_Statement m_statement;
};

// The deletes of an owner's ports as listed: the port number and the filter code it was
// listed with (texts as read), so that another row of the same port, listed in the
// other list or in none, stays.
class Port_Deletes : public Listed_Row_Deletes {
public:
    explicit Port_Deletes(const Owner_Trans& trans);
    bool Run(const QString& strPortNo, const QString& strFilterType);

private:
    modDB::Prepared_Statement m_statement;
};

// The deletes of entries of one owner's list by their text: every row of the owner that
// holds the text in any stored form (what modDB::Sql_Matches_Stored matches), as
// Delete_Item_For_Owner deletes them.
class Owner_List_Deletes : public Listed_Row_Deletes {
public:
    Owner_List_Deletes(const Owner_Trans& trans, const QString& strColumn, const QString& strTable);
    bool Run(const QString& strValue);

private:
    long m_lngComputerID;
    long m_lngUserID;
    Stored_Text_Statement m_statement;
};

// The deletes of always-allowed programs of one owner by name: every row whose name
// equals it by the list's rule for a Remove (Letter_Case::Ascii, in SQL), in any stored
// form (as Delete_Bypass_Exe).
class Bypass_Exe_Deletes : public Listed_Row_Deletes {
public:
    explicit Bypass_Exe_Deletes(const Owner_Trans& trans);
    bool Run(const QString& strExeName);

private:
    Stored_Text_Statement m_statement;
};

}  // namespace modDBFunctions

// The old program reached some of these procedures through its other module name.
namespace modCommonFuns {
using modDBFunctions::Get_All_Users;
using modDBFunctions::Get_User_Id;
using modDBFunctions::Get_Client_Options;
using modDBFunctions::Set_Client_Options;
using modDBFunctions::Set_Program_Mode;
using modDBFunctions::Set_Pwd;
}  // namespace modCommonFuns
