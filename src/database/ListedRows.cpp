#include "database/ListedRows.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace modDB {

// ---------------------------------------------------------------- fingerprints

namespace {

constexpr quint64 PRIME_1 = 0x9E3779B185EBCA87ULL;
constexpr quint64 PRIME_2 = 0xC2B2AE3D27D4EB4FULL;
constexpr quint64 PRIME_3 = 0x165667B19E3779F9ULL;
constexpr quint64 PRIME_4 = 0x85EBCA77C2B2AE63ULL;

// A 64-bit hash taken a word at a time, each value behind a word of its type and length
// so that no two different lists of values feed it the same words.
class Hasher {
public:
    void Word(quint64 lngWord) {
        lngWord *= PRIME_2;
        lngWord = std::rotl(lngWord, 31) * PRIME_1;
        m_lngHash ^= lngWord;
        m_lngHash = std::rotl(m_lngHash, 27) * PRIME_1 + PRIME_4;
    }
    void Bytes(const void* pBytes, size_t lngBytes) {
        const auto* p = static_cast<const unsigned char*>(pBytes);
        for (; lngBytes >= 8; p += 8, lngBytes -= 8) {
            quint64 lngWord;
            std::memcpy(&lngWord, p, 8);
            Word(lngWord);
        }
        if (lngBytes == 0) return;
        quint64 lngWord = 0;
        std::memcpy(&lngWord, p, lngBytes);
        Word(lngWord);
    }
    void Value(int lngType, quint64 lngNumber) {
        Word(static_cast<quint64>(lngType));
        Word(lngNumber);
    }
    void Value(int lngType, const void* pBytes, int lngBytes) {
        Word(static_cast<quint64>(lngType) | static_cast<quint64>(std::max(0, lngBytes)) << 8);
        if (pBytes && lngBytes > 0) Bytes(pBytes, static_cast<size_t>(lngBytes));
    }
    Fingerprint Finish() const {
        quint64 h = m_lngHash;
        h ^= h >> 33;
        h *= PRIME_2;
        h ^= h >> 29;
        h *= PRIME_3;
        h ^= h >> 32;
        return h;
    }

private:
    quint64 m_lngHash = PRIME_3;
};

// Adds one value, read through the accessors of a statement's column or of a function's
// argument: a number by its value, a text or bytes as stored, NULL by its type alone.
template <class Type, class Int, class Real, class Text, class Blob, class Size>
void Add_Value(Hasher& hasher, Type&& type, Int&& integer, Real&& real, Text&& text, Blob&& blob, Size&& size) {
    switch (const int lngType = type()) {
        case SQLITE_INTEGER:
            hasher.Value(lngType, static_cast<quint64>(integer()));
            break;
        case SQLITE_FLOAT:
            hasher.Value(lngType, std::bit_cast<quint64>(real()));
            break;
        case SQLITE_TEXT: {
            const void* p = text();
            hasher.Value(lngType, p, size());
            break;
        }
        case SQLITE_BLOB: {
            const void* p = blob();
            hasher.Value(lngType, p, size());
            break;
        }
        default:
            hasher.Value(SQLITE_NULL, nullptr, 0);
            break;
    }
}

}  // namespace

Fingerprint Fingerprint_Of(sqlite3_value** values, int lngValues) {
    Hasher hasher;
    for (int i = 0; i < lngValues; ++i) {
        sqlite3_value* v = values[i];
        Add_Value(
            hasher, [v] { return sqlite3_value_type(v); }, [v] { return sqlite3_value_int64(v); },
            [v] { return sqlite3_value_double(v); }, [v] { return sqlite3_value_text(v); },
            [v] { return sqlite3_value_blob(v); }, [v] { return sqlite3_value_bytes(v); });
    }
    return hasher.Finish();
}

// The same over the first lngColumns columns of a statement's row, read before any of
// them is taken as text (which would change how a number is held).
Fingerprint Fingerprint_Of_Columns(sqlite3_stmt* stmt, int lngColumns) {
    Hasher hasher;
    for (int c = 0; c < lngColumns; ++c) {
        Add_Value(
            hasher, [&] { return sqlite3_column_type(stmt, c); }, [&] { return sqlite3_column_int64(stmt, c); },
            [&] { return sqlite3_column_double(stmt, c); }, [&] { return sqlite3_column_text(stmt, c); },
            [&] { return sqlite3_column_blob(stmt, c); }, [&] { return sqlite3_column_bytes(stmt, c); });
    }
    return hasher.Finish();
}

