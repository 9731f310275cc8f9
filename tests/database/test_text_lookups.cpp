// Every lookup of the database layer by a text the administrator sees or types finds
// the row it was read from, whatever form the row holds: UTF-8, Windows-1252, a blob,
// a UTF-8 text cut inside its last character.
#include "database/modDBFunctions.h"
#include "support/Fixture.h"

#include "services/StoredText.h"

#include <functional>
#include <set>
#include <sqlite3.h>

using namespace modDBFunctions;
using modDB::Db_Connection;
using modDB::MY_TRANS;

namespace {

struct Stored_Form {
    const char* strName;
    const char* strSql;       // the stored value as an SQL literal
    const char* strNeighbor;  // a value beside it that reads as another text
    QString strShown;         // what the console reads and shows
};

void PrintTo(const Stored_Form& f, std::ostream* os) { *os << f.strName; }

const Stored_Form STORED_FORMS[] = {
    {"Utf8", "CAST(X'50617373C3A9' AS TEXT)", "'Passe'", QString::fromUtf8("Pass\u00e9")},
    {"Windows1252", "CAST(X'50617373E9' AS TEXT)", "CAST(X'50617373E9E9' AS TEXT)", QString::fromUtf8("Pass\u00e9")},
    {"Blob", "X'50617373C3A9'", "X'50617373C3A9C3A9'", QString::fromUtf8("Pass\u00e9")},
    {"Windows1252Blob", "X'50617373E9'", "X'50617373'", QString::fromUtf8("Pass\u00e9")},
    // Beside it lies the whole character the cut one could have been.
    {"CutUtf8", "CAST(X'436166C3A9205AC3' AS TEXT)", "CAST(X'436166C3A9205AC3A9' AS TEXT)",
     QString::fromUtf8("Caf\u00e9 Z\ufffd")},
    {"CutUtf8Blob", "X'436166C3A9205AE282'", "X'436166C3A9205AE282AC'", QString::fromUtf8("Caf\u00e9 Z\ufffd")},
};

// One lookup by text: stores the value (an SQL literal) for owner 2 of its table, with
// the neighbor beside it, looks the shown text up and says whether it found the row;
// then what is left tells whether it changed the right row.
struct Lookup {
    const char* strName;
    // The statements that store the value and its neighbor.
    std::function<QStringList(const QString& strValue, const QString& strNeighbor)> store;
    std::function<bool(const QString& strShown)> find;
    // The rows of the owner after the lookup: the value (found or not) as hex, sorted.
    const char* strLeft;
    bool blnRemoves;  // the lookup removes the row found
};

void PrintTo(const Lookup& l, std::ostream* os) { *os << l.strName; }

QStringList List_Rows(const QString& strTable, const QString& strColumn, const QString& strValue,
                      const QString& strNeighbor) {
    QStringList statements;
    for (const QString& strRow : {strValue, strNeighbor})
        statements << "INSERT INTO " + strTable + " (" + strColumn + ", COMPUTER_ID, USER_ID) VALUES (" + strRow +
                          ", 0, 2)";
    return statements;
}

Db_Connection Open() { return modDB::Open_Database(modDB::Get_Database_File()); }

// Owner 2 of the batches below as a stored user: a batch writes only inside its owner's
// write transaction, which finds the owner stored.
void Store_Owner_Two(const Db_Connection& hDb) {
    Query_Result arrResult;
    long lngRows = 0;
    ASSERT_TRUE(modDB::Run_Query(hDb, "INSERT OR IGNORE INTO USER_TBL (USER_ID, USER_NAME) VALUES (2, 'owner 2')",
                                 arrResult, lngRows));
}

const Lookup LOOKUPS[] = {
    {"DeleteItemForOwner",
     [](const QString& v, const QString& n) { return List_Rows("BL_TBL", "BL_URL", v, n); },
     [](const QString& strShown) {
         Db_Connection hDb = Open();
         Query_Result arrResult;
         MY_TRANS trans(hDb);
         return Delete_Item_For_Owner(hDb, arrResult, "BL_URL", "BL_TBL", strShown, 0, 2) && trans.Commit();
     },
     "SELECT hex(BL_URL) FROM BL_TBL WHERE USER_ID=2 ORDER BY 1", true},
    {"BatchDelete",
     [](const QString& v, const QString& n) {
         // The batch deletes in the owner's write transaction, which finds the owner stored.
         return List_Rows("WL_TBL", "WL_URL", v, n)
                << "INSERT OR IGNORE INTO USER_TBL (USER_ID, USER_NAME) VALUES (2, 'owner two')";
     },
     [](const QString& strShown) {
         Db_Connection hDb = Open();
         Owner_Trans trans(hDb, 0, 2);
         Owner_List_Deletes batch(trans, "WL_URL", "WL_TBL");
         // A plain value first, so that the statement of another shape is made on the way.
         const bool blnOther = !batch.Run("none.com");
         return blnOther && batch.Run(strShown) && batch.Rows_Changed() == 1 && trans.Trans().Commit();
     },
     "SELECT hex(WL_URL) FROM WL_TBL WHERE USER_ID=2 ORDER BY 1", true},
    {"UpdateItemForOwner",
     [](const QString& v, const QString& n) { return List_Rows("BL_TBL", "BL_URL", v, n); },
     [](const QString& strShown) { return Update_Item_For_Owner("BL_URL", "BL_TBL", strShown, "new.com", 0, 2); },
     "SELECT hex(BL_URL) FROM BL_TBL WHERE USER_ID=2 AND BL_URL<>'new.com' ORDER BY 1", true},
    {"DeleteBypassExe",
     [](const QString& v, const QString& n) { return List_Rows("BYPASS_EXE_TBL", "BYPASS_EXE", v, n); },
     [](const QString& strShown) {
         Db_Connection hDb = Open();
         Query_Result arrResult;
         MY_TRANS trans(hDb);
         return Delete_Bypass_Exe(hDb, arrResult, 0, 2, strShown) && trans.Commit();
     },
     "SELECT hex(BYPASS_EXE) FROM BYPASS_EXE_TBL WHERE USER_ID=2 ORDER BY 1", true},
    {"GetUserId",
     [](const QString& v, const QString& n) {
         return QStringList{"INSERT INTO USER_TBL (USER_NAME) VALUES (" + n + ")",
                            "INSERT INTO USER_TBL (USER_ID, USER_NAME) VALUES (9000, " + v + ")"};
     },
     [](const QString& strShown) {
         long lngUserID = 0;
         return Get_User_Id(lngUserID, strShown) && lngUserID == 9000;
     },
     "SELECT hex(USER_NAME) FROM USER_TBL WHERE USER_ID=9000", false},
    {"PasswordCheck",
     [](const QString& v, const QString&) { return QStringList{"UPDATE SETTINGS_TBL SET PWD=" + v + " WHERE SETTINGS_ID=1"}; },
     [](const QString& strShown) { return Is_Pwd_Correct(strShown); },
     "SELECT hex(PWD) FROM SETTINGS_TBL WHERE SETTINGS_ID=1", false},
};

class TextLookupTest : public test::Dv_Test,
                       public ::testing::WithParamInterface<std::tuple<Lookup, Stored_Form>> {};

TEST_P(TextLookupTest, TheShownTextFindsTheRowItWasReadFromAndNoOther) {
    const auto& [lookup, form] = GetParam();
    for (const QString& strSQL : lookup.store(form.strSql, form.strNeighbor)) Exec(strSQL);
    // What the console shows for the stored value.
    Query_Result arrResult;
    long lngRows = 0;
    ASSERT_TRUE(modDB::Run_Sql(QStringLiteral("SELECT ") + form.strSql, lngRows, arrResult));
    ASSERT_EQ(arrResult(1, 0), form.strShown);
    const QString strStoredHex = Scalar(QStringLiteral("SELECT hex(") + form.strSql + ")");
    const QString strNeighborHex = Scalar(QStringLiteral("SELECT hex(") + form.strNeighbor + ")");

    EXPECT_TRUE(lookup.find(form.strShown));
    EXPECT_TRUE(Boxes().empty());
    const test::Rows left = Query(lookup.strLeft);
    if (lookup.blnRemoves) EXPECT_EQ(left, (test::Rows{{strNeighborHex}}));
    else EXPECT_EQ(left, (test::Rows{{strStoredHex}}));
}

INSTANTIATE_TEST_SUITE_P(Table, TextLookupTest,
                         ::testing::Combine(::testing::ValuesIn(LOOKUPS), ::testing::ValuesIn(STORED_FORMS)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).strName) + "_" +
                                    std::get<1>(info.param).strName;
                         });

