#pragma once
// Application settings: what the owner's user sees when a blocked program is
// started (nothing, or a message box with the administrator's text), written on Apply.

#include "dialogs/FeatureDialog.h"

#include <memory>

namespace Ui {
class frmApplicationSettings;
}

class frmApplicationSettings : public dialogs::frmFeatureDialog {
    Q_OBJECT
public:
    explicit frmApplicationSettings(Console_Link& console, QWidget* parent = nullptr);
    ~frmApplicationSettings() override;

public slots:
    void cboApplnWindowType_Click();
    void txtBlkdApplnMsg_Change();
    void cmdApply_Click();
    void lblHomeSite_Click();

protected:
    void Set_Controls_State() override;

private:
    void Form_Load();
    void Set_Form_Caption();
    void Set_Tooltips();
    void Fill_Window_Types();
    // False when the owner was found gone (said once; the dialog closes).
    bool Load_Application_Message();

    std::unique_ptr<Ui::frmApplicationSettings> ui;
    // What the type list and the message box showed as loaded (or as an Apply stored
    // them): only what the administrator changed against them is written.
    int m_intShownType = -1;
    QString m_strShownMessage;
};
