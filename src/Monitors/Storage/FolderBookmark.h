#pragma once

#include "Core/AbandonableQueue.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace Orlicat {

class UserDefaults;

// The folder remembered from last time, as last found.
struct RememberedFolder
{
    QString path;
    QString name;

    bool operator==(const RememberedFolder &) const = default;
};

// The name a folder is shown by: its last component, or the whole path for "/".
QString folderDisplayName(const QString &path);

// The folder analyzed last, kept in the settings store as plain path text,
// and whether it can still be found.
class FolderBookmark final : public QObject
{
    Q_OBJECT

public:
    // The settings key of the folder remembered from last time (plain path text).
    static inline const QString bookmarkKey = QStringLiteral("diskSpaceFolderBookmark");

    using Found = std::function<void(const std::optional<RememberedFolder> &)>;

    explicit FolderBookmark(UserDefaults &defaults, QObject *parent = nullptr);
    ~FolderBookmark() override;

    std::optional<RememberedFolder> remembered() const { return m_remembered; }
    bool rememberedIsUnavailable() const { return m_rememberedIsUnavailable; }

    void remember(const QString &folder);
    // Looks the stored folder up again, off the event loop (it may lie on a
    // server that stopped answering); one stored but no longer found is said
    // so once the look answers.
    void load();
    // Looks the stored folder up again to analyze it, off the event loop;
    // `found` has it, or none (and said so) when it is gone.
    void find(Found found);
    // A folder is being analyzed: nothing is missing any more.
    void markAvailable();

Q_SIGNALS:
    void rememberedChanged();
    void rememberedIsUnavailableChanged();

private:
    // The stored folder, unless it cannot be one to offer (not a path, in a Trash).
    std::optional<QString> candidate() const;
    // Whether the candidate is a folder, asked on the queue; `found` on this thread.
    void resolve(Found found);
    void setUnavailable(bool unavailable);

    UserDefaults &m_defaults;
    std::optional<RememberedFolder> m_remembered;
    bool m_rememberedIsUnavailable = false;
    AbandonableQueue m_queue{QStringLiteral("me.orlicat.folderbookmark"), SerialQueue::Priority::UserInitiated};
};

} // namespace Orlicat
