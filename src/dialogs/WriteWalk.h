#pragma once
// The one rule of every walk of writes over several items: a Remove of the selected
// items of a list, a Browse that stores the chosen program files. The walk runs in one
// MY_TRANS, one write per item, and decides after each failed write whether to go on.
//
// Layer: dialogs; the list editors, the schedules and the console use it.

#include "database/modDBFunctions.h"
#include "dialogs/FeatureDialog.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace dialogs {

// What a walk's items are called in its report: "entry" and "entries".
struct Walk_Items {
    QString strOne = QStringLiteral("entry");
    QString strMany = QStringLiteral("entries");
};

class Write_Walk {
public:
    // trans: the walk's transaction, begun. A walk of writes for the owner a dialog
    // shows is an Owner_Walk instead.
    explicit Write_Walk(modDB::MY_TRANS& trans, Walk_Items items = {}) : m_trans(trans), m_items(std::move(items)) {}
    Write_Walk(const Write_Walk&) = delete;
    Write_Walk& operator=(const Write_Walk&) = delete;

    // The write of one item failed, with the database's text strError (or the
    // not-stored message of a write that found no row, blnNoRow, for the item named
    // strItem as listed, at lngItem in its list). Answers whether the walk goes on with
    // the next item:
    // - a row refused alone (a trigger raising ABORT, a constraint, a row not stored)
    //   leaves only its own item as it was: the walk goes on;
    // - a file another connection holds locked (blnBusy) would make every later write
    //   wait out the busy time-out and fail alike: the walk stops at once, after one wait
    //   (a file that refuses writes already refused the walk's BEGIN);
    // - a failure after which SQLite rolled the whole transaction back (a ROLLBACK
    //   trigger, a full disk, an I/O error) undid the writes before it, and a write after
    //   it would run on its own and be kept: the walk stops, and nothing of it is stored.
    bool Go_On(const QString& strError, bool blnBusy, bool blnNoRow, const QString& strItem = QString(),
               long lngItem = 0);
    // The same for a failed run of a batch that tells Last_Error(), Busy() and No_Row().
    template <class Batch>
    bool Go_On_After(const Batch& batch, const QString& strItem = QString(), long lngItem = 0) {
        return Go_On(batch.Last_Error(), batch.Busy(), batch.No_Row(), strItem, lngItem);
    }
    // lngItems selected items were written (a Remove: their rows deleted).
    void Done(long lngItems = 1) { m_lngDone += lngItems; }

    // Whether a write found its item's row gone: the list then shows what is stored.
    bool Not_Stored() const { return m_blnNotStored; }

    // Ends the walk: commits, then reports the failures in one box: the first refused
    // write's text, and every item found not stored as listed, by name, with how many
    // of the other items were written once the commit succeeded. True when what the walk
    // wrote is stored; only then may its items leave or join the list.
    bool Finish();

private:
    QString Not_Found_Report(long lngWritten) const;

    modDB::MY_TRANS& m_trans;
    Walk_Items m_items;
    QString m_strFailure;      // the first failure that was no item found missing
    std::vector<std::pair<long, QString>> m_notFound;  // the items found missing: list index, name
    long m_lngDone = 0;
    bool m_blnFailed = false;
    bool m_blnNotStored = false;
};

// The walk of writes for the owner a feature dialog shows, and the one way to make one:
// its transaction is the owner's (modDBFunctions::Owner_Trans), so that an owner another
// program removed gets the one report of a write for a removed owner, nothing is written,
// and, once the walk is left, the console lists the users as stored and the dialog closes.
class Owner_Walk {
public:
    explicit Owner_Walk(frmFeatureDialog& dialog, Walk_Items items = {});
    ~Owner_Walk();
    Owner_Walk(const Owner_Walk&) = delete;
    Owner_Walk& operator=(const Owner_Walk&) = delete;

    // The transaction began and the owner is stored: the writes may run.
    bool Began() const { return m_trans.Began(); }
    // Changed while the owner is stored; Owner_Gone or Failed (both reported) otherwise.
    const modDB::Row_Write& Owner() const { return m_trans.Owner(); }
    modDBFunctions::Owner_Trans& Trans() { return m_trans; }
    const modDB::Db_Connection& Connection() const { return m_hDb; }
    template <class Batch>
    bool Go_On_After(const Batch& batch, const QString& strItem = QString(), long lngItem = 0) {
        return m_walk.Go_On_After(batch, strItem, lngItem);
    }
    void Done(long lngItems = 1) { m_walk.Done(lngItems); }
    bool Not_Stored() const { return m_walk.Not_Stored(); }
    // As Write_Walk::Finish; false when the walk never began.
    bool Finish();

private:
    frmFeatureDialog& m_dialog;
    modDB::Db_Connection m_hDb;
    modDBFunctions::Owner_Trans m_trans;
    Write_Walk m_walk;
};

}  // namespace dialogs
