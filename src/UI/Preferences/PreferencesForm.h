#pragma once

#include "App/AlertScriptRunner.h"
#include "Core/OwnedWork.h"
#include "Platform/Notifications/NotificationPermission.h"
#include "Platform/Proc/AppRegistry.h"
#include "Readings/SleepUnmountResult.h"
#include "Settings/AppLanguage.h"
#include "UI/Preferences/PreferenceBlocks.h"
#include "UI/Preferences/PreferenceSections.h"
#include "UI/Preferences/PreferencesFormParts.h"
#include "UI/Preferences/PreferencesModel.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace Orlicat {

class AbstractUpdateCenter;
class AutostartEntry;
class Clock;
class GlobalHotkey;
class HistoryStore;
class PowerSaverSource;
class ScrollIfTall;
class SilenceCenter;
class ThermalMonitor;
class UserDefaults;
class ViewRefresh;

// What the settings form reads besides the settings themselves.
struct PreferencesContext
{
    UserDefaults *defaults = nullptr;
    const Clock *clock = nullptr;
    HistoryStore *historyStore = nullptr;     // none: no history figures
    ThermalMonitor *thermal = nullptr;        // none: no processor temperature sensor
    SilenceCenter *silenceCenter = nullptr;   // none: no mute row and no Do Not Disturb note
    PowerSaverSource *powerSaver = nullptr;   // none: Power Saver is never on
    GlobalHotkey *hotkey = nullptr;           // none: no global shortcut on this desktop
    // The hardware this computer has, asked as each form is built, so that the
    // window's settings and the popover's offer one list: settings for what it
    // lacks are left out. None: it has it.
    std::function<bool()> hasBattery;
    std::function<bool()> hasGraphics;

    bool battery() const { return !hasBattery || hasBattery(); }
    bool graphics() const { return !hasGraphics || hasGraphics(); }
    // Reads the notification permission and answers later on `context`'s thread.
    std::function<void(QObject *context, NotificationPermission::Answer)> readNotificationStatus;
    // Lists the user's alert scripts (off the event loop); none: the list is never read.
    QueueWork::OwnedCall<AlertScriptRunner::Listing()> listAlertScripts; // runs off the event loop
    // The speed-test services this computer offers, by stored value.
    QStringList speedTestEngines{QStringLiteral("mlab")};
    // The host the public-IP lookup asks over IPv4.
    QString publicIPHost{QStringLiteral("api4.ipify.org")};
    // Launch at login; none: the switch stays off and changes nothing.
    std::shared_ptr<AutostartEntry> loginItem;
    // Shows the history database in the file manager.
    std::function<void(const QString &path)> revealFile;
    // Starts a new Orlicat for "Restart now"; whether it started. None: no button.
    std::function<bool()> startNewInstance;
    // Quits this Orlicat once the new one has started.
    std::function<void()> quit;
    // The applications the profile rules offer: those running and those
    // installed, each handed to `done` on the main thread unless `context` is
    // gone, read off the event loop. None: no application is offered.
    std::function<void(QObject *context, std::function<void(QList<RunningApplication>)> done)> runningApplications;
    std::function<void(QObject *context, std::function<void(QList<DesktopEntry>)> done)> installedApplications;
    // Automatic update checks; none, or one that cannot check: no updates group.
    AbstractUpdateCenter *updateCenter = nullptr;
    // What the last unmounting before sleep did; none: the note says only what the setting does.
    std::function<std::optional<SleepUnmountResult>()> lastSleepUnmount;
    // The history's files' size in bytes, asked off the event loop; none: the
    // sizes of the store's files (the data folder may stop answering).
    std::function<quint64()> historyBytes;
};

// Every setting of the program in one form of titled groups, shown compact in
// the popover and wide on the window's settings page. Controls write their
// settings at once and follow changes made elsewhere in place; the form is
// built once and never rebuilt while it lives. Its sections fill the groups
// and its parts keep the state shown on screen.
class PreferencesForm final : public PreferenceBlock
{
    Q_OBJECT

public:
    explicit PreferencesForm(const PreferencesContext &context, bool wide = false, QWidget *parent = nullptr);
    ~PreferencesForm() override;

    const PreferencesContext &context() const { return m_context; }
    // The group of `slot`; every slot has one, present once it has rows.
    PreferenceGroup *group(GroupSlot slot) const { return m_groups.value(slot); }
    // The wide layout's last section: the version line and "Restore defaults".
    PreferenceGroup *aboutSection() const { return m_about; }

    // Screen state, alive while the form is.
    PingTargetList &pingTargets() const { return *m_pingTargets; }
    NotificationStatus &notificationStatus() const { return *m_notificationStatus; }
    HistoryFiles &historyFiles() const { return *m_historyFiles; }
    LanguageChoice &language() const { return *m_language; }
    LaunchAtLogin &launchAtLogin() const { return *m_launchAtLogin; }
    bool lowPowerMode() const { return m_lowPowerMode; }
    // Says that the settings were reset because their file could not be read.
    SettingsNote *settingsResetNote() const { return m_resetNote; }

    // The sections whose notes follow the form's state.
    const MonitoringSection &monitoring() const { return *m_monitoring; }
    const NotificationsSection &notifications() const { return *m_notifications; }
    // Runs a pending refresh of the notes now (tests, drawing to images).
    void flush();

protected:
    void applyLayout(bool wide) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void relayoutTree();
    void buildGroups();
    void fillGroup(GroupSlot slot, PreferenceGroup &group);
    void placeGroups();
    void refreshNotes();

    PreferencesContext m_context;
    UserDefaults &m_defaults;
    QVBoxLayout *m_layout;
    QHash<GroupSlot, PreferenceGroup *> m_groups;
    QList<QWidget *> m_separators;
    PreferenceGroup *m_about = nullptr;
    ViewRefresh *m_refresh;

    PingTargetList *m_pingTargets;
    NotificationStatus *m_notificationStatus;
    HistoryFiles *m_historyFiles;
    LanguageChoice *m_language;
    LaunchAtLogin *m_launchAtLogin;
    bool m_lowPowerMode = false;
    SettingsNote *m_resetNote; // the settings file could not be read and was set aside

    std::unique_ptr<NotificationsSection> m_notifications;
    std::unique_ptr<MonitoringSection> m_monitoring;
    std::unique_ptr<GeneralSection> m_general;
};

// The line at the bottom of the popover's settings: the version and "Restore defaults".
class PreferencesFooter final : public FooterBar
{
    Q_OBJECT

public:
    explicit PreferencesFooter(UserDefaults &defaults, QWidget *parent = nullptr);

    // Asks first (Cancel is the default); when confirmed, every setting goes
    // back to its default and open forms follow.
    static void resetDefaults(UserDefaults &defaults);

    QAbstractButton *restoreButton() const { return m_restore; }

private:
    QAbstractButton *m_restore;
};

// The popover's settings screen: a header with Back and the title, the form
// and the footer; 340 pixels wide. The form scrolls between the header and
// the footer, which stay in view, when the popover would not fit its work
// area. Escape goes back.
class PreferencesView final : public QWidget
{
    Q_OBJECT

public:
    PreferencesView(const PreferencesContext &context, std::function<void()> onBack, QWidget *parent = nullptr);

    PreferencesForm *form() const { return m_form; }
    QAbstractButton *backButton() const { return m_back; }

protected:
    bool event(QEvent *event) override;

private:
    PreferencesForm *m_form;
    QAbstractButton *m_back;
    ScrollIfTall *m_middle;
};

} // namespace Orlicat
