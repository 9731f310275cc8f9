/*
 * Exercises the modDBFunctions list procedures against the fixture's database: the per-owner list
 * tables keyed on a value plus COMPUTER_ID and USER_ID, and the bypass-executable, schedule, port
 * and user-exception procedures. Rows are seeded directly with Exec and checked with Query or
 * Scalar. The procedures run either on their own connection or on one opened with Open() inside a
 * MY_TRANS or Owner_Trans guard. Boxes() and Log_Lines() read back what the fixture recorded,
 * proving each failure is reported once or not at all. Parameterised suites repeat the checks over
 * the seven list tables, the caller-connection cases, the batch faults, and the bypass read and
 * delete cases.
 */
#include "database/modDBFunctions.h"
#include "support/Fixture.h"

#include <QFile>
#include <functional>
#include <memory>

using namespace modDBFunctions;
using modDB::Db_Connection;
using modDB::MY_TRANS;

namespace {

// Column 0 of rows 1..lngRows.
QStringList Column0(const Query_Result& arrResult, long lngRows) {
    // Starts at row 1 because row 0 of a Query_Result holds the column names, and stops at the
    // count the procedure reported rather than the table's size.
    QStringList values;
    for (long r = 1; r <= lngRows; ++r) values << arrResult(static_cast<int>(r), 0);
    // Sorting makes the comparison independent of the row order the procedure returned.
    values.sort();
    return values;
}

// Base fixture for every test here: it seeds the owner rows the later inserts depend on and gives
// a second connection to the same file.
class ListTest : public test::Dv_Test {
protected:
    // The owners the tests write for are stored: an insert stores nothing for an owner
    // whose row is not.
    void SetUp() override {
        Dv_Test::SetUp();
        Exec("INSERT INTO USER_TBL (USER_ID, USER_NAME) VALUES (2, 'u2'), (3, 'u3'), (5, 'u5')");
        Exec("INSERT INTO COMPUTER_TBL (COMPUTER_ID) VALUES (1), (4)");
    }
    // A connection of its own on the fixture's database file, for procedures that take the
    // caller's connection; each test closes it with Close_Database before reading the table back
    // through the fixture.
    Db_Connection Open() { return modDB::Open_Database(modDB::Get_Database_File()); }
};

// ---- Per-owner list tables ----

struct List_Table {
    // Table and value column, spliced unquoted into SQL text by Insert_Row, All_Rows and the
    // procedures, so they must be real identifiers.
    const char* strTable;
    const char* strColumn;
};

// Runs each TEST_P below once per List_Table of the instantiation, with T() and C() naming that
// case's table and column.
class OwnerListTest : public ListTest, public ::testing::WithParamInterface<List_Table> {
protected:
    QString T() const { return GetParam().strTable; }
    QString C() const { return GetParam().strColumn; }
    // Seeds a row with plain SQL, bypassing the procedure under test, so reads, updates and
    // deletes start from a known table.
    void Insert_Row(const QString& strValue, long lngComputerID, long lngUserID) {
        QString strQuoted = strValue;
        // Doubling a single quote is the SQL literal escape: b'c becomes 'b''c' and is stored as
        // b'c.
        strQuoted.replace("'", "''");
        Exec("INSERT INTO " + T() + " (" + C() + ", COMPUTER_ID, USER_ID) VALUES ('" + strQuoted + "', " +
             QString::number(lngComputerID) + ", " + QString::number(lngUserID) + ")");
    }
    test::Rows All_Rows() {
        // Ordering by all three columns lets the result be compared with a literal list whatever
        // the insertion order; ids come back as text.
        return Query("SELECT " + C() + ", COMPUTER_ID, USER_ID FROM " + T() + " ORDER BY 1, 2, 3");
    }
};

TEST_P(OwnerListTest, InsertKeepsOneRowPerValueAndOwnerAndStoresTheTextAsTyped) {
    Db_Connection hDb = Open();
    Query_Result arrResult;
    {
        // All four inserts share one transaction on the caller's connection, and leaving the
        // guard's scope normally commits them.
        MY_TRANS trans(hDb);
        EXPECT_TRUE(Insert_Item_For_Owner(hDb, arrResult, C(), T(), "it's here", 0, 2));
        EXPECT_TRUE(Insert_Item_For_Owner(hDb, arrResult, C(), T(), "it's here", 0, 2));  // ignored
        // The same text for another user, and then for another computer, are separate entries:
        // uniqueness is on the value together with both ids.
        EXPECT_TRUE(Insert_Item_For_Owner(hDb, arrResult, C(), T(), "it's here", 0, 3));
        EXPECT_TRUE(Insert_Item_For_Owner(hDb, arrResult, C(), T(), "it's here", 4, 2));
    }
    modDB::Close_Database(hDb);
    // Three rows, not four: the repeated insert for (0, 2) stored nothing, yet it answered true.
    EXPECT_EQ(All_Rows(), (test::Rows{{"it's here", "0", "2"}, {"it's here", "0", "3"}, {"it's here", "4", "2"}}));
}

TEST_P(OwnerListTest, ItemsAreSelectedOnBothIds) {
    Insert_Row("a", 0, 2);
    Insert_Row("b'c", 0, 2);
    Insert_Row("other user", 0, 3);
    Insert_Row("other computer", 4, 2);
    Query_Result arrResult;
    // Starts at -1 so that a call leaving the count untouched would fail the checks that follow.
    long lngRows = -1;
    ASSERT_TRUE(Get_Items_For_Owner(C(), T(), 0, 2, arrResult, lngRows));
    EXPECT_EQ(Column0(arrResult, lngRows), (QStringList{"a", "b'c"}));
    ASSERT_TRUE(Get_Items_For_Owner(C(), T(), 4, 2, arrResult, lngRows));
    EXPECT_EQ(Column0(arrResult, lngRows), (QStringList{"other computer"}));
    // An owner with no rows is a successful read with a count of zero, not a failure.
    ASSERT_TRUE(Get_Items_For_Owner(C(), T(), 9, 9, arrResult, lngRows));
    EXPECT_EQ(lngRows, 0);
}

TEST_P(OwnerListTest, DeleteMatchesTheValueExactlyAndOnlyForTheOwner) {
    Insert_Row("Mixed'Case", 0, 2);
    Insert_Row("Mixed'Case", 0, 3);
    Db_Connection hDb = Open();
    Query_Result arrResult;
    // No row holds it in this letter case: nothing deleted, which is no success.
    EXPECT_FALSE(Delete_Item_For_Owner(hDb, arrResult, C(), T(), "mixed'case", 0, 2));
    // Exactly one box, whose text No_Row_Message builds from the value as it was asked, not as it
    // is stored.
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].strText, No_Row_Message("mixed'case"));
    EXPECT_EQ(boxes[0].lngStyle, 16);
    // The refused delete removed nothing for either user.
    EXPECT_EQ(All_Rows().size(), 2u);
    // The exact letter case matches, and only owner (0, 2) loses its row; user 3 keeps the same
    // text.
    EXPECT_TRUE(Delete_Item_For_Owner(hDb, arrResult, C(), T(), "Mixed'Case", 0, 2));
    modDB::Close_Database(hDb);
    EXPECT_EQ(All_Rows(), (test::Rows{{"Mixed'Case", "0", "3"}}));
}

