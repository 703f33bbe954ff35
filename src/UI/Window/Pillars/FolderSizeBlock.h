#pragma once

#include "Monitors/Storage/FolderScanner.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QHBoxLayout;
class QMenu;
class QVBoxLayout;

namespace Orlicat {

class ClampedText;
class IconButton;
class SectionLabel;
class TextLinkButton;
class ViewRefresh;
class WrappingLabel;

// The icons of listed items, from the file's type in the desktop's icon
// theme; one cache of at most 200 icons for the program, keyed by path.
namespace FileIcons {

inline constexpr int cacheSize = 200;

// `isFolder` as listed: the file system is never asked on the event loop.
QIcon icon(const QString &path, bool isFolder);
// How many icons the cache holds now (for tests).
int cachedCount();

} // namespace FileIcons

// One listed item of the folder-size block.
struct DiskSpaceRowModel
{
    FolderEntry entry;
    QString size;        // the entry's size, as shown
    double fraction = 0; // of the largest entry's size, 0…1
    bool isAlternate = false;
    bool canMoveToTrash = false;

    bool operator==(const DiskSpaceRowModel &other) const;
};

// What the folder-size block shows of its scanner.
struct DiskSpaceModel
{
    static constexpr int shownRows = 15;

    // No folder yet: the introduction, with the remembered folder's button or the note that it is gone.
    bool hasFolder = false;
    std::optional<QString> rememberedButton;
    std::optional<QString> unavailableNote;

    // A folder: the location bar …
    bool canGoUp = false;
    QString pathLabel;
    QString progress; // "Scanning… 40 items" or "1.2 GB in 40 items"
    bool showsCancel = false;
    // … and the list with its notes.
    QList<DiskSpaceRowModel> rows;
    std::optional<QString> trashError;
    std::optional<QString> restLabel; // "3 other items"
    QString restSize;
    std::optional<QString> emptyNote;
    std::optional<QString> partialNote;
    std::optional<QString> unreadableNote;

    bool operator==(const DiskSpaceModel &) const = default;
};

// What the block reads of its scanner.
struct DiskSpaceInputs
{
    std::optional<QString> folder;
    std::optional<RememberedFolder> remembered;
    bool rememberedIsUnavailable = false;
    bool canGoUp = false;
    QString pathLabel;
    bool isScanning = false;
    qint64 itemCount = 0;
    QList<FolderEntry> entries; // largest first
    QList<bool> canMoveToTrash; // for the entries shown
    std::optional<QString> trashError;
    bool isPartial = false;
    qint64 unreadableCount = 0;

    static DiskSpaceInputs of(const FolderScanner &scanner);
};

DiskSpaceModel diskSpaceModel(const DiskSpaceInputs &in);

// One item of the list: icon, name, a bar of its share, its size and, for a
// folder, a chevron; a click opens a folder or shows a file in the file
// manager; the context menu also offers moving it to the Trash.
class DiskSpaceRow final : public QWidget
{
    Q_OBJECT

public:
    explicit DiskSpaceRow(QWidget *parent = nullptr);

    void setModel(const DiskSpaceRowModel &model);
    const DiskSpaceRowModel &model() const { return m_model; }

    // The row's context menu, not yet shown; the caller owns it.
    QMenu *makeMenu(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void activated(const FolderEntry &entry);
    void revealRequested(const FolderEntry &entry);
    void trashRequested(const FolderEntry &entry);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    DiskSpaceRowModel m_model;
};

// The folder-size block's location bar: back to the folder above, the
// folder's path, the scan's progress and its cancel link.
class FolderLocationBar final : public QWidget
{
    Q_OBJECT

public:
    explicit FolderLocationBar(FolderScanner &scanner, QWidget *parent = nullptr);

    void setModel(const DiskSpaceModel &model);

    IconButton *backButton() const { return m_back; }
    TextLinkButton *cancelButton() const { return m_cancel; }

private:
    void applyPalette();

    IconButton *m_back;
    ClampedText *m_path;
    ClampedText *m_progress;
    TextLinkButton *m_cancel;
};

// The folder-size block's list: a row per largest item, then the notes under
// it (a failed move to the Trash, the rest, an empty folder, a partial or
// unreadable scan). A row's requests go out as the list's signals.
class FolderSizeList final : public QWidget
{
    Q_OBJECT

public:
    explicit FolderSizeList(QWidget *parent = nullptr);

    void setModel(const DiskSpaceModel &model);

    QList<DiskSpaceRow *> rows() const { return m_rows; }
    // The texts shown under the rows, in order.
    QStringList notes() const;

Q_SIGNALS:
    void activated(const FolderEntry &entry);
    void revealRequested(const FolderEntry &entry);
    void trashRequested(const FolderEntry &entry);

private:
    void applyPalette();

    QVBoxLayout *m_rowsLayout;
    QList<DiskSpaceRow *> m_rows;
    WrappingLabel *m_trashError;
    QWidget *m_rest;
    ClampedText *m_restLabel;
    ClampedText *m_restSize;
    WrappingLabel *m_empty;
    WrappingLabel *m_partial;
    WrappingLabel *m_unreadable;
};

// What fills a folder: the four shortcuts and "Choose folder…", then the
// chosen folder's largest items with their sizes, walking into folders and
// back, showing items in the file manager and moving one to the Trash after
// asking. The scanner belongs to the window's model, so a scan goes on while
// the page is away.
class DiskSpaceBlock final : public QWidget
{
    Q_OBJECT

public:
    // Shows a file selected in the file manager.
    using Reveal = std::function<void(const QString &path)>;

    // `reveal` none: the file manager of the desktop.
    explicit DiskSpaceBlock(FolderScanner &scanner, Reveal reveal = {}, QWidget *parent = nullptr);

    const DiskSpaceModel &model() const { return m_model; }
    void refreshNow();

    // Asks before moving `entry` to the Trash, then moves it.
    void askToTrash(const FolderEntry &entry);
    // Chooses a folder through the dialog presenter and analyses it.
    void chooseFolder();

    FolderLocationBar &location() const { return *m_location; }
    FolderSizeList &list() const { return *m_list; }
    // For tests.
    TextLinkButton *rememberedButton() const { return m_remembered; }
    QList<TextLinkButton *> shortcutButtons() const { return m_shortcuts; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void applyPalette();
    void open(const FolderEntry &entry);

    FolderScanner &m_scanner;
    Reveal m_reveal;
    DiskSpaceModel m_model;
    ViewRefresh *m_refresh;

    SectionLabel *m_title;
    QList<TextLinkButton *> m_shortcuts;
    TextLinkButton *m_choose;
    QWidget *m_intro;
    WrappingLabel *m_introText;
    TextLinkButton *m_remembered;
    ClampedText *m_unavailable;
    FolderLocationBar *m_location;
    FolderSizeList *m_list;
};

} // namespace Orlicat
