// The groups of the settings form: what each holds, and the form's own
// operations they call (ping targets, language, launch at login, history).

#include "UI/Preferences/PreferencesForm.h"

#include "Alerts/SilenceCenter.h"
#include "App/Seams/UpdateCenterSeam.h"
#include "Core/AppInfo.h"
#include "Core/LeftWork.h"
#include "Core/SerialQueue.h"
#include "History/CSVExporter.h"
#include "History/HistoryStore.h"
#include "Monitors/SpeedTest/NDT7.h"
#include "Monitors/System/ThermalMonitor.h"
#include "Platform/Desktop/AutostartEntry.h"
#include "Settings/ProfileStore.h"
#include "Settings/SettingsDefault.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "Settings/UuidText.h"
#include "UI/Preferences/AlertShortcutRows.h"
#include "UI/Preferences/GroupModels.h"
#include "UI/Preferences/HotkeyRecorder.h"
#include "UI/Preferences/PingTargetEditor.h"
#include "UI/Preferences/SettingBinding.h"
#include "UI/Preferences/SettingRows.h"
#include "UI/Preferences/SettingsNotes.h"
#include "UI/Theme/CSVExportPanel.h"
#include "UI/Theme/Dialogs.h"
#include "Kit/Fonts.h"
#include "UI/Theme/SegmentedPicker.h"
#include "UI/Theme/Switch.h"
#include "UI/Theme/ViewRefresh.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>

