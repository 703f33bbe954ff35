/*
 * Keeps the wheel from changing a value control on a page unless that control has the focus. One
 * filter on the application strips wheel focus from the controls it finds at the start and from
 * later ones when they are polished. A wheel event over an unfocused control is then swallowed,
 * and a copy goes to the nearest area that can scroll.
 */
#include "UI/Theme/WheelGuard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>

namespace Orlicat {

namespace {

bool takesWheel(const QWidget *widget)
{
    // A scroll bar is a QAbstractSlider too, so it has to be ruled out before the test below.
    if (qobject_cast<const QScrollBar *>(widget))
        return false;
    return qobject_cast<const QAbstractSlider *>(widget) || qobject_cast<const QComboBox *>(widget)
        || qobject_cast<const QAbstractSpinBox *>(widget);
}

// The wheel gives the focus to a control whose policy holds the wheel bit,
// before any filter sees the event: take that bit away.
void keepWheelFromFocusing(QWidget *control)
{
    // Qt::WheelFocus includes the bits of Tab and click focus, so the whole mask is compared;
    // testing for any common bit would also match, and widen, a click-only policy.
    if ((control->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
        control->setFocusPolicy(Qt::StrongFocus);
}

// The nearest scrolling area around `widget` that can move, if any.
QAbstractScrollArea *scrollingAncestor(const QWidget *widget)
{
    // An area with nothing to scroll is passed over in favour of an outer one. The walk does not
    // stop at the page, which may itself lie inside the scrolling area.
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(parent);
        if (area && area->verticalScrollBar()->maximum() > area->verticalScrollBar()->minimum())
            return area;
    }
    return nullptr;
}

class PageWheelFilter final : public QObject
{
public:
    explicit PageWheelFilter(QWidget *page)
        : QObject(page)
        , m_page(page)
    {
        for (QWidget *child : page->findChildren<QWidget *>()) {
            if (takesWheel(child))
                keepWheelFromFocusing(child);
        }
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Wheel && type != QEvent::Polish)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !takesWheel(widget) || !m_page->isAncestorOf(widget))
            return false;
        if (type == QEvent::Polish) {
            keepWheelFromFocusing(widget);
            return false;
        }
        if (widget->hasFocus())
            return false;
        if (QAbstractScrollArea *area = scrollingAncestor(widget)) {
            const auto *wheel = static_cast<QWheelEvent *>(event);
            QWidget *viewport = area->viewport();
            // The copy carries a position in the viewport's own coordinates. It passes through
            // this filter as well, which lets it by because the viewport is not a value control.
            QWheelEvent forwarded(viewport->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                                  wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                                  wheel->phase(), wheel->inverted(), wheel->source());
            QCoreApplication::sendEvent(viewport, &forwarded);
        }
        // Swallowed even when no area can scroll, so the value still stays as it is.
        return true;
    }

private:
    QWidget *m_page;
};

} // namespace

void scrollPageOverControls(QWidget *page)
{
    new PageWheelFilter(page);
}

} // namespace Orlicat
