#include "Core/Collector.h"
#include "Kit/ClampedText.h"
#include "UI/Theme/FitLabel.h"
#include "UI/Theme/FlowLayout.h"
#include "Kit/Fonts.h"
#include "UI/Theme/PaintedTable.h"
#include "UI/Theme/SegmentedPicker.h"
#include "UI/Theme/Switch.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"

#include "TestArtifacts.h"
#include "fakes/CpuMemory/SignalCounter.h"
#include "support/Gate.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace Orlicat;

namespace {

void show(QWidget &widget)
{
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.show();
    TestSupport::drainEvents();
}

void click(QWidget *widget, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

QColor over(const QColor &fill, const QColor &under)
{
    const float a = fill.alphaF();
    return QColor::fromRgbF(fill.redF() * a + under.redF() * (1 - a), fill.greenF() * a + under.greenF() * (1 - a),
                            fill.blueF() * a + under.blueF() * (1 - a));
}

} // namespace

TEST(TextStyles, DigitsOfTheInterfaceFontAreOfOneWidth)
{
    // DejaVu Sans is what the tests and the gallery draw with.
    QFont dejaVu(QStringLiteral("DejaVu Sans"));
    if (QFontInfo(dejaVu).family() != QStringLiteral("DejaVu Sans"))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    EXPECT_TRUE(digitsAreEqualWidth(dejaVu));
    EXPECT_TRUE(digitsAreEqualWidth(styledFont(TextStyle::caption2)));
    // The start check keeps a font whose digits already agree.
    const QFont before = QApplication::font();
    EXPECT_EQ(ensureEqualWidthDigits(), QFontInfo(before).family());
    EXPECT_EQ(QApplication::font(), before);
    // Sizes are pixels; the headline is bold by itself.
    EXPECT_EQ(styledFont(TextStyle::largeTitle).pixelSize(), 26);
    EXPECT_EQ(styledFont(TextStyle::headline).weight(), QFont::Bold);
    EXPECT_EQ(styledFont(TextStyle::headline, QFont::Normal).weight(), QFont::Normal);
}

TEST(FitLabel, ShrinksTo85Then70PercentThenCuts)
{
    const QFont font = styledFont(TextStyle::body, QFont::DemiBold);
    const QString text = QStringLiteral("Wi-Fi · Home network 5 GHz");
    const auto widthAt = [&](qreal scale) { return QFontMetricsF(FittedText::scaled(font, scale)).horizontalAdvance(text); };
    ASSERT_GT(widthAt(1), widthAt(0.85));
    ASSERT_GT(widthAt(0.85), widthAt(0.7));

    EXPECT_EQ(FittedText::fit(text, font, widthAt(1)), (FittedText{1, text}));
    EXPECT_EQ(FittedText::fit(text, font, widthAt(1) - 1), (FittedText{0.85, text}));
    EXPECT_EQ(FittedText::fit(text, font, widthAt(0.85) - 1), (FittedText{0.7, text}));
    const FittedText cut = FittedText::fit(text, font, widthAt(0.7) - 1);
    EXPECT_EQ(cut.scale, 0.7);
    EXPECT_TRUE(cut.text.endsWith(QChar(0x2026)));
    EXPECT_LE(QFontMetricsF(FittedText::scaled(font, 0.7)).horizontalAdvance(cut.text), widthAt(0.7) - 1);
    EXPECT_EQ(FittedText::scaled(font, 0.85).pixelSize(), 11);
    EXPECT_EQ(FittedText::scaled(font, 0.7).pixelSize(), 9);

    // The widget keeps a full-size line's height whatever it draws, and is read as its text.
    FitLabel label(text);
    label.setFont(font);
    label.setFixedWidth(int(widthAt(0.85)) + 1);
    EXPECT_EQ(label.fitted().scale, 0.85);
    EXPECT_EQ(label.sizeHint().height(), int(std::ceil(QFontMetricsF(font).height())));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&label)->text(QAccessible::Name), text);
}

