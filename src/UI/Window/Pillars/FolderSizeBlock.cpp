/*
 * Lists what takes up space in a scanned folder and lets the user open, reveal or trash the
 * entries. The state belongs to the FolderScanner: its signals schedule a refresh, which copies
 * that state into DiskSpaceInputs, turns it into a DiskSpaceModel of finished texts and rows, and
 * hands the model to the location bar and the list. User actions travel the other way: a row's
 * signals pass through the list to the block, which calls the scanner or the reveal callback. The
 * widgets keep only the last model they were given, so an action shows its effect once the scanner
 * has signalled a change.
 */
#include "UI/Window/Pillars/FolderSizeBlock.h"

#include "Core/Format.h"
#include "UI/Platform/FileReveal.h"
#include "UI/Popover/SectionBlocks.h"
#include "Kit/ButtonStyles.h"
#include "Kit/ClampedText.h"
#include "UI/Theme/Decorations.h"
#include "UI/Theme/Dialogs.h"
#include "Kit/Fonts.h"
#include "Kit/Symbols.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"

#include <QCoreApplication>
#include <QCache>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace Orlicat {

namespace FileIcons {

namespace {

// The cache is built on first use and owns the icons put into it. Each is inserted at the default
// cost of 1, so cacheSize is a number of icons, and the least recently used ones are dropped
// beyond it.
QCache<QString, QIcon> &cache()
{
    static QCache<QString, QIcon> icons(cacheSize);
    return icons;
}

} // namespace

// Tries the type's own icon, then its generic one, then a plain folder or text page. The result is
// still null when the theme has none of these, and the row then paints an outline. Icons are
// remembered by path alone, so isFolder matters only when the path is not in the cache.
QIcon icon(const QString &path, bool isFolder)
{
    if (const QIcon *cached = cache().object(path))
        return *cached;
    // By name only: the type of a file is never read from its contents on the event loop.
    static const QMimeDatabase types;
    const QMimeType type = types.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    QIcon found = QIcon::fromTheme(type.iconName());
    if (found.isNull())
        found = QIcon::fromTheme(type.genericIconName());
    if (found.isNull())
        found = QIcon::fromTheme(type.inherits(QStringLiteral("inode/directory")) || isFolder
                                     ? QStringLiteral("folder")
                                     : QStringLiteral("text-x-generic"));
    // The cache takes ownership of the copy and may delete it, even at once if it does not fit, so
    // the local icon is returned and not the cached object.
    cache().insert(path, new QIcon(found));
    return found;
}

int cachedCount()
{
    return int(cache().count());
}

} // namespace FileIcons

// DiskSpaceRow::setModel skips its repaint when this returns true, so a new field that changes how
// a row looks or acts has to be compared here too.
bool DiskSpaceRowModel::operator==(const DiskSpaceRowModel &other) const
{
    return entry.path == other.entry.path && entry.name == other.entry.name && entry.bytes == other.entry.bytes
        && entry.fileCount == other.entry.fileCount && entry.isFolder == other.entry.isFolder
        && entry.identity == other.entry.identity && size == other.size && fraction == other.fraction
        && isAlternate == other.isAlternate && canMoveToTrash == other.canMoveToTrash;
}

namespace {

QString count(qint64 n)
{
    return Format::number(double(n), 0);
}

} // namespace

DiskSpaceInputs DiskSpaceInputs::of(const FolderScanner &scanner)
{
    DiskSpaceInputs in;
    in.folder = scanner.listing().folder();
    in.remembered = scanner.bookmark().remembered();
    in.rememberedIsUnavailable = scanner.bookmark().rememberedIsUnavailable();
    in.canGoUp = scanner.canGoUp();
    in.pathLabel = scanner.pathLabel();
    in.isScanning = scanner.listing().isScanning();
    in.itemCount = scanner.listing().itemCount();
    in.entries = scanner.listing().entries();
    // Verdicts are fetched only for entries that will get a row. The list therefore matches the
    // entries index by index but is shorter when the folder holds more than shownRows.
    for (qsizetype i = 0; i < std::min<qsizetype>(in.entries.size(), DiskSpaceModel::shownRows); ++i)
        in.canMoveToTrash.append(scanner.listing().canMoveToTrash(in.entries.at(i)));
    in.trashError = scanner.listing().trashError();
    in.isPartial = scanner.listing().isPartial();
    in.unreadableCount = scanner.listing().unreadableCount();
    return in;
}