// A batch insert (an import) stores a text only when the owner holds it in no form:
// entries of every kind, in one batch, beside a value stored in each form. Another
// owner's row of the same text does not count. The texts are looked up many at a time:
// the stored text comes again after a hundred new texts with forms of their own, in
// another look-up than its first time. So on every shape of the list's table: the
// UNIQUE rule of another collation, or none, or no index at all.
class BatchInsertTest : public test::Dv_Test,
                        public ::testing::WithParamInterface<std::tuple<Stored_Form, test::List_Shape>> {};

TEST_P(BatchInsertTest, StoresEachTextOnceBesideTheValueInAnyStoredForm) {
    const auto& [form, shape] = GetParam();
    Use_List_Shape("BL_TBL", "BL_URL", shape);
    for (const long lngUser : {2, 3})
        Exec(QString("INSERT INTO BL_TBL (BL_URL, COMPUTER_ID, USER_ID) VALUES (%1, 0, %2)").arg(form.strSql).arg(lngUser));
    Exec(QString("INSERT INTO BL_TBL (BL_URL, COMPUTER_ID, USER_ID) VALUES (%1, 0, 2)").arg(form.strNeighbor));
    // The neighbor as the console reads it.
    Query_Result arrResult;
    long lngRows = 0;
    ASSERT_TRUE(modDB::Run_Sql(QStringLiteral("SELECT ") + form.strNeighbor, lngRows, arrResult));
    const QString strNeighbor = arrResult(1, 0);
    const QString& strShown = form.strShown;
    QStringList fillers;  // new, each with a Windows-1252 form
    for (int i = 0; i < 100; ++i) fillers << QString::fromUtf8("né%1.example").arg(i);
    struct Entry {
        QString strText;
        bool blnStored;  // whether the batch stores it
    };
    std::vector<Entry> entries = {
        {"a.example", true},  // an ASCII entry first
        {strShown, false},
        {strNeighbor, false},
        {strShown + "x", true},
    };
    for (const QString& strFiller : fillers) entries.push_back({strFiller, true});
    entries.insert(entries.end(), {{strShown, false}, {"a.example", false}, {strNeighbor, false}});
    QStringList values;
    for (const Entry& e : entries) values << e.strText;
    // Both owners are stored users: a batch writes only in its owner's write transaction.
    for (long lngOwner : {2L, 5L})
        Exec(QString("INSERT OR IGNORE INTO USER_TBL (USER_ID, USER_NAME) VALUES (%1, 'owner %1')").arg(lngOwner));
    Db_Connection hDb = Open();
    {
        Owner_Trans trans(hDb, 0, 2);
        ASSERT_TRUE(trans.Began());
        Owner_List_Inserts batch2(trans, "BL_URL", "BL_TBL", values);
        ASSERT_TRUE(batch2.Ok());
        for (size_t i = 0; i < entries.size(); ++i) {
            SCOPED_TRACE(entries[i].strText.toStdString());
            ASSERT_TRUE(batch2.Run(static_cast<qsizetype>(i))) << batch2.Last_Error().toStdString();
            EXPECT_EQ(batch2.Stored(), entries[i].blnStored);
        }
        EXPECT_TRUE(trans.Trans().Commit());
    }
    {
        Owner_Trans trans(hDb, 0, 5);
        ASSERT_TRUE(trans.Began());
        Owner_List_Inserts batch5(trans, "BL_URL", "BL_TBL", {strShown});  // only other owners hold it
        ASSERT_TRUE(batch5.Ok());
        ASSERT_TRUE(batch5.Run(0));
        EXPECT_TRUE(batch5.Stored());
        EXPECT_TRUE(trans.Trans().Commit());
    }
    modDB::Close_Database(hDb);
    const auto hex = [&](const QString& strSql) { return Scalar("SELECT hex(" + strSql + ")"); };
    const auto utf8 = [](const QString& strText) { return QString::fromLatin1(strText.toUtf8().toHex().toUpper()); };
    test::Rows expected{{hex(form.strSql), "2"},
                        {hex(form.strSql), "3"},
                        {hex(form.strNeighbor), "2"},
                        {utf8("a.example"), "2"},
                        {utf8(strShown + "x"), "2"}};
    for (const QString& strFiller : fillers) expected.push_back({utf8(strFiller), "2"});
    expected.push_back({utf8(strShown), "5"});
    EXPECT_EQ(Query("SELECT hex(BL_URL), USER_ID FROM BL_TBL ORDER BY rowid"), expected);
    EXPECT_TRUE(Boxes().empty());
}

