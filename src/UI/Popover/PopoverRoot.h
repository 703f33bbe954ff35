#pragma once

#include "Settings/SettingsEnums.h"
#include "UI/Popover/SimpleDashboard.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace Orlicat {

// The popover's root: shows the first-run guide, the settings, the Advanced
// or the Simple dashboard, whichever the settings and its own flag ask for,
// and wires the screens' navigation to itself. Its size follows the screen.
class PopoverRoot final : public QWidget
{
    Q_OBJECT

public:
    enum class Screen { onboarding, preferences, advanced, simple };

    // The screens other parts of the program supply; a missing one is skipped.
    struct Screens
    {
        // `finished` marks onboarding completed.
        std::function<QWidget *(std::function<void()> finished)> onboarding;
        // `back` returns to the dashboard.
        std::function<QWidget *(std::function<void()> back)> preferences;
        std::function<QWidget *(const PopoverSources &, const PopoverActions &)> advanced;
    };

    // Which screen shows, in this order of precedence: the guide until it was
    // finished, the settings while asked for, the Advanced dashboard when the
    // mode says so or the popover was opened for a process, else the Simple one.
    static Screen choose(bool hasCompletedOnboarding, bool showingPreferences, UIMode mode, bool forcesAdvanced,
                         const Screens &available);

    // `actions`: the window callbacks and quit; the root fills in the rest.
    PopoverRoot(PopoverSources sources, PopoverActions actions, Screens screens, bool forcesAdvanced,
                QWidget *parent = nullptr);

    Screen screen() const { return m_screen; }
    QWidget *current() const { return m_current; }
    bool isShowingPreferences() const { return m_showingPreferences; }

    void openPreferences();
    void closePreferences();
    void showDetails();
    void finishOnboarding();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void choose();
    UIMode mode() const;
    bool hasCompletedOnboarding() const;

    PopoverSources m_sources;
    PopoverActions m_actions;
    Screens m_screens;
    bool m_forcesAdvanced;
    bool m_showingPreferences = false;
    bool m_chosen = false;
    Screen m_screen = Screen::simple;
    QWidget *m_current = nullptr;
    QVBoxLayout *m_layout;
};

} // namespace Orlicat
