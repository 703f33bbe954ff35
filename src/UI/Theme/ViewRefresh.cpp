#include "UI/Theme/ViewRefresh.h"

#include "Kit/ThemeState.h"

#include <QEvent>
#include <QWidget>

namespace Orlicat {

ViewRefresh::ViewRefresh(QWidget *view, std::function<void()> refresh)
    : QObject(view)
    , m_view(view)
    , m_refresh(std::move(refresh))
{
    view->installEventFilter(this);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &ViewRefresh::schedule);
}

void ViewRefresh::schedule()
{
    m_stale = true;
    if (m_queued || !m_view->isVisible())
        return;
    m_queued = true;
    QMetaObject::invokeMethod(this, &ViewRefresh::run, Qt::QueuedConnection);
}

void ViewRefresh::flush()
{
    if (!m_stale)
        return;
    m_stale = false;
    m_refresh();
}

void ViewRefresh::run()
{
    m_queued = false;
    if (m_view->isVisible())
        flush();
}

bool ViewRefresh::eventFilter(QObject *watched, QEvent *event)
{
    // Shown: catch up before the first paint.
    if (watched == m_view && event->type() == QEvent::Show)
        flush();
    return QObject::eventFilter(watched, event);
}

} // namespace Orlicat
