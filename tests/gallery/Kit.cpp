// The visual kit: brand, dialogs, scroll container, core strip, composition
// bar, controls, the painted table, text styles and the shared decorations.

#include "Gallery.h"

#include "UI/Tray/MenuBarIcon.h"
#include "UI/Theme/AdviceLine.h"
#include "UI/Theme/AppBrand.h"
#include "Kit/ButtonStyles.h"
#include "Kit/ClampedText.h"
#include "UI/Theme/CoreStrip.h"
#include "UI/Theme/Decorations.h"
#include "UI/Theme/Dialogs.h"
#include "UI/Theme/FitLabel.h"
#include "Kit/Fonts.h"
#include "UI/Theme/MemoryCompositionBar.h"
#include "UI/Theme/PaintedTable.h"
#include "UI/Theme/ScrollIfTall.h"
#include "UI/Theme/SegmentedPicker.h"
#include "UI/Theme/StatusHeadline.h"
#include "UI/Theme/Switch.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using namespace Orlicat;

namespace {

// A double, so sizes such as 7.4 * gib can be written as fractions. It also serves as the unit
// passed to the memory bars, which keeps the byte counts and the figures on one binary scale.
constexpr double gib = 1024.0 * 1024.0 * 1024.0;

// Returns a reference to the shared state's palette, not a copy. Code that changes a colour, such
// as the alpha in compositionBars(), must copy that colour first.
const Palette &kitPalette()
{
    return ThemeState::shared().palette();
}

// Lays the widgets out side by side. Adding them to the layout makes the box their parent, so
// whoever takes the returned box, which has no parent yet, owns them too. An empty list gives an
// empty box.
QWidget *row(const QList<QWidget *> &widgets, int spacing = 12)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *widget : widgets)
        layout->addWidget(widget, 0, Qt::AlignVCenter);
    // The stretch takes up the spare width. Without it the layout would spread the widgets across
    // the whole row instead of keeping them together at the leading edge.
    layout->addStretch(1);
    return box;
}

// Builds a label whose font is fixed by the style. With `secondary` the text colour is read from
// the palette once, here, so a label that already exists keeps its colour if the theme palette
// changes later.
QLabel *text(const QString &value, TextStyle style = TextStyle::subheadline, bool secondary = false)
{
    auto *label = new QLabel(value);
    // QLabel guesses the format by default and would render text that looks like markup as rich
    // text. Plain text shows the characters as given.
    label->setTextFormat(Qt::PlainText);
    label->setFont(styledFont(style));
    if (secondary) {
        // Changes a copy of the label's own palette, so the roles other than WindowText, the one
        // QLabel draws its text with, stay as they were.
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, kitPalette().secondary);
        label->setPalette(colours);
    }
    return label;
}

// A box of a fixed width, for views that live in a column.
QWidget *column(QWidget *widget, int width)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget);
    // The width is set on the box and not on the widget. With no margins the layout hands the
    // widget this full width, and the widget's own size constraints are left alone.
    box->setFixedWidth(width);
    return box;
}

// Builds an icon from the drawn art, so the installed forms in brand() can be shown without
// looking up an icon on the system. The sizes include 24, 38 and 48 with their doubles 48, 76 and
// 96, so a request at twice the scale also finds an exact pixmap.
QIcon installedArt()
{
    QIcon icon;
    for (const int size : {24, 38, 48, 76, 96})
        icon.addPixmap(QPixmap::fromImage(AppIconArt::image(size)));
    return icon;
}

// Pairs each form of the brand, popover and window, with an empty icon and a filled one. The empty
// QIcon is what stands for an app that is not installed.
QWidget *brand()
{
    return Gallery::stacked({
        Gallery::captioned(QStringLiteral("Popover, not installed (drawn glyph)"), new AppBrand(false, nullptr, QIcon())),
        Gallery::captioned(QStringLiteral("Popover, installed icon"), new AppBrand(false, nullptr, installedArt())),
        Gallery::captioned(QStringLiteral("Window sidebar, not installed"), new AppBrand(true, nullptr, QIcon())),
        Gallery::captioned(QStringLiteral("Window sidebar, installed icon"), new AppBrand(true, nullptr, installedArt())),
    });
}