TEST(WrappingLabel, HeightFollowsWidthInALayout)
{
    const QString sentence = QStringLiteral(
        "Your router answers normally, so the problem lies beyond it, with your internet provider. Restarting the "
        "modem can help; if it goes on, contact the provider.");
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new WrappingLabel(sentence);
    label->setFont(styledFont(TextStyle::subheadline));
    layout->addWidget(label);
    const int line = int(std::ceil(QFontMetricsF(label->font()).lineSpacing()));
    EXPECT_GT(label->heightForWidth(150), label->heightForWidth(300));
    EXPECT_EQ(label->heightForWidth(5000), line);
    // Asked for its size, a wrapping text is no wider than the popover's column.
    EXPECT_LE(label->sizeHint().width(), ClampedText::preferredWrapWidth);
    EXPECT_EQ(label->sizeHint().height(), label->heightForWidth(label->sizeHint().width()));

    window.setFixedWidth(200);
    window.resize(200, window.heightForWidth(200));
    show(window);
    EXPECT_EQ(label->height(), label->heightForWidth(200));
    EXPECT_EQ(label->lines().join(QLatin1Char(' ')), sentence);
    // Line feeds start new lines.
    EXPECT_EQ(clampedLines(QStringLiteral("one\ntwo"), label->font(), 300, 0), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
}

// A layout pass asks every text its height again and again: a text shapes
// its lines once per width, and again only when its text or font changes.
TEST(WrappingLabel, LaysItsTextOutOncePerWidthUntilItChanges)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *label = new WrappingLabel(QStringLiteral("Plenty of space on the system disk, 120 GB free"));
    auto *other = new WrappingLabel(QStringLiteral("Processor 12%"));
    layout->addWidget(label);
    layout->addWidget(other);
    window.setFixedWidth(160);
    show(window);
    const int settled = label->layoutCount();
    const int height = label->height();

    for (int beat = 0; beat < 5; ++beat) {
        other->setText(QStringLiteral("Processor %1%").arg(13 + beat)); // a new layout pass each time
        layout->activate();
        window.repaint();
    }
    EXPECT_EQ(label->layoutCount(), settled) << "an unchanged text was shaped again";
    EXPECT_EQ(label->height(), height);

    // A new font is a new layout: the height follows it.
    QFont larger = label->font();
    larger.setPixelSize(3 * QFontInfo(larger).pixelSize());
    label->setFont(larger);
    EXPECT_GT(label->heightForWidth(160), height);
    EXPECT_GT(label->layoutCount(), settled);
    const int afterFont = label->layoutCount();
    label->setText(QStringLiteral("Full"));
    EXPECT_EQ(label->lines(), QStringList{QStringLiteral("Full")});
    EXPECT_GT(label->layoutCount(), afterFont);
}

