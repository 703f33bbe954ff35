#include "UI/TrayItem/EmbeddedTrayIcon.h"

#include "Core/Logging.h"
#include "Platform/Display/Xcb.h"
#include "UI/TrayItem/TrayPlace.h"

#include <QApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>

namespace Orlicat {

namespace {

// Qt reports an embedded icon's place from the window it last knew it in:
// a tray that wraps each icon in a window of its own (lxqt-panel) leaves it
// at that window's origin, no place on screen. The X server knows the place.
QRect placeOnScreen(const QRect &reported)
{
    auto *x11 = QGuiApplication::platformName() == QLatin1String("xcb")
                    ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                    : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c || reported.isEmpty())
        return reported;
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto icon = std::find_if(windows.cbegin(), windows.cend(), [](const QWidget *window) {
        return window->inherits("QSystemTrayIconSys") && window->testAttribute(Qt::WA_WState_Created);
    });
    if (icon == windows.cend())
        return reported;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto place = Xcb::owned(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, xcb_window_t((*icon)->winId()), root, 0, 0), nullptr));
    if (!place)
        return reported;
    return QRect(TrayPlace::logical(QPoint(place->dst_x, place->dst_y)), reported.size());
}

} // namespace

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
    return m_tray ? TrayPlace::onScreen(placeOnScreen(m_tray->geometry())) : QRect();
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