// The icon files the build installs, at their sizes.
QWidget *iconArt()
{
    QList<QWidget *> icons;
    for (const int size : {16, 24, 32, 48, 64, 128}) {
        auto *label = new QLabel;
        const qreal ratio = label->devicePixelRatioF();
        // The art is drawn at the number of physical pixels the label needs, so it isn't scaled up
        // afterwards. At a ratio of 1.5 the 24-pixel icon is drawn with 36 pixels; rounding covers
        // ratios that give a fraction.
        QPixmap pixmap = QPixmap::fromImage(AppIconArt::image(int(std::lround(size * ratio))));
        // Tells Qt that the extra pixels are density and not size, so the 36-pixel image still
        // takes up 24. It must come before setPixmap(), because the label keeps its own copy of
        // the pixmap.
        pixmap.setDevicePixelRatio(ratio);
        label->setPixmap(pixmap);
        icons.append(label);
    }
    return row(icons);
}

// The tray glyph by level, on a dark and on a light panel.
class GlyphSheet final : public QWidget
{
public:
    // Three cells of 40 by two bands of 30, plus 8 pixels on each side: 136 by 76. paintEvent()
    // uses the same numbers, so change both together.
    GlyphSheet() { setFixedSize(3 * 40 + 16, 2 * 30 + 16); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const qreal ratio = devicePixelRatioF();
        // `lamps` and `marks` are read with the same index, so their entries must stay in step: no
        // lamp and no mark, then orange with caution, then red with critical. The colours are
        // fetched on each paint, so a repaint uses the palette of that moment.
        const std::optional<QColor> lamps[] = {std::nullopt, kitPalette().orange, kitPalette().red};
        const MenuBarIcon::Mark marks[] = {MenuBarIcon::Mark::none, MenuBarIcon::Mark::caution, MenuBarIcon::Mark::critical};
        const QColor panels[] = {QColor(40, 40, 40), QColor(232, 232, 232)};
        for (int panel = 0; panel < 2; ++panel) {
            // The bands touch: the first covers y 8 to 38 and the second 38 to 68, which leaves
            // the 8-pixel margin at the bottom. Each is 120 wide, room for exactly three cells.
            const QRect band(8, 8 + panel * 30, width() - 16, 30);
            painter.fillRect(band, panels[panel]);
            for (int level = 0; level < 3; ++level) {
                const QImage glyph = MenuBarIcon::image(lamps[level], marks[level], ratio);
                // The glyphs start at x 18, 58 and 98, and at y 14 and 44. The image is requested
                // with the widget's pixel ratio, while these positions are in logical pixels.
                painter.drawImage(QPointF(band.left() + 10 + level * 40, band.top() + 6), glyph);
            }
        }
    }
};

// Returns the box without showing or running it, so building the view doesn't wait for an answer.
// The dialogs are registered below with Surface::own.
QWidget *confirmation()
{
    return Confirmation::makeBox({QStringLiteral("Quit “Firefox”?"), QStringLiteral("It may ask you to save open documents first."),
                                  QStringLiteral("Quit app")});
}

// The same box with a title and a message long enough to test how it copes with more text than the
// usual question.
QWidget *confirmationLong()
{
    return Confirmation::makeBox({QStringLiteral("Move “Photos from the summer holidays 2023” to the Trash?"),
                                  QStringLiteral("It takes up 12.4 GB. You can put it back from the Trash if you change your mind."),
                                  QStringLiteral("Move to Trash")});
}

// Like the confirmations, the dialog is only built and handed back; no code here reads the name
// that is typed.
QWidget *textInput()
{
    return makeTextInputDialog({QStringLiteral("New profile"), QStringLiteral("Name of the profile:"), QStringLiteral("Travelling"),
                                QStringLiteral("Create")});
}

