/*
 * Manages the main window's lifetime and ties it to the monitors, the settings and the menu.
 * show() makes a window when there is none; closing it saves its frame, lowers the process ranking
 * limit, stops the devices and drops the window, so the next show() builds another. The model
 * belongs to the controller and outlasts each window, which is why the chosen section survives a
 * close. A null m_window means that no window is open, and the menu callbacks look it up when they
 * are triggered.
 */
#include "UI/Platform/LinkOpener.h"
#include "UI/Platform/WindowActivation.h"
#include "UI/Window/MainWindowController.h"

#include "Alerts/AlertEngine.h"
#include "Core/AppInfo.h"
#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/Processes/ProcessMonitor.h"
#include "Monitors/System/DeviceMonitor.h"
#include "Monitors/System/DiskMonitor.h"
#include "Readings/MachineInfo.h"
#include "Settings/UserDefaults.h"
#include "UI/Popover/SilenceMenu.h"
#include "UI/Window/AboutBox.h"
#include "UI/Window/WindowGeometry.h"
#include "UI/Window/WindowSections.h"
#include "UI/Window/WindowShell.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QUrl>

namespace Orlicat {

namespace {

// Ranking limit set by show(); windowWillClose() lowers it to closedRows, since fewer rows are
// needed without the window.
constexpr int openRows = 30;
constexpr int closedRows = 5;

bool placesItself()
{
    // Wayland lets no window choose its position.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

MainWindow::MainWindow(const Sources &sources, MainWindowModel &model, const WindowPages &pages,
                       const MachineInfo &machine, const MainMenu::Actions &menu, QWidget *parent)
    : QMainWindow(parent)
    , m_shell(new WindowShell(sources.shell, model, pages, machine))
{
    setObjectName(QStringLiteral("mainWindow"));
    setCentralWidget(m_shell);
    // An empty showSection means that the menu is not wanted yet: makeWindow() passes default
    // Actions until installMainMenu() has been called.
    if (menu.showSection) {
        MainMenu::install(menuBar(), menu);
        if (AlertEngine *alerts = sources.alerts) {
            // Copied because menu is a reference that need not outlive the constructor, while the
            // connection does.
            const auto available = menu.isAvailable;
            connect(alerts, &AlertEngine::pillarsChanged, this,
                    [this, available] { MainMenu::validate(menuBar(), available); });
        }
    }
    // The function keeps a reference to the model, so the model must outlive the window.
    const auto retitle = [this, &model] { setWindowTitle(WindowSections::title(model.section())); };
    retitle();
    connect(&model, &MainWindowModel::sectionChanged, this, retitle);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Sent before the base class handles the event, so the listener can still read the window's
    // geometry and state.
    Q_EMIT closing();
    QMainWindow::closeEvent(event);
}

MainWindowController::MainWindowController(Sources sources, WindowPages pages, Hooks hooks,
                                           std::unique_ptr<DeviceMonitor> devices, QObject *parent)
    : QObject(parent)
    , m_sources(sources)
    , m_pages(std::move(pages))
    , m_hooks(std::move(hooks))
    , m_model(std::move(devices))
{
}

void MainWindowController::willQuit()
{
    // A window still open when the program ends keeps its frame too.
    saveFrame();
}

MainWindowController::~MainWindowController()
{
    // Must go before the members are destroyed, because the window refers to m_model. Deleting it
    // sends no close event, so the frame is not saved here; willQuit() does that.
    delete m_window;
}

void MainWindowController::installMainMenu()
{
    // Works before or after the first show(): without a window only the flag is set, and
    // makeWindow() reads it later. A second call must stop here, or the menus would be added
    // twice.
    if (m_menuInstalled)
        return;
    m_menuInstalled = true;
    if (m_window)
        MainMenu::install(m_window->menuBar(), menuActions());
}

void MainWindowController::show(std::optional<WindowSection> section)
{
    // Set before the window is made, so that a new one starts on this section. Without an argument
    // the model keeps its last section.
    if (section)
        m_model.setSection(*section);
    if (!m_window)
        m_window = makeWindow();
    if (ProcessMonitor *processes = m_sources.processes; processes && processes->rankings().limit() != openRows)
        processes->rankings().setLimit(openRows);
    // Clears the minimized bit alone, so a window that was maximized before comes back maximized.
    if (m_window->isMinimized())
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // Comes after show(), which creates the native window; until then windowHandle() may be null.
    WindowActivation::shown(m_window->windowHandle());
}

void MainWindowController::requestTraceroute()
{
    // Shown first, so that the window exists and is on the network section when the model gets the
    // request.
    show(WindowSection::ofPillar(Pillar::network));
    m_model.requestTraceroute();
}

QRect MainWindowController::initialFrame() const
{
    std::optional<QRect> saved;
    if (const UserDefaults *defaults = m_sources.defaults)
        if (const std::optional<QString> text = defaults->stringValue(WindowGeometry::frameKey))
            saved = WindowGeometry::parse(*text);
    // The saved frame stays empty without settings or a stored text, and is passed on as such.
    return WindowGeometry::initialFrame(saved, availableGeometry());
}

MainWindow *MainWindowController::makeWindow()
{
    const MachineInfo &machine = m_hooks.machine ? *m_hooks.machine : MachineInfo::shared();
    auto *window = new MainWindow(m_sources.window, m_model, m_pages, machine,
                                  m_menuInstalled ? menuActions() : MainMenu::Actions{});
    // Set before the geometry, because Qt holds a widget's size to its minimum when it is resized.
    window->setMinimumSize(WindowGeometry::minimumSize(availableGeometry()));
    const QRect frame = initialFrame();
    if (placesItself())
        window->setGeometry(frame);
    else
        window->resize(frame.size());
    connect(window, &MainWindow::closing, this, &MainWindowController::windowWillClose);
    return window;
}

void MainWindowController::windowWillClose()
{
    // A second closing signal finds the pointer already cleared and does nothing.
    if (!m_window)
        return;
    // Has to run while m_window is still set, as saveFrame() returns at once without it.
    saveFrame();
    if (ProcessMonitor *processes = m_sources.processes) {
        if (processes->rankings().limit() != closedRows)
            processes->rankings().setLimit(closedRows);
        processes->tracking().pin(std::nullopt);
    }
    Q_EMIT m_model.windowClosed();
    m_model.devices().stopAll();
    if (DiskMonitor *disk = m_sources.disk)
        disk->externalVolumes().endListing(true);
    // Dropped once the close has been handled; the next show makes a new one.
    MainWindow *closing = m_window;
    // This runs inside the window's closeEvent(), so deleting it directly would destroy it under
    // its own handler. The pointer is cleared now, so a show() before the deferred deletion makes
    // a new window.
    m_window = nullptr;
    closing->deleteLater();
}

void MainWindowController::saveFrame()
{
    // In these states the geometry is not the window's normal one, so the frame stored earlier is
    // kept.
    if (!m_window || !m_sources.defaults || m_window->isMinimized() || m_window->isMaximized()
        || m_window->isFullScreen())
        return;
    m_sources.defaults->setValue(WindowGeometry::frameKey, WindowGeometry::format(m_window->geometry()));
}

std::optional<QRect> MainWindowController::availableGeometry() const
{
    // The hook replaces the screen lookup entirely. Otherwise the primary screen counts, and
    // without one the result is empty.
    if (m_hooks.availableGeometry)
        return m_hooks.availableGeometry();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return WindowGeometry::usableArea(screen->geometry(), screen->availableGeometry());
    return std::nullopt;
}

MainMenu::Actions MainWindowController::menuActions()
{
    // The callbacks capture the controller and not a window, so the same set serves every window
    // it makes.
    MainMenu::Actions actions;
    actions.showSection = [this](const WindowSection &section) { show(section); };
    actions.testNow = [this] {
        if (NetworkMonitor *network = m_sources.network)
            network->pings().send(3, true);
    };
    actions.preferences = [this] { show(WindowSection::of(WindowSection::Kind::preferences)); };
    actions.about = [this] {
        if (m_hooks.about) {
            m_hooks.about(m_window);
            return;
        }
        auto *box = new AboutBox(
            [this](const QUrl &url) {
                if (m_hooks.openURL)
                    m_hooks.openURL(url);
                else
                    LinkOpener::open(url);
            },
            m_window);
        // open() returns at once and nothing here keeps the pointer, so the box deletes itself
        // when closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    };
    const auto openURL = [this](const QUrl &url) {
        if (m_hooks.openURL)
            m_hooks.openURL(url);
        else
            LinkOpener::open(url);
    };
    actions.help = [openURL] { openURL(AppInfo::supportURL()); };
    actions.privacyPolicy = [openURL] { openURL(AppInfo::privacyURL()); };
    actions.quit = [this] {
        if (m_hooks.quit)
            m_hooks.quit();
        else
            QCoreApplication::quit();
    };
    actions.toggleSidebar = [this] {
        if (m_window)
            m_window->shell()->toggleSidebar();
    };
    actions.minimize = [this] {
        if (m_window)
            m_window->showMinimized();
    };
    actions.zoom = [this] {
        if (m_window)
            m_window->isMaximized() ? m_window->showNormal() : m_window->showMaximized();
    };
    actions.close = [this] {
        if (m_window)
            m_window->close();
    };
    // Only pillars can be unavailable. Without an alert engine no pillar counts as available, so
    // all their items are disabled.
    actions.isAvailable = [this](const WindowSection &section) {
        if (section.kind != WindowSection::Kind::pillar || !section.pillar)
            return true;
        return m_sources.window.alerts && m_sources.window.alerts->pillars().contains(*section.pillar);
    };
    // All three are needed; if one is missing, silence stays empty and install() adds no silence
    // entries.
    if (m_sources.silence && m_sources.defaults && m_sources.clock) {
        const SilenceControls controls{m_sources.defaults, m_sources.silence, m_sources.clock};
        actions.silence = [controls] { return controls; };
    }
    return actions;
}

} // namespace Orlicat