// Works from the snapshot alone and touches neither scanner nor widgets. Without a folder it
// returns early with at most one of the two hints about the remembered folder, and the other
// fields keep their defaults.
DiskSpaceModel diskSpaceModel(const DiskSpaceInputs &in)
{
    DiskSpaceModel model;
    if (!in.folder) {
        if (in.remembered)
            model.rememberedButton = QCoreApplication::translate("DiskSpaceBlock", "Analyze “%1” again").arg(in.remembered->name);
        else if (in.rememberedIsUnavailable)
            model.unavailableNote
                = QCoreApplication::translate("DiskSpaceBlock", "The folder you analyzed last time is no longer available. Choose it again.");
        return model;
    }
    model.hasFolder = true;
    model.canGoUp = in.canGoUp;
    model.pathLabel = in.pathLabel;

    const QList<FolderEntry> &entries = in.entries;
    const qint64 items = in.itemCount;
    if (in.isScanning) {
        model.progress = (items == 1 ? QCoreApplication::translate("DiskSpaceBlock", "Scanning… %1 item") : QCoreApplication::translate("DiskSpaceBlock", "Scanning… %1 items"))
                             .arg(count(items));
        model.showsCancel = true;
    } else {
        // The total covers the entries without a row as well, so it includes what the rest line
        // sums up further down.
        std::uint64_t total = 0;
        for (const FolderEntry &entry : entries)
            total += entry.bytes;
        model.progress = (items == 1 ? QCoreApplication::translate("DiskSpaceBlock", "%1 in %2 item") : QCoreApplication::translate("DiskSpaceBlock", "%1 in %2 items"))
                             .arg(Format::bytes(total), count(items));
    }

    const qsizetype shown = std::min<qsizetype>(entries.size(), DiskSpaceModel::shownRows);
    // The first entry sets the full bar length. If it has 400 bytes, an entry of 100 gets 0.25,
    // and a larger one further down is clamped to 1. An empty list or a first entry of zero bytes
    // uses 1.0, which avoids a division by zero.
    const double reference = !entries.isEmpty() && entries.first().bytes > 0 ? double(entries.first().bytes) : 1.0;
    for (qsizetype i = 0; i < shown; ++i) {
        const FolderEntry &entry = entries.at(i);
        // Rows 0, 2, 4 and so on are the alternate ones. A missing verdict counts as false, so an
        // entry without one cannot be offered for the Trash.
        model.rows.append({entry, Format::bytes(entry.bytes), std::clamp(double(entry.bytes) / reference, 0.0, 1.0),
                           i % 2 == 0, in.canMoveToTrash.value(i, false)});
    }
    model.trashError = in.trashError;
    // Entries beyond the shown rows are folded into one line with their number and summed size;
    // three of them give “3 other items”. With none left over, restLabel stays unset and the list
    // hides the line.
    if (entries.size() > shown) {
        const qsizetype rest = entries.size() - shown;
        std::uint64_t restBytes = 0;
        for (qsizetype i = shown; i < entries.size(); ++i)
            restBytes += entries.at(i).bytes;
        model.restLabel
            = (rest == 1 ? QCoreApplication::translate("DiskSpaceBlock", "%1 other item") : QCoreApplication::translate("DiskSpaceBlock", "%1 other items")).arg(count(rest));
        model.restSize = Format::bytes(restBytes);
    }
    // The folder is called empty only after a scan that ran to its end and could read everything.
    // In the other cases a missing entry may just not have been found or read.
    if (entries.isEmpty() && !in.isScanning && !in.isPartial && in.unreadableCount == 0)
        model.emptyNote = QCoreApplication::translate("DiskSpaceBlock", "This folder is empty.");
    if (in.isPartial)
        model.partialNote = QCoreApplication::translate("DiskSpaceBlock", "Stopped before finishing, so the list and the total are incomplete.");
    if (in.unreadableCount > 0)
        model.unreadableNote
            = (in.unreadableCount == 1
                   ? QCoreApplication::translate("DiskSpaceBlock", 
                         "%1 item couldn't be read because the system protects it, so the total may be higher.")
                   : QCoreApplication::translate("DiskSpaceBlock", 
                         "%1 items couldn't be read because the system protects them, so the total may be higher."))
                  .arg(count(in.unreadableCount));
    return model;
}

