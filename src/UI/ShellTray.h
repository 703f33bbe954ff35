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
    // What the launch asked for, which decides what it shows when no tray
    // shows the icon: a plain launch opens the window; one that asked for a
    // page or the popover keeps it; one at login opens nothing.
    enum class Launch { plain, window, popover, atLogin };

    // `quit` ends the program (QCoreApplication::quit when none is given).
    explicit ShellTray(std::function<void()> quit = {});
    ~ShellTray();

    std::unique_ptr<AbstractStatusItem> makeStatusItem(AppDelegate &delegate);
    std::unique_ptr<AbstractPopover> makePopover(AppDelegate &delegate);

    void setLaunch(Launch launch) { m_launch = launch; }

    // What the factories made; null before.
    TrayStatusItem *statusItem() const { return m_item; }
    PopoverHost *popover() const { return m_popover; }
    ContextMenu *contextMenu() const { return m_menu.get(); }

private:
    static SilenceControls silenceControls(AppDelegate &delegate);
    static PopoverSources popoverSources(AppDelegate &delegate);
    PopoverActions popoverActions(AppDelegate &delegate);
    // No tray showed the icon by the end of the launch.
    void showTrayAdvice(AppDelegate &delegate);
    // The first-run guide; notifications are held while one is open.
    QWidget *makeGuide(AppDelegate &delegate, std::function<void()> finished);

    std::function<void()> m_quit;
    Launch m_launch = Launch::plain;
    int m_openGuides = 0;
    TrayStatusItem *m_item = nullptr;
    PopoverHost *m_popover = nullptr;
    std::unique_ptr<PortalHighContrast> m_contrast;
    std::unique_ptr<ContextMenu> m_menu;
};

} // namespace Orlicat
