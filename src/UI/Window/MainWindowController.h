#pragma once

#include "App/Seams/MainWindowSeam.h"
#include "UI/Window/MainMenu.h"
#include "UI/Window/MainWindowModel.h"
#include "UI/Window/WindowPages.h"
#include "UI/Window/WindowShell.h"

#include <QMainWindow>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

class QUrl;

namespace Orlicat {

class AlertEngine;
class Clock;
class DeviceMonitor;
class DiskMonitor;
class NetworkMonitor;
class ProcessMonitor;
class SilenceCenter;
class UserDefaults;
struct MachineInfo;

// The application's one main window: the shell under its menu bar. It tells
// when it is closing, and its title follows the section shown.
class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    // What the window reads: its shell's, and the engine whose pillars the
    // menu offers (none: every pillar's item stays as it is).
    struct Sources
    {
        WindowShell::Sources shell;
        AlertEngine *alerts = nullptr;
    };

    MainWindow(const Sources &sources, MainWindowModel &model, const WindowPages &pages, const MachineInfo &machine,
               const MainMenu::Actions &menu, QWidget *parent = nullptr);

    WindowShell *shell() const { return m_shell; }

Q_SIGNALS:
    void closing();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    WindowShell *m_shell;
};

// What the controller does outside itself; empty members do the usual.
struct MainWindowHooks
{
    // Opens a web page; default: the desktop's browser.
    std::function<void(const QUrl &)> openURL;
    // The screen area windows may use; default: the primary screen's.
    std::function<std::optional<QRect>()> availableGeometry;
    // Shows who made Orlicat; default: a small non-modal box.
    std::function<void(QWidget *window)> about;
    // Ends the program; default: QCoreApplication::quit.
    std::function<void()> quit;
    // The computer and its user; default: MachineInfo::shared().
    const MachineInfo *machine = nullptr;
};

// Opens the main window at a section, on request from the tray, the popover,
// a notification, a deep link or another launch, and cleans up after it
// closes. The window is made when first shown and dropped when it closes;
// the navigation model stays, so the section and filters survive.
//
// While the window is open the process rankings keep 30 rows; on closing
// they go back to 5, the pinned process is released, device refreshes and
// volume listings stop, and the window's frame is kept for the next opening.
class MainWindowController final : public QObject, public AbstractMainWindow
{
    Q_OBJECT

public:
    using Hooks = MainWindowHooks;

    // What the window and the controller itself read; any but the window's
    // may be none, and what needs it is skipped.
    struct Sources
    {
        MainWindow::Sources window;
        ProcessMonitor *processes = nullptr; // its rankings' length, the pinned process
        DiskMonitor *disk = nullptr;         // the listing of external volumes
        NetworkMonitor *network = nullptr;   // the menu's ping now
        UserDefaults *defaults = nullptr;    // the window's frame, the silence menu
        SilenceCenter *silence = nullptr;    // none: no silence menu
        const Clock *clock = nullptr;
    };

    // `devices` none: this machine's device monitor.
    MainWindowController(Sources sources, WindowPages pages, Hooks hooks = {},
                         std::unique_ptr<DeviceMonitor> devices = nullptr, QObject *parent = nullptr);
    ~MainWindowController() override;

    void installMainMenu() override;
    void show(std::optional<WindowSection> section) override;
    // Opens the network page and leaves it the request to trace the route.
    void requestTraceroute() override;
    void willQuit() override;

    MainWindowModel &model() { return m_model; }
    // The window while it exists.
    MainWindow *window() const { return m_window; }
    const WindowPages &pages() const { return m_pages; }

    // The frame the next window opens with.
    QRect initialFrame() const;

private:
    MainWindow *makeWindow();
    void windowWillClose();
    void saveFrame();
    MainMenu::Actions menuActions();
    std::optional<QRect> availableGeometry() const;

    Sources m_sources;
    WindowPages m_pages;
    Hooks m_hooks;
    MainWindowModel m_model;
    QPointer<MainWindow> m_window;
    bool m_menuInstalled = false;
};

} // namespace Orlicat
