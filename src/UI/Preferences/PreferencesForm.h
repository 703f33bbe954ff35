#pragma once

#include "App/AlertScriptRunner.h"
#include "Platform/Notifications/NotificationPermission.h"
#include "Platform/Proc/AppRegistry.h"
#include "Monitors/Storage/SleepUnmountResult.h"
#include "Settings/AppLanguage.h"
#include "UI/Preferences/PreferenceBlocks.h"
#include "UI/Preferences/PreferencesModel.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace Orlicat {

class AbstractUpdateCenter;
class AlertShortcutRows;
class AutostartEntry;
class Clock;
class GlobalHotkey;
class HistoryStore;
class PowerSaverSource;
class SettingsNote;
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
    // The hardware this computer has: settings for what it lacks are left out.
    bool hasBattery = true;
    bool hasGraphics = true;
    // Reads the notification permission and answers later on `context`'s thread.
    std::function<void(QObject *context, NotificationPermission::Answer)> readNotificationStatus;
    // Lists the user's alert scripts (off the event loop); none: the list is never read.
    std::function<AlertScriptRunner::Listing()> listAlertScripts;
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
// built once and never rebuilt while it lives.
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
    QStringList pingTargets() const { return m_pingTargets; }
    bool pingTargetsEdited() const { return m_pingTargetsEdited; }
    // Replaces the working copy of the ping targets (the Monitoring group's editor).
    void setPingTargets(const QStringList &targets);
    // The editor's edits: typing into entry `index` marks the copy edited;
    // a new entry is empty and unsaved; a removal is saved at once.
    void setPingTarget(int index, const QString &text);
    void addPingTarget();
    void removePingTarget(int index);
    // Stores the working copy when it was edited: trimmed, only usable
    // entries, never empty.
    void savePingTargets();
    quint64 historySize() const { return m_historySize; }
    std::optional<NotificationAuthorization> notificationStatus() const { return m_notificationStatus; }
    bool lowPowerMode() const { return m_lowPowerMode; }

    AppLanguage language() const { return m_language; }
    // Stores `language` for the next start; the restart row shows while it
    // differs from the language of this run.
    void setLanguage(AppLanguage language);
    bool launchAtLogin() const { return m_launchAtLogin; }
    std::optional<QString> launchAtLoginError() const { return m_launchAtLoginError; }
    // Brings the autostart entry in line with `enabled`, off the event loop;
    // the answer (a failure shows as the General group's footnote) comes later.
    void setLaunchAtLogin(bool enabled);
    // Starts a new Orlicat and quits this one once it started.
    void relaunch();
    // Asks first; when confirmed, every history is deleted and the size reads 0.
    void confirmDeleteHistory();
    QString historyFootnote() const;

    void refreshNotificationStatus();
    // Linux asks no permission: the status is read again.
    void requestNotificationPermission();

    // The notes that follow the form's state.
    SettingsNote *lowPowerNote() const { return m_lowPowerNote; }
    SettingsNote *notificationPermissionNote() const { return m_permissionNote; }
    // Runs a pending refresh of the notes now (tests, drawing to images).
    void flush();

Q_SIGNALS:
    void notificationStatusChanged();
    void lowPowerModeChanged();
    void pingTargetsChanged();
    void languageChanged();
    void launchAtLoginChanged();
    void historySizeChanged();

protected:
    void applyLayout(bool wide) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void relayoutTree();
    void buildGroups();
    void fillGroup(GroupSlot slot, PreferenceGroup &group);
    void fillInterface(PreferenceGroup &group);
    void fillMenuBar(PreferenceGroup &group);
    void fillNotifications(PreferenceGroup &group);
    void fillMonitoring(PreferenceGroup &group);
    void fillAlertThresholds(PreferenceGroup &group);
    void fillHistory(PreferenceGroup &group);
    void fillGeneral(PreferenceGroup &group);
    void fillUpdates(PreferenceGroup &group);
    void fillHelpAndPrivacy(PreferenceGroup &group);
    // The permission rule of the notification switches: ask when never asked.
    void askPermissionIfUndetermined();
    void placeGroups();
    void refreshNotes();
    void preferencesDidReset();
    // Reads the autostart entry off the event loop; the switch follows the answer.
    void readLaunchAtLogin();
    // Asks for the history's size off the event loop; the answer comes later.
    void refreshHistorySize();
    void setHistorySize(quint64 size);

    PreferencesContext m_context;
    UserDefaults &m_defaults;
    QVBoxLayout *m_layout;
    QHash<GroupSlot, PreferenceGroup *> m_groups;
    QList<QWidget *> m_separators;
    PreferenceGroup *m_about = nullptr;
    ViewRefresh *m_refresh;

    SettingsNote *m_lowPowerNote = nullptr;
    SettingsNote *m_unresponsiveNote = nullptr;
    SettingsNote *m_permissionNote = nullptr;
    SettingsNote *m_digestPermissionNote = nullptr;
    SettingsNote *m_sleepNote = nullptr;

    QStringList m_pingTargets;
    bool m_pingTargetsEdited = false;
    quint64 m_historySize = 0;
    // Raised by each question and by a deletion: only the newest answer counts.
    quint64 m_historySizeAsked = 0;
    std::optional<NotificationAuthorization> m_notificationStatus;
    bool m_lowPowerMode = false;
    AppLanguage m_language = AppLanguage::system;
    bool m_launchAtLogin = false;
    std::optional<QString> m_launchAtLoginError;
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
// (scrolling only when taller than the screen allows) and the footer; 340
// pixels wide. Escape goes back.
class PreferencesView final : public QWidget
{
    Q_OBJECT

public:
    PreferencesView(const PreferencesContext &context, std::function<void()> onBack, QWidget *parent = nullptr);

    PreferencesForm *form() const { return m_form; }
    QAbstractButton *backButton() const { return m_back; }

private:
    PreferencesForm *m_form;
    QAbstractButton *m_back;
};

} // namespace Orlicat