namespace Orlicat {

namespace K = SettingsKey;

namespace {

// The limits of the "Alert thresholds" group, in its order.
struct LimitSpec
{
    // Source text of the label. limitRow decodes it as Latin-1 when it is not translated, so an
    // untranslated label must stay within that character set.
    const char *label;
    // True when the label is looked up through the translator under "PreferencesForm"; false for
    // names such as CPU and GPU that are shown exactly as written here.
    bool translated;
    // Also identifies the limit: fillAlertThresholds compares it with the graphics and battery
    // keys to decide whether a row is left out.
    QString key;
    LimitScale scale;
    // Put after the number as it stands, so a unit that needs a space brings its own: " ms" but
    // "%".
    const char *suffix;
    double fallback;
};

// QT_TRANSLATE_NOOP only marks a text for the translation tools and yields it unchanged; limitRow
// does the lookup when the row is built. Both must use the context "PreferencesForm", or the
// lookup finds nothing and the English text is shown. The list is made afresh on each call, and
// the order here is the order of the rows.
QList<LimitSpec> limitSpecs()
{
    return {
        {"CPU", false, K::cpuLimit, {10, 100, 5}, "%", 80},
        {QT_TRANSLATE_NOOP("PreferencesForm", "Memory"), true, K::memoryLimit, {10, 100, 5}, "%", 85},
        {QT_TRANSLATE_NOOP("PreferencesForm", "Swap (share of RAM)"), true, K::swapLimit, {5, 200, 5}, "%",
         SettingsDefault::swapLimit()},
        {"GPU", false, K::gpuLimit, {10, 100, 5}, "%", 90},
        {QT_TRANSLATE_NOOP("PreferencesForm", "Latency"), true, K::latencyLimit, {20, 500, 10}, " ms", 150},
        {QT_TRANSLATE_NOOP("PreferencesForm", "Packet loss"), true, K::lossLimit, {1, 20, 1}, "%", 2},
        {QT_TRANSLATE_NOOP("PreferencesForm", "Free disk"), true, K::diskFreeLimit, {2, 50, 1}, "%", 10},
        {QT_TRANSLATE_NOOP("PreferencesForm", "Battery"), true, K::batteryLowLimit, {5, 50, 5}, "%", 15},
    };
}

LimitRow *limitRow(UserDefaults &defaults, const LimitSpec &limit)
{
    // The lookup happens now, so a row keeps the language in force when it was built.
    const QString label =
        limit.translated ? QCoreApplication::translate("PreferencesForm", limit.label) : QString::fromLatin1(limit.label);
    return new LimitRow(defaults, label, limit.key, limit.scale, QString::fromUtf8(limit.suffix), limit.fallback);
}

// A row whose switch writes `key`; the switch carries the row's text as its
// own name for screen readers.
PreferenceRow *switchRow(UserDefaults &defaults, const QString &label, const QString &key, bool fallback)
{
    auto *toggle = new Switch;
    toggle->setText(label);
    toggle->setAccessibleName(label);
    // The fallback stands in while the key has no value. Where other rows depend on the same key,
    // presentWhile or followBool must be given the same fallback. If the two differed, an unset
    // key would show the switch in one state and its dependent rows in the other; quietMenuBar,
    // for instance, is true in both places.
    SettingBinding::bindSwitch(defaults, toggle, key, fallback);
    return new PreferenceRow(label, toggle);
}

// Searches the row's child widgets and returns null if none is a Switch. Both callers pass a row
// made by switchRow and connect to the result without checking it, so another kind of row must not
// be passed here.
QAbstractButton *rowSwitch(const PreferenceRow *row)
{
    return row->findChild<Switch *>();
}

// The fallback should have the type the setting is read back with: 0.0 for latencyInterval, which
// is read as a double, and qint64(7) for historyRetentionDays, which is read as a whole number.
PreferenceRow *choiceRow(UserDefaults &defaults, const QString &label, const QList<ChoiceEntry> &entries,
                         const QString &key, const QVariant &fallback, int width)
{
    QComboBox *box = makeChoice(entries, label);
    auto *row = new PreferenceRow(label, box);
    compactWidth(box, width);
    SettingBinding::bindChoice(defaults, box, key, fallback);
    return row;
}

// A segmented picker at its ideal size, neither stretched nor wrapped.
PreferenceRow *segmentRow(UserDefaults &defaults, const QString &label, const QList<ChoiceEntry> &entries,
                          const QString &key, const QVariant &fallback)
{
    auto *picker = new SegmentedPicker;
    QStringList labels;
    QList<QVariant> values;
    // The picker is given labels only, so the two lists must stay in step: the value at position i
    // belongs to the label at position i. The binding gets the values separately, once the picker
    // has its options.
    for (const ChoiceEntry &entry : entries) {
        labels.append(entry.label);
        values.append(entry.value);
    }
    picker->setOptions(labels);
    picker->setAccessibleName(label);
    picker->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    SettingBinding::bindSegments(defaults, picker, values, key, fallback);
    return new PreferenceRow(label, picker);
}

// The profile Do Not Disturb puts in place: "Unchanged" or one of the stored
// profiles, by id. A profile deleted since reads as "Unchanged", as the
// filter treats it.
QComboBox *doNotDisturbProfilePicker(UserDefaults &defaults, const QString &name)
{
    auto *box = new QComboBox;
    box->setAccessibleName(name);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    compactWidth(box, 140);
    // Rebuilds the whole list from the stored profiles and selects the chosen one again. It holds
    // `defaults` by reference, so the settings must outlive the box.
    const auto refresh = [box, &defaults] {
        // Clearing and refilling moves the current index several times. With signals blocked,
        // nothing that listens to the box takes these moves for a choice.
        const QSignalBlocker quiet(box);
        box->clear();
        // The first item carries an empty string instead of an id; the handler for a user's pick
        // recognises "Unchanged" by it.
        box->addItem(QCoreApplication::translate("PreferencesForm", "Unchanged"), QString());
        for (const AlertProfile &profile : ProfileStore::profiles(defaults))
            box->addItem(profile.name, UuidText::canonical(profile.id));
        // The stored id is parsed and written out again before the search, so that it is compared
        // in the same canonical form as the items' data. An absent or malformed id gives no value
        // and skips the search.
        const std::optional<QUuid> chosen =
            UuidText::parse(defaults.stringValue(K::doNotDisturbProfileID).value_or(QString()));
        const int index = chosen ? box->findData(UuidText::canonical(*chosen)) : -1;
        // An id that matches no profile gives -1, which is raised to 0, the "Unchanged" item. With
        // two profiles the box has items 0 to 2, and choosing the second gives index 2. The stored
        // id is not touched here, even when its profile is gone.
        box->setCurrentIndex(std::max(index, 0));
    };
    refresh();
    // Both keys matter: the first changes when profiles are added, renamed or deleted, the second
    // when another profile is chosen elsewhere.
    SettingBinding::follow(defaults, K::alertProfiles, box, refresh);
    SettingBinding::follow(defaults, K::doNotDisturbProfileID, box, refresh);
    // QComboBox emits activated only for a pick by the user, not for setCurrentIndex, so a refill
    // cannot write back to the settings. "Unchanged" is stored by removing the key, not as an
    // empty id.
    QObject::connect(box, &QComboBox::activated, box, [box, &defaults](int index) {
        const QString id = box->itemData(index).toString();
        if (id.isEmpty())
            defaults.remove(K::doNotDisturbProfileID);
        else
            defaults.setValue(K::doNotDisturbProfileID, id);
    });
    return box;
}

// Runs `apply` with the setting's value now and at every change, while `context` lives.
void followBool(UserDefaults &defaults, const QString &key, bool fallback, QWidget *context,
                std::function<void(bool)> apply)
{
    // The key and `apply` are captured by copy because they are used long after this call returns;
    // `defaults` is captured by reference and must outlive `context`. The value is read anew at
    // each change.
    SettingBinding::follow(defaults, key, context,
                           [&defaults, key, fallback, apply] { apply(SettingBinding::readBool(defaults, key, fallback)); });
}

// `rows` are shown only while the setting is on (absent, not disabled).
void presentWhile(UserDefaults &defaults, const QString &key, bool fallback, const QList<QWidget *> &rows)
{
    // The first row serves as the context that ends the following, so the list must not be empty,
    // and the other rows must live at least as long as the first. Rows of one group meet this,
    // since they go away together.
    followBool(defaults, key, fallback, rows.first(), [rows](bool on) {
        for (QWidget *row : rows)
            setPresent(row, on);
    });
}

QWidget *buttonPair(FormActionButton *first, FormActionButton *second)
{
    auto *pair = new QWidget;
    auto *layout = new QHBoxLayout(pair);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(first, 0, Qt::AlignVCenter);
    layout->addWidget(second, 0, Qt::AlignVCenter);
    // Takes up the spare width, so the buttons keep their own size and stay together at the
    // leading edge.
    layout->addStretch(1);
    return pair;
}

} // namespace

void PreferencesForm::fillInterface(PreferenceGroup &group)
{
    group.setFootnote(GroupTexts::interfaceFootnote());
    group.addRow(segmentRow(m_defaults, tr("Mode"), PreferenceOptions::uiModes(), K::uiMode, rawValue(UIMode::simple)));
    group.addRow(switchRow(m_defaults, tr("Show trends in Simple mode"), K::simpleTrends, true));
}

void PreferencesForm::fillMenuBar(PreferenceGroup &group)
{
    // Each slot's key with the metric it shows while nothing is stored: the first slot falls back
    // to the processor, the other two to nothing.
    const QList<std::pair<QString, MenuBarMetric>> order{
        {K::menuBarSlot1, MenuBarMetric::cpu}, {K::menuBarSlot2, MenuBarMetric::none},
        {K::menuBarSlot3, MenuBarMetric::none}};
    QList<MenuBarMetric> absent;
    if (!m_context.hasGraphics)
        absent.append(MenuBarMetric::gpu);
    if (!m_context.hasBattery)
        absent.append(MenuBarMetric::battery);
    // Slots are numbered from 1 and the list from 0: i = 0 builds slot 1 with menuBarSlot1 and the
    // processor as its fallback.
    for (int i = 0; i < order.size(); ++i)
        group.addRow(new SlotRow(m_defaults, i + 1, order[i].first, order[i].second, absent));
    // No "Style" row: the style shapes only readouts drawn into a wide icon,
    // and the tray hosts of Linux show a square icon with the readouts as its
    // label and tooltip, which have one form. The setting is kept for a
    // tray that draws them.
    group.addRow(switchRow(m_defaults, tr("Only show when there's a problem"), K::quietMenuBar, true));
    PreferenceRow *reveal =
        switchRow(m_defaults, tr("Show only the indicator for what is wrong"), K::autoRevealAlertMetric, false);
    group.addRow(reveal);
    presentWhile(m_defaults, K::quietMenuBar, true, {reveal});
    group.addRow(switchRow(m_defaults, tr("Show a symbol for VPN or hotspot"), K::showConnectionBadgeInMenuBar, false));
    auto *note = new SettingsNote;
    note->setText(SettingsNotes::menuBarVisibility());
    group.addRow(note);

    // The text depends on two settings, so one function reads both afresh and is attached to each
    // key. The group is the context of both, which makes it sound to hold the group by reference.
    const auto footnote = [this, &group] {
        group.setFootnote(GroupTexts::menuBarFootnote(SettingBinding::readBool(m_defaults, K::quietMenuBar, true),
                                                      SettingBinding::readBool(m_defaults, K::autoRevealAlertMetric,
                                                                               false)));
    };
    SettingBinding::follow(m_defaults, K::quietMenuBar, &group, footnote);
    SettingBinding::follow(m_defaults, K::autoRevealAlertMetric, &group, footnote);
}

void PreferencesForm::fillNotifications(PreferenceGroup &group)
{
    group.setFootnote(GroupTexts::notificationsFootnote());
    // Disabled while notifications are off; the weekly summary stays usable.
    QList<QWidget *> needNotifications;

    PreferenceRow *enabled = switchRow(m_defaults, tr("Warn when something goes wrong"), K::notificationsEnabled, true);
    // Connected after switchRow has bound the switch, so a state it was given while being built
    // does not raise a permission request; only later changes get here.
    connect(rowSwitch(enabled), &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            askPermissionIfUndetermined();
    });
    group.addRow(enabled);