const test::List_Shape LIST_SHAPES[] = {test::List_Shape::Installed, test::List_Shape::Unique_No_Case,
                                        test::List_Shape::Column_No_Case, test::List_Shape::Owner_Index_Only,
                                        test::List_Shape::No_Index};

INSTANTIATE_TEST_SUITE_P(Forms, BatchInsertTest,
                         ::testing::Combine(::testing::ValuesIn(STORED_FORMS), ::testing::ValuesIn(LIST_SHAPES)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).strName) + "_" +
                                    test::List_Shape_Name(std::get<1>(info.param));
                         });

// Runs a batch insert of values for owner 2 of BL_TBL in one transaction: whether each
// value was stored, and the virtual-machine steps of the batch's statements (counted
// while they live, as SQLite counts each statement's steps).
struct Batch_Run {
    std::vector<bool> stored;
    long long lngSteps = 0;
};

long long Vm_Steps(sqlite3* db) {
    long long lngSteps = 0;
    for (sqlite3_stmt* p = sqlite3_next_stmt(db, nullptr); p; p = sqlite3_next_stmt(db, p))
        lngSteps += sqlite3_stmt_status(p, SQLITE_STMTSTATUS_VM_STEP, 0);
    return lngSteps;
}

Batch_Run Run_Batch(const QStringList& values) {
    Batch_Run run;
    Db_Connection hDb = Open();
    {
        Store_Owner_Two(hDb);
        Owner_Trans trans(hDb, 0, 2);
        EXPECT_TRUE(trans.Began());
        Owner_List_Inserts batch(trans, "BL_URL", "BL_TBL", values);
        EXPECT_TRUE(batch.Ok()) << batch.Last_Error().toStdString();
        const long long lngBefore = Vm_Steps(hDb.get());
        for (qsizetype i = 0; i < values.size(); ++i) {
            EXPECT_TRUE(batch.Run(i)) << batch.Last_Error().toStdString();
            run.stored.push_back(batch.Stored());
        }
        run.lngSteps = Vm_Steps(hDb.get()) - lngBefore;
        EXPECT_TRUE(trans.Trans().Commit());
    }
    modDB::Close_Database(hDb);
    return run;
}