TEST_P(OwnerListTest, UpdateChangesTheOwnersEntryOnly) {
    Insert_Row("old", 0, 2);
    Insert_Row("old", 0, 3);
    Insert_Row("old", 4, 2);
    // The new text with its quotes is stored as typed; the old value stays for user 3 and for
    // computer 4.
    ASSERT_TRUE(Update_Item_For_Owner(C(), T(), "old", "new 'one'", 0, 2));
    EXPECT_EQ(All_Rows(), (test::Rows{{"new 'one'", "0", "2"}, {"old", "0", "3"}, {"old", "4", "2"}}));
}

TEST_P(OwnerListTest, AnEntryStoredInWindows1252IsFoundByTheTextItReadsAs) {
    const QString strCafe = QString::fromUtf8("caf\u00e9");
    // The same text in both stored forms, and the owner's other entries.
    for (const char* strValue : {"CAST(X'636166E9' AS TEXT)", "'caf\u00e9'", "'cafe'"})
        Exec("INSERT INTO " + T() + " (" + C() + ", COMPUTER_ID, USER_ID) VALUES (" + QString::fromUtf8(strValue) +
             ", 0, 2)");
    // User 3 holds only the Windows-1252 form, so the read below shows that form coming back as
    // the UTF-8 text.
    Exec("INSERT INTO " + T() + " (" + C() + ", COMPUTER_ID, USER_ID) VALUES (CAST(X'636166E9' AS TEXT), 0, 3)");
    Query_Result arrResult;
    long lngRows = 0;
    ASSERT_TRUE(Get_Items_For_Owner(C(), T(), 0, 3, arrResult, lngRows));
    EXPECT_EQ(Column0(arrResult, lngRows), QStringList{strCafe});
    // An update and a delete by that text reach both stored forms of the owner's rows.
    ASSERT_TRUE(Update_Item_For_Owner(C(), T(), strCafe, "tea", 0, 3));
    Db_Connection hDb = Open();
    // For user 2 this removes both the Windows-1252 and the UTF-8 row of the text, and keeps the
    // unaccented 'cafe'.
    EXPECT_TRUE(Delete_Item_For_Owner(hDb, arrResult, C(), T(), strCafe, 0, 2));
    modDB::Close_Database(hDb);
    // User 3's single row became tea through the update by its read text.
    EXPECT_EQ(All_Rows(), (test::Rows{{"cafe", "0", "2"}, {"tea", "0", "3"}}));
    // The batch's delete too.
    Insert_Row("caf\u00e9", 0, 2);
    // Both stored forms are put back for user 2, so the batch delete meets the same two-row case.
    Exec("INSERT INTO " + T() + " (" + C() + ", COMPUTER_ID, USER_ID) VALUES (CAST(X'636166E9' AS TEXT), 0, 2)");
    hDb = Open();
    {
        // Opens owner (0, 2)'s write transaction; Began is checked before the batch is built on
        // it.
        Owner_Trans trans(hDb, 0, 2);
        ASSERT_TRUE(trans.Began());
        // The batch is bound to the transaction, column and table; each Run takes one value to
        // delete.
        Owner_List_Deletes batch(trans, C(), T());
        EXPECT_TRUE(batch.Run(strCafe));
        // Rows_Changed counts both stored forms of the one text: 2.
        EXPECT_EQ(batch.Rows_Changed(), 2);
        // Nothing left to delete: no success, the message in the batch's error, no box.
        EXPECT_FALSE(batch.Run(strCafe));
        // Busy stays false because the refusal is a missing row, not a lock.
        EXPECT_FALSE(batch.Busy());
        EXPECT_EQ(batch.Last_Error(), No_Row_Message(strCafe));
        // The batch leaves committing to its caller, through the guard's inner transaction.
        EXPECT_TRUE(trans.Trans().Commit());
    }
    modDB::Close_Database(hDb);
    EXPECT_EQ(All_Rows(), (test::Rows{{"cafe", "0", "2"}, {"tea", "0", "3"}}));
    // The batch reported through Last_Error only, so no box was shown in the whole test.
    EXPECT_TRUE(Boxes().empty());
}

