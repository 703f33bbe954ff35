// The window as a tiling desktop gives it: half a small screen, whatever
// minimum the window asks for. Every control of every page must be in view
// or a scroll away, never cut off at the right edge, and the toolbar's
// items never drawn over each other.

#include "Flows/ProgramFixture.h"

#include "UI/Theme/PaintedTable.h"
#include "UI/Theme/SegmentedPicker.h"
#include "UI/Window/MainWindowModel.h"
#include "UI/Window/WindowGeometry.h"
#include "UI/Window/WindowHeader.h"
#include "UI/Window/WindowShell.h"
#include "UI/Window/WindowSidebar.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace Orlicat;
using namespace Orlicat::Flows;

namespace {

// What a person can click, type into or drag.
bool isControl(QWidget *widget)
{
    if (qobject_cast<QScrollBar *>(widget))
        return false;
    return qobject_cast<QAbstractButton *>(widget) || qobject_cast<QComboBox *>(widget)
        || qobject_cast<QLineEdit *>(widget) || qobject_cast<QAbstractSpinBox *>(widget)
        || qobject_cast<QAbstractSlider *>(widget) || qobject_cast<QAbstractItemView *>(widget)
        || qobject_cast<PaintedTable *>(widget);
}

QString describe(const QWidget *widget)
{
    QString name = widget->accessibleName();
    if (name.isEmpty())
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            name = button->text();
    if (name.isEmpty())
        name = widget->toolTip();
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()), name);
}

// The part of the window through which `widget` is seen: the window itself,
// cut by every scroll area around it.
QRect seenThrough(const QWidget *widget, QWidget *window)
{
    QRect seen = window->rect();
    for (QWidget *up = widget->parentWidget(); up && up != window; up = up->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(up))
            seen &= QRect(area->viewport()->mapTo(window, QPoint(0, 0)), area->viewport()->size());
    return seen;
}

// Every control of the window that stays out of sight after a person scrolls
// to it, with where it is and what can be seen of the window there.
QStringList outOfReach(QWidget *window)
{
    QStringList missed;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (!control->isVisible() || control->window() != window || !isControl(control))
            continue;
        // A spin box's or a combo box's own field goes with it.
        bool part = false;
        for (QWidget *up = control->parentWidget(); up && up != window; up = up->parentWidget())
            part = part || qobject_cast<QAbstractSpinBox *>(up) || qobject_cast<QComboBox *>(up);
        if (part)
            continue;
        // Scrolled to as a person would, the innermost area first.
        for (QWidget *up = control->parentWidget(); up && up != window; up = up->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(up); area && area->widget())
                area->ensureWidgetVisible(control, 0, 0);
        const QRect box(control->mapTo(window, QPoint(0, 0)), control->size());
        const QRect seen = seenThrough(control, window);
        const bool across = box.width() > 0 && box.left() >= seen.left() && box.right() <= seen.right();
        const bool down = box.height() > 0
            && (box.height() <= seen.height() ? box.top() >= seen.top() && box.bottom() <= seen.bottom()
                                              : box.intersects(seen));
        if (!across || !down)
            missed.append(QStringLiteral("%1 at %2,%3 %4×%5, seen %6,%7 %8×%9")
                              .arg(describe(control))
                              .arg(box.x())
                              .arg(box.y())
                              .arg(box.width())
                              .arg(box.height())
                              .arg(seen.x())
                              .arg(seen.y())
                              .arg(seen.width())
                              .arg(seen.height()));
    }
    return missed;
}

// Clicks the sidebar's row for `section`, scrolled into view first.
bool clickRow(Program &program, SidebarRow *row)
{
    for (QWidget *up = row->parentWidget(); up; up = up->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(up); area && area->widget())
            area->ensureWidgetVisible(row, 0, 0);
    const WindowSection section = row->row().section;
    click(row);
    return TestSupport::spinUntil(
        [&] { return program.page() && program.controller->model().section() == section; }, 5000);
}

void sizeWindow(Program &program, QSize size)
{
    program.window()->resize(size);
    settle();
}

// The toolbar items of the header and the page's buttons among them, each
// with where it stands in the header.
QList<std::pair<QString, QRect>> toolbarItems(WindowHeader *header)
{
    QList<std::pair<QString, QRect>> items;
    for (QWidget *item : header->pageItems()) {
        const QList<QAbstractButton *> buttons = item->findChildren<QAbstractButton *>();
        for (QAbstractButton *button : buttons)
            if (button->isVisible())
                items.append({describe(button), QRect(button->mapTo(header, QPoint(0, 0)), button->size())});
        if (buttons.isEmpty())
            items.append({describe(item), QRect(item->mapTo(header, QPoint(0, 0)), item->size())});
    }
    for (const auto kind : {WindowChromeModel::Item::back, WindowChromeModel::Item::timeRange})
        if (QWidget *item = header->item(kind); item && item->isVisible())
            items.append({describe(item), QRect(item->mapTo(header, QPoint(0, 0)), item->size())});
    return items;
}

} // namespace

