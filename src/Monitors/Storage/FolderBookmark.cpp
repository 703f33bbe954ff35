#include "Monitors/Storage/FolderBookmark.h"

#include "Core/Observable.h"
#include "Settings/UserDefaults.h"

#include <QDir>
#include <QFileInfo>

namespace Orlicat {

QString folderDisplayName(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

FolderBookmark::FolderBookmark(UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults)
{
}

void FolderBookmark::remember(const QString &folder)
{
    m_defaults.setValue(bookmarkKey, folder);
}

std::optional<RememberedFolder> FolderBookmark::resolve() const
{
    const auto stored = m_defaults.stringValue(bookmarkKey);
    if (!stored || stored->isEmpty() || !QDir::isAbsolutePath(*stored))
        return std::nullopt;
    const QString path = QDir::cleanPath(*stored);
    // Folders that went to a Trash are not offered again.
    for (const QString &component : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (component == QLatin1String(".Trash") || component == QLatin1String(".Trashes")
            || component.startsWith(QLatin1String(".Trash-")))
            return std::nullopt;
    }
    if (path.contains(QLatin1String("/.local/share/Trash/")))
        return std::nullopt;
    if (!QFileInfo(path).isDir())
        return std::nullopt;
    return RememberedFolder{path, folderDisplayName(path)};
}

void FolderBookmark::load()
{
    const auto found = resolve();
    assignIfChanged(m_remembered, found, [this] { Q_EMIT rememberedChanged(); });
    // A folder stored but no longer found is said so, rather than silently forgotten.
    const auto stored = m_defaults.stringValue(bookmarkKey);
    setUnavailable(!found && stored && !stored->isEmpty());
}

std::optional<RememberedFolder> FolderBookmark::find()
{
    const auto found = resolve();
    assignIfChanged(m_remembered, found, [this] { Q_EMIT rememberedChanged(); });
    if (!found)
        setUnavailable(true);
    return found;
}

void FolderBookmark::markAvailable()
{
    setUnavailable(false);
}

void FolderBookmark::setUnavailable(bool unavailable)
{
    assignIfChanged(m_rememberedIsUnavailable, unavailable, [this] { Q_EMIT rememberedIsUnavailableChanged(); });
}

} // namespace Orlicat
