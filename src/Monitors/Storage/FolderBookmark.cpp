/*
 * Keeps one folder path in the settings and checks on a queue whether it still is a directory.
 * load() and find() both go through resolve(), which filters the stored text with candidate(),
 * updates the remembered folder and then runs the callback. They differ in when they report the
 * folder as unavailable.
 */
#include "Monitors/Storage/FolderBookmark.h"

#include "Core/LeftWork.h"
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

FolderBookmark::~FolderBookmark()
{
    m_queue.abandon();
}

void FolderBookmark::remember(const QString &folder)
{
    // Only the setting changes here; remembered() keeps its value until a later load() or find()
    // answers.
    m_defaults.setValue(bookmarkKey, folder);
}

std::optional<QString> FolderBookmark::candidate() const
{
    const auto stored = m_defaults.stringValue(bookmarkKey);
    if (!stored || stored->isEmpty() || !QDir::isAbsolutePath(*stored))
        return std::nullopt;
    // Cleaned before the split, so "/a/.Trash/../b" is judged as "/a/b".
    const QString path = QDir::cleanPath(*stored);
    // Folders that went to a Trash are not offered again.
    for (const QString &component : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (component == QLatin1String(".Trash") || component == QLatin1String(".Trashes")
            || component.startsWith(QLatin1String(".Trash-")))
            return std::nullopt;
    }
    // The home Trash has no leading dot, so "/home/u/.local/share/Trash/files/old" passes the loop
    // above.
    if (path.contains(QLatin1String("/.local/share/Trash/")))
        return std::nullopt;
    return path;
}

void FolderBookmark::resolve(Found found)
{
    // A folder that never answers must not hold the program's end.
    LeftWork::runOn(
        m_queue, this,
        [](const std::optional<QString> &path) -> std::optional<RememberedFolder> {
            if (!path || !QFileInfo(*path).isDir())
                return std::nullopt;
            return RememberedFolder{*path, folderDisplayName(*path)};
        },
        [this, found = std::move(found)](const std::optional<RememberedFolder> &folder) {
            // Assigned before the callback runs, so the callback sees the new state; a failed look
            // clears the old folder.
            assignIfChanged(m_remembered, folder, [this] { Q_EMIT rememberedChanged(); });
            found(folder);
        },
        candidate());
}

void FolderBookmark::load()
{
    // A folder stored but no longer found is said so, rather than silently forgotten.
    const auto stored = m_defaults.stringValue(bookmarkKey);
    // Nothing stored is no loss, but a stored path that candidate() refuses counts as unavailable.
    const bool storedOne = stored && !stored->isEmpty();
    resolve([this, storedOne](const std::optional<RememberedFolder> &found) { setUnavailable(!found && storedOne); });
}

void FolderBookmark::find(Found found)
{
    resolve([this, found = std::move(found)](const std::optional<RememberedFolder> &folder) {
        // Unlike load(), this reports even when nothing was stored. Success leaves the flag for
        // markAvailable() to clear.
        if (!folder)
            setUnavailable(true);
        if (found)
            found(folder);
    });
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