// Blocks of a dashboard, each marked as a place to cut.
QWidget *sections(int count)
{
    QList<QWidget *> blocks;
    for (int index = 0; index < count; ++index) {
        auto *block = new QFrame;
        // The heights repeat as 100, 110 and 120. Two blocks add up to 210, which fits in 386, and
        // six to 660, which does not. Their ends fall at 100, 210, 330, 430, 540 and 660, so 330
        // is the last one within the limit.
        block->setFixedHeight(100 + 10 * (index % 3));
        auto *layout = new QVBoxLayout(block);
        layout->setContentsMargins(14, 10, 14, 10);
        layout->addWidget(text(QStringLiteral("Section %1").arg(index + 1), TextStyle::headline));
        auto *note = new WrappingLabel(QStringLiteral("Ends with a break: the view is cut here when it must scroll."));
        note->setFont(styledFont(TextStyle::subheadline));
        note->setColor(kitPalette().secondary);
        layout->addWidget(note);
        // The block's height is fixed, so the stretch takes what the two texts leave over and
        // keeps them at the top.
        layout->addStretch(1);
        alternateRow(block, index % 2 == 0);
        // Marks each block, the last included, as a place where the scroll container may cut.
        // Without the marks the view would have no section ends to show.
        scrollBreak(block);
        blocks.append(block);
    }
    return Gallery::stacked(blocks, 0, 0);
}

// A 520-pixel screen: a tall dashboard reserving 94 pixels may take 386.
ScrollIfTall *scrolling(int count, bool toEnd)
{
    // The function replaces the real screen's height with 520, so the view is cut at the same
    // place on any machine.
    auto *container = new ScrollIfTall(sections(count), 94, nullptr, [](const QWidget &) { return std::optional<qreal>(520); });
    if (toEnd) {
        // The container has only just been built and isn't laid out yet, so the bar's maximum
        // isn't known. The timer puts the jump off until the event loop runs. With `container` as
        // its context, the call is dropped if the container is deleted first.
        QTimer::singleShot(0, container, [container] {
            QScrollBar *bar = container->scrollArea()->verticalScrollBar();
            bar->setValue(bar->maximum());
        });
    }
    return container;
}

// Makes up usage as fractions from 0 to 1. It uses a sine and no random numbers, so the same count
// and peak give the same strip on each run.
QList<double> loads(int count, double peak)
{
    QList<double> usage;
    for (int index = 0; index < count; ++index) {
        // A mix of idle, busy and overloaded cores.
        const double wave = 0.5 + 0.5 * std::sin(index * 1.7);
        // Cores 4, 9, 14 and so on are held at 0.01 to look idle. The others follow the wave: with
        // a peak of 0.92, core 0 gets 0.46 and core 1 about 0.92, which is over an 80 % limit. The
        // cap at 1.0 matters only for a peak above 1.
        usage.append(index % 5 == 4 ? 0.01 : std::min(1.0, wave * peak));
    }
    return usage;
}

QWidget *coreStrips()
{
    QList<QWidget *> strips;
    for (const int cores : {8, 12, 40, 128}) {
        auto *strip = new CoreStrip;
        // The usage is given in fractions but the limit in percent, so 80 here compares with 0.8
        // in the list.
        strip->setUsage(loads(cores, 0.92), 80);
        strips.append(Gallery::captioned(QStringLiteral("%1 cores, limit 80 % (158-pixel column)").arg(cores), column(strip, 158)));
    }
    auto *unlimited = new CoreStrip;
    // -0.2 and 1.4 lie outside the range on purpose, next to the exact ends 0.0 and 1.0, so
    // clamped values can be compared with real ones.
    unlimited->setUsage({1.0, 0.95, 0.5, 0.0, -0.2, 1.4, 0.03, 0.01}, 100);
    strips.append(Gallery::captioned(QStringLiteral("limit 100 %: never red; out-of-range values clamped"), column(unlimited, 158)));
    return Gallery::stacked(strips);
}