TEST_P(OwnerListTest, AnInsertOfATextStoredInTheOtherFormStoresNothingInEitherWay) {
    const QString strCafe = QString::fromUtf8("caf\u00e9");
    // One insert path under test; changed is null for the single-call way because only the batch
    // exposes whether it stored a row.
    struct Way {
        const char* strName;
        std::function<bool(const Db_Connection&, const QString&, long lngUserID)> insert;
        std::function<bool()> changed;  // whether the last insert stored a row
    };
    Query_Result arrResult;
    // Shared by the batch lambda, which sets it after each run, and by that way's changed probe.
    bool blnStored = false;
    // Each insert in its own owner's write transaction, as the console makes them.
    const Way ways[] = {
        {"one insert",
         [&](const Db_Connection& h, const QString& v, long u) {
             MY_TRANS trans(h);
             // The call's answer is kept before committing so that both results decide what the
             // lambda returns.
             const bool blnRan = static_cast<bool>(Insert_Item_For_Owner(h, arrResult, C(), T(), v, 0, u));
             // The commit runs first, so a refused commit makes the lambda false even when the
             // insert ran.
             return trans.Commit() && blnRan;
         },
         nullptr},
        {"batch",
         [&](const Db_Connection& h, const QString& v, long u) {
             Owner_Trans trans(h, 0, u);
             Owner_List_Inserts batch(trans, C(), T(), QStringList{v});
             // Run stores the list's entry at index 0, and Stored() then tells whether a row went
             // in.
             const bool blnRan = batch.Run(0);
             blnStored = batch.Stored();
             return trans.Trans().Commit() && blnRan;
         },
         [&] { return blnStored; }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.strName);
        // Each way starts from the same table: only user 2's Windows-1252 row.
        Exec("DELETE FROM " + T());
        Exec("INSERT INTO " + T() + " (" + C() + ", COMPUTER_ID, USER_ID) VALUES (CAST(X'636166E9' AS TEXT), 0, 2)");
        Db_Connection hDb = Open();
        // The UTF-8 text reads the same as user 2's stored row, so nothing is added, yet the call
        // still answers true.
        EXPECT_TRUE(way.insert(hDb, strCafe, 2));  // ran, and stored nothing
        if (way.changed) {
            EXPECT_FALSE(way.changed());
        }
        // User 3 has no such entry, so this time a row is stored.
        EXPECT_TRUE(way.insert(hDb, strCafe, 3));  // another owner's entry
        if (way.changed) {
            EXPECT_TRUE(way.changed());
        }
        // A different text for user 2 is stored beside the existing entry.
        EXPECT_TRUE(way.insert(hDb, "cafe", 2));
        modDB::Close_Database(hDb);
        // Ordered by insertion: the first row kept its Windows-1252 bytes, and both new rows are
        // in UTF-8.
        EXPECT_EQ(Query("SELECT hex(" + C() + "), USER_ID FROM " + T() + " ORDER BY rowid"),
                  (test::Rows{{"636166E9", "2"}, {"636166C3A9", "3"}, {"63616665", "2"}}));
    }
    // Running without storing is not an error: neither way showed a box.
    EXPECT_TRUE(Boxes().empty());
}

TEST_P(OwnerListTest, AnUpdateOfATextStoredInBothFormsChangesOneRow) {
    const QString strCafe = QString::fromUtf8("caf\u00e9");
    for (const char* strValue : {"CAST(X'636166E9' AS TEXT)", "'caf\u00e9'"})
        Exec("INSERT INTO " + T() + " (" + C() + ", COMPUTER_ID, USER_ID) VALUES (" + QString::fromUtf8(strValue) +
             ", 0, 2)");
    // Both rows read as the same text, yet one update changes only the first by rowid.
    ASSERT_TRUE(Update_Item_For_Owner(C(), T(), strCafe, "tea", 0, 2));
    // The second row still holds its UTF-8 bytes untouched.
    EXPECT_EQ(Query("SELECT hex(" + C() + ") FROM " + T() + " ORDER BY rowid"),
              (test::Rows{{"746561"}, {"636166C3A9"}}));
    // The other row is the same text: a second edit reaches it.
    ASSERT_TRUE(Update_Item_For_Owner(C(), T(), strCafe, "tea2", 0, 2));
    EXPECT_EQ(Query("SELECT " + C() + " FROM " + T() + " ORDER BY rowid"), (test::Rows{{"tea"}, {"tea2"}}));
    EXPECT_TRUE(Boxes().empty());
}

TEST_P(OwnerListTest, AnUpdateThatFindsNoRowIsReportedOnceAndAnsweredFalse) {
    Insert_Row("old", 0, 3);
    // Only user 3 has the value, so user 2's update finds no row: false and one box.
    EXPECT_FALSE(Update_Item_For_Owner(C(), T(), "old", "new", 0, 2));
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].strText, No_Row_Message("old"));
    // User 3's row is left as it was.
    EXPECT_EQ(All_Rows(), (test::Rows{{"old", "0", "3"}}));
}

// Each case is named by its table name, which is a valid test name as it stands.
INSTANTIATE_TEST_SUITE_P(Tables, OwnerListTest,
                         ::testing::Values(List_Table{"BL_TBL", "BL_URL"}, List_Table{"WL_TBL", "WL_URL"},
                                           List_Table{"POP3_TBL", "POP3_EMAIL"}, List_Table{"SMTP_TBL", "SMTP_EMAIL"},
                                           List_Table{"FILE_TBL", "FILE_EXTN"}, List_Table{"EXE_TBL", "EXE_NAME"},
                                           List_Table{"WINDOW_TBL", "WINDOW_TITLE"}),
                         [](const auto& info) { return std::string(info.param.strTable); });