// A text that changes every second in the open popover asks for a layout
// pass of the whole window only when its size changes.
TEST(WrappingLabel, ANewTextOfTheSameSizeAsksForNoLayoutPass)
{
    struct LayoutRequests : QObject
    {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            count += event->type() == QEvent::LayoutRequest ? 1 : 0;
            return false;
        }
    };
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *wrapping = new WrappingLabel(QStringLiteral("Plenty of space · 12 GB free on the system disk"));
    auto *fitted = new FitLabel(QStringLiteral("Updated 12 s ago"));
    layout->addWidget(wrapping);
    layout->addWidget(fitted);
    window.setFixedWidth(160);
    show(window);
    LayoutRequests requests;
    window.installEventFilter(&requests);

    // The same glyphs in another order: the same width, the same lines.
    wrapping->setText(QStringLiteral("Plenty of space · 21 GB free on the system disk"));
    fitted->setText(QStringLiteral("Updated 21 s ago"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(requests.count, 0);
    EXPECT_EQ(wrapping->lines().join(QLatin1Char(' ')), QStringLiteral("Plenty of space · 21 GB free on the system disk"));

    const int height = wrapping->height();
    wrapping->setText(QStringLiteral("Plenty of space · 21 GB free on the system disk, and more on the other disks "
                                     "mounted beside it"));
    QCoreApplication::sendPostedEvents();
    EXPECT_GE(requests.count, 1);
    EXPECT_GT(wrapping->heightForWidth(wrapping->width()), height);
    const int fittedWidth = fitted->sizeHint().width();
    fitted->setText(QStringLiteral("Updated 1 min 21 s ago"));
    EXPECT_GT(fitted->sizeHint().width(), fittedWidth);
    const int before = requests.count;
    QCoreApplication::sendPostedEvents();
    EXPECT_GT(requests.count, before);
}

// A toolbar's items: beside each other while they fit, on more lines when
// they do not, at their own sizes and never over one another.
TEST(FlowLayout, WrapsInsteadOfSqueezing)
{
    QWidget bar;
    auto *flow = new FlowLayout(&bar, Qt::AlignTrailing);
    flow->setSpacing(6);
    QList<QWidget *> items;
    for (const QSize size : {QSize(120, 24), QSize(90, 30), QSize(200, 24), QSize(60, 24)}) {
        auto *item = new QWidget;
        item->setFixedSize(size);
        flow->addWidget(item);
        items.append(item);
    }
    EXPECT_EQ(flow->sizeHint(), QSize(120 + 90 + 200 + 60 + 3 * 6, 30));
    EXPECT_EQ(flow->heightForWidth(1000), 30);

    const struct
    {
        int width;
        int lines;
    } cases[] = {{1000, 1}, {488, 1}, {487, 2}, {260, 3}, {210, 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        bar.resize(c.width, flow->heightForWidth(c.width));
        flow->setGeometry(bar.rect());
        QSet<int> lines; // the items' middles: one per line
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QRect box = items[i]->geometry();
            EXPECT_EQ(box.size(), items[i]->size());
            EXPECT_TRUE(bar.rect().contains(box)) << i;
            for (qsizetype j = i + 1; j < items.size(); ++j)
                EXPECT_FALSE(box.intersects(items[j]->geometry())) << i << " over " << j;
            lines.insert(box.center().y());
        }
        EXPECT_EQ(lines.size(), c.lines);
        // Lines keep to the trailing edge.
        EXPECT_EQ(items.last()->geometry().right(), c.width - 1);
    }
    // Hidden items take no room.
    items[2]->hide();
    EXPECT_EQ(flow->sizeHint().width(), 120 + 90 + 60 + 2 * 6);
}

TEST(Switch, LooksAndKnobFollowTheState)
{
    const Palette palette = Palette::light();
    EXPECT_EQ(Switch::look(true, true, palette).track, palette.accent);
    EXPECT_NE(Switch::look(false, true, palette).track, palette.accent);
    EXPECT_EQ(Switch::look(true, false, palette).opacity, 0.4);
    EXPECT_EQ(Switch::look(false, true, palette).opacity, 1.0);

    Switch toggle;
    toggle.setText(QStringLiteral("Launch at login"));
    SignalCounter toggled(&toggle, &QAbstractButton::toggled);
    toggle.setChecked(true); // not shown: the knob is there at once
    EXPECT_EQ(toggle.knobPosition(), 1.0);
    show(toggle);
    click(&toggle, QPoint(16, 9));
    EXPECT_FALSE(toggle.isChecked());
    EXPECT_TRUE(TestSupport::spinUntil([&] { return toggle.knobPosition() == 0.0; }, 2000));
    EXPECT_EQ(toggled.count(), 2);
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(&toggle);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("Launch at login"));
    EXPECT_TRUE(spoken->state().checkable);
}

