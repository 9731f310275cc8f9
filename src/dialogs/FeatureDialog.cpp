#include "dialogs/FeatureDialog.h"

#include "database/modDBFunctions.h"
#include "services/ErrorHandler.h"

#include <QDialog>

namespace dialogs {

bool Closed_If_Owner_Gone(const modDB::Row_Write& written, Console_Link& console, QDialog& dialog) {
    if (!written.Owner_Gone()) return false;
    console.Show_Stored_Users();
    Close_Without_Owner(dialog);
    return true;
}

void Close_Without_Owner(QDialog& dialog) {
    // done() and not reject(): a dialog's question about unsaved changes has no owner to save them for.
    dialog.QDialog::done(QDialog::Rejected);
}

frmFeatureDialog::frmFeatureDialog(Console_Link& console, QWidget* parent) : Dv_Dialog(parent), m_console(console) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

bool frmFeatureDialog::Closed_If_Owner_Gone(const modDB::Row_Write& written) {
    return dialogs::Closed_If_Owner_Gone(written, m_console, *this);
}

bool frmFeatureDialog::Owner_Stored_At_Open() {
    modDB::Row_Write stored;
    Error_Block([&] {
        const Policy_Owner owner = Owner();
        stored = modDBFunctions::Owner_Stored(owner.lngComputerID, owner.lngUserID);
    });
    if (stored) return true;
    if (stored.Owner_Gone()) m_console.Show_Stored_Users();
    Close_When_Shown();
    return false;
}

bool frmFeatureDialog::Closed_If_Owner_Gone_At_Load(const modDB::Row_Write& read) {
    if (!read.Owner_Gone()) return false;
    m_console.Show_Stored_Users();
    // A load runs before the dialog shows: closed now, it would still show.
    if (isVisible()) Close_Without_Owner(*this);
    else Close_When_Shown();
    return true;
}

void frmFeatureDialog::Close_When_Shown() {
    QMetaObject::invokeMethod(this, [this] { QDialog::done(QDialog::Rejected); }, Qt::QueuedConnection);
}

}  // namespace dialogs
