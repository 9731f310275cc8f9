// Every Remove of several selected items and every Browse of several chosen program
// files walks them in one transaction under one rule: a row the database refuses alone
// leaves only its own item as it was and the walk goes on; a file another program holds
// locked stops it after one wait; a failure that rolls the whole transaction back keeps
// nothing of it. The list family's Remove is the reference the others follow.
#include "console/frmExceptionList.h"
#include "console/frmManageUsers.h"
#include "lists/frmEXEBlocker.h"
#include "lists/frmPortFilter.h"
#include "platform/ListView.h"
#include "schedules/frmApplicationScheduler.h"
#include "schedules/frmInternetScheduler.h"
#include "schedules/frmInternetSettings.h"
#include "services/modFilterLibrary.h"
#include "support/ConsoleFixture.h"

#include <QFile>
#include <QLineEdit>
#include <functional>

using platform::ListView;

namespace {

using test::Fault;

class WalkTest;

// One walk: three items, the middle one "b...", selected and removed or chosen and stored.
struct Walk_Case {
    const char* strName;
    std::function<void(WalkTest&)> open;
    const char* strList;
    const char* strButton;
    int lngQuestions;  // boxes the press asks before it writes (answered Yes)
    bool blnRemove;    // the items leave the list (Remove) or join it (Browse)
    QStringList items;
    // The table and column the items are stored in; the owner's rows only when blnOwned.
    const char *strTable, *strColumn;
    bool blnOwned;
    // How an item's row is stored (%1 the item, %2 the owner's id) when not as its
    // column alone, and the sub-item that lists the item when not its text.
    const char* strInsert = nullptr;
    int lngListedSubItem = 0;
    // What a Remove's report calls an item, and how it names one (%1 the item).
    const char* strOne = "entry";
    const char* strMany = "entries";
    const char* strNamed = "%1";
};

void PrintTo(const Walk_Case& c, std::ostream* os) { *os << c.strName; }

class WalkTest : public test::Dialog_Case_Test, public ::testing::WithParamInterface<Walk_Case> {
public:
    const Walk_Case& C() const { return GetParam(); }

    void SetUp() override {
        Dialog_Case_Test::SetUp();
        const QString strTarget = modFilterLibrary::Library_File();
        if (!QFile::exists(strTarget)) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(DV_LHDVSOCK_FILE), strTarget));
        }
        if (C().blnRemove)
            for (const QString& strItem : C().items) Exec(Insert_Sql(strItem));
        C().open(*this);
    }

    QString Insert_Sql(const QString& strItem) const {
        if (C().strInsert) return QString(C().strInsert).arg(strItem).arg(m_lngUser);
        if (C().blnOwned)
            return QString("INSERT INTO %1 (%2, COMPUTER_ID, USER_ID) VALUES ('%3', 0, %4)")
                .arg(C().strTable, C().strColumn, strItem)
                .arg(m_lngUser);
        return QString("INSERT INTO %1 (%2) VALUES ('%3')").arg(C().strTable, C().strColumn, strItem);
    }
    // The statement a trigger refuses for the middle item, as after BEFORE.
    QString Refusing_Middle() const {
        const bool blnDelete = C().blnRemove;
        return QString("%1 ON %2 WHEN CAST(%3.%4 AS TEXT)='%5'")
            .arg(blnDelete ? "DELETE" : "INSERT", C().strTable, blnDelete ? "OLD" : "NEW", C().strColumn, C().items[1]);
    }

    QStringList Stored_Sorted() {
        QString strSQL = QString("SELECT %1 FROM %2").arg(C().strColumn, C().strTable);
        if (C().blnOwned) strSQL += QString(" WHERE USER_ID=%1").arg(m_lngUser);
        QStringList values;
        for (const QStringList& row : Query(strSQL)) values << row[0];
        values.sort();
        return values;
    }
    // What each listed item shows of its row.
    QStringList Listed_Items() const {
        if (C().lngListedSubItem == 0) return Listed(C().strList);
        const ListView& list = *Find<ListView>(C().strList);
        QStringList items;
        for (long i = 1; i <= list.Count(); ++i) items << list.SubItem(i, C().lngListedSubItem);
        return items;
    }
    QStringList Listed_Sorted() const {
        QStringList listed = Listed_Items();
        listed.sort();
        return listed;
    }
    // What is stored once the walk wrote the first and the last item (the middle one not).
    QStringList With_Outer_Items_Written(QStringList values) const {
        for (const QString& strItem : {C().items[0], C().items[2]}) {
            if (C().blnRemove) values.removeAll(strItem);
            else values << strItem;
        }
        values.sort();
        return values;
    }

    // Selects the three items and presses Remove, or chooses the three files and presses Browse.
    void Walk() {
        if (C().blnRemove) {
            ListView& list = *Control<ListView>(C().strList);
            const QStringList listed = Listed_Items();
            for (long i = 1; i <= list.Count(); ++i) list.Set_Selected(i, C().items.contains(listed[i - 1]));
        } else {
            QString strChosen = QStringLiteral("C:\\Apps");
            for (const QString& strItem : C().items) strChosen += QChar(u'\0') + strItem;
            fileDialog->Choose(strChosen);
        }
        for (int i = 0; i < C().lngQuestions; ++i) messageBox->Answer(platform::vbYes);
        Press(C().strButton);
    }

    // Walks while a trigger of this kind refuses the middle item's statement: the
    // questions, then one box with the trigger's text.
    void Walk_Refused_By(Fault fault) {
        auto refused = Make_Fault(fault, {Refusing_Middle()});
        Walk();
        refused->Release();
        EXPECT_EQ(The_One_Failure_Box(), test::TRIGGER_TEXT);
    }

    // The questions, then exactly one critical box; answers its text.
    QString The_One_Failure_Box() {
        const std::vector<test::Shown_Box> boxes = Boxes();
        EXPECT_EQ(boxes.size(), static_cast<size_t>(C().lngQuestions + 1));
        if (boxes.size() != static_cast<size_t>(C().lngQuestions + 1)) return QString();
        EXPECT_EQ(boxes.back().lngStyle, 16);
        return boxes.back().strText;
    }
};

