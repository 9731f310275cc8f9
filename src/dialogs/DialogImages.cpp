/*
 * Builds, once per run, the icon list the dialogs share, keyed by text, from SVG files compiled
 * into the library's resources.
 */
#include "dialogs/DialogImages.h"

#include <QIcon>
#include <utility>

// Resources of a static library are registered by hand, outside any namespace.
static void Init_Dialog_Resources() { Q_INIT_RESOURCE(dialogs); }

namespace dialogs {

const platform::Image_List& Dialog_Images() {
    // The lambda runs only on the first call; later calls return the same list.
    static const platform::Image_List images = [] {
        // Registration comes first, so the ":/dialogs/icons" paths below resolve when each QIcon
        // is made.
        Init_Dialog_Resources();
        platform::Image_List list;
        // Key and file name pairs; "Port" and "Port Filter" share one picture.
        const std::pair<const char*, const char*> keys[] = {
            {"Copy Settings", "copy_settings"},       {"Import", "import"},
            {"Export", "export"},                     {"Blocked File Extension", "file_extension"},
            {"Black List URL", "black_list_url"},     {"White List URL", "white_list_url"},
            {"Blocked Window Title", "window_title"}, {"Blocked EXE", "exe"},
            {"Email", "email"},                       {"Port", "port"},
            {"SMTP", "smtp"},                         {"POP3", "pop3"},
            {"Browse EXE", "browse_exe"},             {"Port Filter", "port"},
        };
        // For example, "Browse EXE" loads ":/dialogs/icons/browse_exe.svg".
        for (const auto& [strKey, strFile] : keys)
            list.insert(QString::fromLatin1(strKey), QIcon(QStringLiteral(":/dialogs/icons/%1.svg").arg(QLatin1String(strFile))));
        return list;
    }();
    return images;
}

}  // namespace dialogs
