#pragma once

#include "UI/Preferences/PreferencesForm.h"

#include <QPointer>
#include <QWidget>

namespace Orlicat {

// The popover's content until the dashboards come: the pillar rows with a
// way into the settings, and the settings screen in their place while the
// person is in the settings. Leaving the settings drops the screen.
class PopoverPages final : public QWidget
{
    Q_OBJECT

public:
    explicit PopoverPages(const PreferencesContext &context, QWidget *parent = nullptr);

    bool showingPreferences() const { return m_preferences; }
    PreferencesView *preferences() const { return m_preferences; }
    QAbstractButton *settingsButton() const { return m_settings; }

    void showPreferences();
    void showDashboard();

private:
    void fitWindow();

    PreferencesContext m_context;
    QWidget *m_dashboard;
    QAbstractButton *m_settings;
    QPointer<PreferencesView> m_preferences;
};

} // namespace Orlicat
