#include "App/SystemMonitorLookup.h"

#include "Core/LeftWork.h"
#include "Core/Logging.h"
#include "Core/PrivateFiles.h"
#include "Core/SerialQueue.h"
#include "Core/UserHomes.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

namespace Orlicat {

namespace {

// Why `judged` is refused, for the person.
QString refusal(const QString &what, const QString &path, const PrivateFiles::FileJudgement &judged)
{
    return QStringLiteral("%1 %2 is not started: %3 (%4); it and its folders must be yours or root's and "
                          "writable by nobody else.")
        .arg(what, path, judged.at, PrivateFiles::describe(judged.refusal));
}

// The first applications folder that holds `entry`, the user's own first.
QString locate(const QString &entry)
{
    for (const QString &folder : UserHomes::standardLocations(QStandardPaths::ApplicationsLocation)) {
        const QString file = folder + QLatin1Char('/') + entry;
        if (QFileInfo(file).isFile())
            return file;
    }
    return {};
}

SerialQueue &applicationsQueue()
{
    // Never destroyed: a scan the applications folders never answer may outlive the program's parts.
    static SerialQueue *const queue = new SerialQueue(QStringLiteral("me.orlicat.applications"));
    return *queue;
}

} // namespace

SystemMonitorLookup::Found SystemMonitorLookup::look(const QString &home)
{
    // The desktops' own monitors, most specific first.
    static const QStringList entries = {
        QStringLiteral("org.gnome.SystemMonitor.desktop"), QStringLiteral("gnome-system-monitor.desktop"),
        QStringLiteral("org.kde.plasma-systemmonitor.desktop"), QStringLiteral("org.kde.ksysguard.desktop"),
        QStringLiteral("xfce4-taskmanager.desktop"), QStringLiteral("mate-system-monitor.desktop"),
        QStringLiteral("lxtask.desktop"),
    };
    Found found;
    for (const QString &entry : entries) {
        const QString file = locate(entry);
        if (file.isEmpty())
            continue;
        // Whoever could put the entry there chooses what runs: it is judged
        // before it is read, and what it names before that is started.
        const PrivateFiles::FileJudgement judgedEntry = PrivateFiles::judgeFile(file, home);
        if (judgedEntry.refusal != PrivateFiles::Refusal::none) {
            found.refusal = refusal(QStringLiteral("The system monitor of"), file, judgedEntry);
            qCWarning(lcApp).noquote() << found.refusal;
            return found;
        }
        QSettings desktop(judgedEntry.realPath, QSettings::IniFormat);
        desktop.beginGroup(QStringLiteral("Desktop Entry"));
        const QString exec = desktop.value(QStringLiteral("Exec")).toString();
        const QString program = QProcess::splitCommand(exec).value(0);
        if (program.isEmpty())
            continue;
        // Only the program is taken; its arguments and field codes are left out.
        const QString path = QFileInfo(program).isAbsolute() ? program : QStandardPaths::findExecutable(program);
        if (path.isEmpty())
            continue;
        const PrivateFiles::FileJudgement judgedProgram = PrivateFiles::judgeFile(path, home);
        if (judgedProgram.refusal != PrivateFiles::Refusal::none) {
            found.refusal = refusal(QStringLiteral("The system monitor"), path, judgedProgram);
            qCWarning(lcApp).noquote() << found.refusal;
            return found;
        }
        if (QFileInfo(judgedProgram.realPath).isExecutable()) {
            found.program = judgedProgram.realPath;
            return found;
        }
    }
    return found;
}

QString SystemMonitorLookup::find()
{
    return look(QDir::homePath()).program;
}

void SystemMonitorLookup::lookUp(QObject *context, std::function<void(QString)> done, std::function<QString()> find)
{
    if (!find)
        find = [] { return SystemMonitorLookup::find(); };
    // A scan that never returns must not hold the program's end.
    LeftWork::runOn(applicationsQueue(), context, std::move(find), std::move(done));
}

void SystemMonitorLookup::lookUpJudged(QObject *context, std::function<void(Found)> done, std::function<Found()> look)
{
    LeftWork::runOn(applicationsQueue(), context, std::move(look), std::move(done));
}

} // namespace Orlicat
