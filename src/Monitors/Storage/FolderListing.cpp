#include "Monitors/Storage/FolderListing.h"

#include "Core/ConcurrentQueue.h"
#include "Core/LeftWork.h"
#include "Core/Observable.h"
#include "Core/UserHomes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <utility>
#include <cerrno>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace Orlicat {
namespace {

constexpr int batchSize = 500;

// Moves to the Trash the person asked for, each beside the others: each runs
// to its end even once the listing has gone, and one that a folder holds in
// the kernel holds no other.
ConcurrentQueue &trashQueue()
{
    static ConcurrentQueue *const queue =
        new ConcurrentQueue(QStringLiteral("me.orlicat.trash"), SerialQueue::Priority::UserInitiated);
    return *queue;
}

// Kernel file systems whose files take no disk space and may be endless.
bool isPseudoFileSystem(int fd)
{
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case PSTOREFS_MAGIC:
    case BPF_FS_MAGIC:
    case EFIVARFS_MAGIC:
    case BINFMTFS_MAGIC:
        return true;
    default:
        return false;
    }
}

// What statx says of one directory: its device and whether a file system is mounted on it.
struct DirFacts
{
    dev_t device = 0;
    bool isMountRoot = false;
};

std::optional<DirFacts> dirFacts(int fd)
{
    struct statx st {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO, &st) != 0)
        return std::nullopt;
    DirFacts facts;
    facts.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    facts.isMountRoot = (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (st.stx_attributes & STATX_ATTR_MOUNT_ROOT);
    return facts;
}

bool isMountRootAt(int dirFd, const char *name)
{
    struct statx st {};
    if (::statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_INO, &st) != 0)
        return false;
    return (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (st.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

// An open directory stream that closes itself.
struct DirStream
{
    DIR *dir = nullptr;
    explicit DirStream(int fd) : dir(::fdopendir(fd))
    {
        if (!dir)
            ::close(fd);
    }
    ~DirStream()
    {
        if (dir)
            ::closedir(dir);
    }
    DirStream(DirStream &&other) noexcept : dir(std::exchange(other.dir, nullptr)) {}
    DirStream &operator=(DirStream &&) = delete;
    DirStream(const DirStream &) = delete;
    int fd() const { return ::dirfd(dir); }
};

bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Opens the directory `name` inside `parentFd` for the walk when it lies on
// `device` and no file system is mounted on it. Counts an unreadable one.
std::optional<DirStream> openSubfolder(int parentFd, const char *name, dev_t device, qint64 &unreadable)
{
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Gone meanwhile, or replaced by a link or a file: nothing to read.
        if (errno != ENOENT && errno != ENOTDIR && errno != ELOOP)
            ++unreadable;
        return std::nullopt;
    }
    const auto facts = dirFacts(fd);
    if (!facts || facts->device != device || facts->isMountRoot) {
        ::close(fd);
        return std::nullopt;
    }
    DirStream stream(fd);
    if (!stream.dir) {
        ++unreadable;
        return std::nullopt;
    }
    return std::optional<DirStream>(std::move(stream));
}

void sortLargestFirst(QList<FolderEntry> &entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const FolderEntry &a, const FolderEntry &b) { return a.bytes > b.bytes; });
}

// The state of one measurement on the scan queue.
class Measurement
{
public:
    Measurement(const FolderListing::Token &token, const FolderListing::Reporter &report, double interval)
        : m_token(token), m_report(report), m_intervalMs(qint64(interval * 1000))
    {
        m_sinceReport.start();
    }