template <class Form>
std::function<void(WalkTest&)> Opens() {
    return [](WalkTest& t) { t.Open_Dialog<Form>(); };
}

const QStringList NAMES{"anna", "bob", "carl"};
const QStringList PROGRAMS{"a.exe", "b.exe", "c.exe"};
// Three daily schedules, listed by their start times.
const QStringList STARTS{"07:00", "09:00", "11:00"};
const char* const INTERNET_SCHEDULE = "INSERT INTO SCH_TBL (SCH_FOR,SCH_SUB_TYPE,D_W_M,WEEKDAYS,MONTHS,FROM_TIME,TO_TIME,"
                                      "COMPUTER_ID,USER_ID) VALUES (1,0,1,0,0,'%1','23:00',0,%2)";
const char* const APPLICATION_SCHEDULE = "INSERT INTO SCH_TBL (SCH_FOR,SCH_SUB_TYPE,D_W_M,WEEKDAYS,MONTHS,FROM_TIME,"
                                         "TO_TIME,COMPUTER_ID,USER_ID) VALUES (2,1,1,0,0,'%1','23:00',0,%2)";

// Three ports of the port filter's HTTP filter, listed by their numbers.
const QStringList PORTS{"21", "22", "23"};
const char* const PORT = "INSERT INTO PORT_TBL (PORT_NO,FILTER_TYPE,PROTOCOL_TYPE,COMPUTER_ID,USER_ID) "
                         "VALUES (%1,1,'HTTP',0,%2)";

