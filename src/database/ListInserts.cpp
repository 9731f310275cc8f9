// The inserts of an import or a browse into one owner's list: each value stored unless
// the owner holds it already in any stored form, found by indexed look-ups of the value's
// own forms where the table has an index that compares as the list does, and otherwise
// by reading the owner's list once.
#include "database/modDBFunctions.h"

#include "platform/RunTimeError.h"
#include "services/StoredText.h"

#include <QVarLengthArray>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace modDBFunctions {

namespace {

// The forms one look-up takes. A statement per form cost more than the insert of its
// value (an import of 1,000,000 values that each have a Windows-1252 form took half as
// long again); the forms of many values go in one statement, and most often one step
// through the index between the lowest and the highest of them settles them all.
constexpr int LOOK_UP_FORMS = 64;
constexpr qsizetype LOOK_UP_VALUES = 4 * LOOK_UP_FORMS;

// SQLite's order of blobs: byte by byte, then the shorter first.
int Compare_Bytes(QByteArrayView a, QByteArrayView b) {
    const qsizetype lngCommon = std::min(a.size(), b.size());
    const int lngOrder = lngCommon > 0 ? std::memcmp(a.data(), b.data(), static_cast<size_t>(lngCommon)) : 0;
    if (lngOrder != 0) return lngOrder;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

QByteArrayView Without_Trailing_Spaces(QByteArrayView bytes) {
    qsizetype lngSize = bytes.size();
    while (lngSize > 0 && bytes[lngSize - 1] == ' ') --lngSize;
    return bytes.first(lngSize);
}

char Lower_Ascii(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + ('a' - 'A')) : ch; }

// The order of two texts' bytes by a collation, as SQLite compares them: NOCASE folds
// the ASCII letters only, RTRIM leaves out trailing spaces.
int Compare_Texts(Text_Collation collation, QByteArrayView a, QByteArrayView b) {
    switch (collation) {
        case Text_Collation::Binary: return Compare_Bytes(a, b);
        case Text_Collation::Rtrim: return Compare_Bytes(Without_Trailing_Spaces(a), Without_Trailing_Spaces(b));
        case Text_Collation::No_Case: break;
    }
    const qsizetype lngCommon = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < lngCommon; ++i) {
        const auto chA = static_cast<unsigned char>(Lower_Ascii(a[i]));
        const auto chB = static_cast<unsigned char>(Lower_Ascii(b[i]));
        if (chA != chB) return chA < chB ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

Text_Collation Built_In_Collation(const QString& strName) {
    if (strName.compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0) return Text_Collation::No_Case;
    if (strName.compare(QLatin1String("RTRIM"), Qt::CaseInsensitive) == 0) return Text_Collation::Rtrim;
    return Text_Collation::Binary;
}

// An index of the table as its key columns name it (an expression's column has no name).
struct Table_Index {
    bool blnUnique = false;
    QStringList columns;
    QStringList collations;
};

// The table's indexes that hold every row (a partial index may leave an owner's rows
// out); a table that cannot be read has none, and the batch's statements then say why.
std::vector<Table_Index> Whole_Indexes(sqlite3* db, const QString& strTable) {
    std::vector<Table_Index> indexes;
    sqlite3_stmt* pStmt = nullptr;
    const char* strSql =
        "SELECT il.name, il.\"unique\", ix.name, ix.coll FROM pragma_index_list(?1) AS il, "
        "pragma_index_xinfo(il.name) AS ix WHERE il.partial=0 AND ix.key ORDER BY il.seq, ix.seqno";
    if (!db || sqlite3_prepare_v2(db, strSql, -1, &pStmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(pStmt);
        return indexes;
    }
    const QByteArray table = strTable.toUtf8();
    sqlite3_bind_text(pStmt, 1, table.constData(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
    QByteArray lastName;
    while (sqlite3_step(pStmt) == SQLITE_ROW) {
        const QByteArray name(reinterpret_cast<const char*>(sqlite3_column_text(pStmt, 0)));
        if (indexes.empty() || name != lastName) {
            indexes.push_back(Table_Index{sqlite3_column_int(pStmt, 1) != 0, {}, {}});
            lastName = name;
        }
        const auto Text = [&](int intCol) {
            const unsigned char* p = sqlite3_column_text(pStmt, intCol);
            return p ? QString::fromUtf8(reinterpret_cast<const char*>(p)) : QString();
        };
        indexes.back().columns << Text(2);
        indexes.back().collations << Text(3);
    }
    sqlite3_finalize(pStmt);
    return indexes;
}

// The owner's texts between two texts (and no blob, as every blob sorts after every
// text), at most as many as the forms of one look-up.
QString Text_Range_Sql(const QString& strColumn, const QString& strTable) {
    return "SELECT " + strColumn + " FROM " + strTable + " WHERE COMPUTER_ID=?1 AND USER_ID=?2 AND " + strColumn +
           ">=?3 AND " + strColumn + "<=?4 LIMIT " + QString::number(LOOK_UP_FORMS);
}

QString Look_Up_Sql(const QString& strColumn, const QString& strTable) {
    QString strSlots;
    for (int i = 0; i < LOOK_UP_FORMS; ++i) strSlots += (i == 0 ? "?" : ",?") + QString::number(i + 3);
    return "SELECT " + strColumn + " FROM " + strTable + " WHERE COMPUTER_ID=?1 AND USER_ID=?2 AND " + strColumn +
           " IN (" + strSlots + ")";
}

// The owner's lowest and highest blob (every blob sorts after every text, so both are
// found at the ends of the owner's part of the index): a blob form outside them is not stored.
QString Blob_Range_Sql(const QString& strColumn, const QString& strTable) {
    const QString strBlobs = "SELECT " + strColumn + " FROM " + strTable + " WHERE COMPUTER_ID=?1 AND USER_ID=?2 AND " +
                             strColumn + ">=X'' ORDER BY " + strColumn;
    return "SELECT * FROM (" + strBlobs + " LIMIT 1) UNION ALL SELECT * FROM (" + strBlobs + " DESC LIMIT 1)";
}

}  // namespace

Owner_List_Inserts::List_Rule Owner_List_Inserts::Read_List_Rule(const Db_Connection& hDb, const QString& strColumn,
                                                                   const QString& strTable) {
    const auto Is = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    QString strColumnCollation = QStringLiteral("BINARY");
    const char* pCollation = nullptr;
    if (hDb.get() && sqlite3_table_column_metadata(hDb.get(), nullptr, strTable.toUtf8().constData(),
                                                   strColumn.toUtf8().constData(), nullptr, &pCollation, nullptr,
                                                   nullptr, nullptr) == SQLITE_OK &&
        pCollation)
        strColumnCollation = QString::fromUtf8(pCollation);
    const std::vector<Table_Index> indexes = Whole_Indexes(hDb.get(), strTable);
    // A UNIQUE rule on the column and nothing but the owner's ids beside it says which
    // texts are the same entry; without one, the column's own collation does.
    List_Rule rule;
    QString strCollation = strColumnCollation;
    for (const Table_Index& index : indexes) {
        qsizetype lngAt = index.columns.size() - 1;
        while (lngAt >= 0 && !Is(index.columns[lngAt], strColumn)) --lngAt;
        const bool blnOwnerOnly = std::all_of(index.columns.cbegin(), index.columns.cend(), [&](const QString& c) {
            return Is(c, strColumn) || Is(c, QStringLiteral("COMPUTER_ID")) || Is(c, QStringLiteral("USER_ID"));
        });
        if (!index.blnUnique || lngAt < 0 || !blnOwnerOnly) continue;
        rule.blnUniqueRule = true;
        strCollation = index.collations[lngAt];
        break;
    }
    // The console's connections know the collations SQLite has built in only: with any
    // other, every statement that compares the column fails to prepare, and says so.
    rule.collation = Built_In_Collation(strCollation);
    rule.strCompared = Is(strCollation, strColumnCollation) ? strColumn : strColumn + " COLLATE " + strCollation;
    // The look-ups need the owner's ids first in the index, then the column compared as the rule compares.
    for (const Table_Index& index : indexes) {
        if (index.columns.size() < 3) continue;
        const bool blnOwnerFirst = (Is(index.columns[0], QStringLiteral("COMPUTER_ID")) &&
                                    Is(index.columns[1], QStringLiteral("USER_ID"))) ||
                                   (Is(index.columns[0], QStringLiteral("USER_ID")) &&
                                    Is(index.columns[1], QStringLiteral("COMPUTER_ID")));
        if (blnOwnerFirst && Is(index.columns[2], strColumn) && Is(index.collations[2], strCollation)) {
            rule.blnIndexed = true;
            break;
        }
    }
    return rule;
}

Owner_List_Inserts::Owner_List_Inserts(const Owner_Trans& trans, const QString& strColumn, const QString& strTable,
                                       QStringList values)
    : Owner_List_Inserts(trans.Connection(), strColumn, strTable, trans.Computer_ID(), trans.User_ID(),
                         std::move(values), Read_List_Rule(trans.Connection(), strColumn, strTable)) {}

Owner_List_Inserts::Owner_List_Inserts(const Db_Connection& hDb, const QString& strColumn, const QString& strTable,
                                       long lngComputerID, long lngUserID, QStringList values, const List_Rule& rule)
    : m_lngComputerID(lngComputerID),
      m_lngUserID(lngUserID),
      m_values(std::move(values)),
      m_collation(rule.collation),
      m_blnIndexed(rule.blnIndexed),
      m_blnUniqueRule(rule.blnUniqueRule),
      m_insert(hDb, "INSERT OR IGNORE INTO " + strTable + "(" + strColumn + ",COMPUTER_ID,USER_ID) VALUES(?1,?2,?3)",
               false),
      m_blobRange(hDb, Blob_Range_Sql(rule.strCompared, strTable), false),
      m_textRange(hDb, Text_Range_Sql(rule.strCompared, strTable), false),
      m_lookUp(hDb, Look_Up_Sql(rule.strCompared, strTable), false),
      m_readList(hDb, "SELECT " + strColumn + " FROM " + strTable + " WHERE COMPUTER_ID=?1 AND USER_ID=?2", false),
      m_alone(hDb, "SELECT 1 FROM " + strTable + " WHERE COMPUTER_ID=?1 AND USER_ID=?2 AND %1", rule.strCompared, 2),
      m_pLast(&m_insert) {
    if (m_blnIndexed) {
        m_held.resize(static_cast<size_t>(m_values.size()), Held::No);
        m_forms.reserve(static_cast<size_t>(LOOK_UP_FORMS) + 3);
        m_formValues.reserve(static_cast<size_t>(LOOK_UP_FORMS) + 3);
    }
}

Owner_List_Inserts::~Owner_List_Inserts() = default;

bool Owner_List_Inserts::Ok() const {
    return m_insert.Ok() && m_blobRange.Ok() && m_textRange.Ok() && m_lookUp.Ok() && m_readList.Ok() && m_alone.Ok();
}

bool Owner_List_Inserts::Run(qsizetype lngIndex) {
    m_blnStored = false;
    if (lngIndex < 0 || lngIndex >= m_values.size())
        throw Run_Time_Error(Err_No::Subscript_Out_Of_Range, QStringLiteral("Subscript out of range"));
    const QString& strValue = m_values.at(lngIndex);
    if (m_blnIndexed) {
        if (!Look_Up_Through(lngIndex)) return false;
        switch (m_held[static_cast<size_t>(lngIndex)]) {
            case Held::Yes: return true;
            case Held::Look_Up_Alone: {
                modDB::Prepared_Statement& statement = m_alone.For(strValue);
                m_pLast = &statement;
                statement.Bind(1, static_cast<long long>(m_lngComputerID));
                statement.Bind(2, static_cast<long long>(m_lngUserID));
                if (!statement.Execute()) return false;
                if (statement.Found_Row()) return true;
                break;
            }
            case Held::No: break;
        }
        // The look-ups ran ahead of the inserts: a value the batch stored since is known here.
        if (!m_blnUniqueRule && Held_In_Memory(strValue)) return true;
    } else {
        // Inside the batch's write transaction what is read stays true until it ends.
        if (!m_blnListRead && !Read_List()) return false;
        if (Held_In_Memory(strValue)) return true;
    }
    m_pLast = &m_insert;
    m_insert.Bind(1, strValue);
    m_insert.Bind(2, static_cast<long long>(m_lngComputerID));
    m_insert.Bind(3, static_cast<long long>(m_lngUserID));
    if (!m_insert.Execute()) return false;
    m_blnStored = m_insert.Changes() > 0;
    if (m_blnStored && !m_blnUniqueRule) m_readTexts.insert(Compared_Text(strValue));
    return true;
}

QString Owner_List_Inserts::Compared_Text(const QString& strText) const {
    switch (m_collation) {
        case Text_Collation::Binary: return strText;
        case Text_Collation::Rtrim: {
            qsizetype lngSize = strText.size();
            while (lngSize > 0 && strText[lngSize - 1] == QChar(u' ')) --lngSize;
            return strText.left(lngSize);
        }
        case Text_Collation::No_Case: break;
    }
    // The letters outside ASCII are the same in every form of a text, and NOCASE leaves them.
    QString strFolded = strText;
    for (QChar& ch : strFolded)
        if (ch >= QChar(u'A') && ch <= QChar(u'Z')) ch = QChar(ch.unicode() + (u'a' - u'A'));
    return strFolded;
}

bool Owner_List_Inserts::Held_In_Memory(const QString& strValue) const {
    return (!m_readTexts.empty() && m_readTexts.count(Compared_Text(strValue)) > 0) ||
           (!m_readBlobs.empty() && m_readBlobs.count(strValue) > 0);
}

bool Owner_List_Inserts::Read_List() {
    // What each entry reads as (services/StoredText.h) is the text of every one of its
    // forms, cut forms included. A text the UNIQUE rule finds itself is not kept.
    m_pLast = &m_readList;
    m_readList.Bind(1, static_cast<long long>(m_lngComputerID));
    m_readList.Bind(2, static_cast<long long>(m_lngUserID));
    const bool blnRead = m_readList.Execute([&](QByteArrayView bytes, bool blnBlob) {
        if (blnBlob) {
            m_readBlobs.insert(Decode_Utf8_Or_Windows_1252(bytes));
            return;
        }
        if (m_blnUniqueRule && bytes.isValidUtf8()) return;
        m_readTexts.insert(Compared_Text(Decode_Utf8_Or_Windows_1252(bytes)));
    });
    if (!blnRead) return false;
    m_blnListRead = true;
    return true;
}

bool Owner_List_Inserts::Look_Up_Through(qsizetype lngIndex) {
    // Inside the batch's write transaction what is looked up stays true until it ends:
    // another program's write waits for it, and the batch itself writes UTF-8 texts only.
    if (!m_blnRangeRead && !Read_Blob_Range()) return false;
    while (m_lngLookedUp <= lngIndex)
        if (!Look_Up_Next()) return false;
    return true;
}

bool Owner_List_Inserts::Read_Blob_Range() {
    m_pLast = &m_blobRange;
    QByteArrayList ends;
    m_blobRange.Bind(1, static_cast<long long>(m_lngComputerID));
    m_blobRange.Bind(2, static_cast<long long>(m_lngUserID));
    if (!m_blobRange.Execute([&](QByteArrayView bytes, bool) { ends << bytes.toByteArray(); })) return false;
    m_blnHoldsBlobs = ends.size() == 2;
    if (m_blnHoldsBlobs) {
        m_lowestBlob = ends[0];
        m_highestBlob = ends[1];
    }
    m_blnRangeRead = true;
    return true;
}

Owner_List_Inserts::Held Owner_List_Inserts::Forms_To_Look_Up(const QString& strValue,
                                                               std::vector<modDB::Sql_Value>& forms) const {
    bool blnAscii = true;
    for (const QChar ch : strValue) {
        // A text holding a NUL is refused by its insert, which names it.
        if (ch.unicode() == 0) return Held::No;
        if (ch.unicode() >= 0x80) blnAscii = false;
    }
    // Cut forms are a range of values, looked up apart (a text seldom ends in U+FFFD).
    QByteArray cutPrefix;
    if (strValue.endsWith(QChar(0xFFFD)) && Cut_Text_Prefix(strValue, cutPrefix)) return Held::Look_Up_Alone;
    const auto In_Blob_Range = [&](QByteArrayView bytes) {
        return Compare_Bytes(bytes, m_lowestBlob) >= 0 && Compare_Bytes(bytes, m_highestBlob) <= 0;
    };
    if (blnAscii) {
        // One form, the text the insert writes: where a UNIQUE rule finds it, only a blob of
        // it is left to find.
        if (!m_blnHoldsBlobs && m_blnUniqueRule) return Held::No;
        QVarLengthArray<char, 256> bytes(strValue.size());
        std::transform(strValue.cbegin(), strValue.cend(), bytes.begin(),
                       [](QChar ch) { return static_cast<char>(ch.unicode()); });
        const QByteArrayView view(bytes.constData(), bytes.size());
        if (!m_blnUniqueRule) forms.push_back(modDB::Sql_Value{view.toByteArray(), false});
        if (m_blnHoldsBlobs && In_Blob_Range(view)) forms.push_back(modDB::Sql_Value{view.toByteArray(), true});
        return Held::No;
    }
    if (!m_blnHoldsBlobs) {
        // Where a UNIQUE rule finds its UTF-8 text, only its Windows-1252 text is left to find.
        if (!m_blnUniqueRule) forms.push_back(modDB::Sql_Value{strValue.toUtf8(), false});
        QByteArray windows1252;
        if (Windows_1252_Form(strValue, windows1252)) forms.push_back(modDB::Sql_Value{std::move(windows1252), false});
        return Held::No;
    }
    // The UTF-8 text comes first (a text that has none has no other form either): where a
    // UNIQUE rule finds it, it is looked up as a blob only.
    const QByteArrayList stored = modDB::Stored_Forms(strValue);
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (i > 0 || !m_blnUniqueRule) forms.push_back(modDB::Sql_Value{stored[i], false});
        if (In_Blob_Range(stored[i])) forms.push_back(modDB::Sql_Value{stored[i], true});
    }
    return Held::No;
}

bool Owner_List_Inserts::Look_Up_Next() {
    // The next values whose forms fill one statement (a value has three at most), and not
    // many more of those that have none, so that each value is read again soon after.
    m_forms.clear();
    m_formValues.clear();
    qsizetype lngNext = m_lngLookedUp;
    for (; lngNext < m_values.size() && lngNext - m_lngLookedUp < LOOK_UP_VALUES; ++lngNext) {
        const size_t lngBefore = m_forms.size();
        const Held held = Forms_To_Look_Up(m_values.at(lngNext), m_forms);
        if (m_forms.size() > static_cast<size_t>(LOOK_UP_FORMS)) {
            m_forms.resize(lngBefore);
            break;
        }
        m_held[static_cast<size_t>(lngNext)] = held;
        m_formValues.resize(m_forms.size(), lngNext);
    }
    std::vector<bool> settled(m_forms.size(), false);
    // A blob equals a blob byte by byte; a text equals a text as the list's collation compares them.
    const auto Found = [&](QByteArrayView bytes, bool blnBlob) {
        for (size_t i = 0; i < m_forms.size(); ++i) {
            if (settled[i] || m_forms[i].blnBlob != blnBlob) continue;
            if (blnBlob ? m_forms[i].bytes == bytes : Compare_Texts(m_collation, m_forms[i].bytes, bytes) == 0)
                m_held[static_cast<size_t>(m_formValues[i])] = Held::Yes;
        }
    };
    if (!Look_Up_Text_Range(settled, Found)) return false;
    // The forms left go in one statement, each found by an entry of the index of its own;
    // the slots left over stay NULL, which matches nothing.
    int lngSlot = 3;
    for (size_t i = 0; i < m_forms.size(); ++i) {
        if (settled[i]) continue;
        if (m_forms[i].blnBlob) m_lookUp.Bind_Blob(lngSlot++, m_forms[i].bytes);
        else m_lookUp.Bind_Text_Bytes(lngSlot++, m_forms[i].bytes);
    }
    if (lngSlot > 3) {
        m_pLast = &m_lookUp;
        m_lookUp.Bind(1, static_cast<long long>(m_lngComputerID));
        m_lookUp.Bind(2, static_cast<long long>(m_lngUserID));
        if (!m_lookUp.Execute(Found)) return false;
    }
    m_lngLookedUp = lngNext;
    return true;
}

bool Owner_List_Inserts::Look_Up_Text_Range(std::vector<bool>& settled,
                                            const std::function<void(QByteArrayView, bool)>& found) {
    // One step through the index from the lowest text form to the highest costs less than
    // a look-up of each, as long as the owner holds few texts between them (values of a
    // file in order, or a short list): then what it reads settles every text form. Lowest
    // and highest as the index orders them, by the list's collation.
    const modDB::Sql_Value* pLowest = nullptr;
    const modDB::Sql_Value* pHighest = nullptr;
    for (const modDB::Sql_Value& form : m_forms) {
        if (form.blnBlob) continue;
        if (!pLowest || Compare_Texts(m_collation, form.bytes, pLowest->bytes) < 0) pLowest = &form;
        if (!pHighest || Compare_Texts(m_collation, form.bytes, pHighest->bytes) > 0) pHighest = &form;
    }
    if (!pLowest) return true;
    m_pLast = &m_textRange;
    m_textRange.Bind(1, static_cast<long long>(m_lngComputerID));
    m_textRange.Bind(2, static_cast<long long>(m_lngUserID));
    m_textRange.Bind_Text_Bytes(3, pLowest->bytes);
    m_textRange.Bind_Text_Bytes(4, pHighest->bytes);
    QByteArrayList between;
    if (!m_textRange.Execute([&](QByteArrayView bytes, bool) { between << bytes.toByteArray(); })) return false;
    if (between.size() >= LOOK_UP_FORMS) return true;  // too many: the forms are looked up one by one
    for (const QByteArray& text : between) found(text, false);
    for (size_t i = 0; i < m_forms.size(); ++i)
        if (!m_forms[i].blnBlob) settled[i] = true;
    return true;
}

}  // namespace modDBFunctions
