#include "UI/Popover/PopoverFit.h"

#include "UI/Popover/PopoverWindow.h"
#include "UI/Theme/ScrollIfTall.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>

#include <algorithm>

namespace Orlicat::PopoverFit {

namespace {

// A few rows stay in view on the smallest screens rather than none.
constexpr ScrollIfTallLimits limits{.margin = 40, .smallest = 96};

// Lays out now what waits for its turn of the event loop inside `view`, the
// innermost first: each layout settled tells the one around it that its size
// hint may have changed.
void settleWithin(QWidget &view)
{
    const QList<QWidget *> widgets = view.findChildren<QWidget *>();
    // Depth first: in reverse, every widget comes before those around it.
    for (auto widget = widgets.crbegin(); widget != widgets.crend(); ++widget) {
        if ((*widget)->isWindow())
            continue;
        if (QLayout *layout = (*widget)->layout())
            layout->activate();
    }
    if (QLayout *layout = view.layout())
        layout->activate();
}

// Settles the layouts from `view` out to its window, then fits a popover to them.
void settleWindow(QWidget &view)
{
    for (QWidget *widget = &view; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        if (QLayout *layout = widget->layout())
            layout->activate();
    }
    if (auto *popover = qobject_cast<PopoverWindow *>(view.window()); popover && popover->content())
        popover->fitContent();
}

} // namespace

std::optional<qreal> workAreaHeight(const QWidget &widget)
{
    if (const auto *popover = qobject_cast<const PopoverWindow *>(widget.window()))
        return popover->workArea().height();
    QScreen *screen = widget.screen() ? widget.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry().height();
}

ScrollIfTall *scrollingMiddle(QWidget *middle)
{
    // Never below its own height: the scroll area would otherwise give it
    // the least its rows take and cut their lines. It may grow: a fixed
    // height would be its size hint's, taken at a width other than the
    // popover's for wrapped lines.
    middle->setSizePolicy(middle->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    auto *scroll = new ScrollIfTall(middle, 0, nullptr, workAreaHeight);
    scroll->setLimits(limits);
    QScrollArea *area = scroll->scrollArea();
    // Tab goes from control to control as they are drawn, never to the area.
    area->setFocusPolicy(Qt::NoFocus);
    QObject::connect(qApp, &QApplication::focusChanged, area, [area](QWidget *, QWidget *now) {
        if (now && area->widget() && area->widget()->isAncestorOf(now))
            area->ensureWidgetVisible(now, 0, 0);
    });
    return scroll;
}

int heightBeside(const QLayout &layout, const QWidget *middle, int width)
{
    const QMargins margins = layout.contentsMargins();
    const int inner = width - margins.left() - margins.right();
    int height = margins.top() + margins.bottom();
    int items = 0;
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem *item = layout.itemAt(i);
        // A spacing takes its height, and no spacing of the layout's around it.
        if (item->spacerItem()) {
            height += item->sizeHint().height();
            continue;
        }
        if (item->isEmpty())
            continue;
        ++items;
        if (item->widget() == middle)
            continue;
        height += item->hasHeightForWidth() ? item->heightForWidth(inner) : item->sizeHint().height();
    }
    return height + std::max(items - 1, 0) * std::max(layout.spacing(), 0);
}

void fit(ScrollIfTall &middle, const QLayout &layout)
{
    const QWidget *holder = layout.parentWidget();
    const int width = holder ? holder->width() : 0;
    const int reserved = heightBeside(layout, &middle, width > 0 ? width : layout.sizeHint().width());
    if (reserved != middle.reserved())
        middle.setReserved(reserved);
    else
        middle.relayout();
}

void fitNow(ScrollIfTall &middle, QWidget &view)
{
    settleWithin(view);
    if (const QLayout *layout = view.layout())
        fit(middle, *layout);
    settleWindow(view);
}

} // namespace Orlicat::PopoverFit