namespace {

// Column measures in pixels. paintEvent steps along them and both size hints add them up, so a
// changed or added column has to be reflected in all three.
constexpr int rowHeight = 20;
constexpr int rowSpacing = 10;
constexpr int nameWidth = 230;
constexpr int sizeWidth = 76;
constexpr int chevronWidth = 8;

// Where the desktop has no icon theme: a folder's or a page's outline.
void paintPlainIcon(QPainter &painter, const QRectF &box, bool folder, const QColor &color)
{
    // The row goes on drawing with this painter, so its pen and brush are restored at the end.
    painter.save();
    painter.setPen(QPen(color, 1.2));
    painter.setBrush(Qt::NoBrush);
    if (folder) {
        // The slanted step between x offsets 6 and 7.5 forms the folder's tab.
        QPainterPath shape;
        shape.moveTo(box.left() + 1.5, box.top() + 4);
        shape.lineTo(box.left() + 6, box.top() + 4);
        shape.lineTo(box.left() + 7.5, box.top() + 5.5);
        shape.lineTo(box.right() - 1.5, box.top() + 5.5);
        shape.lineTo(box.right() - 1.5, box.bottom() - 2.5);
        shape.lineTo(box.left() + 1.5, box.bottom() - 2.5);
        shape.closeSubpath();
        painter.drawPath(shape);
    } else {
        painter.drawRoundedRect(box.adjusted(3.5, 1.5, -3.5, -1.5), 1.5, 1.5);
    }
    painter.restore();
}

} // namespace

DiskSpaceRow::DiskSpaceRow(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    alternateRow(this, false);
    hoverHighlight(this, 5, 8, false);
    // update has several overloads, and qOverload<> picks the one without arguments. Repainting is
    // enough, because paintEvent reads the palette afresh.
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, qOverload<>(&QWidget::update));
}

void DiskSpaceRow::setModel(const DiskSpaceRowModel &model)
{
    if (model == m_model)
        return;
    m_model = model;
    alternateRow(this, model.isAlternate);
    // The texts are painted by hand and not held in labels, so a screen reader depends on this
    // name.
    setAccessibleName(model.entry.name + QStringLiteral(", ") + model.size);
    update();
}

QSize DiskSpaceRow::sizeHint() const
{
    // Comes to 450 by 20: icon 16, name 230, bar 80, size 76, chevron 8 and four gaps of 10.
    return {nameWidth + sizeWidth + 16 + 80 + chevronWidth + 4 * rowSpacing, rowHeight};
}

QSize DiskSpaceRow::minimumSizeHint() const
{
    // The same sum without the bar, 370, is the width at which paintEvent has exactly 0 left for
    // it.
    return {16 + nameWidth + sizeWidth + chevronWidth + 4 * rowSpacing, rowHeight};
}

QMenu *DiskSpaceRow::makeMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    // The actions hold a copy of the entry. Rows are reused by position, so setModel may give this
    // row another item while the menu is open, and the menu must still act on the one it was
    // opened for.
    const FolderEntry entry = m_model.entry;
    QAction *show = menu->addAction(QCoreApplication::translate("DiskSpaceBlock", "Show in Files"));
    connect(show, &QAction::triggered, this, [this, entry] { Q_EMIT revealRequested(entry); });
    QAction *trash = menu->addAction(QCoreApplication::translate("DiskSpaceBlock", "Move to Trash…"));
    trash->setEnabled(m_model.canMoveToTrash);
    connect(trash, &QAction::triggered, this, [this, entry] { Q_EMIT trashRequested(entry); });
    return menu;
}

