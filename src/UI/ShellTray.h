#pragma once

#include "App/Seams/StatusItemSeam.h"

#include <memory>

namespace Orlicat {

class AppDelegate;
class ContextMenu;
class PortalHighContrast;
class TrayStatusItem;

// The tray item, its context menu and the popover host behind the delegate's
// status-item and popover seams; main.cpp hands the two factories to the
// delegate, whose library has no widgets.
class ShellTray
{
public:
    ShellTray();
    ~ShellTray();

    std::unique_ptr<AbstractStatusItem> makeStatusItem(AppDelegate &delegate);
    std::unique_ptr<AbstractPopover> makePopover(AppDelegate &delegate);

private:
    TrayStatusItem *m_item = nullptr;
    std::unique_ptr<PortalHighContrast> m_contrast;
    std::unique_ptr<ContextMenu> m_menu;
};

} // namespace Orlicat