// The four segments add up to 16 GiB. Each product is a double, and the conversion drops any part
// of a byte: 7.4 GiB becomes 7,945,689,497 bytes. Both memory bars use this list, so they differ
// only in their number of columns.
QList<MemorySegment> memory()
{
    return {{QStringLiteral("App"), std::uint64_t(7.4 * gib), kitPalette().accent},
            {QStringLiteral("Wired"), std::uint64_t(2.1 * gib), kitPalette().orange},
            {QStringLiteral("Comp."), std::uint64_t(1.5 * gib), QColor(175, 82, 222)},
            {QStringLiteral("Free"), std::uint64_t(5.0 * gib), Theme::track(kitPalette())}};
}

QWidget *compositionBars()
{
    auto *popover = new MemoryCompositionBar;
    popover->setComposition(memory(), 2, gib);
    auto *window = new MemoryCompositionBar;
    window->setComposition(memory(), 4, gib);
    // A copy of the primary colour, made mostly transparent for the free part. The shared palette
    // is not touched.
    QColor free = kitPalette().primary;
    free.setAlphaF(0.12f);
    auto *disk = new MemoryCompositionBar;
    // These byte counts are decimal, 500 GB in total, so the unit is 1e9. With `gib` the used part
    // would come to about 383.7 instead of 412.
    disk->setComposition({{QStringLiteral("Used"), 412'000'000'000ULL, kitPalette().accent}, {QStringLiteral("Free"), 88'000'000'000ULL, free}},
                         4, 1e9);
    auto *empty = new MemoryCompositionBar;
    // Both segments are 0, so the total that a share would be divided by is 0 as well. This view
    // shows what the bar does then.
    empty->setComposition({{QStringLiteral("App"), 0, kitPalette().accent}, {QStringLiteral("Free"), 0, kitPalette().green}}, 2, gib);
    return Gallery::stacked({
        Gallery::captioned(QStringLiteral("Popover memory chart: 2 columns, GiB"), column(popover, 140)),
        Gallery::captioned(QStringLiteral("Window memory overview: 4 columns"), window),
        Gallery::captioned(QStringLiteral("Disk space: used and free, decimal GB"), disk),
        Gallery::captioned(QStringLiteral("All segments at 0 bytes"), column(empty, 140)),
    });
}

// Builds the controls in fixed states and connects none of their signals, so using one changes
// nothing outside the control itself.
QWidget *controls()
{
    auto *off = new Switch;
    off->setText(QStringLiteral("Off"));
    auto *on = new Switch;
    on->setChecked(true);
    auto *disabled = new Switch;
    // Checked before it is disabled, so the view shows a switch that is on but can't be used, to
    // compare with the enabled one beside it.
    disabled->setChecked(true);
    disabled->setEnabled(false);

    auto *range = new SegmentedPicker;
    range->setOptions({QStringLiteral("1m"), QStringLiteral("5m"), QStringLiteral("1h"), QStringLiteral("24h"), QStringLiteral("7d")});
    // The index refers to the options set just before, so it must come after setOptions(). Index 1
    // selects "5m". The second picker is left at whatever selection it starts with.
    range->setCurrentIndex(1);
    auto *sort = new SegmentedPicker;
    sort->setOptions({QStringLiteral("CPU"), QStringLiteral("Memory"), QStringLiteral("Network"), QStringLiteral("Disk"),
                      QStringLiteral("Energy")});

    auto *accent = new TextLinkButton(QStringLiteral("Show all"), true);
    accent->setFont(styledFont(TextStyle::subheadline));
    auto *plain = new TextLinkButton(QStringLiteral("Settings…"), false);
    plain->setFont(styledFont(TextStyle::subheadline));
    auto *disabledLink = new TextLinkButton(QStringLiteral("Test now"), true);
    disabledLink->setFont(styledFont(TextStyle::subheadline));
    disabledLink->setEnabled(false);
    auto *icon = new IconButton;
    icon->setText(QStringLiteral("⋯"));

    return Gallery::stacked({
        Gallery::captioned(QStringLiteral("Switch: off, on, disabled"), row({off, on, disabled})),
        Gallery::captioned(QStringLiteral("Segmented picker"), row({range})),
        row({sort}),
        Gallery::captioned(QStringLiteral("Text links (accent, plain, disabled) and an icon button"),
                           row({accent, plain, disabledLink, icon})),
    });
}