void DiskSpaceRow::paintEvent(QPaintEvent *)
{
    const Palette &palette = ThemeState::shared().palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal mid = height() / 2.0;
    qreal x = 0;

    const QIcon icon = FileIcons::icon(m_model.entry.path, m_model.entry.isFolder);
    if (!icon.isNull())
        icon.paint(&painter, QRect(0, int(mid - 8), 16, 16));
    else
        paintPlainIcon(painter, QRectF(0, mid - 8, 16, 16), m_model.entry.isFolder, palette.secondary);
    x += 16 + rowSpacing;

    painter.setFont(styledFont(TextStyle::callout));
    painter.setPen(palette.primary);
    // Eliding in the middle keeps both the start of a long name and its extension readable.
    const QString name = painter.fontMetrics().elidedText(m_model.entry.name, Qt::ElideMiddle, nameWidth);
    painter.drawText(QRectF(x, 0, nameWidth, height()), Qt::AlignLeading | Qt::AlignVCenter, name);
    x += nameWidth + rowSpacing;

    // The bar takes what the fixed columns leave. In a row 500 wide, x is 266 here, so the bar
    // gets 500 - 266 - 20 - 76 - 8 = 130. A row that is too narrow gives 0 and not a negative
    // width.
    const qreal barWidth = std::max(0.0, width() - x - 2 * rowSpacing - sizeWidth - chevronWidth);
    const QRectF track(x, mid - 3, barWidth, 6);
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, 2, 2);
    painter.fillPath(trackPath, Theme::track(palette));
    if (barWidth > 0) {
        QPainterPath bar;
        // The bar is at least 2 wide so that small entries stay visible: a fraction of 0.01 of 130
        // would be 1.3.
        bar.addRoundedRect(QRectF(x, mid - 3, std::max(2.0, barWidth * m_model.fraction), 6), 2, 2);
        painter.fillPath(bar, palette.accent);
    }
    x += barWidth + rowSpacing;

    QFont digits = styledFont(TextStyle::subheadline);
    painter.setFont(digits);
    painter.setPen(palette.primary);
    painter.drawText(QRectF(x, 0, sizeWidth, height()), Qt::AlignTrailing | Qt::AlignVCenter, m_model.size);
    x += sizeWidth + rowSpacing;

    // The chevron marks rows that open in place, in line with DiskSpaceBlock::open. For files the
    // column stays blank, which keeps the sizes aligned.
    if (m_model.entry.isFolder)
        Symbols::paint(painter, QStringLiteral("chevron.right"), QRectF(x, mid - 4, chevronWidth, 8),
                       Theme::tertiary(palette));
}

// Acts on release and only inside the row, so a press can be taken back by dragging away before
// letting go.
void DiskSpaceRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT activated(m_model.entry);
    QWidget::mouseReleaseEvent(event);
}

void DiskSpaceRow::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = makeMenu(this);
    // popup returns at once, so the menu cannot be deleted here. Without this attribute, closed
    // menus would pile up as children of the row.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

