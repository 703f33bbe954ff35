#pragma once

#include "Core/Clock.h"
#include "Core/SerialQueue.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

namespace Orlicat {

// One thing the session starts by itself: an enabled systemd user unit or an
// XDG autostart entry.
struct BackgroundItem
{
    QString entryPath;              // the item's file: the unit file or the autostart entry
    std::optional<QString> program; // the program it starts, as written
    QStringList desktopIds;         // an autostart entry's desktop-file id
    QString unitName;               // a unit's name ("foo.service"); empty for autostart entries

    bool operator==(const BackgroundItem &) const = default;
};

// Reads the session's background items, keeps them for five minutes, and
// finds the item behind a process. Nothing it reads is executed.
class BackgroundItemIndex final
{
public:
    enum class Kind { Units, Autostart };

    // A folder to read and what it holds.
    struct Directory
    {
        QString path;
        Kind kind = Kind::Units;

        bool operator==(const Directory &) const = default;
    };

    static constexpr double cacheSeconds = 300;
    static constexpr qint64 maxFileSize = 1024 * 1024;

    // `desktops`: the session's desktop names (XDG_CURRENT_DESKTOP) that
    // OnlyShowIn and NotShowIn are checked against.
    explicit BackgroundItemIndex(QList<Directory> directories = standardDirectories(),
                                 QStringList desktops = currentDesktops(), const Clock &clock = Clock::system());

    // The process-wide index of this session's folders.
    static BackgroundItemIndex &shared();

    // The user's units, /etc/systemd/user and /usr/lib/systemd/user, then the
    // user's autostart folder and each of XDG_CONFIG_DIRS's.
    static QList<Directory> standardDirectories();
    static QStringList currentDesktops();

    // The current list: from the cache when it is younger than five minutes,
    // else read anew. Any thread.
    QList<BackgroundItem> items();

    // Reads the folders now, without the cache. A name found in an earlier
    // folder hides the same name in later ones, as systemd and XDG autostart
    // do (a user's copy overrides or disables the system's).
    static QList<BackgroundItem> read(const QList<Directory> &directories, const QStringList &desktops);

    // The item that belongs to a process: by the systemd unit it runs in, else
    // by its desktop-file id or its executable path; none when nothing fits.
    static std::optional<BackgroundItem> match(const QList<BackgroundItem> &items, const QString &unit,
                                               const std::optional<QString> &desktopId,
                                               const std::optional<QString> &executablePath);

    // The install prefix that holds `path` (/opt/<name>, a Flatpak's /app, an
    // AppImage mount); none elsewhere.
    static std::optional<QString> appBundle(const QString &path);

    // For callers that look items up off the main thread.
    SerialQueue &queue() { return m_queue; }

private:
    const QList<Directory> m_directories;
    const QStringList m_desktops;
    const Clock &m_clock;
    QMutex m_lock; // guards m_cached
    struct Cache
    {
        QList<BackgroundItem> items;
        double readAt = 0; // monotonic seconds
    };
    std::optional<Cache> m_cached;
    // Last, so it goes first: lookups already queued finish while the lists
    // and the lock they read are still whole.
    SerialQueue m_queue;
};

} // namespace Orlicat
