#pragma once

#include "Alerts/Pillar.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

class QWidget;

namespace Orlicat {

class AlertEngine;
class PopoverWindow;
class UserDefaults;

// Opens and closes the popover for the tray item, the hot key, notifications
// and onboarding; builds its content on each show and drops it after each
// close; keeps a process highlighted (and the process list sorted for it)
// while the popover is open.
//
// How to wire (from the popover factory the composition hands the application):
// create it with the alert engine, the settings store and the hooks below
// (`anchor` = the tray item's geometry, `isMenuBarReady` = whether the item
// is in a tray, `makeContent` = the popover's content, the pillar rows until
// the dashboards come, `showMainWindow` = the main window at no section,
// `popUpContextMenu` = the context menu below the item). Connect
// `TrayClicks::clicked` to `statusItemClicked`, the hot key to `toggle`,
// a notification about a process to `showPopover(pid, pillar)`, and at
// launch, while onboarding is not completed, call
// `showOnboardingWhenMenuBarIsReady(25)`. `setTransient` follows the settings.
class PopoverHost final : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        std::function<QRect()> anchor;
        std::function<bool()> isMenuBarReady;
        std::function<QWidget *(bool forcesAdvanced)> makeContent;
        std::function<void()> showMainWindow;
        std::function<void()> popUpContextMenu;
        // Opens the window where it advises on a missing tray.
        std::function<void()> showTrayAdvice;
        // The launch found the item in a tray.
        std::function<void()> trayFound;
        // Whether the tray tells the item's place before a click: embedded
        // trays do, hosts of StatusNotifierItems never do. Unset: it does.
        std::function<bool()> tellsPlace;
    };

    PopoverHost(AlertEngine &engine, UserDefaults &defaults, Hooks hooks, QObject *parent = nullptr);
    ~PopoverHost() override;

    // The tray item was clicked; a context click opens the menu instead.
    void statusItemClicked(bool contextClick);
    void showContextMenu();
    void showPopover();
    // Shows the popover, first highlighting the process `pid` when one is given.
    void showPopover(std::optional<qint32> pid, Pillar pillar);
    void closePopover();
    void toggle();
    bool isShown() const;
    void setTransient(bool transient);

    void openFromMenu();
    void openMainWindow();
    // Opens the popover below the tray item as soon as the item has a place,
    // checking every 0.2 s; at the pointer once the item is in a tray that
    // never tells places, or after the last attempt if the item is in a tray
    // by then, else the window with the tray advice.
    void showOnboardingWhenMenuBarIsReady(int attemptsLeft);
    // Checks the same way; when no tray shows the item after the last
    // attempt, opens the window with the tray advice, so that a launch always
    // shows something.
    void showTrayAdviceUnlessInTray(int attemptsLeft);

    // The default content: the pillar rows.
    static QWidget *makeDefaultContent(bool forcesAdvanced);

    PopoverWindow &window() const { return *m_window; }
    std::optional<QString> sortBeforeHighlight() const { return m_sortBeforeHighlight; }

Q_SIGNALS:
    void popoverShown();

private:
    void waitForTray(int attemptsLeft, bool thenShowPopover);
    void popoverDidClose();

    AlertEngine &m_engine;
    UserDefaults &m_defaults;
    Hooks m_hooks;
    PopoverWindow *m_window;
    std::optional<QString> m_sortBeforeHighlight;
    // Opened by the launch (the first-run guide), not by the user, and not clicked since.
    bool m_openedByItself = false;
};

} // namespace Orlicat
