#pragma once

#include "Core/SerialQueue.h"
#include "Monitors/Storage/FolderTrash.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace Orlicat {

class UserDefaults;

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

// The folder remembered from last time, as last found.
struct RememberedFolder
{
    QString path;
    QString name;

    bool operator==(const RememberedFolder &) const = default;
};

// The folders below the home folder offered as shortcuts.
enum class FolderShortcut { downloads, desktop, documents, home };
QList<FolderShortcut> allFolderShortcuts();
QString title(FolderShortcut shortcut);

// What takes up the space inside a chosen folder: its children with their
// allocated sizes and file counts, largest first, kept up to date while the
// measurement runs on its own queue. Lists never follow a symbolic link and
// never cross into another file system. Moves a listed item to the Trash
// through FolderTrash.
//
// How to wire: the main window's model creates one with the settings store
// and the program's data folder; the disk page's folder block drives it and
// closing the window calls cancel().
class FolderScanner final : public QObject
{
    Q_OBJECT

public:
    // The settings key of the folder remembered from last time (plain path text).
    static inline const QString bookmarkKey = QStringLiteral("diskSpaceFolderBookmark");
    // Answers the folder the user picked, starting at the given folder (empty: none); none when cancelled.
    using FolderChooser = std::function<std::optional<QString>(const QString &startFolder)>;

    FolderScanner(UserDefaults &defaults, ProtectedPlaces places, QObject *parent = nullptr);
    ~FolderScanner() override;

    std::optional<QString> root() const { return m_root; }
    std::optional<RememberedFolder> remembered() const { return m_remembered; }
    bool rememberedIsUnavailable() const { return m_rememberedIsUnavailable; }
    std::optional<QString> folder() const { return m_folder; }
    const QList<FolderEntry> &entries() const { return m_entries; }
    bool isScanning() const { return m_isScanning; }
    qint64 itemCount() const { return m_itemCount; }
    qint64 unreadableCount() const { return m_unreadableCount; }
    bool isPartial() const { return m_isPartial; }
    std::optional<QString> trashError() const { return m_trashError; }

    // The chooser's prompt and message, for the folder dialog.
    static QString choosePrompt();
    static QString chooseMessage();

    void choose(const FolderChooser &chooser);
    // Where a folder chooser starts: the folder shown, else the home folder.
    QString chooserStart() const;
    // Analyzes and remembers the folder the person chose; an empty one is ignored.
    void analyzeChosen(const QString &folder);
    void analyze(FolderShortcut shortcut);
    void loadRemembered();
    void analyzeRemembered();
    void scan(const QString &folder);
    // Scans the folder above the current one, while canGoUp().
    void goUp();
    void cancel();

    bool canGoUp() const;
    QString pathLabel() const;
    bool canMoveToTrash(const FolderEntry &entry) const;
    void moveToTrash(const FolderEntry &entry);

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
    void rootChanged();
    void rememberedChanged();
    void rememberedIsUnavailableChanged();
    void folderChanged();
    void entriesChanged();
    void isScanningChanged();
    void itemCountChanged();
    void unreadableCountChanged();
    void isPartialChanged();
    void trashErrorChanged();

private:
    void begin(const QString &folder);
    std::optional<RememberedFolder> resolveRemembered() const;
    void remember(const QString &folder);
    void forget(const QString &path);
    void apply(const std::shared_ptr<Token> &token, Report report);
    void setTrashError(std::optional<QString> error);

    UserDefaults &m_defaults;
    ProtectedPlaces m_places;
    std::optional<QString> m_root;
    std::optional<RememberedFolder> m_remembered;
    bool m_rememberedIsUnavailable = false;
    std::optional<QString> m_folder;
    QList<FolderEntry> m_entries;
    bool m_isScanning = false;
    qint64 m_itemCount = 0;
    qint64 m_unreadableCount = 0;
    bool m_isPartial = false;
    std::optional<QString> m_trashError;
    std::shared_ptr<Token> m_token = std::make_shared<Token>();
    SerialQueue m_queue{QStringLiteral("me.orlicat.folderscan"), SerialQueue::Priority::Utility};
};

} // namespace Orlicat
