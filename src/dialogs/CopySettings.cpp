#include "dialogs/CopySettings.h"

#include "services/ErrorHandler.h"

#include <utility>

namespace dialogs {

namespace {
std::function<Copied_Settings(const QString&)>& Copy_Settings_Opener() {
    static std::function<Copied_Settings(const QString&)> opener;
    return opener;
}
}  // namespace

void Set_Copy_Settings_Opener(std::function<Copied_Settings(const QString&)> opener) {
    Copy_Settings_Opener() = std::move(opener);
}

Copied_Settings Open_Copy_Settings(Console_Link& console, const QString& strFeature) {
    if (Copy_Settings_Opener()) return Copy_Settings_Opener()(strFeature);
    return console.Open_Copy_Settings(strFeature);
}

void Copy_Settings(frmFeatureDialog& dialog, const QString& strFeature, const QStringList& shownFeatures,
                   const std::function<void()>& showCopied) {
    Console_Link& console = dialog.Console();
    Copied_Settings copied;
    long lngOwner = -1;
    if (!Error_Block([&] {
            lngOwner = console.Owner().lngUserID;
            copied = Open_Copy_Settings(console, strFeature);
        }))
        return;
    // A copy that found a user removed had the console list the users as stored; when the
    // dialog's own user was one of them, the console shows another now.
    long lngOwnerNow = -1;
    Silent_Error_Block([&] { lngOwnerNow = console.Owner().lngUserID; });
    if (lngOwnerNow != lngOwner) {
        Close_Without_Owner(dialog);
        return;
    }
    if (copied.Wrote_Any(shownFeatures, lngOwnerNow) && showCopied) showCopied();
}

}  // namespace dialogs