// At 600 × 480 the sidebar folds to its symbols and every page, clicked
// through that folded sidebar, keeps each of its controls in view or a
// scroll away.
TEST(SmallWindowFlows, EveryPageIsUsableAtTheSmallestSize)
{
    Program program;
    program.addBusyProcess(4242, QStringLiteral("cruncher"));
    ASSERT_TRUE(program.openWindow());
    for (int round = 0; round < 3; ++round)
        program.sampleProcesses();
    sizeWindow(program, WindowGeometry::smallestSize);
    ASSERT_EQ(program.window()->size(), QSize(600, 480)) << "the window refuses its smallest size";

    WindowSidebar *sidebar = program.shell()->sidebar();
    EXPECT_TRUE(sidebar->isFolded());
    EXPECT_LE(sidebar->width(), WindowSidebar::foldedWidth);
    QList<SidebarRow *> rows = sidebar->rows();
    ASSERT_GE(rows.size(), 8);
    for (SidebarRow *row : std::as_const(rows)) {
        // The names stay, for the pointer and for screen readers.
        EXPECT_EQ(row->toolTip(), row->row().title);
        EXPECT_EQ(row->accessibleName(), row->row().title);
    }

    for (qsizetype i = 0; i < rows.size(); ++i) {
        SidebarRow *row = program.shell()->sidebar()->rows().at(i);
        const QString title = row->row().title;
        SCOPED_TRACE(title.toStdString());
        ASSERT_TRUE(clickRow(program, row));
        settle();
        const QStringList missed = outOfReach(program.window());
        EXPECT_TRUE(missed.isEmpty()) << missed.join(u'\n').toStdString();
    }

    // A process's page, from the process list.
    ASSERT_TRUE(clickRow(program, program.shell()->sidebar()->row(WindowSection::of(WindowSection::Kind::processes))));
    ASSERT_TRUE(clickTableRow(program.page(), QStringLiteral("cruncher")));
    ASSERT_EQ(program.controller->model().section().kind, WindowSection::Kind::process);
    settle();
    const QStringList missed = outOfReach(program.window());
    EXPECT_TRUE(missed.isEmpty()) << missed.join(u'\n').toStdString();

    // Wider again, the sidebar shows its names.
    sizeWindow(program, QSize(1180, 780));
    EXPECT_FALSE(program.shell()->sidebar()->isFolded());
    EXPECT_GE(program.shell()->sidebar()->width(), WindowShell::sidebarMinimum);
}

// A process page's own buttons ("Quit …", "Open System Monitor", "Copy") and
// the window's time range share the toolbar without overlapping, however
// wide the window.
TEST(SmallWindowFlows, TheProcessToolbarNeverRunsIntoTheTimeRange)
{
    Program program;
    program.addBusyProcess(4242, QStringLiteral("cruncher"));
    ASSERT_TRUE(program.openSection(QStringLiteral("Processes")));
    for (int round = 0; round < 3; ++round)
        program.sampleProcesses();
    ASSERT_TRUE(clickTableRow(program.page(), QStringLiteral("cruncher")));
    ASSERT_EQ(program.controller->model().section().kind, WindowSection::Kind::process);
    // A tiling compositor sizes the window as it likes, whatever minimum it asks for.
    program.window()->setMinimumSize(0, 0);

    for (const QSize size : {QSize(1112, 741), QSize(900, 600), QSize(600, 480)}) {
        SCOPED_TRACE(QStringLiteral("%1×%2").arg(size.width()).arg(size.height()).toStdString());
        sizeWindow(program, size);
        WindowHeader *header = program.shell()->header();
        const QList<std::pair<QString, QRect>> items = toolbarItems(header);
        ASSERT_GE(items.size(), 4); // back, the page's buttons, the time range
        for (qsizetype i = 0; i < items.size(); ++i) {
            EXPECT_TRUE(header->rect().contains(items[i].second))
                << items[i].first.toStdString() << " leaves the header";
            for (qsizetype j = i + 1; j < items.size(); ++j)
                EXPECT_FALSE(items[i].second.intersects(items[j].second))
                    << items[i].first.toStdString() << " runs into " << items[j].first.toStdString();
        }
    }
}