    // Lists `folder`'s children; false when cancelled.
    bool run(const QString &folder)
    {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        std::optional<DirFacts> facts;
        if (fd >= 0)
            facts = dirFacts(fd);
        if (fd < 0 || !facts || isPseudoFileSystem(fd)) {
            if (fd >= 0)
                ::close(fd);
            m_report({{}, 0, 1, true});
            return true;
        }
        DirStream top(fd);
        if (!top.dir) {
            m_report({{}, 0, 1, true});
            return true;
        }
        const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
        for (;;) {
            if (m_token.isCancelled())
                return false;
            errno = 0;
            const dirent *child = ::readdir(top.dir);
            if (!child) {
                if (errno != 0)
                    ++m_unreadable;
                break;
            }
            if (isDotOrDotDot(child->d_name))
                continue;
            if (!listChild(top.fd(), child->d_name, prefix, facts->device))
                return false;
        }
        sortLargestFirst(m_entries);
        m_report({m_entries, m_files, m_unreadable, true});
        return true;
    }

private:
    bool listChild(int dirFd, const char *name, const QString &prefix, dev_t device)
    {
        FolderEntry entry;
        entry.name = QFile::decodeName(name);
        entry.path = prefix + entry.name;
        const qint64 startCount = m_files;
        struct stat st {};
        if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                return true; // removed since it was listed
            m_files += 1; // unreadable: a file of unknown size
        } else if (S_ISLNK(st.st_mode)) {
            return true;
        } else if (S_ISDIR(st.st_mode)) {
            // Another file system mounted here (a drive, a bind mount, /proc) is not ours to measure.
            if (st.st_dev != device || isMountRootAt(dirFd, name))
                return true;
            entry.isFolder = true;
            entry.identity = FileIdentity::at(dirFd, name);
            if (auto sub = openSubfolder(dirFd, name, device, m_unreadable)) {
                if (!measureFolder(std::move(*sub), device, entry.bytes))
                    return false;
            }
        } else {
            entry.bytes = std::uint64_t(st.st_blocks) * 512u;
            entry.identity = FileIdentity::at(dirFd, name);
            m_files += 1;
        }
        entry.fileCount = m_files - startCount;
        m_entries.append(std::move(entry));
        return true;
    }

    // Sums the regular files below one listed folder; false when cancelled.
    bool measureFolder(DirStream first, dev_t device, std::uint64_t &bytes)
    {
        std::vector<DirStream> stack;
        stack.push_back(std::move(first));
        while (!stack.empty()) {
            DIR *dir = stack.back().dir;
            errno = 0;
            const dirent *item = ::readdir(dir);
            if (!item) {
                if (errno != 0)
                    ++m_unreadable;
                stack.pop_back();
                continue;
            }
            if (isDotOrDotDot(item->d_name))
                continue;
            if (++m_sinceBatch >= batchSize && !endBatch())
                return false;
            const int fd = ::dirfd(dir);
            unsigned char type = item->d_type;
            if (type == DT_REG || type == DT_UNKNOWN) {
                struct stat st {};
                if (::fstatat(fd, item->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                    continue; // vanished while we looked
                if (S_ISREG(st.st_mode)) {
                    bytes += std::uint64_t(st.st_blocks) * 512u;
                    ++m_files;
                    continue;
                }
                if (!S_ISDIR(st.st_mode))
                    continue;
                type = DT_DIR;
            }
            if (type == DT_DIR) {
                if (auto sub = openSubfolder(fd, item->d_name, device, m_unreadable))
                    stack.push_back(std::move(*sub));
            }
            // Links, devices, sockets and pipes take no space of their own here.
        }
        return true;
    }

    // After each batch: stop when cancelled, else report now and then.
    bool endBatch()
    {
        m_sinceBatch = 0;
        if (m_token.isCancelled())
            return false;
        if (m_sinceReport.elapsed() > m_intervalMs) {
            m_sinceReport.restart();
            QList<FolderEntry> sorted = m_entries;
            sortLargestFirst(sorted);
            m_report({std::move(sorted), m_files, m_unreadable, false});
        }
        return true;
    }

    const FolderListing::Token &m_token;
    const FolderListing::Reporter &m_report;
    const qint64 m_intervalMs;
    QElapsedTimer m_sinceReport;
    QList<FolderEntry> m_entries;
    qint64 m_files = 0;
    qint64 m_unreadable = 0;
    int m_sinceBatch = 0;
};

} // namespace

FolderListing::FolderListing(ProtectedPlaces places, QObject *parent)
    : QObject(parent), m_places(std::move(places))
{
}

FolderListing::~FolderListing()
{
    // Running work ends at its next check; its reports find no listing. A
    // read still waiting in the kernel is left to end by itself.
    m_token->cancel();
    m_queue.abandon();
    m_judgeQueue.abandon();
}

void FolderListing::scan(const QString &folder)
{
    m_token->cancel();
    m_token = std::make_shared<Token>();
    assignIfChanged(m_folder, std::optional<QString>(QDir::cleanPath(folder)), [this] { Q_EMIT folderChanged(); });
    m_entries.clear();
    Q_EMIT entriesChanged();
    assignIfChanged(m_itemCount, 0, [this] { Q_EMIT itemCountChanged(); });
    assignIfChanged(m_unreadableCount, 0, [this] { Q_EMIT unreadableCountChanged(); });
    assignIfChanged(m_isPartial, false, [this] { Q_EMIT isPartialChanged(); });
    setTrashError(std::nullopt);
    forgetVerdicts();
    assignIfChanged(m_isScanning, true, [this] { Q_EMIT isScanningChanged(); });

    m_queue.async(
        [](const QPointer<FolderListing> &self, const std::shared_ptr<Token> &token, const QString &path) {
            measure(path, *token, [self, token](Report report) {
                SerialQueue::postToMainThread([self, token, report = std::move(report)]() mutable {
                    if (self)
                        self->apply(token, std::move(report));
                });
            });
        },
        QPointer<FolderListing>(this), m_token, *m_folder);
}

void FolderListing::apply(const std::shared_ptr<Token> &token, Report report)
{
    if (token != m_token || token->isCancelled())
        return;
    m_entries = std::move(report.entries);
    Q_EMIT entriesChanged();
    assignIfChanged(m_itemCount, report.fileCount, [this] { Q_EMIT itemCountChanged(); });
    assignIfChanged(m_unreadableCount, report.unreadableCount, [this] { Q_EMIT unreadableCountChanged(); });
    if (report.finished)
        assignIfChanged(m_isScanning, false, [this] { Q_EMIT isScanningChanged(); });
}

