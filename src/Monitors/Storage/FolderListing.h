#pragma once

#include "Core/AbandonableQueue.h"
#include "Monitors/Storage/FolderTrash.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace Orlicat {

// One listed child of the scanned folder.
struct FolderEntry
{
    QString path;
    QString name;
    std::uint64_t bytes = 0;   // allocated: of the item, or of every regular file below a folder
    std::int64_t fileCount = 0; // regular files below a folder; 1 for anything else
    bool isFolder = false;      // a directory the user can open
    std::optional<FileIdentity> identity; // as listed; none when lstat failed

    QString id() const { return path; }
};

// The children of one folder with their allocated sizes and file counts,
// largest first, kept up to date while the measurement runs on its own queue,
// and the move of a listed item to the Trash through FolderTrash. Lists never
// follow a symbolic link and never cross into another file system.
class FolderListing final : public QObject
{
    Q_OBJECT

public:
    explicit FolderListing(ProtectedPlaces places, QObject *parent = nullptr);
    ~FolderListing() override;

    std::optional<QString> folder() const { return m_folder; }
    const QList<FolderEntry> &entries() const { return m_entries; }
    bool isScanning() const { return m_isScanning; }
    qint64 itemCount() const { return m_itemCount; }
    qint64 unreadableCount() const { return m_unreadableCount; }
    bool isPartial() const { return m_isPartial; }
    std::optional<QString> trashError() const { return m_trashError; }

    void scan(const QString &folder);
    void cancel();

    // Whether `entry` may go to the Trash, as judged off the event loop (the
    // judgement resolves its path and asks whether it is a mount, which a
    // folder that stopped answering would hold): false until judged, then
    // trashVerdictsChanged().
    bool canMoveToTrash(const FolderEntry &entry) const;
    void moveToTrash(const FolderEntry &entry);
    // The places a move must never take, once looked up; judged again with them.
    void setPlaces(ProtectedPlaces places);

    // The cancel flag of one measurement; never reused.
    class Token
    {
    public:
        void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
        bool isCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

    private:
        std::atomic_bool m_cancelled{false};
    };

    // One report of the measuring work.
    struct Report
    {
        QList<FolderEntry> entries; // sorted, largest first
        qint64 fileCount = 0;
        qint64 unreadableCount = 0;
        bool finished = false;
    };
    using Reporter = std::function<void(Report)>;
    // The measuring work, on the caller's thread: lists `folder`'s children
    // and reports at most every `reportInterval` seconds and once at the end;
    // ends without a final report when `token` is cancelled.
    static void measure(const QString &folder, const Token &token, const Reporter &report, double reportInterval = 0.4);

Q_SIGNALS:
    void folderChanged();
    void entriesChanged();
    void isScanningChanged();
    void itemCountChanged();
    void unreadableCountChanged();
    void isPartialChanged();
    void trashErrorChanged();
    void trashVerdictsChanged();

private:
    struct Verdicts
    {
        ProtectedPlaces places; // as judged with: the user's folder names may have come meanwhile
        QHash<QString, bool> trashable;
    };

    void forget(const QString &path);
    void apply(const std::shared_ptr<Token> &token, Report report);
    void setTrashError(std::optional<QString> error);
    void forgetVerdicts();
    // Asks for a judgement of `path`; the paths asked within one turn of the
    // event loop go to the queue together.
    void askVerdict(const QString &path) const;
    void judgeAsked() const;
    void takeVerdicts(quint64 round, Verdicts verdicts);

    ProtectedPlaces m_places;
    std::optional<QString> m_folder;
    QList<FolderEntry> m_entries;
    bool m_isScanning = false;
    qint64 m_itemCount = 0;
    qint64 m_unreadableCount = 0;
    bool m_isPartial = false;
    std::optional<QString> m_trashError;
    std::shared_ptr<Token> m_token = std::make_shared<Token>();
    // A folder that stops answering holds its measurement in the kernel:
    // the listing going away leaves it behind.
    AbandonableQueue m_queue{QStringLiteral("me.orlicat.folderscan"), SerialQueue::Priority::Utility};
    // What the view asks is judged when asked, a cache of what it asked, and
    // forgotten with the folder or the places it was judged by.
    mutable QHash<QString, bool> m_verdicts;
    mutable QSet<QString> m_judging; // asked, not yet answered
    mutable QStringList m_asked;      // not yet sent to the queue
    quint64 m_verdictRound = 0;
    // Its own queue: a judgement a folder holds holds no scan, and no scan a judgement.
    mutable AbandonableQueue m_judgeQueue{QStringLiteral("me.orlicat.trashcheck"), SerialQueue::Priority::UserInitiated};
};

} // namespace Orlicat