namespace {

ClampedText *text(TextStyle style, int lines = 1)
{
    auto *label = new ClampedText(lines);
    label->setFont(styledFont(style));
    return label;
}

WrappingLabel *wrapping(TextStyle style)
{
    auto *label = new WrappingLabel;
    label->setFont(styledFont(style));
    return label;
}

QIcon backIcon()
{
    // 24 by 24 real pixels at a ratio of 2 give a drawing area of 12 by 12, which keeps the arrow
    // sharp on dense screens.
    QPixmap pixmap(QSize(12, 12) * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    Symbols::paint(painter, QStringLiteral("chevron.left"), QRectF(2, 1, 8, 10), Qt::black);
    return QIcon(pixmap);
}

} // namespace

// Creates the widgets once; refresh later only fills, shows and hides them. An empty reveal
// callback is replaced by FileReveal here, so m_reveal can be called without a check. The scanner
// is held by reference and has to outlive the block.
DiskSpaceBlock::DiskSpaceBlock(FolderScanner &scanner, Reveal reveal, QWidget *parent)
    : QWidget(parent)
    , m_scanner(scanner)
    , m_reveal(reveal ? std::move(reveal) : Reveal([](const QString &path) { FileReveal::reveal(path); }))
    , m_title(new SectionLabel(QCoreApplication::translate("DiskSpaceBlock", "Space by folder")))
    , m_choose(new TextLinkButton(QCoreApplication::translate("DiskSpaceBlock", "Choose folder…"), true))
    , m_intro(new QWidget)
    , m_introText(wrapping(TextStyle::callout))
    , m_remembered(new TextLinkButton(QString(), true))
    , m_unavailable(text(TextStyle::caption, 3))
    , m_location(new FolderLocationBar(scanner))
    , m_list(new FolderSizeList)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 12);
    column->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(0);
    header->addWidget(m_title, 1);
    for (const FolderShortcut shortcut : allFolderShortcuts()) {
        auto *button = new TextLinkButton(title(shortcut), false);
        button->setFont(styledFont(TextStyle::subheadline));
        connect(button, &TextLinkButton::clicked, this, [this, shortcut] { m_scanner.analyze(shortcut); });
        header->addWidget(button);
        header->addSpacing(8);
        m_shortcuts.append(button);
    }
    m_choose->setFont(styledFont(TextStyle::subheadline));
    connect(m_choose, &TextLinkButton::clicked, this, &DiskSpaceBlock::chooseFolder);
    header->addWidget(m_choose);
    column->addLayout(header);

    auto *intro = new QVBoxLayout(m_intro);
    intro->setContentsMargins(0, 0, 0, 0);
    intro->setSpacing(8);
    m_introText->setText(FolderScanner::chooseMessage());
    intro->addWidget(m_introText);
    m_remembered->setFont(styledFont(TextStyle::callout));
    connect(m_remembered, &TextLinkButton::clicked, this, [this] { m_scanner.analyzeRemembered(); });
    intro->addWidget(m_remembered, 0, Qt::AlignLeading);
    intro->addWidget(m_unavailable);
    column->addWidget(m_intro);

    column->addWidget(m_location);

    column->addWidget(m_list);
    connect(m_list, &FolderSizeList::activated, this, &DiskSpaceBlock::open);
    connect(m_list, &FolderSizeList::revealRequested, this, [this](const FolderEntry &entry) { m_reveal(entry.path); });
    connect(m_list, &FolderSizeList::trashRequested, this, &DiskSpaceBlock::askToTrash);

    m_refresh = new ViewRefresh(this, [this] { refresh(); });
    // The signals share one handler that carries no details, because refresh reads the whole state
    // again whichever of them fired.
    const auto schedule = [this] { m_refresh->schedule(); };
    connect(&scanner, &FolderScanner::rootChanged, this, schedule);
    for (auto signal : {&FolderBookmark::rememberedChanged, &FolderBookmark::rememberedIsUnavailableChanged})
        connect(&scanner.bookmark(), signal, this, schedule);
    // The braces need a single pointer type, so a signal with other parameters has to be connected
    // separately.
    for (auto signal : {&FolderListing::folderChanged, &FolderListing::entriesChanged,
                        &FolderListing::isScanningChanged, &FolderListing::itemCountChanged,
                        &FolderListing::unreadableCountChanged, &FolderListing::isPartialChanged,
                        &FolderListing::trashErrorChanged, &FolderListing::trashVerdictsChanged})
        connect(&scanner.listing(), signal, this, schedule);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &DiskSpaceBlock::applyPalette);
    applyPalette();
    // Requests the first fill, which would otherwise wait for the scanner to change.
    m_refresh->schedule();
}

void DiskSpaceBlock::refreshNow()
{
    m_refresh->flush();
}

// The verdict is asked for again here, since the one that enabled the menu action may be out of
// date. The answer's callback keeps its own copy of the entry, as the reference may be gone by
// then.
void DiskSpaceBlock::askToTrash(const FolderEntry &entry)
{
    // A protected item is never offered; nothing to ask.
    if (!m_scanner.listing().canMoveToTrash(entry))
        return;
    const QString title = QCoreApplication::translate("DiskSpaceBlock", "Move “%1” to the Trash?").arg(entry.name);
    const QString message = QCoreApplication::translate("DiskSpaceBlock", "It takes up %1. You can put it back from the Trash if you change your mind.")
                                .arg(Format::bytes(entry.bytes));
    // The scanner outlives the page and does the move; the answer counts only
    // while this block still shows the item.
    Confirmation::ask({title, message, QCoreApplication::translate("DiskSpaceBlock", "Move to Trash")}, this, [this, entry](bool confirmed) {
        if (confirmed)
            m_scanner.listing().moveToTrash(entry);
    });
}

void DiskSpaceBlock::chooseFolder()
{
    // The scanner outlives the page and remembers the folder: the answer counts while it lives.
    FolderScanner &scanner = m_scanner;
    // The callback is tied to the scanner and must not capture this block, which may be destroyed
    // while the dialog is open. A dialog closed without a choice gives no folder, and nothing
    // changes.
    DialogPresenter::current().chooseFolder({FolderScanner::choosePrompt(), scanner.chooserStart()}, &scanner,
                                            [&scanner](std::optional<QString> folder) {
                                                if (folder)
                                                    scanner.analyzeChosen(*folder);
                                            });
}