void FolderListing::measure(const QString &folder, const Token &token, const Reporter &report, double reportInterval)
{
    Measurement(token, report, reportInterval).run(folder);
}

void FolderListing::cancel()
{
    if (!m_isScanning)
        return;
    m_token->cancel();
    assignIfChanged(m_isScanning, false, [this] { Q_EMIT isScanningChanged(); });
    assignIfChanged(m_isPartial, true, [this] { Q_EMIT isPartialChanged(); });
}

bool FolderListing::canMoveToTrash(const FolderEntry &entry) const
{
    if (m_isScanning || m_places.home.isEmpty())
        return false;
    // The user's names for their folders came since: judged again with them.
    if (!m_places.userFoldersKnown && !m_verdicts.isEmpty() && UserHomes::userFolderNamesKnown())
        m_verdicts.clear();
    if (const auto judged = m_verdicts.constFind(entry.path); judged != m_verdicts.cend())
        return *judged;
    askVerdict(entry.path);
    return false;
}

void FolderListing::moveToTrash(const FolderEntry &entry)
{
    if (!canMoveToTrash(entry))
        return;
    setTrashError(std::nullopt);
    trashQueue().async(
        this,
        [](const FolderEntry &entry, const ProtectedPlaces &places) {
            return FolderTrash::trash(entry.path, entry.identity, places);
        },
        [this, path = entry.path](const FolderTrash::Outcome &outcome) {
            if (outcome.succeeded()) {
                forget(path);
                return;
            }
            if (outcome.kind == FolderTrash::Outcome::Kind::itemChanged && m_folder)
                scan(*m_folder);
            setTrashError(outcome.message);
        },
        entry, m_places);
}

void FolderListing::setPlaces(ProtectedPlaces places)
{
    m_places = std::move(places);
    forgetVerdicts();
    Q_EMIT trashVerdictsChanged();
}

void FolderListing::forgetVerdicts()
{
    ++m_verdictRound;
    m_verdicts.clear();
    m_judging.clear();
    m_asked.clear();
}

// The judgements are a cache the views fill by asking through a const
// listing: asking changes nothing they can see but when the answer comes.
void FolderListing::askVerdict(const QString &path) const
{
    if (m_judging.contains(path))
        return;
    m_judging.insert(path);
    m_asked.append(path);
    if (m_asked.size() == 1)
        QMetaObject::invokeMethod(const_cast<FolderListing *>(this), [this] { judgeAsked(); }, Qt::QueuedConnection);
}

void FolderListing::judgeAsked() const
{
    if (m_asked.isEmpty())
        return;
    // A path a folder never answers for must not hold the program's end.
    LeftWork::runOn(
        m_judgeQueue, const_cast<FolderListing *>(this),
        [](ProtectedPlaces places, const QStringList &paths) {
            // Read here, not on the event loop: the names live in the settings home.
            if (!places.userFoldersKnown && UserHomes::userFolderNamesKnown())
                places = ProtectedPlaces::current(places.dataFolder);
            Verdicts verdicts{places, {}};
            for (const QString &path : paths)
                verdicts.trashable.insert(path, !FolderTrash::isProtected(path, places));
            return verdicts;
        },
        [self = const_cast<FolderListing *>(this), round = m_verdictRound](Verdicts verdicts) {
            self->takeVerdicts(round, std::move(verdicts));
        },
        m_places, std::exchange(m_asked, {}));
}

void FolderListing::takeVerdicts(quint64 round, Verdicts verdicts)
{
    if (round != m_verdictRound)
        return;
    if (verdicts.places.userFoldersKnown != m_places.userFoldersKnown) {
        // Judged by the user's names for their folders: what was judged without them goes.
        m_places = verdicts.places;
        const QSet<QString> judging = std::exchange(m_judging, {});
        forgetVerdicts();
        for (const QString &path : judging) {
            if (!verdicts.trashable.contains(path))
                askVerdict(path);
        }
    }
    for (auto it = verdicts.trashable.cbegin(); it != verdicts.trashable.cend(); ++it) {
        m_judging.remove(it.key());
        m_verdicts.insert(it.key(), it.value());
    }
    Q_EMIT trashVerdictsChanged();
}

void FolderListing::forget(const QString &path)
{
    if (m_isScanning)
        return;
    const auto found = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                    [&path](const FolderEntry &entry) { return entry.path == path; });
    if (found == m_entries.cend())
        return;
    assignIfChanged(m_itemCount, std::max<qint64>(0, m_itemCount - found->fileCount),
                    [this] { Q_EMIT itemCountChanged(); });
    m_entries.erase(found);
    Q_EMIT entriesChanged();
}

void FolderListing::setTrashError(std::optional<QString> error)
{
    assignIfChanged(m_trashError, std::move(error), [this] { Q_EMIT trashErrorChanged(); });
}

} // namespace Orlicat