TEST_F(ListTest, UpdateChangesOneEqualRowOfTheOwner) {
    // Two equal rows are two listed items: an edit of one changes one row.
    Exec("INSERT INTO BYPASS_EXE_TBL (BYPASS_EXE, COMPUTER_ID, USER_ID) VALUES "
         "('a.exe', 0, 2), ('a.exe', 0, 2), ('A.EXE', 0, 2), ('a.exe', 0, 3)");
    // Only the first of the two exact-case rows for user 2 changes; the A.EXE row differs in case
    // and the last row belongs to user 3.
    ASSERT_TRUE(Update_Item_For_Owner("BYPASS_EXE", "BYPASS_EXE_TBL", "a.exe", "b.exe", 0, 2));
    EXPECT_EQ(Query("SELECT BYPASS_EXE, USER_ID FROM BYPASS_EXE_TBL ORDER BY rowid"),
              (test::Rows{{"b.exe", "2"}, {"a.exe", "2"}, {"A.EXE", "2"}, {"a.exe", "3"}}));
}

// ---- Procedures on the caller's connection ----

struct Caller_Case {
    const char* strName;
    // Calls one procedure with the caller's connection, using values that would change BL_TBL or
    // BYPASS_EXE_TBL if it ran.
    std::function<bool(const Db_Connection&, Query_Result&)> call;
};

// Two inserts and two deletes, so both the adding and the removing side meet the no-connection
// rule.
const Caller_Case CALLER_CASES[] = {
    {"Insert", [](const Db_Connection& h, Query_Result& r) { return static_cast<bool>(Insert_Item_For_Owner(h, r, "BL_URL", "BL_TBL", "new", 0, 2)); }},
    {"Delete", [](const Db_Connection& h, Query_Result& r) { return Delete_Item_For_Owner(h, r, "BL_URL", "BL_TBL", "kept", 0, 2); }},
    {"AddBypass", [](const Db_Connection& h, Query_Result& r) { return static_cast<bool>(Add_Bypass_Exe(h, r, 0, 2, "new.exe")); }},
    {"DeleteBypass", [](const Db_Connection& h, Query_Result& r) { return Delete_Bypass_Exe(h, r, 0, 2, "kept.exe"); }},
};

// Parameterised over CALLER_CASES.
class CallerConnectionTest : public ListTest, public ::testing::WithParamInterface<Caller_Case> {};

TEST_P(CallerConnectionTest, WithoutAConnectionReturnsFalseSilentlyAndTouchesNothing) {
    Exec("INSERT INTO BL_TBL (BL_URL, COMPUTER_ID, USER_ID) VALUES ('kept', 0, 2)");
    Exec("INSERT INTO BYPASS_EXE_TBL (BYPASS_EXE, COMPUTER_ID, USER_ID) VALUES ('kept.exe', 0, 2)");
    Query_Result arrResult;
    // A default-constructed Db_Connection is no connection at all.
    EXPECT_FALSE(GetParam().call(Db_Connection(), arrResult));
    EXPECT_EQ(Query("SELECT BL_URL FROM BL_TBL"), (test::Rows{{"kept"}}));
    EXPECT_EQ(Query("SELECT BYPASS_EXE FROM BYPASS_EXE_TBL"), (test::Rows{{"kept.exe"}}));
    // Silent means no error line in the log, beyond answering false.
    EXPECT_TRUE(Log_Lines().filter("E: ").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, CallerConnectionTest, ::testing::ValuesIn(CALLER_CASES),
                         [](const auto& info) { return std::string(info.param.strName); });

TEST_F(ListTest, AFailedStatementInABatchIsReportedOnceAndTheRestIsCommitted) {
    Db_Connection hDb = Open();
    Query_Result arrResult;
    {
        // One transaction holds all three inserts; the middle one names a column that does not
        // exist, so its statement fails.
        MY_TRANS trans(hDb);
        EXPECT_TRUE(Insert_Item_For_Owner(hDb, arrResult, "EXE_NAME", "EXE_TBL", "a.exe", 0, 2));
        EXPECT_FALSE(Insert_Item_For_Owner(hDb, arrResult, "NO_COLUMN", "EXE_TBL", "b.exe", 0, 2));
        EXPECT_TRUE(Insert_Item_For_Owner(hDb, arrResult, "EXE_NAME", "EXE_TBL", "c.exe", 0, 2));
    }
    modDB::Close_Database(hDb);
    // The failed statement did not take the others with it: the guard's exit committed a.exe and
    // c.exe.
    EXPECT_EQ(Query("SELECT EXE_NAME FROM EXE_TBL ORDER BY 1"), (test::Rows{{"a.exe"}, {"c.exe"}}));
    auto boxes = Boxes();
    // One box for the one failure.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].lngStyle, 16);
}

// A statement of a batch refused by the database: a trigger that undoes only that
// statement leaves the batch open and the rest is committed; one that rolls the
// transaction back (as a full disk does) takes the whole batch with it, leaves no
// transaction open, and a commit then has nothing to commit. Reported once each time.
struct Batch_Fault_Case {
    // Which refusal Make_Fault sets up for the case.
    test::Fault fault;
    // What each insert answered, in order, until the batch was no longer open.
    std::vector<bool> answers;
    // What the guard's Commit is expected to answer.
    bool blnCommitted;
    // USER_ID 2's EXE_NAME values left afterwards, sorted.
    test::Rows stored;
};

// Names each case by its fault in the test output.
void PrintTo(const Batch_Fault_Case& c, std::ostream* os) { *os << test::Fault_Name(c.fault); }

class BatchFaultTest : public ListTest, public ::testing::WithParamInterface<Batch_Fault_Case> {};

TEST_P(BatchFaultTest, ARefusedInsertKeepsTheBatchOnlyWhileItsTransactionIsOpen) {
    const Batch_Fault_Case& c = GetParam();
    // The triggers refuse b.exe; a full disk refuses the first insert.
    if (c.fault == test::Fault::Database_Full) Fill_Until_Full("EXE_TBL", "EXE_NAME");
    // The fault object lives until Release, after the connection is closed.
    const std::unique_ptr<test::Made_Fault> made = Make_Fault(c.fault, {"INSERT ON EXE_TBL WHEN NEW.EXE_NAME='b.exe'"});
    Db_Connection hDb = Open();
    Query_Result arrResult;
    std::vector<bool> answers;
    {
        MY_TRANS trans(hDb);
        ASSERT_TRUE(trans.Began());
        for (const char* strValue : {"a.exe", "b.exe", "c.exe"}) {
            // Stops once the transaction is closed: after a rollback or a full disk the remaining
            // inserts are not tried, which is why answers can be shorter than three.
            if (!trans.Is_Open()) break;
            answers.push_back(static_cast<bool>(Insert_Item_For_Owner(hDb, arrResult, "EXE_NAME", "EXE_TBL", strValue, 0, 2)));
        }
        // With no transaction left open, Commit answers false.
        EXPECT_EQ(trans.Commit(), c.blnCommitted);
    }
    modDB::Close_Database(hDb);
    // The fault is undone before the table is read back.
    made->Release();
    EXPECT_EQ(answers, c.answers);
    EXPECT_EQ(Query("SELECT EXE_NAME FROM EXE_TBL WHERE USER_ID=2 ORDER BY 1"), c.stored);
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].lngStyle, 16);
    // The box carries the database's text for this fault.
    EXPECT_TRUE(boxes[0].strText.contains(QLatin1String(test::Fault_Text(c.fault)))) << boxes[0].strText.toStdString();
}

