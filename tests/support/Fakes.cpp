/*
 * Fake message boxes, file dialogs and modal forms record each call, answer from test-filled
 * queues or fixed defaults, and add a test failure when shown while platform::Transactions_Open
 * reports a transaction. Queued answers are used front to back. When the queue is empty, a box
 * falls back to a default answer and a file dialog counts the call as unexpected and cancels.
 */
#include "support/Fakes.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace test {

namespace {
// The file is never held while the administrator reads a box or picks a file: every
// test fails that shows one while a write transaction of ours is open.
void Expect_No_Transaction(const char* strWhat, const QString& strText) {
    if (platform::Transactions_Open() > 0)
        ADD_FAILURE() << strWhat << " shown while a write transaction is open: " << strText.toStdString();
}
}  // namespace

int Fake_Message_Box::Show(const QString& strText, long lngStyle, const QString& strTitle) {
    Expect_No_Transaction("message box", strText);
    // The callback runs before the answer is dequeued, so it can still queue the answer to this
    // very box.
    if (onShow) onShow(strText);
    shown.push_back({strText, lngStyle, strTitle});
    if (!answers.empty()) {
        const int intAnswer = answers.front();
        answers.pop_front();
        return intAnswer;
    }
    // With no queued answer, a box whose button bits match vbYesNo gets No; any other style gets
    // OK.
    return (lngStyle & 7) == platform::vbYesNo ? platform::vbNo : platform::vbOK;
}

std::vector<Shown_Box> Fake_Message_Box::Take() {
    std::vector<Shown_Box> out;
    // Swapping leaves shown empty, so the next Take returns only boxes shown after this call.
    out.swap(shown);
    return out;
}

bool Fake_File_Dialog::Next(platform::Common_Dialog& dlg) {
    if (choices.empty()) {
        // A dialog with nothing queued counts as unexpected and acts as Cancel.
        ++unexpected;
        return false;
    }
    std::optional<QString> choice = choices.front();
    choices.pop_front();
    // A queued std::nullopt means Cancel and leaves FileName untouched.
    if (!choice) return false;
    dlg.FileName = *choice;
    return true;
}

bool Fake_File_Dialog::Show_Open(platform::Common_Dialog& dlg, QWidget*) {
    Expect_No_Transaction("open file dialog", dlg.DialogTitle);
    // The copy is taken before Next writes FileName, so opened holds what the caller passed in.
    opened.push_back(dlg);
    return Next(dlg);
}

bool Fake_File_Dialog::Show_Save(platform::Common_Dialog& dlg, QWidget*) {
    Expect_No_Transaction("save file dialog", dlg.DialogTitle);
    saved.push_back(dlg);
    return Next(dlg);
}

int Fake_Forms::Show_Modal(QWidget& form, QWidget* pOwner) {
    Expect_No_Transaction("dialog", form.objectName());
    shown.push_back(form.objectName());
    owners.push_back(pOwner);
    if (onShow) onShow(form);
    // Always 0, whatever onShow did to the form.
    return 0;
}

}  // namespace test