QWidget *fitting()
{
    QList<QWidget *> widgets;
    const QString sample = QStringLiteral("Wi-Fi · Home network 5 GHz");
    // The same text and font at ever smaller widths, so the captions show at which width the label
    // starts to shrink and when it has to cut.
    for (const int width : {200, 164, 140, 100}) {
        auto *label = new FitLabel(sample);
        label->setFont(styledFont(TextStyle::body, QFont::DemiBold));
        label->setFixedWidth(width);
        widgets.append(Gallery::captioned(QStringLiteral("FitLabel in %1 px").arg(width), label));
    }
    // This label gets no fixed width. It takes the width of the stack, and its height has to
    // follow from that.
    auto *wrapping = new WrappingLabel(QStringLiteral(
        "Your router answers normally, so the problem lies beyond it, with your internet provider. Restarting the "
        "modem can help; if it goes on, contact the provider."));
    wrapping->setFont(styledFont(TextStyle::subheadline));
    widgets.append(Gallery::captioned(QStringLiteral("Wrapping label: height follows width"), wrapping));
    return Gallery::stacked(widgets);
}

// A cell without a colour carries an invalid QColor, which stands for "no colour of its own".
// process() relies on this for ordinary figures.
TableCell cell(const QString &text, const QColor &color = {})
{
    TableCell cell;
    cell.text = text;
    cell.color = color;
    return cell;
}

// Builds one table row. The cells must keep the order and number of the columns in processTable(),
// seven in both. Inside, the local `row` hides the function of that name.
TableRow process(const QString &name, double cpu, double memoryGB, const QString &network, bool unresponsive = false,
                 bool highlighted = false)
{
    // The limits include their own value, and the higher one must be tested first. 132.4 turns
    // red, 84.0 orange, and 23.5 gets an invalid colour, meaning none of its own.
    const QColor cpuColor = cpu >= 120 ? kitPalette().red : cpu >= 80 ? kitPalette().orange : QColor();
    const QColor tertiary = Theme::tertiary(kitPalette());
    // Matches only the dash character used in the rows below; a plain hyphen would count as a
    // figure and not be dimmed.
    const bool quiet = network == QStringLiteral("–");
    TableCell nameCell = cell(name);
    nameCell.symbol = QStringLiteral("cpu");
    if (unresponsive) {
        nameCell.note = QStringLiteral("Not responding");
        nameCell.noteColor = kitPalette().orange;
    }
    // A cell with a symbol and no text, for the last column, which is 20 pixels wide and has no
    // title.
    TableCell disclosure;
    disclosure.symbol = QStringLiteral("chevron.right");
    disclosure.symbolColor = tertiary;
    TableRow row;
    row.key = name;
    // Memory below 1 GB is shown in whole megabytes at 1024 to the gigabyte: 0.61 becomes "625
    // MB", while 2.3 stays "2.3 GB". QString::number() ignores the locale, so the decimal point is
    // the same in any language.
    row.cells = {nameCell,
                 cell(QString::number(cpu, 'f', 1) + QLatin1Char('%'), cpuColor),
                 cell(memoryGB >= 1 ? QString::number(memoryGB, 'f', 1) + QStringLiteral(" GB")
                                    : QString::number(memoryGB * 1024, 'f', 0) + QStringLiteral(" MB")),
                 cell(network, quiet ? tertiary : QColor()),
                 cell(QStringLiteral("–"), tertiary),
                 cell(QStringLiteral("–"), tertiary),
                 disclosure};
    row.toolTip = QStringLiteral("Show process details");
    row.highlighted = highlighted;
    return row;
}

