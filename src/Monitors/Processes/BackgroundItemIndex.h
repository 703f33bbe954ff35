#pragma once

#include "Core/Clock.h"
#include "Core/AbandonableQueue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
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
    // Leaves a lookup still reading behind (a home folder that stopped
    // answering): it keeps its own share of the lists and the cache.
    ~BackgroundItemIndex();

    BackgroundItemIndex(const BackgroundItemIndex &) = delete;
    BackgroundItemIndex &operator=(const BackgroundItemIndex &) = delete;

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

    // Runs `find` over the current list on the index's queue (the folders
    // may stall); its answer goes to `done` on the main thread unless
    // `context` is gone by then. `find` owns what it touches.
    using Find = QueueWork::OwnedCall<std::optional<BackgroundItem>(const QList<BackgroundItem> &items)>;
    void find(QObject *context, Find find, std::function<void(const std::optional<BackgroundItem> &)> done);

    // The queue the lookups run on, for tests that hold it.
    AbandonableQueue &queue() { return m_queue; }

    struct Store;

private:
    const std::shared_ptr<Store> m_store;
    AbandonableQueue m_queue;
};

} // namespace Orlicat
