#include "Monitors/Processes/BackgroundItemIndex.h"

#include "Platform/KeyFile.h"
#include "Platform/Proc/AppRegistry.h"
#include "Core/UserHomes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <mutex>

namespace Orlicat {

namespace {

// What one entry of a folder turned out to be.
enum class EntryState {
    Missing, // unreadable, a broken link, not a regular file, too large: as if absent
    Masked,  // claims its name but starts nothing
    Readable,
};

EntryState entryState(const QFileInfo &info)
{
    if (!info.exists())
        return EntryState::Missing; // a broken link too
    const QString target = info.canonicalFilePath();
    if (target == QLatin1String("/dev/null"))
        return EntryState::Masked;
    if (!info.isFile() || info.size() > BackgroundItemIndex::maxFileSize)
        return EntryState::Missing;
    return EntryState::Readable;
}

std::optional<QByteArray> readSmall(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read one byte past the limit: a file that grew meanwhile is still refused.
    QByteArray data = file.read(BackgroundItemIndex::maxFileSize + 1);
    if (data.size() > BackgroundItemIndex::maxFileSize)
        return std::nullopt;
    return data;
}

// The names, sorted by plain text comparison, of a folder's entries that end in `suffix`.
QStringList namesEndingIn(const QString &folder, QLatin1String suffix, Qt::CaseSensitivity cs)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                               QDir::NoSort);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const QString &name) {
                                   return name.size() <= suffix.size() || !name.endsWith(suffix, cs);
                               }),
                names.end());
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a < b; });
    return names;
}

