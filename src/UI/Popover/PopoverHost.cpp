#include "UI/Popover/PopoverHost.h"

#include "Alerts/AlertEngine.h"
#include "Core/Logging.h"
#include "Settings/SettingsEnums.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Popover/PopoverWindow.h"

#include <QTimer>

#include <utility>

namespace Orlicat {

PopoverHost::PopoverHost(AlertEngine &engine, UserDefaults &defaults, Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_defaults(defaults)
    , m_hooks(std::move(hooks))
    , m_window(new PopoverWindow)
{
    if (!m_hooks.makeContent)
        m_hooks.makeContent = &PopoverHost::makeDefaultContent;
    connect(m_window, &PopoverWindow::closed, this, &PopoverHost::popoverDidClose);
}

PopoverHost::~PopoverHost()
{
    delete m_window;
}

QWidget *PopoverHost::makeDefaultContent(bool)
{
    return makePillarRows();
}

bool PopoverHost::isShown() const
{
    return m_window->isVisible();
}

void PopoverHost::setTransient(bool transient)
{
    m_window->setTransient(transient);
}

void PopoverHost::statusItemClicked(bool contextClick)
{
    if (contextClick) {
        showContextMenu();
        return;
    }
    // The first-run guide opens by itself once the icon is in the tray, often
    // just as the user clicks it for the first time: that click must leave
    // the popover open, not close what the user has not seen yet.
    if (isShown() && std::exchange(m_openedByItself, false)) {
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    toggle();
}

void PopoverHost::toggle()
{
    if (isShown())
        closePopover();
    else
        showPopover();
}

void PopoverHost::showContextMenu()
{
    closePopover();
    if (m_hooks.popUpContextMenu)
        m_hooks.popUpContextMenu();
}

void PopoverHost::showPopover()
{
    // Shown under another window (the main window clicked since): asked for
    // again, it comes to the front.
    if (isShown()) {
        m_window->bringForward();
        return;
    }
    if (!m_window->content())
        m_window->setContent(m_hooks.makeContent(false));
    m_window->popUp(m_hooks.anchor ? m_hooks.anchor() : QRect());
    Q_EMIT popoverShown();
}

void PopoverHost::showPopover(std::optional<qint32> pid, Pillar pillar)
{
    if (pid) {
        if (!m_sortBeforeHighlight)
            m_sortBeforeHighlight = m_defaults.stringValue(SettingsKey::processSort);
        m_defaults.setValue(SettingsKey::processSort,
                            rawValue(pillar == Pillar::memory ? ProcessSort::memory : ProcessSort::cpu));
        m_engine.setHighlightedPID(*pid);
        m_window->setContent(m_hooks.makeContent(true));
    }
    showPopover();
}

void PopoverHost::closePopover()
{
    if (isShown())
        m_window->hide();
}

void PopoverHost::popoverDidClose()
{
    m_openedByItself = false;
    m_engine.setHighlightedPID(std::nullopt);
    if (m_sortBeforeHighlight) {
        m_defaults.setValue(SettingsKey::processSort, *m_sortBeforeHighlight);
        m_sortBeforeHighlight.reset();
    }
    // Once the close has settled, the content goes; the next show builds it again.
    QTimer::singleShot(0, this, [this] {
        if (!isShown())
            m_window->setContent(nullptr);
    });
}

void PopoverHost::openFromMenu()
{
    showPopover();
}

void PopoverHost::openMainWindow()
{
    closePopover();
    if (m_hooks.showMainWindow)
        m_hooks.showMainWindow();
}

void PopoverHost::showOnboardingWhenMenuBarIsReady(int attemptsLeft)
{
    waitForTray(attemptsLeft, true);
}

void PopoverHost::showTrayAdviceUnlessInTray(int attemptsLeft)
{
    waitForTray(attemptsLeft, false);
}

void PopoverHost::waitForTray(int attemptsLeft, bool thenShowPopover)
{
    const bool inTray = m_hooks.isMenuBarReady && m_hooks.isMenuBarReady();
    const QRect anchor = m_hooks.anchor ? m_hooks.anchor() : QRect();
    // Under the item once it has a place; at the pointer when the tray never
    // tells where it is (hosts of StatusNotifierItems do not: no use waiting),
    // but never before the item is in a tray, nor at a place it does not have yet.
    const bool tellsPlace = !m_hooks.tellsPlace || m_hooks.tellsPlace();
    if (inTray && (!anchor.isEmpty() || !tellsPlace || attemptsLeft < 1)) {
        if (m_hooks.trayFound)
            m_hooks.trayFound();
        if (thenShowPopover && !isShown()) {
            showPopover();
            m_openedByItself = true;
        }
        return;
    }
    if (attemptsLeft >= 1) {
        QTimer::singleShot(200, this,
                           [this, attemptsLeft, thenShowPopover] { waitForTray(attemptsLeft - 1, thenShowPopover); });
        return;
    }
    // No tray shows the item (GNOME without its extension): the window is the only way in.
    qCInfo(lcApp) << "Orlicat: no tray shows the icon";
    if (m_hooks.showTrayAdvice)
        m_hooks.showTrayAdvice();
    else if (m_hooks.showMainWindow)
        m_hooks.showMainWindow();
}

} // namespace Orlicat