    m_permissionNote = new SettingsNote(SettingsNote::Arrangement::inline_);
    connect(m_permissionNote, &SettingsNote::actionTriggered, this, &PreferencesForm::requestNotificationPermission);
    group.addRow(m_permissionNote);

    PreferenceRow *critical = switchRow(m_defaults, tr("Only for critical problems"), K::notifyOnlyCritical, false);
    PreferenceRow *delay =
        choiceRow(m_defaults, tr("Notify only if it lasts"), PreferenceOptions::alertDelay(), K::alertDelay, 0.0, 120);
    PreferenceRow *reminders =
        switchRow(m_defaults, tr("Remind me while the problem continues"), K::remindersEnabled, false);
    PreferenceRow *every =
        choiceRow(m_defaults, tr("Remind every"), PreferenceOptions::reminderHours(), K::reminderHours, 4.0, 120);
    PreferenceRow *recovery = switchRow(m_defaults, tr("Also tell me when it's back to normal"), K::notifyRecovery, false);
    // The list sets the order on screen and also enters each row among those that need
    // notifications, so a row added here gets both.
    for (PreferenceRow *row : {critical, delay, reminders, every, recovery}) {
        group.addRow(row);
        needNotifications.append(row);
    }
    // Two independent rules act on this row: it is absent while reminders are off, and disabled
    // while notifications are off. One changes its presence and the other its enabled state, so
    // they do not undo each other.
    presentWhile(m_defaults, K::remindersEnabled, false, {every});

    auto *doNotDisturb = new NoteText(tr("While Do Not Disturb is on, the desktop may hold Orlicat's notifications "
                                         "back, critical problems included. The tray icon still shows them."));
    group.addRow(doNotDisturb);
    presentWhile(m_defaults, K::notificationsEnabled, true, {doNotDisturb});

    // The row takes both by reference, so it can exist only when the context supplies both.
    if (m_context.silenceCenter && m_context.clock) {
        auto *snooze = new SnoozeRow(m_defaults, *m_context.silenceCenter, *m_context.clock);
        group.addRow(snooze);
        needNotifications.append(snooze);
    }