// On a list whose texts compare ignoring the case of ASCII letters, an entry is the one
// that reads as it in any form and any such case: found when the forms of one look-up lie
// apart in byte order ("Z\u00fcrich" before "caf\u00e9", after it ignoring case), and
// when the stored form has another case.
struct Collation_Case {
    const char* strName;
    QStringList values;
    std::vector<bool> stored;
};

void PrintTo(const Collation_Case& c, std::ostream* os) { *os << c.strName; }

const Collation_Case COLLATION_CASES[] = {
    {"FormsApartInByteOrder", {QString::fromUtf8("Z\u00fcrich"), QString::fromUtf8("caf\u00e9")}, {true, false}},
    {"StoredInAnotherCase",
     {QString::fromUtf8("Caf\u00e9"), "example.COM", "new.example", "NEW.example", QString::fromUtf8("CAF\u00c9")},
     {false, false, true, false, false}},
};

class BatchInsertCollationTest
    : public test::Dv_Test,
      public ::testing::WithParamInterface<std::tuple<Collation_Case, test::List_Shape>> {};

TEST_P(BatchInsertCollationTest, FindsTheEntryAsTheListComparesIt) {
    const auto& [c, shape] = GetParam();
    Use_List_Shape("BL_TBL", "BL_URL", shape);
    // "caf\u00e9" and "CAF\u00c9" in Windows-1252, and an ASCII text.
    Exec("INSERT INTO BL_TBL (BL_URL, COMPUTER_ID, USER_ID) VALUES (CAST(X'636166E9' AS TEXT), 0, 2), "
         "(CAST(X'434146C9' AS TEXT), 0, 2), ('Example.com', 0, 2)");
    const Batch_Run run = Run_Batch(c.values);
    EXPECT_EQ(run.stored, c.stored);
    long lngNew = std::count(c.stored.begin(), c.stored.end(), true);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM BL_TBL"), QString::number(3 + lngNew));
    EXPECT_TRUE(Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(NoCase, BatchInsertCollationTest,
                         ::testing::Combine(::testing::ValuesIn(COLLATION_CASES),
                                            ::testing::Values(test::List_Shape::Column_No_Case,
                                                              test::List_Shape::Unique_No_Case)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).strName) + "_" +
                                    test::List_Shape_Name(std::get<1>(info.param));
                         });