TEST(SegmentedPicker, ChoosesOneSegment)
{
    SegmentedPicker picker;
    QList<int> activated;
    QObject::connect(&picker, &SegmentedPicker::activated, [&](int index) { activated.append(index); });
    EXPECT_EQ(picker.currentIndex(), -1);
    picker.setOptions({QStringLiteral("1m"), QStringLiteral("5m"), QStringLiteral("1h")});
    EXPECT_EQ(picker.currentIndex(), 0);
    picker.setCurrentIndex(2);
    EXPECT_EQ(picker.currentIndex(), 2);
    picker.setCurrentIndex(7); // out of range: nothing
    EXPECT_EQ(picker.currentIndex(), 2);
    EXPECT_EQ(activated.count(), 0);

    show(picker);
    picker.segment(1)->click();
    EXPECT_EQ(picker.currentIndex(), 1);
    EXPECT_EQ(activated, QList<int>{1});
    // Choosing the chosen segment again still tells the owner.
    picker.segment(1)->click();
    EXPECT_EQ(activated.count(), 2);

    // The chosen segment is raised; the others are quieter.
    const Palette palette = Palette::dark();
    EXPECT_EQ(SegmentedPicker::look(true, false, palette).text, palette.primary);
    EXPECT_EQ(SegmentedPicker::look(false, false, palette).text, palette.secondary);
    EXPECT_EQ(SegmentedPicker::look(false, true, palette).fill, Theme::hover(palette));
    EXPECT_EQ(picker.sizeHint().height(), SegmentedPicker::height);
}

TEST(PaintedTable, ColumnsShareWhatTheFixedOnesLeave)
{
    const QList<TableColumn> columns{{QStringLiteral("Name"), 0}, {QStringLiteral("CPU"), 80}, {QString(), 20}};
    EXPECT_EQ(tableColumnSpans(columns, 300), (QList<QPair<qreal, qreal>>{{0, 200}, {200, 80}, {280, 20}}));
    EXPECT_EQ(tableColumnSpans(columns, 50), (QList<QPair<qreal, qreal>>{{0, 0}, {0, 80}, {80, 20}}));
    const QList<TableColumn> twoFlexible{{QStringLiteral("A"), 0}, {QStringLiteral("B"), 0}};
    EXPECT_EQ(tableColumnSpans(twoFlexible, 100), (QList<QPair<qreal, qreal>>{{0, 50}, {50, 50}}));
}

// A shared column with a minimum keeps it while the columns that may hide
// give way, lowest order first; those that may not keep their width.
TEST(PaintedTable, NarrowTablesHideColumnsBeforeTheNameGoes)
{
    const QList<TableColumn> columns{
        {QStringLiteral("Name"), 0, Qt::AlignLeading, TextStyle::callout, Qt::ElideRight, 150},
        {QStringLiteral("CPU"), 80},
        {QStringLiteral("Network"), 100, Qt::AlignTrailing, TextStyle::subheadline, Qt::ElideRight, 0, 2},
        {QStringLiteral("Energy"), 80, Qt::AlignTrailing, TextStyle::subheadline, Qt::ElideRight, 0, 1},
    };
    const auto widths = [&](qreal width) {
        QList<qreal> result;
        for (const auto &span : tableColumnSpans(columns, width))
            result.append(span.second);
        return result;
    };
    EXPECT_EQ(widths(600), (QList<qreal>{340, 80, 100, 80}));
    EXPECT_EQ(widths(400), (QList<qreal>{220, 80, 100, 0}));  // energy goes first
    EXPECT_EQ(widths(300), (QList<qreal>{220, 80, 0, 0}));    // then network
    EXPECT_EQ(widths(200), (QList<qreal>{120, 80, 0, 0}));    // the rest never hides
}

namespace {

TableModel sampleTable()
{
    TableModel model;
    model.columns = {{QStringLiteral("Name"), 0}, {QStringLiteral("CPU"), 80, Qt::AlignTrailing}, {QString(), 20}};
    model.sortColumn = 1;
    for (const QString &name : {QStringLiteral("firefox"), QStringLiteral("gnome-shell"), QStringLiteral("code")}) {
        TableRow row;
        row.key = name;
        TableCell nameCell;
        nameCell.text = name;
        TableCell cpu;
        cpu.text = QStringLiteral("12.0%");
        row.cells = {nameCell, cpu, TableCell()};
        row.toolTip = QStringLiteral("Show process details");
        model.rows.append(row);
    }
    model.rows[2].highlighted = true;
    model.emptyText = QStringLiteral("Collecting data…");
    return model;
}

} // namespace

