#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSystemTrayIcon>

#include <optional>

class QMenu;

namespace Orlicat {

// What a click on the tray item asks for and where it was: a click opens the
// popover, the context button or a Control-click the menu, a middle click
// runs the menu's first entry. The place is the last one a host told.
class TrayClicks final : public QObject
{
    Q_OBJECT

public:
    explicit TrayClicks(QObject *parent = nullptr);

    QMenu *contextMenu() const;
    void setContextMenu(QMenu *menu);
    // Where the host said the item was last clicked, in logical coordinates.
    std::optional<QPoint> place() const { return m_place; }

    // A click in an embedded tray (Qt tells no place).
    void embeddedActivated(QSystemTrayIcon::ActivationReason reason);
    // A click a host of StatusNotifierItems told, at `place` in its pixels.
    void clickedAt(std::optional<QPoint> place, bool contextClick);
    void secondaryClickedAt(std::optional<QPoint> place);

Q_SIGNALS:
    // A click on the item; `contextClick` for the context button or a Control-click.
    void clicked(bool contextClick);

private:
    QPointer<QMenu> m_contextMenu;
    std::optional<QPoint> m_place;
};

} // namespace Orlicat