// Abort trigger: a.exe true, b.exe false, c.exe true, the commit succeeds and a and c are stored.
// Rollback trigger: a true, b false, then the transaction is closed, so c is not tried and nothing
// is stored. Full disk: the first insert already fails and closes the transaction.
INSTANTIATE_TEST_SUITE_P(
    Faults, BatchFaultTest,
    ::testing::Values(Batch_Fault_Case{test::Fault::Abort_Trigger, {true, false, true}, true, {{"a.exe"}, {"c.exe"}}},
                      Batch_Fault_Case{test::Fault::Rollback_Trigger, {true, false}, false, {}},
                      Batch_Fault_Case{test::Fault::Database_Full, {false}, false, {}}),
    [](const auto& info) { return std::string(test::Fault_Name(info.param.fault)); });

// ---- BYPASS_EXE_TBL: one id under the owner rule ----

class BypassTest : public ListTest {
protected:
    // Four rows: a (computer 0, user 2), b (1, 2), c (1, 3), d (0, 3).
    void SetUp() override {
        ListTest::SetUp();
        Exec("INSERT INTO BYPASS_EXE_TBL (BYPASS_EXE, COMPUTER_ID, USER_ID) VALUES "
             "('a.exe', 0, 2), ('b.exe', 1, 2), ('c.exe', 1, 3), ('d.exe', 0, 3)");
    }
};

struct Bypass_Read_Case {
    long lngComputerID, lngUserID;
    // The names expected, sorted, since Column0 sorts.
    QStringList names;
};

void PrintTo(const Bypass_Read_Case& c, std::ostream* os) {
    *os << "computer " << c.lngComputerID << ", user " << c.lngUserID;
}

class BypassReadTest : public BypassTest, public ::testing::WithParamInterface<Bypass_Read_Case> {};

TEST_P(BypassReadTest, ReadsByComputerIdOrElseByUserIdAndCounts) {
    Query_Result arrResult;
    // The count is the return value, and it also bounds the rows Column0 reads.
    const long lngCount = Get_Bypass_Exes(GetParam().lngComputerID, GetParam().lngUserID, arrResult);
    EXPECT_EQ(lngCount, GetParam().names.size());
    EXPECT_EQ(Column0(arrResult, lngCount), GetParam().names);
}

// Computer 1 selects by computer whatever the user (b, c). Computers 0 and -1 select by user (user
// 2 gives a, b; user 3 gives c, d). Computer 7 has no rows, so none come back even though user 2
// has some.
INSTANTIATE_TEST_SUITE_P(Cases, BypassReadTest,
                         ::testing::Values(Bypass_Read_Case{1, 2, {"b.exe", "c.exe"}},
                                           Bypass_Read_Case{0, 2, {"a.exe", "b.exe"}},
                                           Bypass_Read_Case{-1, 3, {"c.exe", "d.exe"}},
                                           Bypass_Read_Case{7, 2, {}}));

struct Bypass_Delete_Case {
    long lngComputerID, lngUserID;
    const char* strName;
    QStringList remaining;
};

void PrintTo(const Bypass_Delete_Case& c, std::ostream* os) {
    *os << c.strName << " for computer " << c.lngComputerID << ", user " << c.lngUserID;
}

class BypassDeleteTest : public ListTest, public ::testing::WithParamInterface<Bypass_Delete_Case> {};