TEST(PaintedTable, HeaderRowsStripesAndHighlight)
{
    PaintedTable table;
    table.setModel(sampleTable());
    EXPECT_EQ(table.sizeHint().height(), 28 + 1 + 3 * 20);
    table.resize(400, table.sizeHint().height());
    EXPECT_EQ(table.rowAt(QPoint(50, 10)), -1); // the header
    EXPECT_EQ(table.rowAt(QPoint(50, 29)), 0);
    EXPECT_EQ(table.rowAt(QPoint(50, 29 + 20)), 1);
    EXPECT_EQ(table.rowAt(QPoint(50, 29 + 60)), -1);
    EXPECT_EQ(table.headerColumnAt(QPoint(8 + 374, 10)), -1); // the untitled column
    EXPECT_EQ(table.headerColumnAt(QPoint(8 + 300, 10)), 1);

    QImage image(table.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    table.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    TestArtifacts::save(image, QStringLiteral("painted-table"));
    const Palette &palette = ThemeState::shared().palette();
    // Row 0 striped, row 1 plain, row 2 highlighted; stripes reach the edges.
    EXPECT_TRUE(near(image.pixelColor(3, 29 + 10), over(Theme::alternateRow(palette), Qt::white)));
    EXPECT_TRUE(near(image.pixelColor(3, 29 + 30), Qt::white));
    QColor accent = palette.accent;
    accent.setAlphaF(0.18f);
    EXPECT_TRUE(near(image.pixelColor(3, 29 + 50), over(accent, over(Theme::alternateRow(palette), Qt::white))));

    // Empty: the header and the empty text.
    table.setModel(TableModel{sampleTable().columns, {}, 1, QStringLiteral("Collecting data…")});
    EXPECT_GT(table.sizeHint().height(), 29);
    EXPECT_LT(table.sizeHint().height(), 29 + 20 + 12);
}

TEST(PaintedTable, ClicksHoverAndScreenReaders)
{
    PaintedTable table;
    table.setModel(sampleTable());
    table.resize(400, table.sizeHint().height());
    show(table);
    QList<QPair<int, QString>> rows;
    QList<int> headers;
    QObject::connect(&table, &PaintedTable::rowClicked, [&](int row, const QString &key) { rows.append({row, key}); });
    QObject::connect(&table, &PaintedTable::headerClicked, [&](int column) { headers.append(column); });
    click(&table, QPoint(100, 29 + 25));
    EXPECT_EQ(rows, (QList<QPair<int, QString>>{{1, QStringLiteral("gnome-shell")}}));
    click(&table, QPoint(8 + 300, 10));
    EXPECT_EQ(headers, QList<int>{1});
    click(&table, QPoint(8 + 374, 10)); // no header there
    EXPECT_EQ(headers.count(), 1);

    QMouseEvent move(QEvent::MouseMove, QPointF(100, 29 + 5), table.mapToGlobal(QPointF(100, 34)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&table, &move);
    EXPECT_EQ(table.hoveredRow(), 0);

    // A list of rows, each read with its column titles and pressable.
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(&table);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::List);
    ASSERT_EQ(spoken->childCount(), 3);
    QAccessibleInterface *first = spoken->child(0);
    EXPECT_EQ(first->text(QAccessible::Name), QStringLiteral("firefox, CPU 12.0%"));
    EXPECT_EQ(first->text(QAccessible::Description), QStringLiteral("Show process details"));
    EXPECT_EQ(spoken->indexOfChild(first), 0);
    EXPECT_TRUE(spoken->child(2)->state().selected);
    first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(rows.count(), 2);
    EXPECT_EQ(rows.last().second, QStringLiteral("firefox"));

    // Fewer rows: the extra row's reader is no longer valid.
    QAccessibleInterface *third = spoken->child(2);
    TableModel shorter = sampleTable();
    shorter.rows.removeLast();
    table.setModel(shorter);
    EXPECT_FALSE(third->isValid());
    EXPECT_EQ(spoken->childCount(), 2);
}

// A row's or header's handler may remove the table with the page it is on
// (the window moving to the process clicked): the click ends without touching
// the table again, and a later press starts afresh.
TEST(PaintedTable, AHandlerMayDeleteTheTableItClicked)
{
    const QPoint row(100, 29 + 25);
    const QPoint header(8 + 300, 10);
    for (const QPoint at : {row, header}) {
        auto *table = new PaintedTable;
        table->setModel(sampleTable());
        table->resize(400, table->sizeHint().height());
        show(*table);
        int handled = 0;
        const auto drop = [&handled, table] {
            ++handled;
            delete table;
        };
        QObject::connect(table, &PaintedTable::rowClicked, drop);
        QObject::connect(table, &PaintedTable::headerClicked, drop);
        const QPointer<PaintedTable> guard(table);
        click(table, at);
        EXPECT_EQ(handled, 1);
        EXPECT_TRUE(guard.isNull());
    }
}

TEST(ViewRefresh, OneRefreshPerTurnAndNoneWhileHidden)
{
    QWidget view;
    int refreshes = 0;
    ViewRefresh refresh(&view, [&] { ++refreshes; });
    // Hidden: inputs pile up without work.
    refresh.schedule();
    refresh.schedule();
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_EQ(refreshes, 0);
    EXPECT_TRUE(refresh.isStale());
    // Shown: it catches up once, before painting.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    EXPECT_EQ(refreshes, 1);
    // Visible: many changes in one turn, one refresh.
    refresh.schedule();
    refresh.schedule();
    refresh.schedule();
    EXPECT_EQ(refreshes, 1);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return refreshes >= 2; }));
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_EQ(refreshes, 2);
    EXPECT_FALSE(refresh.isStale());
}

