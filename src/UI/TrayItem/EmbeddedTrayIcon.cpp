#include "UI/TrayItem/EmbeddedTrayIcon.h"

#include "Core/Logging.h"
#include "UI/TrayItem/TrayPlace.h"

#include <QGuiApplication>

namespace Orlicat {

EmbeddedTrayIcon::EmbeddedTrayIcon(const QIcon &icon, const QString &toolTip, QObject *parent)
    : QObject(parent)
    , m_icon(icon)
    , m_toolTip(toolTip)
{
}

EmbeddedTrayIcon::~EmbeddedTrayIcon() = default;

bool EmbeddedTrayIcon::isTrayAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool EmbeddedTrayIcon::isPossible()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QSystemTrayIcon &EmbeddedTrayIcon::trayIcon()
{
    if (!m_tray) {
        m_tray = std::make_unique<QSystemTrayIcon>();
        m_tray->setIcon(m_icon);
        m_handedIcon = m_icon.cacheKey();
        m_tray->setToolTip(m_toolTip);
        connect(m_tray.get(), &QSystemTrayIcon::activated, this, &EmbeddedTrayIcon::activated);
    }
    return *m_tray;
}

QRect EmbeddedTrayIcon::geometry() const
{
    return m_tray ? TrayPlace::onScreen(m_tray->geometry()) : QRect();
}

void EmbeddedTrayIcon::use(bool shown)
{
    QSystemTrayIcon &tray = trayIcon();
    // Handed to Qt, an embedded item would pop the menu up over itself at
    // the pointer, beside an open popover.
    tray.setContextMenu(nullptr);
    if (isPossible())
        m_presence.listen();
    if (shown && isPossible()) {
        if (!m_presence.isAvailable())
            qCInfo(lcApp) << "Orlicat: no system tray yet; the icon shows when one appears";
        tray.show();
    }
}

void EmbeddedTrayIcon::show()
{
    if (isPossible())
        trayIcon().show();
}

void EmbeddedTrayIcon::hide()
{
    if (m_tray)
        m_tray->hide();
}

void EmbeddedTrayIcon::setPicture(const QIcon &icon, const QString &toolTip)
{
    m_icon = icon;
    m_toolTip = toolTip;
    // A readout that only the tooltip shows changes no picture.
    if (m_icon.cacheKey() != m_handedIcon) {
        m_handedIcon = m_icon.cacheKey();
        ++m_pictures;
        if (m_tray)
            m_tray->setIcon(m_icon);
    }
    if (m_tray)
        m_tray->setToolTip(m_toolTip);
}

} // namespace Orlicat