// ---------------------------------------------------------------- listed rows

void Listed_Rows::Close() {
    std::sort(m_rows.begin(), m_rows.end(), [](const Row& a, const Row& b) { return a.lngRowid < b.lngRowid; });
    m_rows.shrink_to_fit();
}

void Listed_Rows::Clear() {
    m_rows.clear();
    m_rows.shrink_to_fit();
}

namespace {

// Rowids this close are deleted by one statement over the range between them: an
// unlisted row in a gap costs one step of the walk and a look-up, less than a statement
// of its own, and each listed row brings at most this many unlisted ones into the walk.
constexpr long long RUN_GAP = 8;

constexpr const char* STILL_LISTED_FUNCTION = "dv_still_listed";
constexpr const char* MOVED_LISTED_FUNCTION = "dv_moved_listed";

// What the two functions of a delete look up, for the time of that delete.
class Listed_Lookup {
public:
    explicit Listed_Lookup(const std::vector<Listed_Rows::Row>& rows) : m_rows(rows), m_found(rows.size(), false) {}

    // dv_still_listed(rowid, listed columns...): whether the row is a listed one still
    // stored as listed, at its rowid. The delete walks the rowids in rising order, so
    // the look-up moves on from the last one found.
    bool Still_Listed(sqlite3_value** argv, int argc) {
        const long long lngRowid = sqlite3_value_int64(argv[0]);
        size_t i = m_lngCursor;
        if (i < m_rows.size() && m_rows[i].lngRowid <= lngRowid) {
            while (i < m_rows.size() && m_rows[i].lngRowid < lngRowid) ++i;
        } else {
            i = static_cast<size_t>(
                std::lower_bound(m_rows.begin(), m_rows.end(), lngRowid,
                                 [](const Listed_Rows::Row& row, long long lngId) { return row.lngRowid < lngId; }) -
                m_rows.begin());
        }
        m_lngCursor = i;
        if (i >= m_rows.size() || m_rows[i].lngRowid != lngRowid || m_found[i]) return false;
        if (Fingerprint_Of(argv + 1, argc - 1) != m_rows[i].fingerprint) return false;
        m_found[i] = true;
        m_lngCursor = i + 1;
        return true;
    }

    // Readies the look-up by fingerprint of the listed rows not found at their rowids.
    void Gather_Missing() {
        size_t lngMissing = 0;
        for (bool blnFound : m_found) lngMissing += blnFound ? 0 : 1;
        size_t lngSlots = 16;
        while (lngSlots < 2 * lngMissing) lngSlots <<= 1;
        m_missing.assign(lngSlots, Slot{});
        for (size_t i = 0; i < m_rows.size(); ++i) {
            if (m_found[i]) continue;
            Slot& slot = Find_Slot(m_rows[i].fingerprint);
            slot.fingerprint = m_rows[i].fingerprint;
            slot.blnUsed = true;
            ++slot.lngLeft;
        }
    }

    // dv_moved_listed(listed columns...): whether the row has the fingerprint of a listed
    // row not found at its rowid and not yet matched by another row.
    bool Moved_Listed(sqlite3_value** argv, int argc) {
        Slot& slot = Find_Slot(Fingerprint_Of(argv, argc));
        if (!slot.blnUsed || slot.lngLeft == 0) return false;
        --slot.lngLeft;
        return true;
    }

private:
    struct Slot {
        Fingerprint fingerprint = 0;
        quint32 lngLeft = 0;
        bool blnUsed = false;
    };
    // The slot holding the fingerprint, or the free one where it goes (open addressing:
    // a fingerprint is spread already, its low bits are the first slot).
    Slot& Find_Slot(Fingerprint fingerprint) {
        const size_t lngMask = m_missing.size() - 1;
        for (size_t i = static_cast<size_t>(fingerprint) & lngMask;; i = (i + 1) & lngMask) {
            Slot& slot = m_missing[i];
            if (!slot.blnUsed || slot.fingerprint == fingerprint) return slot;
        }
    }