namespace {

// A view drawing one value that hands it on to a part of its own, as a
// section hands its figures to its chart.
class ChainedView final : public QWidget
{
public:
    explicit ChainedView(QWidget *parent = nullptr)
        : QWidget(parent)
        , refresh(new ViewRefresh(this, [this] { apply(); }))
    {
    }
    void apply()
    {
        ++refreshes;
        drawn = value;
        if (part) {
            part->value = value;
            part->refresh->schedule();
        }
        if (asksAgain)
            refresh->schedule();
    }
    int value = 0;
    int drawn = 0;
    int refreshes = 0;
    bool asksAgain = false;
    ChainedView *part = nullptr;
    ViewRefresh *refresh;
};

} // namespace

// A view that hands its parts new inputs has them drawn in its own turn, so
// that one repaint shows them all; a refresh that asks for itself again waits
// for the next turn rather than running on.
TEST(ViewRefresh, PartsRefreshInTheTurnOfTheirView)
{
    const struct
    {
        const char *what;
        int depth;
        bool asksAgain;
    } cases[] = {{"a view and its part", 2, false}, {"a view, its part and the part's part", 3, false},
                 {"a part that asks for itself again", 2, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QList<ChainedView *> views;
        for (int i = 0; i < c.depth; ++i) {
            views.append(new ChainedView(&window));
            layout->addWidget(views.last());
            if (i > 0)
                views.at(i - 1)->part = views.last();
        }
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        ASSERT_TRUE(TestSupport::drainEvents());
        views.last()->asksAgain = c.asksAgain;
        const int lastRefreshes = views.last()->refreshes;

        views.first()->value = 7;
        views.first()->refresh->schedule();
        // One turn: the posted refresh and what it asks for.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        for (ChainedView *view : std::as_const(views))
            EXPECT_EQ(view->drawn, 7);
        EXPECT_EQ(views.last()->refreshes, lastRefreshes + 1);
        EXPECT_EQ(views.last()->refresh->isStale(), c.asksAgain);
        if (c.asksAgain) {
            views.last()->asksAgain = false;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            EXPECT_EQ(views.last()->refreshes, lastRefreshes + 2);
            EXPECT_FALSE(views.last()->refresh->isStale());
        }
    }
}

namespace {

// A part of a view drawing one value, refreshed through its ViewRefresh.
class ValueView final : public QWidget
{
public:
    explicit ValueView(QWidget *parent)
        : QWidget(parent)
        , refresh(new ViewRefresh(this, [this] { apply(); }))
    {
        setFixedSize(40, 20);
    }
    void apply()
    {
        ++refreshes;
        if (drawn == value)
            return;
        drawn = value;
        update();
    }
    int value = 0;
    int drawn = 0;
    int refreshes = 0;
    ViewRefresh *refresh;
};

// Counts the window's repaints: each is a trip to the display.
class RepaintCounter final : public QObject
{
public:
    int repaints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        repaints += event->type() == QEvent::UpdateRequest ? 1 : 0;
        return false;
    }
};

} // namespace