const Walk_Case WALK_CASES[] = {
    {"ListRemove", Opens<frmEXEBlocker>(), "lvwEXEBlocker", "cmdRemove", 1, true, PROGRAMS, "EXE_TBL", "EXE_NAME",
     true},
    {"UsersRemove", Opens<frmManageUsers>(), "lvwUsers", "cmdRemove", 1, true, NAMES, "USER_TBL", "USER_NAME", false,
     nullptr, 0, "user", "users"},
    {"UserExceptionsRemove", Opens<frmExceptionList>(), "lvwUsers", "cmdRemove", 1, true, NAMES, "USER_EXCPN_TBL",
     "E_USER_NAME", false, nullptr, 0, "user exception", "user exceptions"},
    {"AlwaysAllowedRemove", Opens<frmInternetSettings>(), "lvwBypassedExe", "cmdRemove", 1, true, PROGRAMS,
     "BYPASS_EXE_TBL", "BYPASS_EXE", true},
    {"InternetScheduleRemove", Opens<frmInternetScheduler>(), "lvwInternetScheduler", "cmdRemove", 1, true, STARTS,
     "SCH_TBL", "FROM_TIME", true, INTERNET_SCHEDULE, 1, "schedule", "schedules", "Daily %1-23:00"},
    {"ApplicationScheduleRemove", Opens<frmApplicationScheduler>(), "lvwApplicationScheduler", "cmdRemove", 1, true,
     STARTS, "SCH_TBL", "FROM_TIME", true, APPLICATION_SCHEDULE, 1, "schedule", "schedules", "Daily %1-23:00"},
    {"PortRemove", Opens<frmPortFilter>(), "lvwPortFilter", "cmdFRemove", 1, true, PORTS, "PORT_TBL", "PORT_NO", true,
     PORT, 2},
    {"AlwaysAllowedBrowse", Opens<frmInternetSettings>(), "lvwBypassedExe", "cmdBrowseExe", 0, false, PROGRAMS,
     "BYPASS_EXE_TBL", "BYPASS_EXE", true},
    {"ExeBlockerBrowse", Opens<frmEXEBlocker>(), "lvwEXEBlocker", "cmdBrowseExe", 0, false, PROGRAMS, "EXE_TBL",
     "EXE_NAME", true},
};

// A trigger undoes the middle item's statement alone: the first and the last are
// written, only the middle one is left as it was, and one box gives the trigger's text.
TEST_P(WalkTest, ARowRefusedAloneLeavesOnlyItsOwnItemAsItWas) {
    const QStringList before = Stored_Sorted();
    Walk_Refused_By(Fault::Abort_Trigger);
    EXPECT_EQ(Stored_Sorted(), With_Outer_Items_Written(before));
    EXPECT_EQ(Listed_Sorted(), Stored_Sorted());
}

// A trigger rolls the whole transaction back at the middle item: nothing of the walk is
// kept (neither the item written before it nor one after it), the list shows what is
// stored, and the next walk writes all three.
TEST_P(WalkTest, ARollbackKeepsNothingAndLeavesNoTransactionOpen) {
    const QStringList before = Stored_Sorted();
    Walk_Refused_By(Fault::Rollback_Trigger);
    EXPECT_EQ(Stored_Sorted(), before);
    EXPECT_EQ(Listed_Sorted(), before);

    Walk();
    EXPECT_EQ(Boxes().size(), static_cast<size_t>(C().lngQuestions));
    QStringList all = With_Outer_Items_Written(before);
    if (C().blnRemove) all.removeAll(C().items[1]);
    else all << C().items[1];
    all.sort();
    EXPECT_EQ(Stored_Sorted(), all);
    EXPECT_EQ(Listed_Sorted(), all);
}

// Another program holds the file for writing past the busy time-out: the walk waits once,
// says so once and changes nothing.
TEST_P(WalkTest, AHeldWriteLockWaitsOnceSaysSoOnceAndChangesNothing) {
    const QStringList before = Stored_Sorted();
    const QStringList listed = Listed_Sorted();
    Expect_One_Busy_Wait_Under_Held_Write_Lock([&] { Walk(); });
    EXPECT_TRUE(The_One_Failure_Box().contains(test::Fault_Text(Fault::Held_Write_Lock)));
    EXPECT_EQ(Stored_Sorted(), before);
    EXPECT_EQ(Listed_Sorted(), listed);
}

INSTANTIATE_TEST_SUITE_P(Callers, WalkTest, ::testing::ValuesIn(WALK_CASES),
                         [](const auto& info) { return std::string(info.param.strName); });

// A Remove whose middle row another program deleted after the list was read: the other
// two are deleted all the same, one box says the middle one was not stored as listed,
// and the list shows what is stored.
class RemoveGoneRowTest : public WalkTest {};

