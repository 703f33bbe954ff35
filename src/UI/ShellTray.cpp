#include "UI/ShellTray.h"

#include "Alerts/AlertEngine.h"
#include "Core/Logging.h"
#include "Core/SerialQueue.h"
#include "App/NotificationManager.h"
#include "Settings/UserDefaults.h"
#include "UI/ContextMenu.h"
#include "UI/Popover/AdvancedDashboard.h"
#include "UI/Popover/OnboardingView.h"
#include "Platform/Notifications/NotificationPermission.h"
#include "UI/Theme/AppBrand.h"
#include "UI/Popover/PopoverHost.h"
#include "UI/Popover/PopoverRoot.h"
#include "UI/Platform/LinkOpener.h"
#include "UI/Popover/PopoverWindow.h"
#include "UI/Preferences/PreferencesForm.h"
#include "Kit/ColorDifferentiation.h"
#include "UI/TrayItem/TrayStatusItem.h"
#include "UI/Window/NoTrayBanner.h"
#include "Settings/SettingsKey.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

namespace Orlicat {

namespace {

// The machine state the no-tray advice was last given for; none while a tray shows the icon.
const QString trayAdviceKey = QStringLiteral("trayAdviceGivenFor");

// The tray item as the heartbeat redraws it.
class StatusItemAdapter final : public AbstractStatusItem
{
public:
    explicit StatusItemAdapter(std::unique_ptr<TrayStatusItem> item) : m_item(std::move(item)) {}
    void update() override { m_item->update(); }

private:
    std::unique_ptr<TrayStatusItem> m_item;
};

// The popover host as the program opens, closes and configures it.
class PopoverAdapter final : public AbstractPopover
{
public:
    explicit PopoverAdapter(std::unique_ptr<PopoverHost> host) : m_host(std::move(host)) {}
    bool isShown() const override { return m_host->isShown(); }
    void show() override { m_host->showPopover(); }
    void close() override { m_host->closePopover(); }
    void setTransient(bool transient) override { m_host->setTransient(transient); }
    void show(std::optional<qint32> pid, Pillar pillar) override { m_host->showPopover(pid, pillar); }
    void showOnboardingWhenMenuBarIsReady(int attemptsLeft) override
    {
        m_host->showOnboardingWhenMenuBarIsReady(attemptsLeft);
    }
    void showTrayAdviceUnlessInTray(int attemptsLeft) override { m_host->showTrayAdviceUnlessInTray(attemptsLeft); }

private:
    std::unique_ptr<PopoverHost> m_host;
};

} // namespace

ShellTray::ShellTray(std::function<void()> quit)
    : m_quit(quit ? std::move(quit) : [] { QCoreApplication::quit(); })
{
}

ShellTray::~ShellTray()
{
    // The notice is about this tray's icon: once the tray is gone it says nothing.
    NoTrayNotice::shared().setAdvice(QString());
    NoTrayNotice::shared().endGuide();
}

std::unique_ptr<AbstractStatusItem> ShellTray::makeStatusItem(const TrayContext &context)
{
    m_context = context;
    const TrayIconSources &m = m_context.icon;
    m_contrast = std::make_unique<PortalHighContrast>(QDBusConnection::sessionBus());
    PortalHighContrast *contrast = m_contrast.get();
    auto item = std::make_unique<TrayStatusItem>(
        TrayStatusItem::Inputs::from(*m.readings, *m.alerts, *m.defaults,
                                     [contrast] { return contrast->differentiateWithoutColor(); }),
        m_context.popover.clock ? *m_context.popover.clock : Clock::system());
    m_item = item.get();
    QObject::connect(contrast, &ColorDifferentiationSource::changed, m_item,
                     &TrayStatusItem::accessibilityDisplayChanged);
    QObject::connect(m_item, &TrayStatusItem::inTrayChanged, m_item, [this](bool inTray) {
        if (inTray)
            trayAppeared();
    });
    // Shown even without a tray: at login the panel often comes after us,
    // and the item goes into the first tray that appears.
    m_item->show();
    return std::make_unique<StatusItemAdapter>(std::move(item));
}

PopoverActions ShellTray::popoverActions()
{
    PopoverActions actions;
    actions.openWindow = [this] {
        if (m_popover)
            m_popover->openMainWindow();
    };
    actions.openSection = m_context.openSection;
    actions.startSpeedTest = m_context.popover.speedTests.begin;
    actions.quit = m_quit;
    actions.traceRoute = [openSection = m_context.openSection, mainWindow = m_context.mainWindow] {
        openSection({WindowSection::Kind::pillar, Pillar::network, {}});
        // The window keeps the request until its network page takes it, so it
        // is left now: a request left later would bring back a window closed
        // meanwhile and close any menu opened since.
        mainWindow().requestTraceroute();
    };
    actions.openSystemMonitor = [openSection = m_context.openSection] {
        LinkOpener::openSystemMonitor([openSection] { openSection(WindowSection::of(WindowSection::Kind::processes)); });
    };
    return actions;
}

QWidget *ShellTray::makeGuide(std::function<void()> finished, bool inTray)
{
    // Linux asks no permission: the request reads whether a notification server is there.
    auto request = [](std::function<void(bool)> done) {
        NotificationPermission::read(QDBusConnection::sessionBus(), qApp,
                                     [done](std::optional<NotificationAuthorization> status) {
                                         done(status == NotificationAuthorization::authorized);
                                     });
    };
    // The guide's page outlives its view (a popover's content goes at every
    // close): it goes back to the first page only once the guide has ended.
    auto ended = [this, alive = QPointer<QObject>(&m_alive), finished = std::move(finished)] {
        if (alive)
            m_guidePage = 0;
        finished();
    };
    auto *guide = new OnboardingView(request, std::move(ended), !AppIcon::installedIcon().isNull(), inTray);
    guide->setPage(m_guidePage);
    QObject::connect(guide, &OnboardingView::pageChanged, &m_alive, [this](int page) { m_guidePage = page; });
    qCInfo(lcApp) << (inTray ? "Orlicat: the first-run guide opens in the popover"
                             : "Orlicat: the first-run guide opens in the window");
    ++m_openGuides;
    // A window's guide may go after the tray (deleted later, once the tray
    // has ended it): then there is nothing left to count.
    QObject::connect(guide, &QObject::destroyed, &m_alive, [this] {
        --m_openGuides;
        // The alerts held while the guide was open go out now, unless the program is going.
        QTimer::singleShot(0, m_context.owner, [this, alive = QPointer<QObject>(&m_alive)] {
            if (alive && m_openGuides == 0)
                m_context.notifications->deliverPending(m_context.popover.engine->statuses(),
                                                        m_context.popover.clock->now());
        });
    });
    return guide;
}

void ShellTray::showTrayAdvice()
{
    switch (m_launch) {
    case Launch::popover: // the popover opened where the pointer is, with the guide when it is due
        return;
    case Launch::atLogin: // nobody asked for a window: the advice and the guide wait in it for a launch by the user
    case Launch::plain: // the window is the only way in
    case Launch::window: // the page asked for is shown, or about to be: it stays
        break;
    }
    UserDefaults &defaults = *m_context.popover.defaults;
    NoTrayNotice &notice = NoTrayNotice::shared();
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Once per machine state: not again at every launch on the same desktop,
    // counted once a window has shown it.
    const QString state = NoTrayAdvice::machineState(environment);
    if (defaults.stringValue(trayAdviceKey).value_or(QString()) != state) {
        // Which bars run decides the words on sway and other Wayland desktops:
        // found off the GUI thread, like every read of /proc.
        static SerialQueue *const queue = new SerialQueue(QStringLiteral("me.orlicat.tray-advice"));
        NoTrayAdvice::Session session{NoTrayAdvice::desktop(environment), NoTrayAdvice::isWayland(environment), {}};
        queue->async(&m_alive, [] { return NoTrayAdvice::runningBars(); },
                     [this, &defaults, &notice, state, session, round = m_traysFound](QStringList bars) mutable {
                         if (round != m_traysFound) // a tray came meanwhile
                             return;
                         session.bars = std::move(bars);
                         notice.setAdvice(NoTrayAdvice::text(session), [&defaults, state] {
                             qCInfo(lcApp) << "Orlicat: the window tells why no tray shows the icon";
                             defaults.setValue(trayAdviceKey, state);
                         });
                     });
    }
    if (!defaults.boolValue(SettingsKey::hasCompletedOnboarding)) {
        notice.runGuide([this, &defaults](std::function<void()> ended) {
            return makeGuide([&defaults, ended = std::move(ended)] {
                defaults.setValue(SettingsKey::hasCompletedOnboarding, true);
                ended();
            }, false);
        });
    }
    if (m_launch == Launch::plain)
        m_context.mainWindow().show(std::nullopt);
}

void ShellTray::trayAppeared()
{
    ++m_traysFound;
    if (!NoTrayNotice::shared().advice().isEmpty())
        qCInfo(lcApp) << "Orlicat: a tray shows the icon now; the advice goes";
    NoTrayNotice::shared().setAdvice(QString());
    // Should the tray go again, the advice is given again.
    if (m_context.popover.defaults)
        m_context.popover.defaults->remove(trayAdviceKey);
}

std::unique_ptr<AbstractPopover> ShellTray::makePopover(const TrayContext &context)
{
    m_context = context;
    PopoverHost::Hooks hooks;
    TrayStatusItem *item = m_item;
    hooks.anchor = [item] { return item ? item->geometry() : QRect(); };
    hooks.isMenuBarReady = [item] { return item && item->isInTray(); };
    hooks.tellsPlace = [item] { return !item || item->host() != TrayStatusItem::Host::statusNotifier; };
    hooks.makeContent = [this](bool forcesAdvanced) -> QWidget * {
        PopoverRoot::Screens screens;
        screens.onboarding = [this](std::function<void()> finished) -> QWidget * {
            QWidget *guide = makeGuide(std::move(finished), m_item && m_item->isInTray());
            // One guide at a time: the one the window ran without a tray gives way to this one.
            NoTrayNotice::shared().endGuide();
            return guide;
        };
        screens.preferences = [preferences = m_context.preferences](std::function<void()> back) -> QWidget * {
            return new PreferencesView(preferences(), std::move(back));
        };
        screens.advanced = [monitors = m_context.advanced](const PopoverSources &sources,
                                                           const PopoverActions &actions) -> QWidget * {
            return new AdvancedDashboard(sources, actions, monitors);
        };
        return new PopoverRoot(m_context.popover, popoverActions(), std::move(screens), forcesAdvanced);
    };
    hooks.showMainWindow = [mainWindow = m_context.mainWindow] { mainWindow().show(std::nullopt); };
    hooks.showTrayAdvice = [this] { showTrayAdvice(); };
    // A tray shows the icon: should it go again, the advice is given again.
    hooks.trayFound = [defaults = m_context.popover.defaults] { defaults->remove(trayAdviceKey); };
    hooks.popUpContextMenu = [this, item] {
        if (m_menu)
            m_menu->popUpBelow(item ? item->geometry() : QRect());
    };
    // Nothing covers the first-run guide: alerts wait while it is open.
    m_context.notifications->isHeld = [this] { return m_openGuides > 0; };
    auto host = std::make_unique<PopoverHost>(*m_context.popover.engine, *m_context.popover.defaults,
                                              std::move(hooks));
    PopoverHost *popover = host.get();
    m_popover = popover;

    ContextMenu::Actions actions;
    actions.openPopover = [popover] { popover->openFromMenu(); };
    actions.openWindow = [popover] { popover->openMainWindow(); };
    actions.quit = m_quit;
    const SilenceControls silence = m_context.popover.silence;
    actions.silenceItems = [silence](QMenu *menu) { return SilenceMenu::items(silence, menu); };
    m_menu = std::make_unique<ContextMenu>(std::move(actions));
    // However the menu opens (a host of StatusNotifierItems shows it itself,
    // announced by `aboutToShow` too), the popover closes first.
    QObject::connect(m_menu.get(), &QMenu::aboutToShow, popover, &PopoverHost::closePopover);
    popover->window().addAction(m_menu->quitAction());
    if (item) {
        item->setContextMenu(m_menu.get());
        QObject::connect(&item->clicks(), &TrayClicks::clicked, popover, &PopoverHost::statusItemClicked);
        QObject::connect(popover, &PopoverHost::popoverShown, item, [item] { item->holdToolTip(true); });
        QObject::connect(&popover->window(), &PopoverWindow::closed, item, [item] { item->holdToolTip(false); });
    }
    return std::make_unique<PopoverAdapter>(std::move(host));
}

} // namespace Orlicat