// At a beat the heartbeat publishes its statuses a moment before the
// collector's pass hands back the readings: the open views draw the two in
// one repaint, once the readings are in; a pass stuck in the kernel holds
// them no longer than a moment.
TEST(ViewRefresh, ABeatDrawsOnceWithItsReadings)
{
    Collector collector(Collector::Role::Shared);
    QWidget window;
    auto *row = new ValueView(&window);       // follows the statuses
    auto *trend = new ValueView(&window);     // follows the readings
    auto *layout = new QHBoxLayout(&window);
    layout->addWidget(row);
    layout->addWidget(trend);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(TestSupport::drainEvents());
    RepaintCounter counter;
    window.installEventFilter(&counter);

    QObject source;
    CollectedReads reads(&source);
    // A gate for each beat's read; a tick takes the next one (it may tick
    // before its beat comes, for its read to wait for it).
    std::vector<std::shared_ptr<TestSupport::Gate>> gates;
    for (int i = 0; i < 4; ++i)
        gates.push_back(std::make_shared<TestSupport::Gate>(std::chrono::seconds(10)));
    size_t ticks = 0;
    int reading = 0;
    // Read once an hour: only the test's beats read.
    reads.start(3600, [&] {
        const std::shared_ptr<TestSupport::Gate> next = gates.at(std::min(ticks++, gates.size() - 1));
        reads.async(&source, next, [](TestSupport::Gate &gate) { gate.hold(); }, [&] {
            trend->value = ++reading;
            trend->refresh->schedule();
        });
    });

    const struct
    {
        const char *what;
        bool stuck;
    } beats[] = {{"a beat", false}, {"another beat", false}, {"a beat whose read is stuck", true}};
    for (size_t i = 0; i < std::size(beats); ++i) {
        const auto &beat = beats[i];
        SCOPED_TRACE(beat.what);
        const std::shared_ptr<TestSupport::Gate> pass = gates[i];
        const int repaints = counter.repaints;
        const int rowRefreshes = row->refreshes;
        // One turn, as the timers of a beat fire together: the reads go, the heartbeat publishes.
        collector.beat();
        ++row->value;
        row->refresh->schedule();
        ASSERT_TRUE(TestSupport::spinUntil([&] { return pass->entered() == 1; }));
        if (beat.stuck) {
            ASSERT_TRUE(TestSupport::spinUntil([&] { return row->refreshes > rowRefreshes; }, 5000))
                << "a stuck read held the view";
            EXPECT_TRUE(collector.isPassUnderWay());
            pass->open();
            ASSERT_TRUE(TestSupport::spinUntil([&] { return !collector.isPassUnderWay(); }));
            ASSERT_TRUE(TestSupport::drainEvents());
            continue;
        }
        ASSERT_TRUE(TestSupport::drainEvents());
        EXPECT_EQ(row->refreshes, rowRefreshes) << "drawn before the beat's readings were in";
        pass->open();
        ASSERT_TRUE(TestSupport::spinUntil([&] { return !collector.isPassUnderWay(); }));
        ASSERT_TRUE(TestSupport::spinUntil([&] { return counter.repaints > repaints; }));
        ASSERT_TRUE(TestSupport::drainEvents());
        EXPECT_EQ(row->refreshes, rowRefreshes + 1);
        EXPECT_EQ(row->drawn, row->value);
        EXPECT_EQ(trend->drawn, reading);
        EXPECT_EQ(counter.repaints - repaints, 1) << "one beat, one repaint";
    }
    window.removeEventFilter(&counter);
}