void DiskSpaceBlock::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Loading waits for the block to be shown and is repeated on each show, so loadRemembered has
    // to cope with being called again.
    m_scanner.loadRemembered();
}

// A folder is scanned and takes the place of the current listing; a file goes to the reveal
// callback and is not opened.
void DiskSpaceBlock::open(const FolderEntry &entry)
{
    if (entry.isFolder)
        m_scanner.listing().scan(entry.path);
    else
        m_reveal(entry.path);
}

void DiskSpaceBlock::applyPalette()
{
    const Palette &palette = ThemeState::shared().palette();
    const QColor tertiary = Theme::tertiary(palette);
    m_introText->setColor(palette.secondary);
    m_unavailable->setColor(tertiary);
}

void DiskSpaceBlock::refresh()
{
    const DiskSpaceModel model = diskSpaceModel(DiskSpaceInputs::of(m_scanner));
    // An equal model is skipped only while the list has rows. The very first model can equal the
    // default one, and without the second condition the intro, location bar and list would never
    // get their visibility set.
    if (model == m_model && !m_list->rows().isEmpty())
        return;
    m_model = model;

    m_intro->setVisible(!model.hasFolder);
    m_remembered->setVisible(model.rememberedButton.has_value());
    m_remembered->setText(model.rememberedButton.value_or(QString()));
    m_unavailable->setVisible(model.unavailableNote.has_value());
    m_unavailable->setText(model.unavailableNote.value_or(QString()));

    m_location->setVisible(model.hasFolder);
    m_list->setVisible(model.hasFolder);
    m_location->setModel(model);
    m_list->setModel(model);
}

FolderLocationBar::FolderLocationBar(FolderScanner &scanner, QWidget *parent)
    : QWidget(parent)
    , m_back(new IconButton)
    , m_path(text(TextStyle::callout))
    , m_progress(text(TextStyle::subheadline))
    , m_cancel(new TextLinkButton(QCoreApplication::translate("DiskSpaceBlock", "Cancel"), true))
{
    auto *location = new QHBoxLayout(this);
    location->setContentsMargins(0, 0, 0, 0);
    location->setSpacing(4);
    // With a fixed height, the list below does not shift when the buttons appear or disappear.
    setFixedHeight(22);
    m_back->setIcon(backIcon());
    m_back->setIconSize(QSize(12, 12));
    //: Button that goes back to the folder above
    m_back->setAccessibleName(QCoreApplication::translate("DiskSpaceBlock", "Back"));
    m_back->setToolTip(QCoreApplication::translate("DiskSpaceBlock", "Back"));
    connect(m_back, &IconButton::clicked, this, [&scanner] {
        // The button's visibility dates from the last refresh, so the scanner is asked again at
        // the moment of the click.
        if (scanner.canGoUp() && scanner.listing().folder())
            scanner.goUp();
    });
    location->addWidget(m_back);
    m_path->setFont(styledFont(TextStyle::callout, QFont::DemiBold));
    location->addWidget(m_path, 1);
    location->addSpacing(12);
    location->addWidget(m_progress);
    location->addSpacing(6);
    m_cancel->setFont(styledFont(TextStyle::subheadline));
    connect(m_cancel, &TextLinkButton::clicked, this, [&scanner] { scanner.listing().cancel(); });
    location->addWidget(m_cancel);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &FolderLocationBar::applyPalette);
    applyPalette();
}

void FolderLocationBar::applyPalette()
{
    const Palette &palette = ThemeState::shared().palette();
    m_progress->setColor(palette.secondary);
    m_path->setColor(palette.primary);
}

void FolderLocationBar::setModel(const DiskSpaceModel &model)
{
    m_back->setVisible(model.canGoUp);
    m_path->setText(model.pathLabel);
    m_progress->setText(model.progress);
    m_cancel->setVisible(model.showsCancel);
}