TEST_P(RemoveGoneRowTest, TheOthersAreDeletedAndTheListShowsWhatIsStored) {
    const QStringList before = Stored_Sorted();
    Start_Other_Program()->Write_Now(
        QString("DELETE FROM %1 WHERE %2='%3'").arg(C().strTable, C().strColumn, C().items[1]));
    Walk();
    EXPECT_TRUE(The_One_Failure_Box().contains("is not stored as listed"));
    QStringList expected = With_Outer_Items_Written(before);
    expected.removeAll(C().items[1]);
    EXPECT_EQ(Stored_Sorted(), expected);
    EXPECT_EQ(Listed_Sorted(), expected);
}

// Two of the three selected rows another program deleted: the report names both as
// listed and says that the third was removed; the list shows what is stored.
TEST_P(RemoveGoneRowTest, TheReportNamesEveryItemNotFoundAndSaysTheOtherWasRemoved) {
    const QStringList before = Stored_Sorted();
    auto other = Start_Other_Program();
    for (const QString& strItem : {C().items[1], C().items[2]})
        other->Write_Now(QString("DELETE FROM %1 WHERE %2='%3'").arg(C().strTable, C().strColumn, strItem));
    Walk();
    const QString strNamed = QLatin1String(C().strNamed);
    EXPECT_EQ(The_One_Failure_Box(),
              QString("The %1 \"%2\" and \"%3\" are not stored as listed, so they were not removed; 1 other "
                      "selected %4 was removed.")
                  .arg(QLatin1String(C().strMany), strNamed.arg(C().items[1]), strNamed.arg(C().items[2]),
                       QLatin1String(C().strOne)));
    QStringList expected = before;
    for (const QString& strItem : C().items) expected.removeAll(strItem);
    EXPECT_EQ(Stored_Sorted(), expected);
    EXPECT_EQ(Listed_Sorted(), expected);
}

// Every selected row gone: each is named, and nothing was changed.
TEST_P(RemoveGoneRowTest, TheReportOfNoneFoundNamesThemAllAndSaysNothingWasChanged) {
    const QStringList before = Stored_Sorted();
    auto other = Start_Other_Program();
    for (const QString& strItem : C().items)
        other->Write_Now(QString("DELETE FROM %1 WHERE %2='%3'").arg(C().strTable, C().strColumn, strItem));
    Walk();
    const QString strNamed = QLatin1String(C().strNamed);
    EXPECT_EQ(The_One_Failure_Box(), QString("The %1 \"%2\", \"%3\" and \"%4\" are not stored as listed, so "
                                             "nothing was changed.")
                                         .arg(QLatin1String(C().strMany), strNamed.arg(C().items[0]),
                                              strNamed.arg(C().items[1]), strNamed.arg(C().items[2])));
    EXPECT_EQ(Listed_Sorted(), Stored_Sorted());
}

INSTANTIATE_TEST_SUITE_P(Removes, RemoveGoneRowTest,
                         ::testing::ValuesIn(std::begin(WALK_CASES), std::begin(WALK_CASES) + 7),
                         [](const auto& info) { return std::string(info.param.strName); });

}  // namespace