TableModel processTable(bool empty)
{
    TableModel model;
    // Name is the only column given a width of 0; the others add up to 480 of the 720 the view is
    // registered with.
    model.columns = {{QStringLiteral("Name"), 0, Qt::AlignLeading, TextStyle::callout},
                     {QStringLiteral("CPU"), 80, Qt::AlignTrailing},
                     {QStringLiteral("Memory"), 100, Qt::AlignTrailing},
                     {QStringLiteral("Network"), 100, Qt::AlignTrailing},
                     {QStringLiteral("Disk"), 100, Qt::AlignTrailing},
                     {QStringLiteral("Energy"), 80, Qt::AlignTrailing},
                     {QString(), 20, Qt::AlignTrailing}};
    // Only names the sorted column, CPU; nothing here sorts. The rows below are written in falling
    // CPU order, from 132.4 to 1.0, and a new one must be put in its place.
    model.sortColumn = 1;
    // Set in both cases, though it is meant for the model that is left without rows.
    model.emptyText = QStringLiteral("Collecting data…");
    if (!empty) {
        // Each row brings its own case: red and orange CPU, a name too long for its column on a
        // highlighted row, a process that doesn't respond, and a quiet one with dashes.
        model.rows = {process(QStringLiteral("firefox-esr"), 132.4, 2.3, QStringLiteral("1.2 MB/s")),
                      process(QStringLiteral("gnome-shell"), 84.0, 0.61, QStringLiteral("–")),
                      process(QStringLiteral("Code – a very long process name that does not fit the column"), 23.5, 1.1,
                              QStringLiteral("12 KB/s"), false, true),
                      process(QStringLiteral("thunderbird"), 4.2, 0.45, QStringLiteral("< 1 KB/s"), true),
                      process(QStringLiteral("pipewire"), 1.0, 0.02, QStringLiteral("–"))};
    }
    return model;
}

QWidget *table(bool empty)
{
    auto *table = new PaintedTable;
    table->setModel(processTable(empty));
    auto *box = Gallery::stacked({table}, 0, 12);
    return box;
}

QWidget *textStyles()
{
    // The sizes in the names are typed in, not read from the fonts. If a style changes its size,
    // its name here must be changed by hand.
    const QList<QPair<QString, TextStyle>> styles{
        {QStringLiteral("Large title 26"), TextStyle::largeTitle}, {QStringLiteral("Title 22"), TextStyle::title},
        {QStringLiteral("Title 2 · 17"), TextStyle::title2},       {QStringLiteral("Title 3 · 15"), TextStyle::title3},
        {QStringLiteral("Headline 13 bold"), TextStyle::headline}, {QStringLiteral("Body 13"), TextStyle::body},
        {QStringLiteral("Callout 12"), TextStyle::callout},        {QStringLiteral("Subheadline 11"), TextStyle::subheadline},
        {QStringLiteral("Footnote 10"), TextStyle::footnote},      {QStringLiteral("Caption 10"), TextStyle::caption},
        {QStringLiteral("Caption 2 · 9"), TextStyle::caption2}};
    QList<QWidget *> lines;
    for (const auto &[name, style] : styles)
        lines.append(text(name + QStringLiteral(" · 0123456789"), style));
    return Gallery::stacked(lines, 4);
}

QWidget *headlines()
{
    auto *normal = new StatusHeadline(false);
    normal->setStatus(AlertLevel::normal, QStringLiteral("Everything looks good."));
    auto *warning = new StatusHeadline(true);
    warning->setStatus(AlertLevel::warning, QStringLiteral("Memory is running low · Firefox uses 4.2 GB"));
    auto *critical = new StatusHeadline(false);
    critical->setStatus(AlertLevel::critical,
                        QStringLiteral("No internet: the router answers, but nothing beyond it does, and the DNS "
                                       "server does not answer either, so pages will not load at all."));
    auto *advice = new AdviceLine(QStringLiteral("Quitting apps you are not using frees memory right away."));
    QList<QWidget *> blocks{normal, warning, critical};
    auto *adviceBox = Gallery::stacked({advice}, 0, 14);
    blocks.append(adviceBox);
    // One block for each level that has an edge here. The text is chosen by comparing with
    // `warning`, so a further level added to this list would get the critical wording.
    for (const AlertLevel level : {AlertLevel::warning, AlertLevel::critical}) {
        auto *block = Gallery::stacked({text(level == AlertLevel::warning ? QStringLiteral("A block with a warning edge")
                                                                          : QStringLiteral("A block with a critical edge"))},
                                       0, 14);
        AlertEdge *edge = alertEdge(block, level);
        // With no duration the edge has no time to be half faded, so the view shows its final look
        // at once.
        edge->fade().setDuration(0);
        blocks.append(block);
    }
    return Gallery::stacked(blocks, 0, 0);
}