FolderSizeList::FolderSizeList(QWidget *parent)
    : QWidget(parent)
    , m_rowsLayout(new QVBoxLayout)
    , m_trashError(wrapping(TextStyle::callout))
    , m_rest(new QWidget)
    , m_restLabel(text(TextStyle::callout))
    , m_restSize(text(TextStyle::subheadline))
    , m_empty(wrapping(TextStyle::callout))
    , m_partial(wrapping(TextStyle::caption))
    , m_unreadable(wrapping(TextStyle::caption))
{
    auto *list = new QVBoxLayout(this);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    // The rows have a layout of their own, so setModel can append to it and they still stay above
    // the notes.
    list->addLayout(m_rowsLayout);
    m_trashError->setContentsMargins(0, 8, 0, 0);
    list->addWidget(m_trashError);
    auto *rest = new QHBoxLayout(m_rest);
    // The right margin of 18 equals a row's chevron of 8 plus its gap of 10, so this size ends
    // where the sizes in the rows end.
    rest->setContentsMargins(0, 6, 18, 6);
    rest->addWidget(m_restLabel, 1);
    rest->addWidget(m_restSize);
    list->addWidget(m_rest);
    m_empty->setContentsMargins(0, 8, 0, 8);
    list->addWidget(m_empty);
    m_partial->setContentsMargins(0, 8, 0, 0);
    list->addWidget(m_partial);
    m_unreadable->setContentsMargins(0, 8, 0, 0);
    list->addWidget(m_unreadable);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &FolderSizeList::applyPalette);
    applyPalette();
}

void FolderSizeList::applyPalette()
{
    const Palette &palette = ThemeState::shared().palette();
    const QColor tertiary = Theme::tertiary(palette);
    // The casts give the list one element type, since the wrapping labels and the plain ones are
    // of different classes.
    for (ClampedText *label : {static_cast<ClampedText *>(m_trashError), static_cast<ClampedText *>(m_empty),
                               m_restLabel, m_restSize})
        label->setColor(palette.secondary);
    for (ClampedText *label : {static_cast<ClampedText *>(m_partial), static_cast<ClampedText *>(m_unreadable)})
        label->setColor(tertiary);
}

QStringList FolderSizeList::notes() const
{
    QStringList notes;
    for (const WrappingLabel *label : {m_trashError, m_empty, m_partial, m_unreadable}) {
        // isHidden reflects only the label's own setting, so the notes are reported even while the
        // list or its window is not on screen.
        if (!label->isHidden())
            notes.append(label->text());
    }
    if (!m_rest->isHidden())
        notes.append(m_restLabel->text() + QLatin1Char(' ') + m_restSize->text());
    return notes;
}

// Matches the number of rows first and then refills them by position. Going from five entries to
// three deletes the last two rows and gives the first three new models, so a row does not belong
// to a particular entry.
void FolderSizeList::setModel(const DiskSpaceModel &model)
{
    // The delete takes effect at once, so this must not run from within a signal of a row, whose
    // mouse handler still uses the row after emitting.
    while (m_rows.size() > model.rows.size())
        delete m_rows.takeLast();
    while (m_rows.size() < model.rows.size()) {
        auto *row = new DiskSpaceRow;
        // Connected once, at creation; a reused row keeps its connections, and connecting again
        // would deliver each signal twice.
        connect(row, &DiskSpaceRow::activated, this, &FolderSizeList::activated);
        connect(row, &DiskSpaceRow::revealRequested, this, &FolderSizeList::revealRequested);
        connect(row, &DiskSpaceRow::trashRequested, this, &FolderSizeList::trashRequested);
        m_rowsLayout->addWidget(row);
        m_rows.append(row);
    }
    for (qsizetype i = 0; i < model.rows.size(); ++i)
        m_rows.at(i)->setModel(model.rows.at(i));

    // An unset note is emptied as well as hidden, so no old message stays behind in the label.
    const auto show = [](WrappingLabel *label, const std::optional<QString> &text) {
        label->setVisible(text.has_value());
        label->setText(text.value_or(QString()));
    };
    show(m_trashError, model.trashError);
    show(m_empty, model.emptyNote);
    show(m_partial, model.partialNote);
    show(m_unreadable, model.unreadableNote);
    m_rest->setVisible(model.restLabel.has_value());
    m_restLabel->setText(model.restLabel.value_or(QString()));
    m_restSize->setText(model.restSize);
}

} // namespace Orlicat
