#pragma once

#include "App/Seams/MainWindowSeam.h"
#include "App/Seams/StatusItemSeam.h"
#include "UI/Popover/AdvancedDashboard.h"
#include "UI/Popover/SimpleDashboard.h"
#include "UI/Preferences/PreferencesForm.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace Orlicat {

class AbstractNotificationManager;
class AlertEngine;
class OnboardingView;
class ReadingsFeed;
class UserDefaults;
class ContextMenu;
class PopoverHost;
class PortalHighContrast;
class TrayStatusItem;

// What the tray icon draws: the figures of the beat the feed published, the
// engine's statuses and the settings.
struct TrayIconSources
{
    const ReadingsFeed *readings = nullptr;
    AlertEngine *alerts = nullptr;
    UserDefaults *defaults = nullptr;
};

// What the tray, its menu and the popover read and ask of the running
// program; the composition fills it, so the views never see who owns what.
struct TrayContext
{
    TrayIconSources icon;
    // The popover's; the tray reads its engine, settings, clock and silence
    // too (the menu's silence items, the alerts held behind the first-run
    // guide, the no-tray advice).
    PopoverSources popover;
    // What the Advanced dashboard reads besides.
    AdvancedMonitors advanced;
    AbstractNotificationManager *notifications = nullptr;
    // Closes the popover and shows the main window at `section`.
    std::function<void(const WindowSection &)> openSection;
    // The main window, made at its first use.
    std::function<AbstractMainWindow &()> mainWindow;
    // What the settings screen reads, made each time it opens.
    std::function<PreferencesContext()> preferences;
    // Lives as long as the program: the tray's deferred calls are bound to it.
    QObject *owner = nullptr;
};

// The tray item, its context menu and the popover host behind the program's
// status-item and popover seams; the composition hands the two factories to
// the program, whose library has no widgets.
class ShellTray
{
public:
    // What the launch asked for, which decides what it shows when no tray
    // shows the icon: a plain launch opens the window; one that asked for a
    // page or the popover keeps it; one at login opens nothing, and the
    // window the person opens later tells why.
    enum class Launch { plain, window, popover, atLogin };

    // `quit` ends the program (QCoreApplication::quit when none is given).
    explicit ShellTray(std::function<void()> quit = {});
    ~ShellTray();

    std::unique_ptr<AbstractStatusItem> makeStatusItem(const TrayContext &context);
    std::unique_ptr<AbstractPopover> makePopover(const TrayContext &context);

    void setLaunch(Launch launch) { m_launch = launch; }

    // What the factories made; null before.
    TrayStatusItem *statusItem() const { return m_item; }
    PopoverHost *popover() const { return m_popover; }
    ContextMenu *contextMenu() const { return m_menu.get(); }

private:
    PopoverActions popoverActions();
    // No tray showed the icon by the end of the launch.
    void showTrayAdvice();
    // The first-run guide; notifications are held while one is open.
    // `inTray`: whether a tray shows the icon (the guide speaks of it).
    QWidget *makeGuide(std::function<void()> finished, bool inTray);
    // The item went into a tray after the launch: the advice is over.
    void trayAppeared();

    std::function<void()> m_quit;
    TrayContext m_context;
    Launch m_launch = Launch::plain;
    int m_openGuides = 0;
    int m_guidePage = 0; // where the guide goes on when it opens again
    int m_traysFound = 0; // advice looked up before the last one is not given
    TrayStatusItem *m_item = nullptr;
    PopoverHost *m_popover = nullptr;
    std::unique_ptr<PortalHighContrast> m_contrast;
    std::unique_ptr<ContextMenu> m_menu;
    // Lives as long as this tray (gone first): what the tray hands out that
    // may outlive it (the guide, the bars looked up) is bound to it.
    QObject m_alive;
};

} // namespace Orlicat
