/*
 * Keeps one screen at a time in its layout, picked from the stored settings, the settings-open
 * flag and the flag given at construction. Navigation methods change one of those inputs and then
 * call `choose()`, which builds the new screen and retires the old one. Changes to the two
 * relevant keys in the store lead to the same call, so a switch made elsewhere shows here too.
 */
#include "UI/Popover/PopoverRoot.h"

#include "Intents/NetworkCommands.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"

#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace Orlicat {

PopoverRoot::Screen PopoverRoot::choose(bool hasCompletedOnboarding, bool showingPreferences, UIMode mode,
                                        bool forcesAdvanced, const Screens &available)
{
    // Each test also needs its factory, so a missing screen falls through to the next test. With
    // onboarding unfinished but no guide, simple mode and `forcesAdvanced` true, the result is
    // `advanced` if that factory exists, else `simple`.
    if (!hasCompletedOnboarding && available.onboarding)
        return Screen::onboarding;
    if (showingPreferences && available.preferences)
        return Screen::preferences;
    if ((mode != UIMode::simple || forcesAdvanced) && available.advanced)
        return Screen::advanced;
    return Screen::simple;
}

PopoverRoot::PopoverRoot(PopoverSources sources, PopoverActions actions, Screens screens, bool forcesAdvanced,
                         QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_actions(std::move(actions))
    , m_screens(std::move(screens))
    , m_forcesAdvanced(forcesAdvanced)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("popoverRoot"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Set before the first `choose()` below, because the dashboards are handed `m_actions` when
    // they are built.
    m_actions.openPreferences = [this] { openPreferences(); };
    if (m_screens.advanced)
        m_actions.showDetails = [this] { showDetails(); };
    else
        m_actions.showDetails = nullptr;
    if (m_sources.defaults)
        connect(m_sources.defaults, &UserDefaults::changed, this, [this](const QString &key) {
            if (key == SettingsKey::uiMode || key == SettingsKey::hasCompletedOnboarding)
                choose();
        });
    choose();
}

UIMode PopoverRoot::mode() const
{
    if (!m_sources.defaults)
        return UIMode::simple;
    return fromRaw<UIMode>(m_sources.defaults->stringValue(SettingsKey::uiMode).value_or(QString()))
        .value_or(UIMode::simple);
}

bool PopoverRoot::hasCompletedOnboarding() const
{
    // Without a store the guide is never asked for; with one, a value that was never written
    // counts as not completed.
    if (!m_sources.defaults)
        return true;
    const QVariant value = m_sources.defaults->value(SettingsKey::hasCompletedOnboarding);
    return value.isValid() && value.toBool();
}

void PopoverRoot::openPreferences()
{
    // Without a settings screen of its own the popover hands over to the window's.
    if (!m_screens.preferences) {
        if (m_actions.openSection)
            m_actions.openSection({WindowSection::Kind::preferences, {}, {}});
        return;
    }
    // The flag outlasts a guide that takes precedence: set while the guide shows, it brings up the
    // settings once onboarding is finished.
    m_showingPreferences = true;
    choose();
}

void PopoverRoot::closePreferences()
{
    m_showingPreferences = false;
    choose();
}

void PopoverRoot::showDetails()
{
    // Stored, so the Advanced dashboard stays chosen for later openings too.
    if (m_sources.defaults)
        m_sources.defaults->setValue(SettingsKey::uiMode, rawValue(UIMode::advanced));
    choose();
}

void PopoverRoot::finishOnboarding()
{
    if (m_sources.defaults)
        m_sources.defaults->setValue(SettingsKey::hasCompletedOnboarding, true);
    // Harmless if the store's change signal has already switched the screen, since an unchanged
    // choice returns early.
    choose();
}

void PopoverRoot::choose()
{
    const Screen next = choose(hasCompletedOnboarding(), m_showingPreferences, mode(), m_forcesAdvanced, m_screens);
    // `m_screen` starts as `simple`, so without `m_chosen` a first choice of `simple` would look
    // unchanged and leave the popover empty.
    if (m_chosen && next == m_screen)
        return;
    m_chosen = true;
    m_screen = next;
    QWidget *content = nullptr;
    switch (next) {
    case Screen::onboarding:
        content = m_screens.onboarding([this] { finishOnboarding(); });
        break;
    case Screen::preferences:
        content = m_screens.preferences([this] { closePreferences(); });
        break;
    case Screen::advanced:
        content = m_screens.advanced(m_sources, m_actions);
        break;
    case Screen::simple:
        content = new SimpleDashboard(m_sources, m_actions);
        break;
    }
    if (m_current) {
        m_layout->removeWidget(m_current);
        // A screen may be switched from one of its own buttons: it goes once that click is over.
        m_current->hide();
        m_current->deleteLater();
    }
    m_current = content;
    if (m_current) {
        m_layout->addWidget(m_current);
    }
}

void PopoverRoot::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_sources.network)
        m_sources.network->refreshDetails();
}

} // namespace Orlicat