    // The switch keeps "Quiet hours" as its text and accessible name even while the row's visible
    // label changes to name the end of the silence.
    auto *quietSwitch = new Switch;
    quietSwitch->setText(tr("Quiet hours"));
    quietSwitch->setAccessibleName(tr("Quiet hours"));
    SettingBinding::bindSwitch(m_defaults, quietSwitch, K::quietHoursEnabled, false);
    auto *quiet = new PreferenceRow(tr("Quiet hours"), quietSwitch);
    if (SilenceCenter *center = m_context.silenceCenter) {
        // While quiet hours are in force the label names their end.
        const auto label = [quiet, center] {
            // Another kind of silence may be the active one. Only quiet hours change the label;
            // for the others, or for none, it reads "Quiet hours" again.
            const std::optional<Silence> silence = center->active();
            quiet->setLabel(silence && silence->kind == Silence::Kind::quietHours ? SilenceCenter::label(*silence)
                                                                                   : tr("Quiet hours"));
        };
        // Connecting does not run the function, so it is called once for a silence that is already
        // in force when the form is built.
        label();
        connect(center, &SilenceCenter::activeChanged, quiet, label);
    }
    group.addRow(quiet);
    needNotifications.append(quiet);
    auto *from = new PreferenceRow(tr("From"), new QuietHourPicker(m_defaults, tr("From"), K::quietHoursStart, 1320));
    auto *until = new PreferenceRow(tr("Until"), new QuietHourPicker(m_defaults, tr("Until"), K::quietHoursEnd, 420));
    auto *quietNote = new NoteText(tr("During quiet hours and while muted, nothing is delivered, critical problems "
                                      "included. The tray icon still shows them, and you're told when the quiet "
                                      "ends if the problem is still there."));
    // The casts give the braces one element type; a list that mixes pointers to two widget classes
    // would not compile.
    for (QWidget *row : {static_cast<QWidget *>(from), static_cast<QWidget *>(until), static_cast<QWidget *>(quietNote)})
        group.addRow(row);
    // The note is left out: it is plain text and only comes and goes with the quiet hours switch.
    // The two pickers also follow the notifications switch, which disables them.
    needNotifications << from << until;
    presentWhile(m_defaults, K::quietHoursEnabled, false, {from, until, quietNote});

    if (m_context.silenceCenter)
        group.addRow(SettingsNote::focusFilter(*m_context.silenceCenter));
    // What the note above promises: the profile and the mute while Do Not Disturb is on.
    const QString profileLabel = tr("Profile during Do Not Disturb");
    auto *dndProfile = new PreferenceRow(profileLabel, doNotDisturbProfilePicker(m_defaults, profileLabel));
    PreferenceRow *dndMute = switchRow(m_defaults, tr("Mute during Do Not Disturb"), K::doNotDisturbMutes, false);
    for (PreferenceRow *row : {dndProfile, dndMute}) {
        group.addRow(row);
        needNotifications.append(row);
    }

    auto *scripts = new AlertShortcutRows(m_defaults, m_context.listAlertScripts);
    group.addRow(scripts);
    needNotifications.append(scripts);

    // Not entered among the rows that need notifications, so it can be used while warnings are
    // off. For the same reason it asks for permission by itself and has its own permission note
    // below, which leads to the same request as the first one.
    PreferenceRow *digest = switchRow(m_defaults, tr("Weekly summary notification"), K::weeklyDigestEnabled, false);
    connect(rowSwitch(digest), &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            askPermissionIfUndetermined();
    });
    group.addRow(digest);
    m_digestPermissionNote = new SettingsNote(SettingsNote::Arrangement::inline_);
    connect(m_digestPermissionNote, &SettingsNote::actionTriggered, this,
            &PreferencesForm::requestNotificationPermission);
    group.addRow(m_digestPermissionNote);
    PreferenceRow *day =
        choiceRow(m_defaults, tr("Day"), PreferenceOptions::weekdays(), K::weeklyDigestWeekday, qint64(2), 140);
    auto *time = new PreferenceRow(tr("Time"), new QuietHourPicker(m_defaults, tr("Time"), K::weeklyDigestMinutes, 540));
    auto *digestNote = new NoteText(tr("Once a week, a notification with the summary of your last 7 days. If that "
                                       "time falls in quiet hours or while muted, it waits for them to end."));
    for (QWidget *row : {static_cast<QWidget *>(day), static_cast<QWidget *>(time), static_cast<QWidget *>(digestNote)})
        group.addRow(row);
    presentWhile(m_defaults, K::weeklyDigestEnabled, false, {day, time, digestNote});

    // The list is copied into the function here, so each row must have been appended before this
    // line; one appended later would stay enabled while notifications are off.
    followBool(m_defaults, K::notificationsEnabled, true, &group, [needNotifications](bool on) {
        for (QWidget *row : needNotifications)
            row->setEnabled(on);
    });
}

void PreferencesForm::askPermissionIfUndetermined()
{
    // Turning a switch on asks only while the user has not decided yet. After a grant or a refusal
    // it does nothing, whereas the action on a permission note calls the request directly.
    if (m_notificationStatus == NotificationAuthorization::notDetermined)
        requestNotificationPermission();
}