QWidget *stripes()
{
    QList<QWidget *> rows;
    for (int index = 0; index < 4; ++index) {
        auto *line = row({text(QStringLiteral("Row %1").arg(index + 1)), text(QStringLiteral("12.3 GB"), TextStyle::subheadline, true)});
        alternateRow(line, index % 2 == 0);
        // Only the third row is given the highlight, with its last argument true, so it shows as
        // active without a pointer over it. That row is also a striped one, since its index is
        // even.
        if (index == 2)
            hoverHighlight(line, 5, 0, true);
        rows.append(line);
    }
    return Gallery::stacked(rows, 0, 14);
}

// Nothing else here refers to `kit`, so constructing it at program start is what makes these views
// known. The entries hold functions and not widgets, because a QWidget can't be created before the
// application object exists. The number and the surface after the function are optional, and
// entries that leave them out get the defaults.
const Gallery::Area kit{
    QStringLiteral("kit"),
    QStringLiteral("Visual kit"),
    {
        {QStringLiteral("app-brand"), QStringLiteral("App brand: popover and window forms"), brand},
        {QStringLiteral("app-icon"), QStringLiteral("App icon files (16 to 128 px)"), iconArt, 0},
        {QStringLiteral("menu-bar-glyph"), QStringLiteral("Tray glyph by level, on dark and light panels"),
         [] { return new GlyphSheet; }, 0},
        {QStringLiteral("confirmation"), QStringLiteral("Confirmation before quitting an app"), confirmation, 0,
         Gallery::Surface::own},
        {QStringLiteral("confirmation-long"), QStringLiteral("Confirmation with long texts"), confirmationLong, 0,
         Gallery::Surface::own},
        {QStringLiteral("text-input"), QStringLiteral("Text input"), textInput, 0, Gallery::Surface::own},
        {QStringLiteral("scroll-if-tall-fits"), QStringLiteral("Scroll-if-tall: content that fits"),
         [] { return scrolling(2, false); }},
        {QStringLiteral("scroll-if-tall-cut"), QStringLiteral("Scroll-if-tall: cut at a section's end, more below"),
         [] { return scrolling(6, false); }},
        {QStringLiteral("scroll-if-tall-end"), QStringLiteral("Scroll-if-tall: scrolled to the end"),
         [] { return scrolling(6, true); }},
        {QStringLiteral("core-strip"), QStringLiteral("Core strip at 8, 12, 40 and 128 cores"), coreStrips},
        {QStringLiteral("memory-composition"), QStringLiteral("Memory composition bar"), compositionBars},
        {QStringLiteral("controls"), QStringLiteral("Switch, segmented picker, links"), controls},
        {QStringLiteral("fit-and-wrap"), QStringLiteral("FitLabel shrinking then cutting; wrapping label"), fitting},
        {QStringLiteral("painted-table"), QStringLiteral("Painted table: sorted by CPU, a highlighted row"),
         [] { return table(false); }, 720, Gallery::Surface::window},
        {QStringLiteral("painted-table-empty"), QStringLiteral("Painted table without rows"), [] { return table(true); },
         720, Gallery::Surface::window},
        {QStringLiteral("text-styles"), QStringLiteral("Text styles"), textStyles},
        {QStringLiteral("status-and-edges"), QStringLiteral("Status headlines, advice and level edges"), headlines},
        {QStringLiteral("row-stripes"), QStringLiteral("Striped rows and an active highlight"), stripes},
    }};

} // namespace