TEST_P(BypassDeleteTest, DeletesIgnoringCaseByOneId) {
    // Case variants of one name across owners, a non-ASCII name, and a name holding a quote.
    Exec("INSERT INTO BYPASS_EXE_TBL (BYPASS_EXE, COMPUTER_ID, USER_ID) VALUES "
         "('notepad.exe', 0, 2), ('NotePad.EXE', 1, 2), ('notepad.exe', 1, 3), ('éclair.exe', 0, 2), "
         "('o''hara.exe', 0, 2)");
    Db_Connection hDb = Open();
    Query_Result arrResult;
    // Every case deletes something, so each call answers true.
    EXPECT_TRUE(Delete_Bypass_Exe(hDb, arrResult, GetParam().lngComputerID, GetParam().lngUserID, GetParam().strName));
    modDB::Close_Database(hDb);
    QStringList remaining;
    // Each remaining row is flattened to name/computer/user for one sorted comparison.
    for (const QStringList& row : Query("SELECT BYPASS_EXE || '/' || COMPUTER_ID || '/' || USER_ID FROM BYPASS_EXE_TBL"))
        remaining << row[0];
    remaining.sort();
    EXPECT_EQ(remaining, GetParam().remaining);
}

// The last case deletes by user 3 (computer 0), so only notepad.exe/1/3 goes, even though its
// computer id is 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BypassDeleteTest,
    ::testing::Values(
        // by user id 2, whatever the computer id
        Bypass_Delete_Case{0, 2, "NOTEPAD.EXE", {"notepad.exe/1/3", "o'hara.exe/0/2", "éclair.exe/0/2"}},
        // by computer id 1, whatever the user id
        Bypass_Delete_Case{1, 9, "notepad.exe", {"notepad.exe/0/2", "o'hara.exe/0/2", "éclair.exe/0/2"}},
        Bypass_Delete_Case{0, 2, "éclair.exe", {"NotePad.EXE/1/2", "notepad.exe/0/2", "notepad.exe/1/3", "o'hara.exe/0/2"}},
        Bypass_Delete_Case{0, 2, "O'HARA.EXE", {"NotePad.EXE/1/2", "notepad.exe/0/2", "notepad.exe/1/3", "éclair.exe/0/2"}},
        Bypass_Delete_Case{0, 3, "notepad.exe", {"NotePad.EXE/1/2", "notepad.exe/0/2", "o'hara.exe/0/2", "éclair.exe/0/2"}}));

TEST_F(BypassTest, DeleteReachesANameStoredInWindows1252InAnyCaseAndAnAbsentOneIsNoSuccess) {
    // Three rows for user 2: the Windows-1252 form, an all-capital form with a capital accented
    // letter, and one with a small accented letter.
    Exec("INSERT INTO BYPASS_EXE_TBL (BYPASS_EXE, COMPUTER_ID, USER_ID) VALUES "
         "(CAST(X'6A6F73E92E657865' AS TEXT), 0, 2), ('JOS\u00c9.EXE', 0, 2), ('JOS\u00e9.EXE', 0, 2)");
    Db_Connection hDb = Open();
    Query_Result arrResult;
    // é and É are different letters to the database: the capital one stays.
    EXPECT_TRUE(Delete_Bypass_Exe(hDb, arrResult, 0, 2, QString::fromUtf8("Jos\u00e9.exe")));
    EXPECT_EQ(Query("SELECT BYPASS_EXE FROM BYPASS_EXE_TBL WHERE USER_ID=2 AND BYPASS_EXE LIKE 'jos%'"),
              (test::Rows{{QString::fromUtf8("JOS\u00c9.EXE")}}));
    // Nothing is left in that spelling: false, and the only box of the test.
    EXPECT_FALSE(Delete_Bypass_Exe(hDb, arrResult, 0, 2, QString::fromUtf8("jos\u00e9.exe")));
    modDB::Close_Database(hDb);
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].strText, No_Row_Message(QString::fromUtf8("jos\u00e9.exe")));
}

TEST_F(BypassTest, AddWritesBothIdsAsPassedWithAPlainInsert) {
    Db_Connection hDb = Open();
    Query_Result arrResult;
    EXPECT_TRUE(Add_Bypass_Exe(hDb, arrResult, 1, 5, "O'Hara.exe"));
    // The second add stores a duplicate, unlike Insert_Item_For_Owner, and both ids are stored
    // just as they were passed.
    EXPECT_TRUE(Add_Bypass_Exe(hDb, arrResult, 1, 5, "O'Hara.exe"));
    modDB::Close_Database(hDb);
    EXPECT_EQ(Query("SELECT BYPASS_EXE, COMPUTER_ID, USER_ID FROM BYPASS_EXE_TBL WHERE USER_ID=5"),
              (test::Rows{{"O'Hara.exe", "1", "5"}, {"O'Hara.exe", "1", "5"}}));
}

TEST_F(BypassTest, AFailedReadCountsNothingAndLeavesTheTable) {
    Query_Result arrResult;
    // The seeded rows a.exe and b.exe are user 2's under computer 0.
    ASSERT_EQ(Get_Bypass_Exes(0, 2, arrResult), 2);
    // With the database file removed, the next read fails.
    QFile::remove(Database_File());
    EXPECT_EQ(Get_Bypass_Exes(0, 2, arrResult), 0);
    // The failed read counts 0 but leaves the two rows of the earlier read in the caller's table.
    EXPECT_EQ(arrResult.Rows(), 2);
    EXPECT_EQ(Boxes().size(), 1u);
}

// ---- SCH_TBL ----