// What an import costs beside a list of N entries and of 10 N, in SQLite's virtual-
// machine steps: where an index serves the look-ups, the same for both (no step through
// the list's entries between); where none does, the list is read once, so the import
// grows by no more than one read of the added entries. The list is stored in
// Windows-1252, the imported texts have a letter outside ASCII and lie between its
// entries; one in eight is stored already. Nothing is stored twice on any shape.
class BatchInsertCostTest : public test::Dv_Test, public ::testing::WithParamInterface<test::List_Shape> {
protected:
    static constexpr int LINES = 400;

    struct Cost {
        long long lngImport = 0;  // the batch's steps
        long long lngRead = 0;    // the steps of one read of the owner's list
    };

    static QString Entry(long i) { return QString::fromUtf8("sit\u00e9%1.example").arg(i, 7, 10, QChar('0')); }

    Cost Import_Beside(long lngEntries) {
        Use_List_Shape("BL_TBL", "BL_URL", GetParam());
        // Entries 0, 2, 4, ... in Windows-1252, and as many of another owner.
        for (const int intUser : {2, 3})
            Exec(QString("INSERT INTO BL_TBL (BL_URL, COMPUTER_ID, USER_ID) WITH RECURSIVE n(i) AS (SELECT 0 UNION "
                         "ALL SELECT i+1 FROM n WHERE i<%1) SELECT CAST('sit' || X'E9' || printf('%07d', 2*i) || "
                         "'.example' AS TEXT), 0, %2 FROM n")
                     .arg(lngEntries - 1)
                     .arg(intUser));
        QStringList values;
        std::vector<bool> expected;
        for (long j = 0; j < LINES; ++j) {
            const long i = 2 * (j * lngEntries / LINES);
            const bool blnHeld = j % 8 == 0;
            values << Entry(blnHeld ? i : i + 1);
            expected.push_back(!blnHeld);
        }
        values << values[1];  // twice in the file
        expected.push_back(false);
        Cost cost;
        const Batch_Run run = Run_Batch(values);
        EXPECT_EQ(run.stored, expected);
        cost.lngImport = run.lngSteps;
        const long lngNew = std::count(expected.begin(), expected.end(), true);
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM BL_TBL WHERE USER_ID=2"), QString::number(lngEntries + lngNew));
        // No two entries read as one text.
        std::set<QString> texts;
        for (const QStringList& row : Query("SELECT hex(BL_URL) FROM BL_TBL WHERE USER_ID=2"))
            texts.insert(Decode_Utf8_Or_Windows_1252(QByteArray::fromHex(row[0].toLatin1())));
        EXPECT_EQ(static_cast<long>(texts.size()), lngEntries + lngNew);
        // One read of the owner's list, as a whole read would do it.
        Db_Connection hDb = Open();
        sqlite3_stmt* pRead = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(hDb.get(), "SELECT BL_URL FROM BL_TBL WHERE COMPUTER_ID=0 AND USER_ID=2", -1,
                                     &pRead, nullptr),
                  SQLITE_OK);
        while (sqlite3_step(pRead) == SQLITE_ROW) {
        }
        cost.lngRead = sqlite3_stmt_status(pRead, SQLITE_STMTSTATUS_VM_STEP, 0);
        sqlite3_finalize(pRead);
        modDB::Close_Database(hDb);
        return cost;
    }
};