void PreferencesForm::fillMonitoring(PreferenceGroup &group)
{
    group.setFootnote(GroupTexts::monitoringFootnote());
    // The editor is given the form itself, because the list of targets is kept by the form and is
    // changed through setPingTarget, addPingTarget and removePingTarget.
    group.addRow(new PingTargetEditor(*this));
    group.addRow(choiceRow(m_defaults, tr("Check latency"), PreferenceOptions::latencyInterval(), K::latencyInterval,
                           0.0, 150));
    auto *onDemand = new NoteText(tr("Orlicat only sends pings when you press \"Test now\" in the Network page or in "
                                     "the popover."));
    group.addRow(onDemand);
    PreferenceRow *pause =
        switchRow(m_defaults, tr("Pause automatic tests on a hotspot or a metered connection"), K::pauseOnMetered, true);
    group.addRow(pause);
    // An interval of 0 means that pings are sent only on demand, and an unset key counts as 0 here
    // as it does in the choice above. The note then appears and the pause switch is disabled, as
    // there are no automatic tests to pause. With any other interval the note is absent and the
    // switch can be used. The stored pause setting is not changed either way.
    SettingBinding::follow(m_defaults, K::latencyInterval, onDemand, [this, onDemand, pause] {
        const bool onDemandOnly = SettingBinding::readDouble(m_defaults, K::latencyInterval, 0) == 0;
        setPresent(onDemand, onDemandOnly);
        pause->setEnabled(!onDemandOnly);
    });

    group.addRow(switchRow(m_defaults, tr("Show the Wi-Fi network name"), K::showWiFiName, false));
    group.addRow(new NoteText(SettingsNotes::wifiName()));

    group.addRow(switchRow(m_defaults, tr("Show the public IP address"), K::showPublicIP, false));
    group.addRow(new NoteText(GroupTexts::publicIPNote(m_context.publicIPHost)));

    const QList<ChoiceEntry> engines = PreferenceOptions::speedTestEngines(m_context.speedTestEngines);
    // The fallback is the first service on offer, so that an unset key selects an entry the list
    // really has. The fixed value is used only when the list is empty.
    const QString firstEngine = engines.isEmpty() ? QStringLiteral("mlab") : engines.first().value.toString();
    group.addRow(choiceRow(m_defaults, tr("Speed test service"), engines, K::speedTestEngine, firstEngine, 120));
    group.addRow(new NoteText(GroupTexts::speedTestNote()));

    group.addRow(segmentRow(m_defaults, tr("Interval"), PreferenceOptions::refreshInterval(), K::refreshInterval, 1.0));
    m_lowPowerNote = new SettingsNote;
    group.addRow(m_lowPowerNote);

    group.addRow(switchRow(m_defaults, tr("Detect unresponsive apps"), K::detectUnresponsiveApps, false));
    m_unresponsiveNote = new SettingsNote;
    group.addRow(m_unresponsiveNote);
}

void PreferencesForm::fillAlertThresholds(PreferenceGroup &group)
{
    group.setFootnote(GroupTexts::alertThresholdsFootnote());
    for (const LimitSpec &limit : limitSpecs()) {
        // No limit for hardware this computer does not have.
        if ((limit.key == K::gpuLimit && !m_context.hasGraphics) || (limit.key == K::batteryLowLimit && !m_context.hasBattery))
            continue;
        group.addRow(limitRow(m_defaults, limit));
    }
    group.addRow(choiceRow(m_defaults, tr("Data per day"), PreferenceOptions::dataLimit(), K::dataLimit, 0.0, 120));
    group.addRow(choiceRow(m_defaults, tr("Data per hotspot session"), PreferenceOptions::meteredDataLimit(),
                           K::meteredDataLimit, 0.0, 120));
    // Built from a one-off LimitSpec because it comes after the data limits and not among the rows
    // of limitSpecs. Signal strength in dBm is negative, and closer to zero is stronger: -50 is a
    // better signal than the fallback of -75.
    group.addRow(limitRow(m_defaults, {QT_TRANSLATE_NOOP("PreferencesForm", "Wi-Fi signal"), true, K::wifiSignalLimit,
                                       {-90, -50, 5}, " dBm", -75}));

    group.addRow(switchRow(m_defaults, tr("Warn about external disks that are almost full"), K::externalDiskAlerts, true));
    LimitRow *external = limitRow(m_defaults, {QT_TRANSLATE_NOOP("PreferencesForm", "Free space on external disks"),
                                               true, K::externalDiskFreeLimit, {1, 30, 1}, "%", 5});
    group.addRow(external);
    // Uses the same fallback, true, as the switch above, so the limit is present from the start on
    // a fresh set of settings.
    presentWhile(m_defaults, K::externalDiskAlerts, true, {external});

    if (m_context.hasBattery) {
        group.addRow(switchRow(m_defaults, tr("Battery health and charger tips"), K::batteryTips, true));
        LimitRow *health = limitRow(m_defaults, {QT_TRANSLATE_NOOP("PreferencesForm", "Battery health"), true,
                                                 K::batteryHealthLimit, {50, 90, 5}, "%", 80});
        group.addRow(health);
        presentWhile(m_defaults, K::batteryTips, true, {health});
    }

    group.addRow(
        switchRow(m_defaults, tr("Tips about slow drive connections and scaled displays"), K::peripheralTips, true));
    // The muted-drives row shows itself only while a drive is muted; the holder follows the switch.
    auto *drives = new QWidget;
    auto *drivesLayout = new QVBoxLayout(drives);
    drivesLayout->setContentsMargins(0, 0, 0, 0);
    drivesLayout->addWidget(new MutedDrivesRow(m_defaults));
    group.addRow(drives);
    // Applied to the holder and not to the row inside it. If both rules set the presence of the
    // same widget, whichever ran last would win, and an empty row could appear when the switch is
    // turned on.
    presentWhile(m_defaults, K::peripheralTips, true, {drives});

    group.addRow(switchRow(m_defaults, tr("Warn when the VPN disconnects"), K::warnOnVPNDrop, false));
    auto *vpnNote = new NoteText(tr("Warns when a VPN that was connected stops while your computer stays online. "
                                    "Quick reconnections are ignored, and the warning clears on its own after 15 "
                                    "minutes."));
    group.addRow(vpnNote);
    presentWhile(m_defaults, K::warnOnVPNDrop, false, {vpnNote});

    auto *temperature = new CPUTemperatureLimitRows(m_defaults);
    group.addRow(temperature);
    ThermalMonitor *thermal = m_context.thermal;
    // The rows appear when the sensors are found.
    const auto follow = [temperature, thermal] { setPresent(temperature, thermal && thermal->hasCPUSensor()); };
    // Called once by hand, since the sensor may have been found before the form was built. Without
    // a monitor the condition is false, so the rows stay absent and there is nothing to connect
    // to.
    follow();
    if (thermal)
        connect(thermal, &ThermalMonitor::hasCPUSensorChanged, temperature, follow);
}

