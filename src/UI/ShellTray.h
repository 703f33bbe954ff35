#pragma once

#include "App/Seams/StatusItemSeam.h"
#include "UI/Popover/SimpleDashboard.h"

#include <functional>
#include <memory>

namespace Orlicat {

class AppDelegate;
class ContextMenu;
class PopoverHost;
class PortalHighContrast;
class TrayStatusItem;

// The tray item, its context menu and the popover host behind the delegate's
// status-item and popover seams; main.cpp hands the two factories to the
// delegate, whose library has no widgets.
class ShellTray
{
public:
    // `quit` ends the program (QCoreApplication::quit when none is given).
    explicit ShellTray(std::function<void()> quit = {});
    ~ShellTray();

    std::unique_ptr<AbstractStatusItem> makeStatusItem(AppDelegate &delegate);
    std::unique_ptr<AbstractPopover> makePopover(AppDelegate &delegate);

    // What the factories made; null before.
    TrayStatusItem *statusItem() const { return m_item; }
    PopoverHost *popover() const { return m_popover; }
    ContextMenu *contextMenu() const { return m_menu.get(); }

private:
    static SilenceControls silenceControls(AppDelegate &delegate);
    static PopoverSources popoverSources(AppDelegate &delegate);
    PopoverActions popoverActions(AppDelegate &delegate);

    std::function<void()> m_quit;
    TrayStatusItem *m_item = nullptr;
    PopoverHost *m_popover = nullptr;
    std::unique_ptr<PortalHighContrast> m_contrast;
    std::unique_ptr<ContextMenu> m_menu;
};

} // namespace Orlicat