TEST_P(BatchInsertCostTest, TheStepsPerLineDoNotGrowWithTheListOrAtMostByOneRead) {
    const Cost small = Import_Beside(2000);
    const Cost big = Import_Beside(20000);
    SCOPED_TRACE(testing::Message() << "steps " << small.lngImport << " and " << big.lngImport << ", reads "
                                    << small.lngRead << " and " << big.lngRead);
    RecordProperty("import_steps", std::to_string(small.lngImport) + " " + std::to_string(big.lngImport));
    RecordProperty("read_steps", std::to_string(small.lngRead) + " " + std::to_string(big.lngRead));
    if (test::Has_List_Index(GetParam())) {
        EXPECT_LE(big.lngImport, small.lngImport + small.lngImport / 4);
    } else {
        EXPECT_LE(big.lngImport - small.lngImport, (big.lngRead - small.lngRead) * 3 / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, BatchInsertCostTest, ::testing::ValuesIn(LIST_SHAPES),
                         [](const auto& info) { return std::string(test::List_Shape_Name(info.param)); });

// The texts of one look-up are found by reading the owner's texts between the lowest and
// the highest of them when those are few, and one by one when many lie between: either
// way the texts stored at both ends are found, and only the new one is stored.
class BatchInsertBetweenTest : public test::Dv_Test, public ::testing::WithParamInterface<int> {};

TEST_P(BatchInsertBetweenTest, FindsTheTextsAtBothEndsWhateverLiesBetween) {
    Exec("INSERT INTO BL_TBL (BL_URL, COMPUTER_ID, USER_ID) VALUES (CAST(X'61E9' AS TEXT), 0, 2), "
         "(CAST(X'7AE9' AS TEXT), 0, 2)");  // "aé" and "zé" in Windows-1252
    for (int i = 0; i < GetParam(); ++i)
        Exec(QString("INSERT INTO BL_TBL (BL_URL, COMPUTER_ID, USER_ID) VALUES ('m%1', 0, 2)").arg(i, 3, 10, QChar('0')));
    const QStringList values{QString::fromUtf8("a\u00e9"), QString::fromUtf8("m\u00e9"), QString::fromUtf8("z\u00e9")};
    Db_Connection hDb = Open();
    std::vector<bool> stored;
    {
        Store_Owner_Two(hDb);
        Owner_Trans trans(hDb, 0, 2);
        ASSERT_TRUE(trans.Began());
        Owner_List_Inserts batch(trans, "BL_URL", "BL_TBL", values);
        for (qsizetype i = 0; i < values.size(); ++i) {
            ASSERT_TRUE(batch.Run(i)) << batch.Last_Error().toStdString();
            stored.push_back(batch.Stored());
        }
        EXPECT_TRUE(trans.Trans().Commit());
    }
    modDB::Close_Database(hDb);
    EXPECT_EQ(stored, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM BL_TBL WHERE hex(BL_URL) IN ('61C3A9', '7AC3A9')"), "0");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM BL_TBL WHERE hex(BL_URL)='6DC3A9'"), "1");
}

INSTANTIATE_TEST_SUITE_P(TextsBetween, BatchInsertBetweenTest, ::testing::Values(10, 100),
                         [](const auto& info) { return "Texts" + std::to_string(info.param); });

// A write of the messages (the copy of a user's settings writes them so) keeps the
// stored bytes of a text that already reads as the one written, and writes any other.
class TextWriteTest : public test::Dv_Test, public ::testing::WithParamInterface<Stored_Form> {
protected:
    QString Stored_Bytes(long lngUser) {
        return Scalar(QString("SELECT hex(BLOCKED_URL_MSG) || typeof(BLOCKED_URL_MSG) || hex(REDIRECT_URL) || "
                              "typeof(REDIRECT_URL) || hex(APP_BLOCKER_MSG) || typeof(APP_BLOCKER_MSG) FROM USER_TBL "
                              "WHERE USER_ID=%1")
                          .arg(lngUser));
    }
};

TEST_P(TextWriteTest, ATextThatReadsAsStoredKeepsItsBytesAndAnotherIsWritten) {
    const long lngUser = Insert_User("u");
    Exec(QString("UPDATE USER_TBL SET BLOCKED_URL_MSG=%1, REDIRECT_URL=%1, APP_BLOCKER_MSG=%1 WHERE USER_ID=%2")
             .arg(GetParam().strSql)
             .arg(lngUser));
    const QString strStored = Stored_Bytes(lngUser);
    const QString& strShown = GetParam().strShown;
    EXPECT_TRUE(Set_User_Messages(lngUser, 2, strShown, strShown, 1, strShown));
    EXPECT_EQ(Stored_Bytes(lngUser), strStored);
    EXPECT_TRUE(Set_User_Messages(lngUser, 2, strShown + "!", strShown, 1, "it's"));
    const QString strShownHex = QString::fromLatin1((strShown + "!").toUtf8().toHex().toUpper());
    const QString strAddress = strStored.mid(strStored.size() / 3, strStored.size() / 3);  // kept
    EXPECT_EQ(Stored_Bytes(lngUser), strShownHex + "text" + strAddress + "69742773text");
    EXPECT_EQ(Scalar(QString("SELECT URL_MSG_TYPE || APP_MSG_TYPE FROM USER_TBL WHERE USER_ID=%1").arg(lngUser)), "21");
    EXPECT_TRUE(Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Forms, TextWriteTest, ::testing::ValuesIn(STORED_FORMS),
                         [](const auto& info) { return std::string(info.param.strName); });

// A text with plain forms only is looked up in the owner's index by value; one with cut
// forms at least by the owner's part of it: no lookup by text reads the whole table.
struct Plan_Case {
    const char* strText;
    bool blnByValue;
};

class TextLookupPlanTest : public test::Dv_Test, public ::testing::WithParamInterface<Plan_Case> {};

TEST_P(TextLookupPlanTest, TheListIndexServesTheLookup) {
    Query_Result arrResult;
    long lngRows = 0;
    ASSERT_TRUE(modDB::Run_Sql("EXPLAIN QUERY PLAN SELECT rowid FROM BL_TBL WHERE " +
                                   modDB::Sql_Matches_Stored("BL_URL", QString::fromUtf8(GetParam().strText)) +
                                   " AND COMPUTER_ID=0 AND USER_ID=2",
                               lngRows, arrResult));
    ASSERT_GE(lngRows, 1);
    for (long r = 1; r <= lngRows; ++r) {
        const QString strDetail = arrResult(static_cast<int>(r), 3);
        EXPECT_FALSE(strDetail.startsWith("SCAN")) << strDetail.toStdString();
        if (GetParam().blnByValue && strDetail.startsWith("SEARCH")) {
            EXPECT_TRUE(strDetail.contains("BL_URL=?")) << strDetail.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, TextLookupPlanTest,
                         ::testing::Values(Plan_Case{"a.com", true}, Plan_Case{"Pass\u00e9", true},
                                           Plan_Case{"Caf\u00e9 Z\ufffd", false}));

}  // namespace
