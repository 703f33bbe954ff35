#pragma once

#include <QObject>
#include <QString>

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

    explicit FolderBookmark(UserDefaults &defaults, QObject *parent = nullptr);

    std::optional<RememberedFolder> remembered() const { return m_remembered; }
    bool rememberedIsUnavailable() const { return m_rememberedIsUnavailable; }

    void remember(const QString &folder);
    // Looks the stored folder up again; one stored but no longer found is said so.
    void load();
    // Looks the stored folder up again to analyze it; none (and said so) when it is gone.
    std::optional<RememberedFolder> find();
    // A folder is being analyzed: nothing is missing any more.
    void markAvailable();

Q_SIGNALS:
    void rememberedChanged();
    void rememberedIsUnavailableChanged();

private:
    std::optional<RememberedFolder> resolve() const;
    void setUnavailable(bool unavailable);

    UserDefaults &m_defaults;
    std::optional<RememberedFolder> m_remembered;
    bool m_rememberedIsUnavailable = false;
};

} // namespace Orlicat
