/*
 * Supplies the core implementations of the platform services, and the one shared Service_Set that
 * every accessor reads. Services() builds that set once with console-only defaults: boxes printed
 * to stderr, file dialogs that cancel, and forms never shown. Install_Core_Defaults later puts
 * those same defaults back. Message_Boxes() wraps whichever box service is installed in a hold:
 * while Transaction_Began calls outnumber Transaction_Ended calls on the current thread, boxes
 * that ask nothing are queued and then shown in order once the count drops to zero. The file lock
 * keeps its descriptor open for the object's lifetime, so the flock stays held.
 */
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

#include <vector>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

class Stderr_Message_Box : public IMessageBox {
public:
    int Show(const QString& strText, long lngStyle, const QString& strTitle) override {
        QTextStream(stderr) << strTitle << ": " << strText << Qt::endl;
        // Only the low three bits choose the buttons, and a question gets No because no one can
        // answer it here: vbYesNo|vbQuestion is 36, and 36 & 7 is 4, so the result is vbNo.
        return (lngStyle & 7) == vbYesNo ? vbNo : vbOK;
    }
};

class Cancel_File_Dialog : public IFileDialog {
public:
    bool Show_Open(Common_Dialog&, QWidget*) override { return false; }
    bool Show_Save(Common_Dialog&, QWidget*) override { return false; }
};

class No_Forms : public IForms {
public:
    int Show_Modal(QWidget&, QWidget*) override { return 0; }
};

}  // namespace

Service_Set& Services() {
    // The language builds a function-local static once, on first call, even with several threads;
    // later installs replace slots in this same object.
    static Service_Set set = [] {
        Service_Set s;
        s.environment = std::make_shared<System_Environment>();
        s.instanceLock = std::make_shared<File_Instance_Lock>();
        s.messageBox = std::make_shared<Stderr_Message_Box>();
        s.fileDialog = std::make_shared<Cancel_File_Dialog>();
        s.shell = std::make_shared<Process_Shell>();
        s.forms = std::make_shared<No_Forms>();
        s.clock = std::make_shared<System_Clock>();
        return s;
    }();
    return set;
}

namespace {

struct Held_Box {
    QString strText;
    long lngStyle;
    QString strTitle;
};

// Being thread_local, the open count and the held boxes of one thread never mix with another
// thread's.
thread_local int g_lngTransactionsOpen = 0;
thread_local std::vector<Held_Box> g_heldBoxes;

bool Is_Question(long lngStyle) { return (lngStyle & 7) == vbYesNo; }

// Shows a box at once when no transaction of ours is open, else holds it until the last
// one ends. A question is asked at once: its answer is needed now.
class Box_Hold : public IMessageBox {
public:
    int Show(const QString& strText, long lngStyle, const QString& strTitle) override {
        if (g_lngTransactionsOpen > 0 && !Is_Question(lngStyle)) {
            g_heldBoxes.push_back({strText, lngStyle, strTitle});
            return vbOK;
        }
        // The installed service is looked up on every call, so a service installed after the hold
        // was made (such as the widget boxes) is the one used.
        return Services().messageBox->Show(strText, lngStyle, strTitle);
    }
};

}  // namespace

IMessageBox& Message_Boxes() {
    static Box_Hold hold;
    return hold;
}

void Transaction_Began() { ++g_lngTransactionsOpen; }

void Transaction_Ended() {
    // An end with no matching begin leaves the count at zero instead of making it negative.
    if (g_lngTransactionsOpen > 0) --g_lngTransactionsOpen;
    if (g_lngTransactionsOpen > 0) return;
    // A box shown here may start another transaction whose boxes are held anew.
    std::vector<Held_Box> boxes;
    // Showing from a local copy means boxes pushed during these shows land in the emptied global
    // list, so the loop never sees them and never reads a vector that is growing.
    boxes.swap(g_heldBoxes);
    for (const Held_Box& box : boxes) Services().messageBox->Show(box.strText, box.lngStyle, box.strTitle);
}

int Transactions_Open() { return g_lngTransactionsOpen; }

void Install_Core_Defaults() {
    Service_Set& s = Services();
    s.environment = std::make_shared<System_Environment>();
    s.instanceLock = std::make_shared<File_Instance_Lock>();
    s.messageBox = std::make_shared<Stderr_Message_Box>();
    s.fileDialog = std::make_shared<Cancel_File_Dialog>();
    s.shell = std::make_shared<Process_Shell>();
    s.forms = std::make_shared<No_Forms>();
    s.clock = std::make_shared<System_Clock>();
}

QString Default_Windows_Directory() {
    QString strBase = qEnvironmentVariable("XDG_DATA_HOME");
    if (strBase.isEmpty()) strBase = QDir::homePath() + "/.local/share";
    return strBase + "/DravinoleTS/Windows";
}

QString System_Environment::Windows_Directory() {
    const QString strDir = qEnvironmentVariable("WINDIR");
    return strDir.isEmpty() ? Default_Windows_Directory() : strDir;
}

QString System_Environment::Program_Folder() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    // With no QCoreApplication, the executable path comes from /proc/self/exe, and section drops
    // the last part: "/opt/app/bin/console" gives "/opt/app/bin".
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2);
}

QString System_Environment::Program_File_Name() {
    QString strPath = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                   : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    // completeBaseName keeps everything before the last dot: "console.bin.x" gives "console.bin".
    return QFileInfo(strPath).completeBaseName();
}

QString System_Environment::Logged_On_User_Name() {
    // The effective user's passwd entry is preferred; USER is read only when that lookup fails.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

File_Instance_Lock::File_Instance_Lock(QString strFolder) : m_strFolder(std::move(strFolder)) {}

File_Instance_Lock::~File_Instance_Lock() {
    if (m_fd >= 0) ::close(m_fd);
}

long File_Instance_Lock::Create_Mutex(const QString& strName) {
    // Beside the settings database, so every console on one database sees the same
    // lock whatever its environment. A lock that cannot be made counts as held: two
    // consoles must never run on one database.
    const QString strFolder = m_strFolder.isEmpty() ? Environment().Windows_Directory() : m_strFolder;
    // Starting out as held means every early return below reports a previous instance.
    m_blnHeldElsewhere = true;
    m_strFailure.clear();
    const auto fail = [&](int intErrno) {
        m_strFailure = QStringLiteral("The single-instance lock cannot be made in the folder \"%1\": %2")
                           .arg(strFolder, QString::fromLocal8Bit(std::strerror(intErrno)));
        return 0L;
    };
    if (strFolder.isEmpty()) {
        m_strFailure = QStringLiteral("The single-instance lock cannot be made: the Windows directory is not known");
        return 0;
    }
    const QByteArray path = QFile::encodeName(strFolder + "/" + strName + ".lock");
    // The descriptor is opened once and reused on later calls; O_CLOEXEC stops started child
    // programs from inheriting it and keeping the lock alive.
    if (m_fd < 0) m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) return fail(errno);
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        // Only a lock held by another process is a previous instance.
        if (errno != EWOULDBLOCK) return fail(errno);
        // The open descriptor is returned even though another process holds the lock, so callers
        // must check Previous_Instance() to tell the two cases apart.
        return m_fd;
    }
    m_blnHeldElsewhere = false;
    // The lock stays held until the destructor closes the descriptor.
    return m_fd;
}

bool Process_Shell::Start_Hidden(const QString& strProgram, const QStringList& arguments) {
    // This does not wait for the program; it returns false only when the program cannot be
    // started.
    return QProcess::startDetached(strProgram, arguments);
}

}  // namespace platform
