#include "UI/TrayItem/TrayClicks.h"

#include "UI/TrayItem/TrayPlace.h"

#include <QGuiApplication>
#include <QMenu>

namespace Orlicat {

TrayClicks::TrayClicks(QObject *parent)
    : QObject(parent)
{
}

QMenu *TrayClicks::contextMenu() const
{
    return m_contextMenu.data();
}

void TrayClicks::setContextMenu(QMenu *menu)
{
    m_contextMenu = menu;
}

void TrayClicks::embeddedActivated(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
    case QSystemTrayIcon::DoubleClick:
        // Every click counts: a quick second click reports only a double
        // click and must still toggle the popover. Qt reports it while it
        // handles the press, so the modifiers are the press's own: asking the
        // server instead reads the keys as they are later, on a busy machine
        // after a quick Control-click has let Control go.
        Q_EMIT clicked(QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
        break;
    case QSystemTrayIcon::Context:
        Q_EMIT clicked(true);
        break;
    case QSystemTrayIcon::MiddleClick:
    case QSystemTrayIcon::Unknown:
        break;
    }
}

void TrayClicks::clickedAt(std::optional<QPoint> place, bool contextClick)
{
    m_place = place ? std::optional(TrayPlace::logical(*place)) : std::nullopt;
    Q_EMIT clicked(contextClick);
}

void TrayClicks::secondaryClickedAt(std::optional<QPoint> place)
{
    // A middle click does what the menu's first entry does.
    m_place = place ? std::optional(TrayPlace::logical(*place)) : std::nullopt;
    if (!m_contextMenu)
        return;
    const QList<QAction *> entries = m_contextMenu->actions();
    for (QAction *entry : entries) {
        if (entry->isSeparator() || !entry->isVisible())
            continue;
        if (entry->isEnabled() && !entry->menu())
            entry->trigger();
        return;
    }
}

} // namespace Orlicat
