#include "App/SystemMonitorLookup.h"

#include "Core/LeftWork.h"
#include "Core/SerialQueue.h"
#include "Core/UserHomes.h"

#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

namespace Orlicat {

namespace {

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

} // namespace

QString SystemMonitorLookup::find()
{
    // The desktops' own monitors, most specific first.
    static const QStringList entries = {
        QStringLiteral("org.gnome.SystemMonitor.desktop"), QStringLiteral("gnome-system-monitor.desktop"),
        QStringLiteral("org.kde.plasma-systemmonitor.desktop"), QStringLiteral("org.kde.ksysguard.desktop"),
        QStringLiteral("xfce4-taskmanager.desktop"), QStringLiteral("mate-system-monitor.desktop"),
        QStringLiteral("lxtask.desktop"),
    };
    for (const QString &entry : entries) {
        const QString file = locate(entry);
        if (file.isEmpty())
            continue;
        QSettings desktop(file, QSettings::IniFormat);
        desktop.beginGroup(QStringLiteral("Desktop Entry"));
        const QString exec = desktop.value(QStringLiteral("Exec")).toString();
        const QString program = QProcess::splitCommand(exec).value(0);
        if (program.isEmpty())
            continue;
        // Only the program is taken; its arguments and field codes are left out.
        const QString path = QFileInfo(program).isAbsolute() ? program : QStandardPaths::findExecutable(program);
        if (!path.isEmpty() && QFileInfo(path).isExecutable())
            return path;
    }
    return {};
}

void SystemMonitorLookup::lookUp(QObject *context, std::function<void(QString)> done, std::function<QString()> find)
{
    // Never destroyed: a scan the applications folders never answer may outlive the program's parts.
    static SerialQueue *const queue = new SerialQueue(QStringLiteral("me.orlicat.applications"));
    if (!find)
        find = [] { return SystemMonitorLookup::find(); };
    // A scan that never returns must not hold the program's end.
    LeftWork::runOn(*queue, context, std::move(find), std::move(done));
}

} // namespace Orlicat
