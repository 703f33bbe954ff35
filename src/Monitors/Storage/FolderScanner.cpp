/*
 * Turns a choice of folder, from the chooser, a shortcut or the bookmark, into a scan. The three
 * routes meet in begin(), which sets the root; the listing then holds the folder shown, which may
 * lie deeper, and goUp() and pathLabel() work from the difference between the two. Questions to
 * folders that may not answer run on m_queue and come back to this object through callbacks.
 */
#include "Monitors/Storage/FolderScanner.h"

#include "Core/LeftWork.h"
#include "Core/Observable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Orlicat {

QList<FolderShortcut> allFolderShortcuts()
{
    return {FolderShortcut::downloads, FolderShortcut::desktop, FolderShortcut::documents, FolderShortcut::home};
}

QString title(FolderShortcut shortcut)
{
    switch (shortcut) {
    case FolderShortcut::downloads:
        //: Folder name
        return QCoreApplication::translate("FolderShortcut", "Downloads");
    case FolderShortcut::desktop:
        //: Folder name
        return QCoreApplication::translate("FolderShortcut", "Desktop");
    case FolderShortcut::documents:
        //: Folder name
        return QCoreApplication::translate("FolderShortcut", "Documents");
    case FolderShortcut::home:
        //: The user's home folder
        return QCoreApplication::translate("FolderShortcut", "Home");
    }
    return {};
}

// Members are initialised in the order the header declares them, so m_places copies `places`
// before m_listing moves from it. With the declarations swapped, m_places would be built from a
// moved-from value.
FolderScanner::FolderScanner(UserDefaults &defaults, ProtectedPlaces places, QObject *parent)
    : QObject(parent), m_places(places), m_bookmark(defaults), m_listing(std::move(places))
{
}

FolderScanner::~FolderScanner()
{
    m_queue.abandon();
}

void FolderScanner::lookUpPlaces(const QString &dataFolder)
{
    LeftWork::runOn(
        m_queue, this, [](const QString &dataFolder) { return ProtectedPlaces::current(dataFolder); },
        [this](ProtectedPlaces places) { setPlaces(std::move(places)); }, dataFolder);
}

void FolderScanner::setPlaces(ProtectedPlaces places)
{
    // Both copies have to change together: the shortcuts here read m_places, while the listing is
    // handed its own.
    m_places = places;
    m_listing.setPlaces(std::move(places));
}

QString FolderScanner::choosePrompt()
{
    return tr("Analyze");
}

QString FolderScanner::chooseMessage()
{
    return tr("Choose a folder to see what takes up the most space. Orlicat only reads sizes. Nothing changes "
              "unless you choose Move to Trash, and you can put the item back from the Trash.");
}

void FolderScanner::choose(const FolderChooser &chooser)
{
    if (!chooser)
        return;
    if (const auto chosen = chooser(chooserStart()))
        analyzeChosen(*chosen);
}

QString FolderScanner::chooserStart() const
{
    return m_listing.folder() ? *m_listing.folder() : m_places.home;
}

void FolderScanner::analyzeChosen(const QString &chosen)
{
    if (chosen.isEmpty())
        return;
    // Cleaned once, so that root, scan and bookmark get the same spelling: "/data/films/" becomes
    // "/data/films".
    const QString folder = QDir::cleanPath(chosen);
    begin(folder);
    m_bookmark.remember(folder);
}

void FolderScanner::analyze(FolderShortcut shortcut)
{
    // The home is the base for the fallback names; without it no shortcut opens, not even one
    // whose own folder is known.
    if (m_places.home.isEmpty())
        return;
    const QDir home(m_places.home);
    // The user's own folder for the role ("Transferências", "Escritorio" …), else the English name.
    const auto userFolder = [&home](const QString &named, const char *fallback) {
        return named.isEmpty() ? home.filePath(QLatin1String(fallback)) : QDir::cleanPath(named);
    };
    QString folder;
    switch (shortcut) {
    case FolderShortcut::downloads:
        folder = userFolder(m_places.downloads, "Downloads");
        break;
    case FolderShortcut::desktop:
        folder = userFolder(m_places.desktop, "Desktop");
        break;
    case FolderShortcut::documents:
        folder = userFolder(m_places.documents, "Documents");
        break;
    case FolderShortcut::home:
        folder = home.path();
        break;
    }
    // The scan does not wait for the check below, and begin() sets the m_root that the answer is
    // compared with.
    begin(folder);
    // A folder that is not there is not worth remembering; asked off the event
    // loop, and taken only while the person has not gone elsewhere meanwhile.
    LeftWork::runOn(
        m_queue, this, [](const QString &folder) { return QFileInfo(folder).isDir(); },
        [this, folder](bool isFolder) {
            if (isFolder && m_root == folder)
                m_bookmark.remember(folder);
        },
        folder);
}

void FolderScanner::goUp()
{
    if (!canGoUp())
        return;
    // The parent comes from the path text: /data/films/old gives /data/films. canGoUp() has made
    // sure that there is a folder to dereference.
    m_listing.scan(QFileInfo(*m_listing.folder()).path());
}

bool FolderScanner::canGoUp() const
{
    // Both sides are cleaned, so a trailing slash on one of them does not make the root look like
    // a folder below itself.
    return m_root && m_listing.folder() && QDir::cleanPath(*m_listing.folder()) != QDir::cleanPath(*m_root);
}

QString FolderScanner::pathLabel() const
{
    if (!m_root || !m_listing.folder())
        return {};
    const QStringList rootParts = QDir::cleanPath(*m_root).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList folderParts = QDir::cleanPath(*m_listing.folder()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList label{folderDisplayName(QDir::cleanPath(*m_root))};
    // With root /data/films (2 parts) and folder /data/films/old/1990 (4 parts), mid(2) adds "old"
    // and "1990". At the root itself nothing is added.
    label += folderParts.mid(rootParts.size());
    return label.join(QStringLiteral(" \u203A "));
}

void FolderScanner::loadRemembered()
{
    if (m_listing.folder())
        return;
    m_bookmark.load();
}

void FolderScanner::analyzeRemembered()
{
    m_bookmark.find([this](const std::optional<RememberedFolder> &found) {
        if (found)
            begin(found->path);
    });
}

void FolderScanner::begin(const QString &folder)
{
    // The root changes before the scan starts, so canGoUp() and pathLabel() already compare with
    // the new one. Choosing the same root again still scans it anew.
    assignIfChanged(m_root, std::optional<QString>(folder), [this] { Q_EMIT rootChanged(); });
    m_bookmark.markAvailable();
    m_listing.scan(folder);
}

} // namespace Orlicat
