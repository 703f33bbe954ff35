/*
 * Shows a clickable icon if a system tray exists at construction; otherwise m_icon stays null for
 * the object's whole life.
 */
#include "UI/TrayStatusItem.h"

#include "App/Logging.h"
#include "UI/PlaceholderTrayIcon.h"

namespace Orlicat {

TrayStatusItem::TrayStatusItem()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        qCInfo(lcApp) << "Orlicat: no system tray on this desktop; running without an icon";
        return;
    }
    m_icon = std::make_unique<PlaceholderTrayIcon>();
    QObject::connect(m_icon.get(), &QSystemTrayIcon::activated, m_icon.get(), [this] {
        if (onClicked)
            onClicked();
    });
    m_icon->show();
}

// Defined here because unique_ptr needs the complete PlaceholderTrayIcon to delete it.
TrayStatusItem::~TrayStatusItem() = default;

} // namespace Orlicat
