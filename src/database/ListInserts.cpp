// The inserts of an import or a browse into one owner's list: each value stored unless
// the owner holds it already in any stored form, found by indexed look-ups of the value's
// own forms rather than by reading the list.
#include "database/modDBFunctions.h"

#include "platform/RunTimeError.h"
#include "services/StoredText.h"

#include <QVarLengthArray>
#include <algorithm>
#include <cstring>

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

Owner_List_Inserts::Owner_List_Inserts(const Db_Connection& hDb, const QString& strColumn, const QString& strTable,
                                       long lngComputerID, long lngUserID, QStringList values)
    : m_lngComputerID(lngComputerID),
      m_lngUserID(lngUserID),
      m_values(std::move(values)),
      m_insert(hDb, "INSERT OR IGNORE INTO " + strTable + "(" + strColumn + ",COMPUTER_ID,USER_ID) VALUES(?1,?2,?3)",
               false),
      m_blobRange(hDb, Blob_Range_Sql(strColumn, strTable), false),
      m_textRange(hDb, Text_Range_Sql(strColumn, strTable), false),
      m_lookUp(hDb, Look_Up_Sql(strColumn, strTable), false),
      m_alone(hDb, "SELECT 1 FROM " + strTable + " WHERE COMPUTER_ID=?1 AND USER_ID=?2 AND %1", strColumn, 2),
      m_pLast(&m_insert) {
    m_held.resize(static_cast<size_t>(m_values.size()), Held::No);
    m_forms.reserve(static_cast<size_t>(LOOK_UP_FORMS) + 3);
    m_formValues.reserve(static_cast<size_t>(LOOK_UP_FORMS) + 3);
}

Owner_List_Inserts::~Owner_List_Inserts() = default;

bool Owner_List_Inserts::Ok() const {
    return m_insert.Ok() && m_blobRange.Ok() && m_textRange.Ok() && m_lookUp.Ok() && m_alone.Ok();
}

bool Owner_List_Inserts::Run(qsizetype lngIndex) {
    m_blnStored = false;
    if (lngIndex < 0 || lngIndex >= m_values.size())
        throw Run_Time_Error(Err_No::Subscript_Out_Of_Range, QStringLiteral("Subscript out of range"));
    if (!Look_Up_Through(lngIndex)) return false;
    const QString& strValue = m_values.at(lngIndex);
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
    m_pLast = &m_insert;
    m_insert.Bind(1, strValue);
    m_insert.Bind(2, static_cast<long long>(m_lngComputerID));
    m_insert.Bind(3, static_cast<long long>(m_lngUserID));
    if (!m_insert.Execute()) return false;
    m_blnStored = m_insert.Changes() > 0;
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
        // One form, the text the insert writes: only a blob of it is left to find.
        if (!m_blnHoldsBlobs) return Held::No;
        QVarLengthArray<char, 256> bytes(strValue.size());
        std::transform(strValue.cbegin(), strValue.cend(), bytes.begin(),
                       [](QChar ch) { return static_cast<char>(ch.unicode()); });
        const QByteArrayView view(bytes.constData(), bytes.size());
        if (In_Blob_Range(view)) forms.push_back(modDB::Sql_Value{view.toByteArray(), true});
        return Held::No;
    }
    if (!m_blnHoldsBlobs) {
        // The insert finds its UTF-8 text: only its Windows-1252 text is left to find.
        QByteArray windows1252;
        if (Windows_1252_Form(strValue, windows1252)) forms.push_back(modDB::Sql_Value{std::move(windows1252), false});
        return Held::No;
    }
    // The UTF-8 text comes first (a text that has none has no other form either): the
    // insert finds it, so it is looked up as a blob only.
    const QByteArrayList stored = modDB::Stored_Forms(strValue);
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (i > 0) forms.push_back(modDB::Sql_Value{stored[i], false});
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
    const auto Found = [&](QByteArrayView bytes, bool blnBlob) {
        for (size_t i = 0; i < m_forms.size(); ++i)
            if (!settled[i] && m_forms[i].blnBlob == blnBlob && m_forms[i].bytes == bytes)
                m_held[static_cast<size_t>(m_formValues[i])] = Held::Yes;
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
    // file in order, or a short list): then what it reads settles every text form.
    const modDB::Sql_Value* pLowest = nullptr;
    const modDB::Sql_Value* pHighest = nullptr;
    for (const modDB::Sql_Value& form : m_forms) {
        if (form.blnBlob) continue;
        if (!pLowest || Compare_Bytes(form.bytes, pLowest->bytes) < 0) pLowest = &form;
        if (!pHighest || Compare_Bytes(form.bytes, pHighest->bytes) > 0) pHighest = &form;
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