class ScheduleTest : public ListTest {
protected:
    // Adds one schedule with months 0; the second argument is 1 only for kind 2. The new id is
    // read from row 1, column 0 of the result, after the EXPECT records any failure.
    long Add(long lngSchFor, long lngDWM, long lngWeekdays, const char* strFrom, const char* strTo,
             long lngComputerID = 0, long lngUserID = 2) {
        Query_Result arrResult;
        EXPECT_TRUE(Add_Schedule(lngSchFor, lngSchFor == 2 ? 1 : 0, lngDWM, lngWeekdays, 0, strFrom, strTo,
                                 lngComputerID, lngUserID, arrResult));
        return arrResult.Long_Value(1, 0);
    }
};

TEST_F(ScheduleTest, AddReportsTheNewIdAndAnIdenticalScheduleTheFirstOnesId) {
    const long lngFirst = Add(1, 2, 65, "08:00", "12:30");
    EXPECT_EQ(Query("SELECT SCH_ID, SCH_FOR, SCH_SUB_TYPE, D_W_M, WEEKDAYS, MONTHS, FROM_TIME, TO_TIME, COMPUTER_ID, "
                    "USER_ID FROM SCH_TBL"),
              (test::Rows{{QString::number(lngFirst), "1", "0", "2", "65", "0", "08:00", "12:30", "0", "2"}}));
    // An identical schedule is still stored as a second row, but the first one's id is reported.
    EXPECT_EQ(Add(1, 2, 65, "08:00", "12:30"), lngFirst);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SCH_TBL"), "2");
    // Any column that differs gives the new row's own id.
    EXPECT_NE(Add(1, 2, 65, "08:00", "12:31"), lngFirst);
    EXPECT_NE(Add(2, 2, 65, "08:00", "12:30"), lngFirst);
    EXPECT_NE(Add(1, 2, 65, "08:00", "12:30", 0, 3), lngFirst);
}

TEST_F(ScheduleTest, AFailedAddLeavesTheCallersTable) {
    Query_Result arrResult;
    ASSERT_TRUE(Add_Schedule(1, 0, 1, 0, 0, "08:00", "09:00", 0, 2, arrResult));
    QFile::remove(Database_File());
    EXPECT_FALSE(Add_Schedule(1, 0, 1, 0, 0, "10:00", "11:00", 0, 2, arrResult));
    // The failed add leaves the caller's table with the one row of the earlier add.
    EXPECT_EQ(arrResult.Rows(), 1);
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(ScheduleTest, GetSelectsTheOwnersSchedulesOfOneKindInColumnOrder) {
    const long lngMine = Add(1, 3, 0, "06:00", "07:00");
    Add(2, 1, 0, "06:00", "07:00");     // other kind
    Add(1, 1, 0, "06:00", "07:00", 1);  // other computer
    Add(1, 1, 0, "06:00", "07:00", 0, 3);
    // MONTHS is set by hand because Add always passes 0.
    Exec("UPDATE SCH_TBL SET MONTHS=2049 WHERE SCH_ID=" + QString::number(lngMine));
    Query_Result arrResult;
    long lngRows = 0;
    ASSERT_TRUE(Get_Schedules(1, 0, 2, arrResult, lngRows));
    ASSERT_EQ(lngRows, 1);
    QStringList row;
    // Column order: id, D_W_M, FROM_TIME, TO_TIME, WEEKDAYS, MONTHS.
    for (int c = 0; c < 6; ++c) row << arrResult(1, c);
    EXPECT_EQ(row, (QStringList{QString::number(lngMine), "3", "06:00", "07:00", "0", "2049"}));
}

TEST_F(ScheduleTest, UpdateKeepsTheKindAndOwnerAndDeleteTakesOneRow) {
    const long lngId = Add(2, 1, 0, "06:00", "07:00", 0, 3);
    const long lngOther = Add(2, 1, 0, "09:00", "10:00", 0, 3);
    // Sets sub type 0, D_W_M 3, weekdays 4, months 2048 and the new times for owner (0, 3);
    // SCH_FOR stays 2.
    ASSERT_TRUE(Update_Schedule(lngId, 0, 3, 4, 2048, "13:00", "14:15", 0, 3));
    EXPECT_EQ(Query("SELECT SCH_FOR, SCH_SUB_TYPE, D_W_M, WEEKDAYS, MONTHS, FROM_TIME, TO_TIME, COMPUTER_ID, USER_ID "
                    "FROM SCH_TBL WHERE SCH_ID=" +
                    QString::number(lngId)),
              (test::Rows{{"2", "0", "3", "4", "2048", "13:00", "14:15", "0", "3"}}));
    ASSERT_TRUE(Delete_Schedule(lngId));
    // The delete took only lngId; the other schedule of the same owner remains.
    EXPECT_EQ(Query("SELECT SCH_ID FROM SCH_TBL"), (test::Rows{{QString::number(lngOther)}}));
}

// ---- PORT_TBL ----

TEST_F(ListTest, PortListsSplitAt60000WhichIsInNeither) {
    // Port numbers come from the type; every row here is owner (0, 2).
    for (long lngType : {0L, 1L, 5L, 59999L, 60000L, 60001L, 65533L, 65535L})
        ASSERT_TRUE(Add_Port(static_cast<long>(1000 + lngType % 1000), lngType, "HTTP", 0, 2));
    // Rows of another user and another computer, which neither list for (0, 2) may show.
    ASSERT_TRUE(Add_Port(80, 1, "HTTP", 0, 3));
    ASSERT_TRUE(Add_Port(81, 65535, "HTTP", 1, 2));
    const auto Types = [](long blnBlocking) {
        Query_Result arrResult;
        long lngRows = 0;
        EXPECT_TRUE(Get_Ports(blnBlocking, 0, 2, arrResult, lngRows));
        QStringList types;
        // Column 1 of each row is the port type.
        for (int r = 1; r <= lngRows; ++r) types << arrResult(r, 1);
        types.sort();
        return types;
    };
    // Non-blocking lists the types below 60000; blocking lists those above it; 60000 itself is in
    // neither. -1 reads as blocking too.
    EXPECT_EQ(Types(0), (QStringList{"0", "1", "5", "59999"}));
    EXPECT_EQ(Types(1), (QStringList{"60001", "65533", "65535"}));
    EXPECT_EQ(Types(-1), (QStringList{"60001", "65533", "65535"}));
}

TEST_F(ListTest, PortIsStoredAsTypedAndDeletedByItsNumberForTheOwner) {
    ASSERT_TRUE(Add_Port(8080, 65534, "Bob's proxy", 0, 2));
    // The same port for user 3, which the read and the delete for user 2 must leave alone.
    ASSERT_TRUE(Add_Port(8080, 65534, "Bob's proxy", 0, 3));
    Query_Result arrResult;
    long lngRows = 0;
    ASSERT_TRUE(Get_Ports(1, 0, 2, arrResult, lngRows));
    ASSERT_EQ(lngRows, 1);
    EXPECT_EQ(arrResult(1, 0), "8080");
    // Column 0 is the port number, column 2 the text with its quote as typed.
    EXPECT_EQ(arrResult(1, 2), "Bob's proxy");
    Db_Connection hDb = Open();
    // The generic owner delete is used with PORT_NO as the column and the number passed as text.
    EXPECT_TRUE(Delete_Item_For_Owner(hDb, arrResult, "PORT_NO", "PORT_TBL", "8080", 0, 2));
    modDB::Close_Database(hDb);
    EXPECT_EQ(Query("SELECT PORT_NO, USER_ID FROM PORT_TBL"), (test::Rows{{"8080", "3"}}));
}

// ---- USER_EXCPN_TBL ----

TEST_F(ListTest, UserExceptionsAreAddedListedRenamedAndDeleted) {
    long lngFirst = 0, lngSecond = 0;
    // The new E_ID is written to the out parameter.
    ASSERT_TRUE(Add_User_Exception("O'Brien", lngFirst));
    ASSERT_TRUE(Add_User_Exception("guest", lngSecond));
    EXPECT_NE(lngFirst, lngSecond);
    EXPECT_EQ(Scalar("SELECT E_USER_NAME FROM USER_EXCPN_TBL WHERE E_ID=" + QString::number(lngFirst)), "O'Brien");

    long lngRows = 0;
    Query_Result arrResult;
    ASSERT_TRUE(Get_User_Exceptions(lngRows, arrResult));
    ASSERT_EQ(lngRows, 2);
    QStringList rows;
    // Column 0 is the name and column 1 the id.
    for (int r = 1; r <= lngRows; ++r) rows << arrResult(r, 0) + "=" + arrResult(r, 1);
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"O'Brien=" + QString::number(lngFirst), "guest=" + QString::number(lngSecond)}));

    // Takes the new name first, then the id.
    ASSERT_TRUE(Rename_User_Exception("d'Arcy", lngSecond));
    ASSERT_TRUE(Delete_User_Exception(lngFirst));
    EXPECT_EQ(Query("SELECT E_ID, E_USER_NAME FROM USER_EXCPN_TBL"),
              (test::Rows{{QString::number(lngSecond), "d'Arcy"}}));
}

