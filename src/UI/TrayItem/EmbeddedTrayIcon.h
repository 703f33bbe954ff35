#pragma once

#include "UI/TrayItem/EmbeddedTrayPresence.h"

#include <QIcon>
#include <QObject>
#include <QRect>
#include <QSystemTrayIcon>

#include <memory>

namespace Orlicat {

// The tray item in its embedded (XEmbed) form: the picture and tooltip it
// shows, and Qt's item that shows them, made on first use. Qt's item is made
// only once the bus said there is no StatusNotifierItem watcher: Qt would
// otherwise make an item of its own for the watcher, beside ours.
class EmbeddedTrayIcon final : public QObject
{
    Q_OBJECT

public:
    EmbeddedTrayIcon(const QIcon &icon, const QString &toolTip, QObject *parent = nullptr);
    ~EmbeddedTrayIcon() override;

    // Whether the desktop has an embedding tray now (Qt's answer).
    static bool isTrayAvailable();
    // Embedded trays exist only on X11. Elsewhere Qt's item finds no tray and
    // only warns that its platform lacks one.
    static bool isPossible();

    QIcon icon() const { return m_icon; }
    QString toolTip() const { return m_toolTip; }
    // How many new pictures the item was handed; each costs the tray a repaint.
    int pictureCount() const { return m_pictures; }
    // Qt's item (made on first use).
    QSystemTrayIcon &trayIcon();
    // Whether an embedding tray is there, kept until the X server tells of a change.
    bool isInTray() const { return m_presence.isAvailable(); }
    // The icon's place on screen; empty until a tray took it.
    QRect geometry() const;

    // Makes Qt's item and starts listening for embedding trays; shows the
    // item when `shown`.
    void use(bool shown);
    void show();
    void hide();
    // Hands the item a new picture and tooltip. Qt's item repaints at every
    // icon it is handed, the same one too: only a new picture reaches it.
    void setPicture(const QIcon &icon, const QString &toolTip);

Q_SIGNALS:
    void activated(QSystemTrayIcon::ActivationReason reason);

private:
    std::unique_ptr<QSystemTrayIcon> m_tray;
    // Asked at every heartbeat: kept until the X server tells of a change.
    mutable EmbeddedTrayPresence m_presence;
    QIcon m_icon;
    QString m_toolTip;
    qint64 m_handedIcon = 0; // the cache key of the icon the tray has
    int m_pictures = 0;
};

} // namespace Orlicat
