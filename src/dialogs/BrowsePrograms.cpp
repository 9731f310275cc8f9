#include "dialogs/BrowsePrograms.h"

#include "dialogs/WriteWalk.h"
#include "platform/TextCut.h"
#include "services/ErrorHandler.h"
#include "services/ListHelpers.h"
#include "services/modFilterLibrary.h"

#include <QSet>
#include <exception>

namespace dialogs {

void Set_Up_Program_Browse(platform::Common_Dialog& dlg) {
    dlg.FileName.clear();
    dlg.DialogTitle = QStringLiteral("Browse for EXE files");
    dlg.Filter = QStringLiteral("Exe files|*.exe");
    dlg.Flags = platform::cdlOFNExplorer | platform::cdlOFNAllowMultiselect;
    dlg.MaxFileSize = 32767;
}

QStringList Chosen_Program_Paths(const QString& strFileName) {
    const QStringList parts = strFileName.split(QChar(u'\0'));
    if (parts.size() == 1) return parts;
    QStringList paths;
    paths.reserve(parts.size() - 1);
    for (qsizetype i = 1; i < parts.size(); ++i) paths << parts[0] + u'\\' + parts[i];
    return paths;
}

QString Listed_Exe_Name(const QString& strPath) {
    constexpr qsizetype CHARS = 255;
    // The path, cut to what fits, in the ANSI code page; padded with blanks to
    // 255 characters and ended by a NUL.
    QString strCut = platform::Cut_Text(strPath, CHARS);
    QByteArray buffer = strCut.toLocal8Bit();
    while (buffer.size() > CHARS) {
        strCut = platform::Cut_Text(strCut, strCut.size() - 1);
        buffer = strCut.toLocal8Bit();
    }
    buffer.append(QByteArray(CHARS - buffer.size(), ' '));
    buffer.append('\0');
    modFilterLibrary::Get_Exe_Name(buffer.data());
    const qsizetype lngNul = buffer.indexOf('\0');
    if (lngNul < 0 || lngNul >= CHARS)
        throw Run_Time_Error(5, QStringLiteral("Invalid procedure call or argument"));
    return QString::fromLocal8Bit(buffer.constData(), lngNul);
}

namespace {
// Stores names (none listed yet, each once) for the dialog's owner and lists those
// stored once committed. Answers the owner check (Owner_Gone when the owner's row was
// gone, reported).
modDB::Row_Write Store_Program_Names(const QStringList& names, frmFeatureDialog& dialog, platform::ListView& list,
                                     Column_Allowance& allowance, const QString& strIcon,
                                     const modDBFunctions::Program_List& programs,
                                     const std::function<void()>& fnShowStored) {
    // Nobody can remove the owner, nor store a name, until the walk's transaction ends.
    Owner_Walk walk(dialog);
    if (!walk.Began()) return walk.Owner();  // reported; an owner gone closes the dialog
    const Policy_Owner owner = dialog.Owner();
    const modDB::Db_Connection& hDb = walk.Connection();
    const modDBFunctions::Letter_Case rule = modDBFunctions::Letter_Case_Of(QLatin1String(programs.strTable)).added;
    QSet<QString> storedMeanwhile;
    if (!modDBFunctions::Program_Names_Stored(hDb, programs, owner.lngComputerID, owner.lngUserID, names,
                                              storedMeanwhile))
        return walk.Owner();  // the read was reported; nothing is written
    modDBFunctions::Owner_List_Inserts batch(walk.Trans(), QLatin1String(programs.strColumn),
                                             QLatin1String(programs.strTable), names);
    platform::List_Batch stored(list, strIcon);
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (storedMeanwhile.contains(modDBFunctions::Letter_Case_Key(rule, names[i]))) continue;
        if (batch.Run(i)) stored.Add(names[i]);
        else if (!walk.Go_On_After(batch)) break;
    }
    if (!walk.Finish()) return walk.Owner();
    // A name another program stored meanwhile is listed as it is stored, in its own form.
    if (!storedMeanwhile.isEmpty()) {
        stored.Discard();
        fnShowStored();
        return walk.Owner();
    }
    stored.Append();
    allowance.Update();
    return walk.Owner();
}
}  // namespace

void Browse_Programs(platform::Common_Dialog& dlg, frmFeatureDialog& dialog, platform::ListView& list,
                     Column_Allowance& allowance, const QString& strIcon,
                     const modDBFunctions::Program_List& programs, const std::function<void()>& fnShowStored) {
    Error_Block([&] {
        Set_Up_Program_Browse(dlg);
        if (!platform::File_Dialogs().Show_Open(dlg, &dialog) || dlg.FileName.isEmpty()) return;
        // The names first, each once and only when not listed (letter case ignored). A
        // name the library cannot give ends them there: the names before it are still
        // stored, and the error is reported after them.
        QStringList names;
        QSet<QString> folded;
        std::exception_ptr pLibraryError;
        try {
            for (const QString& strPath : Chosen_Program_Paths(dlg.FileName)) {
                const QString strName = Listed_Exe_Name(strPath);
                // As the list views compare texts: the programs' lists' rule for an added name.
                if (modCommonFuns::ListView_Contains_Text(strName, list) || folded.contains(platform::Folded_Text(strName)))
                    continue;
                folded.insert(platform::Folded_Text(strName));
                names << strName;
            }
        } catch (const Run_Time_Error&) {
            pLibraryError = std::current_exception();
        }
        // An owner that is gone closed the dialog: nothing more is said.
        if (!names.isEmpty() &&
            Store_Program_Names(names, dialog, list, allowance, strIcon, programs, fnShowStored).Owner_Gone())
            return;
        if (pLibraryError) std::rethrow_exception(pLibraryError);
    });
}

}  // namespace dialogs
