#pragma once

#include "Platform/SysRoot.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include <sys/types.h>
#include <unistd.h>

namespace Orlicat {

class DeadlineReader;

// The parts of a desktop entry (.desktop file) that name and show an application.
struct DesktopEntry
{
    QString id;      // file name below an applications folder, without ".desktop", '/' as '-'
    QString name;    // Name, localised where the file says
    QString icon;    // Icon: a theme icon name or a file
    QString program; // last path component of the program that Exec starts
    bool noDisplay = false;
    QString version; // the application's version where the entry names it, else empty

    bool operator==(const DesktopEntry &) const = default;
};

// A running application: a process that a desktop entry started.
struct RunningApplication
{
    qint32 pid = 0;
    quint64 startTime = 0;
    QString desktopId;
    QString name;
    QString icon;
    QString bundlePath; // the application's install prefix, empty when it has none
    bool isRegular = true; // shown in menus (not NoDisplay)
    QString version; // from the desktop entry, empty when it names none

    bool operator==(const RunningApplication &) const = default;
};

// A process by pid and start time: a pid alone may already be another process's.
struct RunningProcess
{
    qint32 pid = 0;
    quint64 startTime = 0;

    bool operator==(const RunningProcess &) const = default;
};

inline size_t qHash(const RunningProcess &ref, size_t seed = 0) noexcept
{
    return qHashMulti(seed, ref.pid, ref.startTime);
}

// The running applications and the helper processes that belong to them.
struct AppSnapshot
{
    QList<RunningApplication> applications;
    QHash<RunningProcess, RunningProcess> helpers; // helper → the application whose scope or launch it shares
};

// Tells which processes are applications. An application is a desktop entry;
// its process is found by the systemd app scope in /proc/<pid>/cgroup, by the
// launcher's GIO_LAUNCHED_DESKTOP_FILE, or by a desktop entry whose Exec names
// the process's executable.
class AppRegistry
{
public:
    virtual ~AppRegistry() = default;
    virtual AppSnapshot runningApplications() = 0;
};

// Reads /proc and the XDG applications folders of this machine. A process's
// environment waits on its memory: it is read through `memoryReader` (by
// default the one reader of the root's /proc), so that a stuck process costs
// one deadline and is then left alone.
class LinuxAppRegistry final : public AppRegistry
{
public:
    explicit LinuxAppRegistry(SysRoot root = {}, QStringList applicationDirs = defaultApplicationDirs(),
                              uid_t sessionUid = ::getuid(), std::shared_ptr<DeadlineReader> memoryReader = {});

    AppSnapshot runningApplications() override;

    // $XDG_DATA_HOME/applications, then each $XDG_DATA_DIRS/applications.
    static QStringList defaultApplicationDirs();
    // The application entries of the folders, an earlier folder's entry
    // taking precedence over a later one with the same id; NoDisplay ones too.
    static QList<DesktopEntry> installedApplications(const QStringList &applicationDirs);
    // None for entries that are not applications or are hidden.
    static std::optional<DesktopEntry> parseDesktopEntry(const QString &id, const QByteArray &text);
    // The desktop id of a systemd app unit ("app-gnome-org.gnome.Terminal-1234.scope"),
    // given the known ids; none for any other unit.
    static std::optional<QString> desktopIdOfUnit(const QString &unit, const QHash<QString, DesktopEntry> &entries);
    // The unit a process runs in: the last part of the unified hierarchy's
    // line of /proc/<pid>/cgroup ("0::/…/foo.service" → "foo.service").
    static QString unitOfCgroup(const QByteArray &cgroup);
    // The install prefix of an executable: /opt/<name>, a Flatpak's /app, an AppImage mount.
    static QString bundlePathOf(const QString &executable);

    // A process older than this has moved into its application's scope and
    // run its program: what it was found to be is kept while it runs.
    static constexpr int settledSeconds = 10;

private:
    // What one process was found to be; an empty desktop id is no application.
    struct Classified
    {
        quint64 startTime = 0;
        QString desktopId;
        QString group;          // processes of one group form one application
        qint32 launchedBy = 0;  // GIO_LAUNCHED_DESKTOP_FILE_PID, when it names another process
        std::optional<QString> bundlePath;
    };

    // What a process's environment told of its launch, and of which program:
    // a fork shows its parent's environment until it runs its own program.
    struct Launch
    {
        quint64 startTime = 0;
        QString executable; // both change when the process runs another program
        QString comm;
        QString desktopId;     // GIO_LAUNCHED_DESKTOP_FILE's, installed or not
        qint32 launcherPid = 0; // GIO_LAUNCHED_DESKTOP_FILE_PID
    };

    void loadEntries();

    SysRoot m_root;
    QStringList m_dirs;
    uid_t m_sessionUid;
    std::shared_ptr<DeadlineReader> m_memoryReader;
    QHash<QString, DesktopEntry> m_entries;
    QHash<QString, QString> m_byProgram; // program → desktop id
    qint64 m_entriesStamp = -1;
    // Settled processes by pid, from the last walk: later walks read only the new ones.
    QHash<qint32, Classified> m_settled;
    // The launches of the processes not yet settled, from the last walk.
    QHash<qint32, Launch> m_launches;
    // The kernel's most recently handed-out pid at the last walk.
    std::optional<qint64> m_lastPid;
};

} // namespace Orlicat