QString PreferencesForm::historyFootnote() const
{
    // The fallback of 7 days must match that of the "Keep data for" choice, or the footnote would
    // name another period than the one shown as selected.
    const qint64 days = SettingBinding::read(m_defaults, K::historyRetentionDays, qint64(7)).toLongLong();
    const HistoryStore *store = m_context.historyStore;
    // Without a store there is no error, pause or set-aside file to report, so only the period and
    // the size are passed on.
    if (!store)
        return Orlicat::historyFootnote(days, m_historySize, std::nullopt);
    // The namespace is spelled out because this member function has the same name as the free one
    // and would hide it.
    return Orlicat::historyFootnote(days, m_historySize, store->lastError(), store->pause(), store->setAsideFiles(),
                                   store->notes());
}

void PreferencesForm::fillHistory(PreferenceGroup &group)
{
    // One function rebuilds the whole footnote whatever changed: the period, the measured size or,
    // when there is a store, its error, pause or notes. The group is the context of every
    // connection, so none outlives it.
    const auto footnote = [this, &group] { group.setFootnote(historyFootnote()); };
    SettingBinding::follow(m_defaults, K::historyRetentionDays, &group, footnote);
    connect(this, &PreferencesForm::historySizeChanged, &group, footnote);
    if (m_context.historyStore) {
        connect(m_context.historyStore, &HistoryStore::lastErrorChanged, &group, footnote);
        connect(m_context.historyStore, &HistoryStore::pauseChanged, &group, footnote);
        connect(m_context.historyStore, &HistoryStore::notesChanged, &group, footnote);
    }

    group.addRow(choiceRow(m_defaults, tr("Keep data for"), PreferenceOptions::retentionDays(), K::historyRetentionDays,
                           qint64(7), 120));
    auto *show = new FormActionButton(tr("Show in Files"));
    auto *erase = new FormActionButton(tr("Delete history…"));
    auto *exportSamples = new FormActionButton(tr("Export CSV…"));
    auto *exportEvents = new FormActionButton(tr("Export events…"));
    group.addRow(buttonPair(show, erase));
    group.addRow(buttonPair(exportSamples, exportEvents));
    // Stays enabled without a store, unlike the other three buttons, because it needs only the
    // path. If the context offers no way to show a file, pressing it does nothing.
    connect(show, &FormActionButton::clicked, this, [this] {
        if (m_context.revealFile)
            m_context.revealFile(HistoryStore::fileURL());
    });
    connect(erase, &FormActionButton::clicked, this, &PreferencesForm::confirmDeleteHistory);
    // The two export buttons differ only in the content they ask for. It is copied into each
    // handler, because the loop's variables are gone by the time a button is pressed.
    for (const auto &[button, content] : {std::pair{exportSamples, CSVExporter::Content::measurements},
                                          std::pair{exportEvents, CSVExporter::Content::events}}) {
        connect(button, &FormActionButton::clicked, this, [this, content] {
            if (m_context.historyStore)
                CSVExporter::exportWithPanel(*m_context.historyStore, std::nullopt, content,
                                             std::make_shared<CSVExportPanel>(content));
        });
    }
    const bool hasStore = m_context.historyStore != nullptr;
    for (FormActionButton *button : {erase, exportSamples, exportEvents})
        button->setEnabled(hasStore);
}

void PreferencesForm::confirmDeleteHistory()
{
    // The answer arrives through the function passed last, and nothing is deleted before it.
    // Anything but a confirmation leaves the history as it is.
    Confirmation::ask({tr("Delete all history?"),
                       tr("Charts for 24h and 7d, the events log, the weekly summary and the speed test results "
                          "will start over. This can't be undone."),
                       tr("Delete")},
                      this, [this](bool confirmed) {
                          if (!confirmed)
                              return;
                          if (m_context.historyStore)
                              m_context.historyStore->deleteAll();
                          // The size is put at 0 straight after the deletion is requested, not
                          // measured from the files.
                          setHistorySize(0);
                      });
}

