#pragma once

#include "Monitors/Storage/FolderBookmark.h"
#include "Monitors/Storage/FolderListing.h"
#include "Monitors/Storage/FolderTrash.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace Orlicat {

class UserDefaults;

// The folders below the home folder offered as shortcuts.
enum class FolderShortcut { downloads, desktop, documents, home };
QList<FolderShortcut> allFolderShortcuts();
QString title(FolderShortcut shortcut);

// What takes up the space inside a chosen folder: the folder chosen (from a
// shortcut, the chooser or the one remembered from last time) and the way
// down and back up inside it; its listing measures, its bookmark remembers.
//
// How to wire: the main window's model creates one with the settings store
// and the program's data folder; the disk page's folder block drives it and
// closing the window cancels the listing.
class FolderScanner final : public QObject
{
    Q_OBJECT

public:
    // Answers the folder the user picked, starting at the given folder (empty: none); none when cancelled.
    using FolderChooser = std::function<std::optional<QString>(const QString &startFolder)>;

    FolderScanner(UserDefaults &defaults, ProtectedPlaces places, QObject *parent = nullptr);
    ~FolderScanner() override;

    std::optional<QString> root() const { return m_root; }
    FolderListing &listing() { return m_listing; }
    const FolderListing &listing() const { return m_listing; }
    FolderBookmark &bookmark() { return m_bookmark; }
    const FolderBookmark &bookmark() const { return m_bookmark; }

    // The chooser's prompt and message, for the folder dialog.
    static QString choosePrompt();
    static QString chooseMessage();

    void choose(const FolderChooser &chooser);
    // Where a folder chooser starts: the folder shown, else the home folder.
    QString chooserStart() const;
    // Analyzes and remembers the folder the person chose; an empty one is ignored.
    void analyzeChosen(const QString &folder);
    void analyze(FolderShortcut shortcut);
    // Looks the remembered folder up again while no folder is shown.
    void loadRemembered();
    void analyzeRemembered();
    // Scans the folder above the current one, while canGoUp().
    void goUp();

    bool canGoUp() const;
    QString pathLabel() const;

    // Looks this user's places up off the event loop (the names of the
    // user's folders are read from the settings home, which may not answer)
    // and takes them once found; until then no shortcut opens and nothing
    // goes to the Trash.
    void lookUpPlaces(const QString &dataFolder);
    void setPlaces(ProtectedPlaces places);

Q_SIGNALS:
    void rootChanged();

private:
    void begin(const QString &folder);

    ProtectedPlaces m_places;
    std::optional<QString> m_root;
    FolderBookmark m_bookmark;
    FolderListing m_listing;
    // The places and whether a shortcut's folder is there: asked of folders
    // that may not answer, so left behind when the scanner goes.
    AbandonableQueue m_queue{QStringLiteral("me.orlicat.folderplaces"), SerialQueue::Priority::UserInitiated};
};

} // namespace Orlicat