struct New_Exception_Case {
    const char* strAsked;
    bool blnNew;
};

class NewExceptionTest : public ListTest, public ::testing::WithParamInterface<New_Exception_Case> {};

TEST_P(NewExceptionTest, ANameStoredInAnyLetterCaseOrStoredFormIsNotNew) {
    // Three names, the last stored in its Windows-1252 form.
    Exec("INSERT INTO USER_EXCPN_TBL (E_USER_NAME) VALUES ('O''Brien'), ('guest'), (CAST(X'4A6F73E9' AS TEXT))");
    EXPECT_EQ(Is_New_User_Exception(QString::fromUtf8(GetParam().strAsked)), GetParam().blnNew);
    EXPECT_TRUE(Boxes().empty());
}

// The quoted OR text is new: it is matched as a name, never run as SQL.
INSTANTIATE_TEST_SUITE_P(Cases, NewExceptionTest,
                         ::testing::Values(New_Exception_Case{"GUEST", false}, New_Exception_Case{"guest", false},
                                           New_Exception_Case{"o'brien", false}, New_Exception_Case{"guests", true},
                                           New_Exception_Case{"' OR '1'='1", true},
                                           // stored in Windows-1252; the database folds ASCII letters only
                                           New_Exception_Case{"Jos\u00e9", false},
                                           New_Exception_Case{"jOS\u00e9", false},
                                           New_Exception_Case{"JOS\u00c9", true}));

TEST_F(ListTest, IsNewUserExceptionIsFalseWhenTheStatementFails) {
    // Without the file every statement fails.
    QFile::remove(Database_File());
    EXPECT_FALSE(Is_New_User_Exception("anyone"));
    long lngId = 7;
    EXPECT_FALSE(Add_User_Exception("anyone", lngId));
    // A failed add leaves the caller's id as it was.
    EXPECT_EQ(lngId, 7);
    // One box for each failed call.
    EXPECT_EQ(Boxes().size(), 2u);
}

}  // namespace