void PreferencesForm::fillGeneral(PreferenceGroup &group)
{
    // The footnote carries the last error from changing the autostart entry, and is empty when
    // there is none. It follows launchAtLoginChanged, so that signal has to go out after a failed
    // change as well.
    const auto footnote = [this, &group] { group.setFootnote(m_launchAtLoginError); };
    footnote();
    connect(this, &PreferencesForm::launchAtLoginChanged, &group, footnote);

    group.addRow(new HotkeyRows(m_defaults, m_context.hotkey));
    QComboBox *languages = makeChoice(PreferenceOptions::languages(), tr("Language"));
    group.addRow(new PreferenceRow(tr("Language"), languages));
    compactWidth(languages, 120);
    // The language is kept by the form and not bound to a key like the other choices, so the box
    // is brought in line by hand, now and at each languageChanged. Signals are blocked so that
    // this is not taken for a pick.
    const auto showLanguage = [this, languages] {
        const QSignalBlocker quiet(languages);
        languages->setCurrentIndex(languages->findData(rawValue(m_language)));
    };
    showLanguage();
    connect(this, &PreferencesForm::languageChanged, languages, showLanguage);
    // Turns the item's stored text back into a language by comparing it with the raw value of each
    // case. A text that matches none changes nothing.
    connect(languages, &QComboBox::activated, this, [this, languages](int index) {
        for (const AppLanguage language : allCases<AppLanguage>()) {
            if (rawValue(language) == languages->itemData(index).toString())
                setLanguage(language);
        }
    });

    auto *restart = new QWidget;
    auto *restartLayout = new QHBoxLayout(restart);
    restartLayout->setContentsMargins(0, 0, 0, 0);
    restartLayout->setSpacing(8);
    auto *restartText = new NoteText(tr("Restart Orlicat to apply the language."));
    restartText->setFont(styledFont(TextStyle::caption));
    restartLayout->addWidget(restartText, 1);
    // Without a way to start a new instance the row holds only the text, and the user restarts the
    // program by hand.
    if (m_context.startNewInstance) {
        auto *now = new QPushButton(tr("Restart now"));
        // Keeps the Return key from pressing this button when the form stands in a dialog.
        now->setAutoDefault(false);
        connect(now, &QPushButton::clicked, this, &PreferencesForm::relaunch);
        restartLayout->addWidget(now, 0, Qt::AlignVCenter);
    }
    group.addRow(restart);
    // Compares with the language the program started in, not with the previous choice. Started in
    // English, choosing Spanish brings the row up, and going back to English takes it away, as no
    // restart is needed then.
    const auto showRestart = [this, restart] { setPresent(restart, m_language != appLanguageAtLaunch(m_defaults)); };
    showRestart();
    connect(this, &PreferencesForm::languageChanged, restart, showRestart);

    auto *login = new Switch;
    login->setCheckable(true);
    login->setText(tr("Launch at login"));
    login->setAccessibleName(tr("Launch at login"));
    // Set before the handler is connected, so showing the known state does not write the autostart
    // entry.
    login->setChecked(m_launchAtLogin);
    login->setEnabled(m_context.loginItem != nullptr);
    connect(login, &QAbstractButton::toggled, this, &PreferencesForm::setLaunchAtLogin);
    // Brings the switch in line with what the entry reported, for example back to off when turning
    // it on failed. Without the blocker, setChecked would emit toggled and start another write
    // through setLaunchAtLogin. The repaint is requested explicitly, since listeners to the
    // blocked signal do not run.
    connect(this, &PreferencesForm::launchAtLoginChanged, login, [this, login] {
        if (login->isChecked() == m_launchAtLogin)
            return;
        const QSignalBlocker quiet(login);
        login->setChecked(m_launchAtLogin);
        login->update();
    });
    group.addRow(new PreferenceRow(tr("Launch at login"), login));

    group.addRow(switchRow(m_defaults, tr("Unmount external drives when the computer sleeps"), K::unmountOnSleep, false));
    m_sleepNote = new SettingsNote;
    group.addRow(m_sleepNote);
    presentWhile(m_defaults, K::unmountOnSleep, false, {m_sleepNote});
}

void PreferencesForm::setLanguage(AppLanguage language)
{
    // Choosing the current language again stores nothing and announces nothing.
    if (language == m_language)
        return;
    // Set before the signal goes out, because the listeners that update the box and the restart
    // row read this member.
    m_language = language;
    apply(language, m_defaults);
    Q_EMIT languageChanged();
}

namespace {

// The autostart entry lives in the user's config folder, which may sit on a
// home that stops answering: it is read and written off the event loop, in order.
SerialQueue &autostartQueue()
{
    // One for reads and writes, in order. Never destroyed: a call the folder
    // never answers may outlive every form.
    static SerialQueue *const queue = new SerialQueue(QStringLiteral("me.orlicat.autostart"));
    return *queue;
}

// `work` runs off the event loop and `done` receives its result. As the form may be destroyed
// while `work` waits or runs, `work` must not touch it; the callers give it their own shared
// pointer to the entry and plain values instead.
template <typename Work, typename Done>
void onAutostartQueue(QObject *context, Work work, Done done)
{
    // Nor does such a call hold the program's end.
    LeftWork::begin();
    // The count is raised before queueing, so work still waiting its turn is included. It is
    // lowered inside the work and not in `done`, so the balance does not depend on the form still
    // being there to receive the result.
    autostartQueue().async(context, [work = std::move(work)] {
        auto result = work();
        LeftWork::end();
        return result;
    }, std::move(done));
}

} // namespace

void PreferencesForm::readLaunchAtLogin()
{
    if (!m_context.loginItem)
        return;
    // Signals only a real difference, so a reading that confirms the known state causes no update.
    // Until the answer comes, the switch shows the state the form already had.
    onAutostartQueue(this, [entry = m_context.loginItem] { return entry->isEnabled(); }, [this](bool enabled) {
        if (enabled == m_launchAtLogin)
            return;
        m_launchAtLogin = enabled;
        Q_EMIT launchAtLoginChanged();
    });
}