    const std::vector<Listed_Rows::Row>& m_rows;
    std::vector<bool> m_found;
    size_t m_lngCursor = 0;
    std::vector<Slot> m_missing;
};

// Makes the two functions on the connection for the time of one delete, bound to its
// look-up; they go with this guard, after the statements that use them.
class Lookup_Functions {
public:
    Lookup_Functions(sqlite3* db, Listed_Lookup& lookup) : m_db(db) {
        const auto stillListed = [](sqlite3_context* context, int argc, sqlite3_value** argv) {
            auto* pLookup = static_cast<Listed_Lookup*>(sqlite3_user_data(context));
            sqlite3_result_int(context, argc >= 1 && pLookup->Still_Listed(argv, argc) ? 1 : 0);
        };
        const auto movedListed = [](sqlite3_context* context, int argc, sqlite3_value** argv) {
            auto* pLookup = static_cast<Listed_Lookup*>(sqlite3_user_data(context));
            sqlite3_result_int(context, pLookup->Moved_Listed(argv, argc) ? 1 : 0);
        };
        // Not deterministic: each call marks what it found, so none may be left out.
        m_blnOk = sqlite3_create_function_v2(db, STILL_LISTED_FUNCTION, -1, SQLITE_UTF8, &lookup, +stillListed,
                                             nullptr, nullptr, nullptr) == SQLITE_OK &&
                  sqlite3_create_function_v2(db, MOVED_LISTED_FUNCTION, -1, SQLITE_UTF8, &lookup, +movedListed,
                                             nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Lookup_Functions() {
        for (const char* strName : {STILL_LISTED_FUNCTION, MOVED_LISTED_FUNCTION})
            sqlite3_create_function_v2(m_db, strName, -1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    Lookup_Functions(const Lookup_Functions&) = delete;
    Lookup_Functions& operator=(const Lookup_Functions&) = delete;
    bool Ok() const { return m_blnOk; }

private:
    sqlite3* m_db;
    bool m_blnOk = false;
};

// Deletes the rows still at their listed rowids: each run of nearby rowids is one
// statement that walks the table by rowid alone (NOT INDEXED keeps the planner from
// walking an index of the condition's columns for every run). The look-up comes last
// in the condition, so that it marks only rows that are deleted.
QString Delete_At_Rowids(const Db_Connection& hDb, const QString& strTable, const QString& strCondition,
                         const QString& strColumns, const std::vector<Listed_Rows::Row>& rows, long long& lngDeleted) {
    Prepared_Statement deleteRun(hDb,
                                 "DELETE FROM " + strTable + " NOT INDEXED WHERE rowid BETWEEN ?1 AND ?2 AND (" +
                                     strCondition + ") AND " + STILL_LISTED_FUNCTION + "(rowid," + strColumns + ")",
                                 false);
    if (!deleteRun.Ok()) return deleteRun.Last_Error();
    for (size_t i = 0; i < rows.size();) {
        size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1].lngRowid - rows[j].lngRowid <= RUN_GAP) ++j;
        deleteRun.Bind(1, rows[i].lngRowid);
        deleteRun.Bind(2, rows[j].lngRowid);
        if (!deleteRun.Execute()) return deleteRun.Last_Error();
        lngDeleted += deleteRun.Changes();
        i = j + 1;
    }
    return QString();
}

}  // namespace

QString Delete_Rows_As_Listed(const Db_Connection& hDb, const QString& strTable, const QString& strCondition,
                              const QString& strColumns, const Listed_Rows& rows, long long& lngDeleted) {
    lngDeleted = 0;
    if (!hDb) return QStringLiteral("no database connection");
    if (rows.Empty()) return QString();
    Listed_Lookup lookup(rows.Rows());
    const Lookup_Functions functions(hDb.get(), lookup);
    if (!functions.Ok()) return QString::fromUtf8(sqlite3_errmsg(hDb.get()));
    QString strError = Delete_At_Rowids(hDb, strTable, strCondition, strColumns, rows.Rows(), lngDeleted);
    if (!strError.isEmpty() || lngDeleted >= rows.Count()) return strError;
    // Some listed rows were not at their rowids: gone, changed, or moved by a compaction.
    // The rows of the condition still stored are few unless they were moved; each one
    // with the fingerprint of a missing listed row takes its place.
    lookup.Gather_Missing();
    Prepared_Statement deleteMoved(hDb,
                                   "DELETE FROM " + strTable + " WHERE (" + strCondition + ") AND " +
                                       MOVED_LISTED_FUNCTION + "(" + strColumns + ")",
                                   false);
    if (!deleteMoved.Ok()) return deleteMoved.Last_Error();
    if (!deleteMoved.Execute()) return deleteMoved.Last_Error();
    lngDeleted += deleteMoved.Changes();
    return QString();
}

}  // namespace modDB