namespace {

// ---- A program name another program stored after the list was read ----
// The programs' lists compare names ignoring letter case, and a name is the same in any
// stored form. A name another program stored meanwhile, in any such form, is not stored a
// second time (the always-allowed programs' table has no UNIQUE rule, the blocked
// programs' one compares bytes): the write looks it up inside its transaction, and the
// list then shows what is stored. A new name chosen with it is stored as usual.
struct Stored_Form {
    const char* strName;
    const char* strStoredSql;  // the name as the other program stores it
    QString strListed;         // how the list shows that row
};

const Stored_Form STORED_FORMS[] = {
    {"SameText", "'tool.exe'", QStringLiteral("tool.exe")},
    {"OtherCase", "'TOOL.EXE'", QStringLiteral("TOOL.EXE")},
    // "TOOLÉ.EXE" in Windows-1252 (É is the byte C9); the console browses "toolé.exe".
    {"Windows1252OtherCase", "CAST(X'544F4F4CC92E455845' AS TEXT)", QStringLiteral("TOOL\u00C9.EXE")},
    {"BlobOtherCase", "X'546F6F6C2E457865'", QStringLiteral("Tool.Exe")},
};

struct Program_Caller {
    const char* strName;
    const char* strList;
    const char* strTable;
    const char* strColumn;
    bool blnBrowse;  // Browse of two files, or Add of the typed name
};

void PrintTo(const Stored_Form& form, std::ostream* os) { *os << form.strName; }

class StoredMeanwhileTest : public test::Dialog_Case_Test,
                              public ::testing::WithParamInterface<std::tuple<Program_Caller, Stored_Form>> {
public:
    void SetUp() override {
        Dialog_Case_Test::SetUp();
        const QString strTarget = modFilterLibrary::Library_File();
        if (!QFile::exists(strTarget)) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(DV_LHDVSOCK_FILE), strTarget));
        }
    }
    // The owner's rows: how many, and the other program's one still as it stored it.
    QString Owner_Rows(const Program_Caller& c, const QString& strWhere = QStringLiteral("1")) {
        return Scalar(QString("SELECT COUNT(*) FROM %1 WHERE USER_ID=%2 AND %3").arg(c.strTable).arg(m_lngUser).arg(strWhere));
    }
    QStringList Listed_Sorted(const Program_Caller& c) const {
        QStringList listed = Listed(c.strList);
        listed.sort();
        return listed;
    }
};

void PrintTo(const Program_Caller& c, std::ostream* os) { *os << c.strName; }

const Program_Caller PROGRAM_CALLERS[] = {
    {"AlwaysAllowedBrowse", "lvwBypassedExe", "BYPASS_EXE_TBL", "BYPASS_EXE", true},
    {"ExeBlockerBrowse", "lvwEXEBlocker", "EXE_TBL", "EXE_NAME", true},
    {"AlwaysAllowedAdd", "lvwBypassedExe", "BYPASS_EXE_TBL", "BYPASS_EXE", false},
};

TEST_P(StoredMeanwhileTest, IsNotStoredAgainAndTheListShowsWhatIsStored) {
    const auto& [c, form] = GetParam();
    if (QLatin1String(c.strTable) == QLatin1String("EXE_TBL")) Open_Dialog<frmEXEBlocker>();
    else Open_Dialog<frmInternetSettings>();
    ASSERT_TRUE(Listed(c.strList).isEmpty());
    Start_Other_Program()->Write_Now(QString("INSERT INTO %1 (%2, COMPUTER_ID, USER_ID) VALUES (%3, 0, %4)")
                                         .arg(c.strTable, c.strColumn, QLatin1String(form.strStoredSql))
                                         .arg(m_lngUser));
    const QString strBrowsed = QLatin1String(form.strName) == QLatin1String("Windows1252OtherCase")
                                   ? QStringLiteral("tool\u00E9.exe")
                                   : QStringLiteral("tool.exe");
    QStringList expected{form.strListed};
    if (c.blnBrowse) {
        fileDialog->Choose("C:\\Apps" + QString(QChar(u'\0')) + strBrowsed + QChar(u'\0') + "new.exe");
        Press("cmdBrowseExe");
        EXPECT_TRUE(Boxes().empty());
        expected << "new.exe";
    } else {
        Control<QLineEdit>("txtByPassedExe")->setText(strBrowsed);
        Press("cmdAdd");
        std::vector<test::Shown_Box> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].strText, "The Exe already exists in the list!");
        EXPECT_EQ(boxes[0].lngStyle, 48);
    }
    expected.sort();
    EXPECT_EQ(Owner_Rows(c), QString::number(expected.size())) << "the name is stored once";
    EXPECT_EQ(Owner_Rows(c, QString("%1=%2").arg(c.strColumn, QLatin1String(form.strStoredSql))), "1");
    if (c.blnBrowse) {
        EXPECT_EQ(Owner_Rows(c, QString("%1='new.exe'").arg(c.strColumn)), "1");
    }
    EXPECT_EQ(Listed_Sorted(c), expected);
    EXPECT_FALSE(dialog->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Callers, StoredMeanwhileTest,
                         ::testing::Combine(::testing::ValuesIn(PROGRAM_CALLERS), ::testing::ValuesIn(STORED_FORMS)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).strName) + std::get<1>(info.param).strName;
                         });

}  // namespace
