#pragma once
// The Copy Settings button every feature dialog has: the copy dialog opened through the
// console, and what the dialog shows afterwards.
//
// Layer: dialogs.
#include "dialogs/FeatureDialog.h"
#include "services/ConsoleLink.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace dialogs {

// Opens the copy-settings dialog through the console for the calling feature's key and
// answers what the copy may have written (nothing when the dialog could not open).
Copied_Settings Open_Copy_Settings(Console_Link& console, const QString& strFeature);
// Puts another opener in the dialog's place (tests); an empty one puts the dialog back.
void Set_Copy_Settings_Opener(std::function<Copied_Settings(const QString&)> opener);
// The Copy Settings button of a feature dialog: opens the copy dialog for strFeature
// (the key ticked in advance) and, once it has closed, runs showCopied when the copy
// may have written one of the features the dialog shows (shownFeatures) onto the owner
// the console shows, so that the dialog shows what the copy stored there. A copy onto
// other users, or of other features, leaves the dialog as it was, with whatever the
// administrator has typed or chosen and not applied yet. A copy that found the dialog's
// own user removed (the console lists the users as stored) closes the dialog, as every
// write for a removed owner does.
void Copy_Settings(dialogs::frmFeatureDialog& dialog, const QString& strFeature, const QStringList& shownFeatures,
                   const std::function<void()>& showCopied);

}  // namespace dialogs