void PreferencesForm::setLaunchAtLogin(bool enabled)
{
    if (!m_context.loginItem)
        return;
    // What the queue reports back. An absent error alone would not tell "changed without trouble"
    // from "nothing had to be changed", hence the separate `tried`.
    struct Outcome
    {
        bool tried = false;
        std::optional<QString> error;
        bool enabled = false;
    };
    onAutostartQueue(this, [entry = m_context.loginItem, enabled] {
        Outcome outcome;
        // The entry is compared on the queue, right before the write, so a request for the state
        // it already has writes nothing.
        if (entry->isEnabled() != enabled) {
            outcome.tried = true;
            outcome.error = entry->setEnabled(enabled);
        }
        // Read back after the attempt and not assumed from the request: if enabling fails and the
        // entry is still off, this is false and the switch returns to off.
        outcome.enabled = entry->isEnabled();
        return outcome;
    }, [this](const Outcome &outcome) {
        // A failed attempt sets the error and a successful one clears it. When nothing was tried,
        // the earlier message stays.
        if (outcome.tried)
            m_launchAtLoginError =
                outcome.error ? std::optional(tr("Couldn't change: %1").arg(*outcome.error)) : std::nullopt;
        // The switch shows what the entry now says, a failure or not.
        m_launchAtLogin = outcome.enabled;
        // Sent even when the state is the same as before. After a failure m_launchAtLogin may not
        // have changed, yet the switch has to go back and the footnote has to show the error.
        Q_EMIT launchAtLoginChanged();
    });
}

void PreferencesForm::relaunch()
{
    if (!m_context.startNewInstance || !m_context.startNewInstance())
        return; // this one keeps running
    // Queued, so quitting starts from the event loop after the button's click handler has
    // returned, not in the middle of it. The call is dropped if the form is destroyed first.
    if (m_context.quit)
        QMetaObject::invokeMethod(this, m_context.quit, Qt::QueuedConnection);
}

void PreferencesForm::fillUpdates(PreferenceGroup &group)
{
    AbstractUpdateCenter *updates = m_context.updateCenter;
    // Updates come from the system's packages unless an updater says it can check.
    if (!updates || !updates->canCheckForUpdates())
        return;
    auto *automatic = new Switch;
    automatic->setCheckable(true);
    automatic->setText(tr("Check for updates automatically"));
    automatic->setAccessibleName(tr("Check for updates automatically"));
    // Set before the connection below, so showing the current state does not write it back to the
    // updater.
    automatic->setChecked(updates->checksAutomatically());
    // The updater has the last word: its state is read back after the change, and the switch shows
    // that even if the change was not taken. Blocking signals keeps this correction from running
    // the handler again.
    connect(automatic, &QAbstractButton::toggled, this, [updates, automatic](bool on) {
        updates->setChecksAutomatically(on);
        const QSignalBlocker quiet(automatic);
        automatic->setChecked(updates->checksAutomatically());
    });
    group.addRow(new PreferenceRow(tr("Check for updates automatically"), automatic));
    auto *check = new FormActionButton(tr("Check for Updates…"));
    connect(check, &FormActionButton::clicked, this, [updates] { updates->checkForUpdates(); });
    group.addRow(new PreferenceRow(tr("Check now"), check));
}

void PreferencesForm::fillHelpAndPrivacy(PreferenceGroup &group)
{
    group.setFootnote(GroupTexts::helpFootnote());
    const QList<std::pair<QString, std::function<QUrl()>>> links{
        {tr("Privacy Policy"), [] { return AppInfo::privacyURL(); }},
        {tr("Speed test privacy (M-Lab)"), [] { return NDT7::privacyURL(); }},
        {tr("Support"), [] { return AppInfo::supportURL(); }},
    };
    for (const auto &[label, address] : links) {
        auto *open = new FormActionButton(tr("Open"));
        // The buttons all read "Open", so the accessible name is what tells a screen reader user
        // which page each one leads to.
        open->setAccessibleName(label);
        // The address is read when pressed: it follows the preferred language.
        connect(open, &FormActionButton::clicked, this, [address] { FormLinks::open(address()); });
        group.addRow(new PreferenceRow(label, open));
    }
}

// Replaces the text as given, without checking it. Unlike adding and removing, it emits no
// pingTargetsChanged, and unlike removing it does not save; it only marks the list as edited. An
// index outside the list is ignored.
void PreferencesForm::setPingTarget(int index, const QString &text)
{
    if (index < 0 || index >= m_pingTargets.size())
        return;
    m_pingTargets[index] = text;
    m_pingTargetsEdited = true;
}

// Appends an empty target to be filled in, unless the list is already at its limit. It neither
// marks the list as edited nor saves it; setPingTarget does the marking once there is a text.
void PreferencesForm::addPingTarget()
{
    if (m_pingTargets.size() >= PingTargetEditor::maxTargets)
        return;
    m_pingTargets.append(QString());
    Q_EMIT pingTargetsChanged();
}

// The last target cannot be removed: with one left, even the valid index 0 is refused, so the list
// does not become empty this way. A removal is announced and saved at once.
void PreferencesForm::removePingTarget(int index)
{
    if (index < 0 || index >= m_pingTargets.size() || m_pingTargets.size() <= 1)
        return;
    m_pingTargets.removeAt(index);
    m_pingTargetsEdited = true;
    Q_EMIT pingTargetsChanged();
    savePingTargets();
}

} // namespace Orlicat
