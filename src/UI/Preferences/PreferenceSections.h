#pragma once

#include <QCoreApplication>

namespace Orlicat {

class HistoryFiles;
class LanguageChoice;
class LaunchAtLogin;
class NotificationStatus;
class PingTargetList;
class PreferenceGroup;
class SettingsNote;
class UserDefaults;
struct PreferencesContext;

// The sections of the settings form, one per group: each fills its group
// once and keeps what it must change later. Texts keep the form's
// translation context.

// Groups whose rows look after themselves once made.
class PlainSections
{
    Q_DECLARE_TR_FUNCTIONS(Orlicat::PreferencesForm)

public:
    static void fillInterface(PreferenceGroup &group, UserDefaults &defaults);
    static void fillAdvancedView(PreferenceGroup &group, const PreferencesContext &context);
    static void fillAlertProfile(PreferenceGroup &group, const PreferencesContext &context);
    static void fillMenuBar(PreferenceGroup &group, const PreferencesContext &context);
    static void fillAlertThresholds(PreferenceGroup &group, const PreferencesContext &context);
    static void fillHistory(PreferenceGroup &group, const PreferencesContext &context, HistoryFiles &files);
    static void fillUpdates(PreferenceGroup &group, const PreferencesContext &context);
    static void fillHelpAndPrivacy(PreferenceGroup &group);
};

// "Notifications": the switches, quiet hours, Do Not Disturb, the weekly
// summary, and the permission note under whichever switch asks for it.
class NotificationsSection
{
    Q_DECLARE_TR_FUNCTIONS(Orlicat::PreferencesForm)

public:
    NotificationsSection(PreferenceGroup &group, const PreferencesContext &context, NotificationStatus &status);

    SettingsNote *permissionNote() const { return m_permissionNote; }
    // One permission note at a time: under the notifications switch, else
    // under the weekly summary's.
    void refreshNotes();

private:
    UserDefaults &m_defaults;
    NotificationStatus &m_status;
    SettingsNote *m_permissionNote;
    SettingsNote *m_digestPermissionNote;
};

// "Monitoring": the ping targets, latency, network names, the speed test
// service, the interval and its Power Saver note.
class MonitoringSection
{
    Q_DECLARE_TR_FUNCTIONS(Orlicat::PreferencesForm)

public:
    MonitoringSection(PreferenceGroup &group, const PreferencesContext &context, PingTargetList &pingTargets);

    SettingsNote *lowPowerNote() const { return m_lowPowerNote; }
    void refreshNotes(bool lowPowerMode);

private:
    UserDefaults &m_defaults;
    SettingsNote *m_lowPowerNote = nullptr;
    SettingsNote *m_unresponsiveNote = nullptr;
};

// "General": the shortcut, the language and its restart, launch at login and
// unmounting before sleep with what it last did.
class GeneralSection
{
    Q_DECLARE_TR_FUNCTIONS(Orlicat::PreferencesForm)

public:
    GeneralSection(PreferenceGroup &group, const PreferencesContext &context, LanguageChoice &language,
                   LaunchAtLogin &login);

    // A sleep since the form was last shown may have left drives mounted.
    void refreshNotes();

private:
    const PreferencesContext &m_context;
    SettingsNote *m_sleepNote = nullptr;
};

} // namespace Orlicat