// The names of the units enabled by a link in a "*.wants" folder of any unit folder.
QSet<QString> enabledUnits(const QList<BackgroundItemIndex::Directory> &directories)
{
    QSet<QString> enabled;
    for (const auto &directory : directories) {
        if (directory.kind != BackgroundItemIndex::Kind::Units)
            continue;
        const QDir folder(directory.path);
        for (const QString &wants : folder.entryList({QStringLiteral("*.wants")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
            // The link's name counts, whether or not its target is where it points.
            for (const QString &name : QDir(folder.filePath(wants)).entryList(QDir::AllEntries | QDir::System
                                                                                  | QDir::NoDotAndDotDot))
                enabled.insert(name);
        }
    }
    return enabled;
}

// "foo@bar.service" is an instance of "foo@.service".
QString templateOf(const QString &unit)
{
    const qsizetype at = unit.indexOf(QLatin1Char('@'));
    const qsizetype dot = unit.lastIndexOf(QLatin1Char('.'));
    if (at < 0 || dot < at)
        return {};
    return unit.left(at + 1) + unit.mid(dot);
}

std::optional<BackgroundItem> unitItem(const QString &path, const QString &name, const QSet<QString> &enabled)
{
    // A unit starts by itself only when enabled: for a template, any of its instances.
    bool isEnabled = enabled.contains(name);
    if (!isEnabled && name.contains(QLatin1String("@."))) {
        isEnabled = std::any_of(enabled.cbegin(), enabled.cend(),
                                [&](const QString &link) { return templateOf(link) == name; });
    }
    if (!isEnabled)
        return std::nullopt;
    const auto data = readSmall(path);
    if (!data)
        return std::nullopt;
    const KeyFile file = KeyFile::parse(*data, KeyFile::Syntax::Unit);
    // An empty ExecStart= clears the ones before it.
    QString program;
    for (const QString &value : file.values(u"Service", u"ExecStart")) {
        if (value.isEmpty())
            program.clear();
        else if (program.isEmpty())
            program = unitExecProgram(value);
    }
    BackgroundItem item;
    item.entryPath = path;
    if (!program.isEmpty())
        item.program = program;
    item.unitName = name;
    return item;
}

bool listsDesktop(const std::optional<QString> &list, const QStringList &desktops)
{
    if (!list)
        return false;
    for (const QString &name : list->split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (desktops.contains(name.trimmed(), Qt::CaseInsensitive))
            return true;
    return false;
}

std::optional<BackgroundItem> autostartItem(const QString &path, const QString &id, const QStringList &desktops)
{
    const auto data = readSmall(path);
    if (!data)
        return std::nullopt;
    const KeyFile file = KeyFile::parse(*data, KeyFile::Syntax::DesktopEntry);
    const QString group = QStringLiteral("Desktop Entry");
    if (!file.hasGroup(group))
        return std::nullopt;
    if (file.value(group, u"Hidden") == QLatin1String("true")
        || file.value(group, u"X-GNOME-Autostart-enabled") == QLatin1String("false"))
        return std::nullopt;
    const auto onlyShowIn = file.value(group, u"OnlyShowIn");
    if (onlyShowIn && !listsDesktop(onlyShowIn, desktops))
        return std::nullopt;
    if (listsDesktop(file.value(group, u"NotShowIn"), desktops))
        return std::nullopt;
    BackgroundItem item;
    item.entryPath = path;
    const QString program = desktopExecProgram(file.value(group, u"Exec").value_or(QString()));
    if (!program.isEmpty())
        item.program = program;
    item.desktopIds = {id};
    return item;
}

// The path with every symbolic link resolved; the path itself when it leads nowhere.
QString resolved(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

} // namespace

// What the index reads and keeps, shared with lookups that may outlive it.
struct BackgroundItemIndex::Store
{
    Store(QList<Directory> directories, QStringList desktops, const Clock &clock)
        : directories(std::move(directories)), desktops(std::move(desktops)), clock(&clock)
    {
    }

    // The clock's reading; none once the index is gone (the clock may be too).
    std::optional<double> now()
    {
        const std::lock_guard lock(clockLock);
        return clock ? std::optional<double>(clock->monotonicSeconds()) : std::nullopt;
    }
    void forgetClock()
    {
        const std::lock_guard lock(clockLock);
        clock = nullptr;
    }

    QList<BackgroundItem> items()
    {
        const std::lock_guard lock(cacheLock);
        const std::optional<double> uptime = now();
        if (!uptime)
            return {};
        if (cached && *uptime - cached->readAt < cacheSeconds)
            return cached->items;
        // Read under the lock: callers at the same moment wait for one read.
        cached = Cache{read(directories, desktops), *uptime};
        return cached->items;
    }

    struct Cache
    {
        QList<BackgroundItem> items;
        double readAt = 0; // monotonic seconds
    };
    const QList<Directory> directories;
    const QStringList desktops;
    std::mutex clockLock; // guards clock, never held for a read
    const Clock *clock;
    std::mutex cacheLock; // guards cached
    std::optional<Cache> cached;
};

BackgroundItemIndex::BackgroundItemIndex(QList<Directory> directories, QStringList desktops, const Clock &clock)
    : m_store(std::make_shared<Store>(std::move(directories), std::move(desktops), clock))
    , m_queue(QStringLiteral("me.orlicat.backgrounditems"))
{
}

BackgroundItemIndex::~BackgroundItemIndex()
{
    m_store->forgetClock();
    m_queue.abandon();
}

void BackgroundItemIndex::find(QObject *context, Find find,
                               std::function<void(const std::optional<BackgroundItem> &)> done)
{
    m_queue.async(
        context, [](const std::shared_ptr<Store> &store, const Find &find) { return find(store->items()); },
        [done = std::move(done)](const std::optional<BackgroundItem> &item) {
            if (done)
                done(item);
        },
        m_store, std::move(find));
}

BackgroundItemIndex &BackgroundItemIndex::shared()
{
    // Never destroyed: leaving the program must not wait for a lookup.
    static BackgroundItemIndex *const instance = new BackgroundItemIndex();
    return *instance;
}

QList<BackgroundItemIndex::Directory> BackgroundItemIndex::standardDirectories()
{
    const QString config = UserHomes::writableLocation(QStandardPaths::GenericConfigLocation);
    QList<Directory> directories{
        {config + QStringLiteral("/systemd/user"), Kind::Units},
        {QStringLiteral("/etc/systemd/user"), Kind::Units},
        {QStringLiteral("/usr/lib/systemd/user"), Kind::Units},
    };
    // The user's folder first, then each of XDG_CONFIG_DIRS (default /etc/xdg).
    for (const QString &folder : UserHomes::standardLocations(QStandardPaths::GenericConfigLocation))
        directories.append({folder + QStringLiteral("/autostart"), Kind::Autostart});
    return directories;
}

QStringList BackgroundItemIndex::currentDesktops()
{
    return QString::fromLocal8Bit(qgetenv("XDG_CURRENT_DESKTOP")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

QList<BackgroundItem> BackgroundItemIndex::items()
{
    return m_store->items();
}

QList<BackgroundItem> BackgroundItemIndex::read(const QList<Directory> &directories, const QStringList &desktops)
{
    const QSet<QString> enabled = enabledUnits(directories);
    QSet<QString> claimedUnits;
    QSet<QString> claimedEntries;
    QList<BackgroundItem> items;
    for (const Directory &directory : directories) {
        const bool units = directory.kind == Kind::Units;
        const QDir folder(directory.path);
        const QStringList names = units ? namesEndingIn(directory.path, QLatin1String(".service"), Qt::CaseSensitive)
                                        : namesEndingIn(directory.path, QLatin1String(".desktop"), Qt::CaseInsensitive);
        for (const QString &name : names) {
            QSet<QString> &claimed = units ? claimedUnits : claimedEntries;
            const QString key = units ? name : name.left(name.size() - 8);
            if (claimed.contains(key))
                continue; // overridden by an earlier folder
            const QString path = folder.filePath(name);
            const EntryState state = entryState(QFileInfo(path));
            if (state == EntryState::Missing)
                continue;
            claimed.insert(key);
            if (state == EntryState::Masked)
                continue;
            const auto item = units ? unitItem(path, name, enabled) : autostartItem(path, key, desktops);
            if (item)
                items.append(*item);
        }
    }
    return items;
}

std::optional<QString> BackgroundItemIndex::appBundle(const QString &path)
{
    const QString bundle = LinuxAppRegistry::bundlePathOf(path);
    if (bundle.isEmpty())
        return std::nullopt;
    return bundle;
}

std::optional<BackgroundItem> BackgroundItemIndex::match(const QList<BackgroundItem> &items, const QString &unit,
                                                         const std::optional<QString> &desktopId,
                                                         const std::optional<QString> &executablePath)
{
    // The unit the process runs in names its item for certain, so it is asked
    // first: the process's own unit, or the unit the session made for an
    // autostart entry ("app-<desktop>-<id>-<n>.scope", "app-<id>@autostart.service").
    if (!unit.isEmpty()) {
        QHash<QString, DesktopEntry> autostartIds;
        for (const BackgroundItem &item : items)
            if (item.unitName.isEmpty())
                for (const QString &id : item.desktopIds)
                    autostartIds.insert(id, DesktopEntry{});
        const std::optional<QString> unitId = LinuxAppRegistry::desktopIdOfUnit(unit, autostartIds);
        const QString unitTemplate = templateOf(unit);
        for (const BackgroundItem &item : items) {
            if (!item.unitName.isEmpty()) {
                if (item.unitName == unit || (!unitTemplate.isEmpty() && item.unitName == unitTemplate))
                    return item;
            } else if (unitId && item.desktopIds.contains(*unitId)) {
                return item;
            }
        }
    }

    // A process outside such a unit is matched by its desktop-file id, else
    // by the program its item starts.
    std::optional<QString> resolvedPath;
    bool systemExecutable = false;
    std::optional<QString> bundlePrefix;
    if (executablePath && executablePath->startsWith(QLatin1Char('/'))) {
        resolvedPath = resolved(*executablePath);
        for (const char *prefix : {"/bin/", "/sbin/", "/usr/bin/", "/usr/sbin/", "/usr/libexec/"})
            systemExecutable = systemExecutable || resolvedPath->startsWith(QLatin1String(prefix));
        if (const auto bundle = appBundle(*resolvedPath))
            bundlePrefix = *bundle + QLatin1Char('/');
    }
    for (const BackgroundItem &item : items) {
        if (desktopId && item.desktopIds.contains(*desktopId))
            return item;
        if (!item.program || !item.program->startsWith(QLatin1Char('/')))
            continue; // a relative program never matches by path
        const QString programPath = resolved(*item.program);
        if (resolvedPath && *resolvedPath == programPath) {
            // Shared system tools tell nothing about who started them.
            if (systemExecutable)
                continue;
            return item;
        }
        if (bundlePrefix && programPath.startsWith(*bundlePrefix))
            return item; // the item runs a program inside the process's install prefix
    }
    return std::nullopt;
}

} // namespace Orlicat
