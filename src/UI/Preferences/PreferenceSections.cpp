/*
 * Fills the groups of the settings form with rows and ties them to the settings or objects they
 * show. Small helpers build a row, bind its control to a key with a fallback, and show dependent
 * rows only while another setting is on. Signals then keep labels, footnotes and visibility
 * current. The classes with a refreshNotes() hold notes that depend on state from outside, so
 * their owner has to call it after construction and again when that state changes.
 */
#include "UI/Preferences/PreferenceSections.h"

#include "Alerts/SilenceCenter.h"
#include "App/Seams/UpdateCenterSeam.h"
#include "Core/AppInfo.h"
#include "History/CSVExporter.h"
#include "History/HistoryStore.h"
#include "Monitors/SpeedTest/NDT7.h"
#include "Monitors/System/ThermalMonitor.h"
#include "Settings/ProfileStore.h"
#include "Settings/SettingsDefault.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "Settings/UuidText.h"
#include "UI/Preferences/AlertShortcutRows.h"
#include "UI/Preferences/GroupModels.h"
#include "UI/Preferences/HotkeyRecorder.h"
#include "UI/Preferences/PingTargetEditor.h"
#include "UI/Preferences/PreferencesForm.h"
#include "UI/Preferences/PreferencesFormParts.h"
#include "UI/Preferences/ProfileControls.h"
#include "UI/Preferences/SectionLayoutEditor.h"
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
    const char *label;
    // False for labels that read the same in every language, such as CPU; limitRow() then uses the
    // text as it is.
    bool translated;
    QString key;
    LimitScale scale;
    // Decoded as UTF-8, while an untranslated label is read as Latin-1 and so has to stay within
    // that set.
    const char *suffix;
    double fallback;
};

QList<LimitSpec> limitSpecs()
{
    // QT_TRANSLATE_NOOP only marks the text for the translation tools. The lookup happens in
    // limitRow(), under the same "PreferencesForm" context; with another context there the
    // translation would not be found. The swap fallback is asked of SettingsDefault on each call,
    // the others are constants.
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
    // The control has no parent yet. It gets one when PreferenceRow adds it to its layout, and
    // from then on the row owns it.
    SettingBinding::bindSwitch(defaults, toggle, key, fallback);
    return new PreferenceRow(label, toggle);
}

QAbstractButton *rowSwitch(const PreferenceRow *row)
{
    // Finds the first Switch below the row, or null if there is none. The callers pass rows built
    // by switchRow(), which hold exactly one.
    return row->findChild<Switch *>();
}

PreferenceRow *choiceRow(UserDefaults &defaults, const QString &label, const QList<ChoiceEntry> &entries,
                         const QString &key, const QVariant &fallback, int width)
{
    QComboBox *box = makeChoice(entries, label);
    auto *row = new PreferenceRow(label, box);
    // The row is not in a form yet, so this applies the compact width. Adding the row to a group
    // runs the layout again with the real flag, and the stored width is applied or lifted then.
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
    for (const ChoiceEntry &entry : entries) {
        // Labels and values are filled in step, so the segment at position i stands for values[i].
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
    // The box is still empty here. Its width is measured again when PreferenceRow::addControl()
    // takes it in, by then with the profile names filled in.
    compactWidth(box, 140);
    const auto refresh = [box, &defaults] {
        // Clearing and refilling moves the current index several times; none of these steps should
        // look like a change to a listener.
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItem(QCoreApplication::translate("PreferencesForm", "Unchanged"), QString());
        for (const AlertProfile &profile : ProfileStore::profiles(defaults))
            box->addItem(profile.name, UuidText::canonical(profile.id));
        // Parsing the stored id and writing it in canonical form lets it match the item data even
        // if it was stored in another spelling. A missing or unreadable id gives no value.
        const std::optional<QUuid> chosen =
            UuidText::parse(defaults.stringValue(K::doNotDisturbProfileID).value_or(QString()));
        const int index = chosen ? box->findData(UuidText::canonical(*chosen)) : -1;
        // findData() returns -1 for a profile that is gone, and max(-1, 0) selects entry 0,
        // "Unchanged". The stored id itself is not touched here.
        box->setCurrentIndex(std::max(index, 0));
    };
    refresh();
    // Two keys matter: the list of profiles fills the box, and the chosen id selects in it.
    SettingBinding::follow(defaults, K::alertProfiles, box, refresh);
    SettingBinding::follow(defaults, K::doNotDisturbProfileID, box, refresh);
    // activated is sent for a choice by the user and not for setCurrentIndex(), so refresh() never
    // writes back to the settings.
    QObject::connect(box, &QComboBox::activated, box, [box, &defaults](int index) {
        const QString id = box->itemData(index).toString();
        // Only "Unchanged" carries an empty id. It is stored as the absence of the key, which
        // refresh() reads as entry 0.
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
    // The key, the fallback and the callback are copied into the lambda, but `defaults` is held by
    // reference and has to outlive `context`.
    SettingBinding::follow(defaults, key, context,
                           [&defaults, key, fallback, apply] { apply(SettingBinding::readBool(defaults, key, fallback)); });
}

// `rows` are shown only while the setting is on (absent, not disabled).
void presentWhile(UserDefaults &defaults, const QString &key, bool fallback, const QList<QWidget *> &rows)
{
    // The first row serves as the context, so the list must not be empty, and the other rows have
    // to live as long as the first. Callers keep this by passing rows of one group.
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
    // The stretch takes the spare width and keeps both buttons at the leading side.
    layout->addStretch(1);
    return pair;
}

} // namespace

void PlainSections::fillInterface(PreferenceGroup &group, UserDefaults &defaults)
{
    group.setFootnote(GroupTexts::interfaceFootnote());
    // The fallback goes through rawValue(), because the settings hold a plain value and not the
    // enum itself.
    group.addRow(segmentRow(defaults, tr("Mode"), PreferenceOptions::uiModes(), K::uiMode, rawValue(UIMode::simple)));
    group.addRow(switchRow(defaults, tr("Show trends in Simple mode"), K::simpleTrends, true));
}

void PlainSections::fillAdvancedView(PreferenceGroup &group, const PreferencesContext &context)
{
    group.setFootnote(GroupTexts::advancedViewFootnote());
    // The hardware is looked at once, while the group is filled. The editor is told which sections
    // to leave out, and the stored layout is not changed here.
    QSet<DashboardSection> absent;
    if (!context.graphics())
        absent.insert(DashboardSection::gpu);
    if (!context.battery())
        absent.insert(DashboardSection::battery);
    group.addRow(new SectionLayoutEditor(*context.defaults, absent));
}

void PlainSections::fillAlertProfile(PreferenceGroup &group, const PreferencesContext &context)
{
    group.setFootnote(GroupTexts::alertProfileFootnote());
    group.addRow(new ProfileControls(
        *context.defaults, {context.runningApplications, context.installedApplications, AppInfo::desktopFileId()}));
}

void PlainSections::fillMenuBar(PreferenceGroup &group, const PreferencesContext &context)
{
    UserDefaults &defaults = *context.defaults;
    // Each slot has its own key and its own fallback: the first shows the CPU, the other two start
    // empty.
    const QList<std::pair<QString, MenuBarMetric>> order{
        {K::menuBarSlot1, MenuBarMetric::cpu}, {K::menuBarSlot2, MenuBarMetric::none},
        {K::menuBarSlot3, MenuBarMetric::none}};
    QList<MenuBarMetric> absent;
    if (!context.graphics())
        absent.append(MenuBarMetric::gpu);
    if (!context.battery())
        absent.append(MenuBarMetric::battery);
    // Slots are numbered from 1 for the user while the list starts at 0, so order[0] becomes slot
    // 1.
    for (int i = 0; i < order.size(); ++i)
        group.addRow(new SlotRow(defaults, i + 1, order[i].first, order[i].second, absent));
    // No "Style" row: the style shapes only readouts drawn into a wide icon,
    // and the tray hosts of Linux show a square icon with the readouts as its
    // label and tooltip, which have one form. The setting is kept for a
    // tray that draws them.
    group.addRow(switchRow(defaults, tr("Only show when there's a problem"), K::quietMenuBar, true));
    PreferenceRow *reveal =
        switchRow(defaults, tr("Show only the indicator for what is wrong"), K::autoRevealAlertMetric, false);
    group.addRow(reveal);
    // Revealing a single indicator matters only while the icon is otherwise quiet, so the row is
    // left out when that setting is off. The fallback here has to equal the one given to the
    // switch, or an unset key would show the switch on and the row absent.
    presentWhile(defaults, K::quietMenuBar, true, {reveal});
    group.addRow(switchRow(defaults, tr("Show a symbol for VPN or hotspot"), K::showConnectionBadgeInMenuBar, false));
    auto *note = new SettingsNote;
    note->setText(SettingsNotes::menuBarVisibility());
    group.addRow(note);

    // The text depends on two settings, so either one rebuilds it from both. The fallbacks repeat
    // those of the two switches above, true and false, to keep text and switches in agreement
    // while nothing is stored.
    const auto footnote = [&defaults, &group] {
        group.setFootnote(GroupTexts::menuBarFootnote(SettingBinding::readBool(defaults, K::quietMenuBar, true),
                                                      SettingBinding::readBool(defaults, K::autoRevealAlertMetric,
                                                                               false)));
    };
    SettingBinding::follow(defaults, K::quietMenuBar, &group, footnote);
    SettingBinding::follow(defaults, K::autoRevealAlertMetric, &group, footnote);
}

NotificationsSection::NotificationsSection(PreferenceGroup &group, const PreferencesContext &context,
                                           NotificationStatus &status)
    : m_defaults(*context.defaults)
    , m_status(status)
    , m_permissionNote(new SettingsNote(SettingsNote::Arrangement::inline_))
    , m_digestPermissionNote(new SettingsNote(SettingsNote::Arrangement::inline_))
{
    // Turning a switch on is the moment to ask the desktop for permission; turning it off asks for
    // nothing. The main switch and the weekly summary share this, since each can need
    // notifications without the other.
    const auto askIfUndetermined = [&status](bool on) {
        if (on)
            status.askIfUndetermined();
    };
    group.setFootnote(GroupTexts::notificationsFootnote());
    // Disabled while notifications are off; the weekly summary stays usable.
    QList<QWidget *> needNotifications;

    PreferenceRow *enabled = switchRow(m_defaults, tr("Warn when something goes wrong"), K::notificationsEnabled, true);
    // Connected after switchRow() has bound the switch, so a state set during binding does not ask
    // for permission.
    QObject::connect(rowSwitch(enabled), &QAbstractButton::toggled, &group, askIfUndetermined);
    group.addRow(enabled);

    // The note's action checks the status again. What the note then says is decided in
    // refreshNotes().
    QObject::connect(m_permissionNote, &SettingsNote::actionTriggered, &status, &NotificationStatus::refresh);
    group.addRow(m_permissionNote);

    PreferenceRow *critical = switchRow(m_defaults, tr("Only for critical problems"), K::notifyOnlyCritical, false);
    PreferenceRow *delay =
        choiceRow(m_defaults, tr("Notify only if it lasts"), PreferenceOptions::alertDelay(), K::alertDelay, 0.0, 120);
    PreferenceRow *reminders =
        switchRow(m_defaults, tr("Remind me while the problem continues"), K::remindersEnabled, false);
    PreferenceRow *every =
        choiceRow(m_defaults, tr("Remind every"), PreferenceOptions::reminderHours(), K::reminderHours, 4.0, 120);
    PreferenceRow *recovery = switchRow(m_defaults, tr("Also tell me when it's back to normal"), K::notifyRecovery, false);
    // These rows are added and collected in one loop, so they keep this order on screen and are
    // all disabled with the main switch.
    for (PreferenceRow *row : {critical, delay, reminders, every, recovery}) {
        group.addRow(row);
        needNotifications.append(row);
    }
    // This row follows two settings in two ways: it is absent without reminders, and disabled
    // while notifications are off.
    presentWhile(m_defaults, K::remindersEnabled, false, {every});

    auto *doNotDisturb = new NoteText(tr("While Do Not Disturb is on, the desktop may hold Orlicat's notifications "
                                         "back, critical problems included. The tray icon still shows them."));
    group.addRow(doNotDisturb);
    // The note is left out instead of disabled, so it is not in needNotifications.
    presentWhile(m_defaults, K::notificationsEnabled, true, {doNotDisturb});

    // The snooze row needs both the silence center and a clock; if either is missing it is not
    // built at all.
    if (context.silenceCenter && context.clock) {
        auto *snooze = new SnoozeRow(m_defaults, *context.silenceCenter, *context.clock);
        group.addRow(snooze);
        needNotifications.append(snooze);
    }

    auto *quietSwitch = new Switch;
    quietSwitch->setText(tr("Quiet hours"));
    // The switch keeps this fixed name for screen readers, while the row's visible label can
    // change below.
    quietSwitch->setAccessibleName(tr("Quiet hours"));
    SettingBinding::bindSwitch(m_defaults, quietSwitch, K::quietHoursEnabled, false);
    auto *quiet = new PreferenceRow(tr("Quiet hours"), quietSwitch);
    if (SilenceCenter *center = context.silenceCenter) {
        // While quiet hours are in force the label names their end.
        const auto label = [quiet, center] {
            // active() can be empty or report another kind of silence, such as a mute. Only quiet
            // hours change the label; in the other cases it returns to the plain text.
            const std::optional<Silence> silence = center->active();
            quiet->setLabel(silence && silence->kind == Silence::Kind::quietHours ? SilenceCenter::label(*silence)
                                                                                   : tr("Quiet hours"));
        };
        label();
        // The row is the context, so the connection ends with it and the lambda never touches a
        // deleted label.
        QObject::connect(center, &SilenceCenter::activeChanged, quiet, label);
    }
    group.addRow(quiet);
    needNotifications.append(quiet);
    // The fallbacks count minutes from midnight: 1320 / 60 is 22:00 and 420 / 60 is 7:00, so the
    // default span runs over midnight.
    auto *from = new PreferenceRow(tr("From"), new QuietHourPicker(m_defaults, tr("From"), K::quietHoursStart, 1320));
    auto *until = new PreferenceRow(tr("Until"), new QuietHourPicker(m_defaults, tr("Until"), K::quietHoursEnd, 420));
    auto *quietNote = new NoteText(tr("During quiet hours and while muted, nothing is delivered, critical problems "
                                      "included. The tray icon still shows them, and you're told when the quiet "
                                      "ends if the problem is still there."));
    // The casts give the braced list one element type; from different pointer types the compiler
    // could not deduce it.
    for (QWidget *row : {static_cast<QWidget *>(from), static_cast<QWidget *>(until), static_cast<QWidget *>(quietNote)})
        group.addRow(row);
    // The explanatory note is left out of the list, so it stays readable while the two pickers are
    // disabled.
    needNotifications << from << until;
    presentWhile(m_defaults, K::quietHoursEnabled, false, {from, until, quietNote});

    // The focus note reads its state from the silence center, so without one there is nothing to
    // show.
    if (context.silenceCenter)
        group.addRow(SettingsNote::focusFilter(*context.silenceCenter));
    // What the note above promises: the profile and the mute while Do Not Disturb is on.
    const QString profileLabel = tr("Profile during Do Not Disturb");
    // The label is passed twice: as the visible text of the row and as the accessible name of the
    // box.
    auto *dndProfile = new PreferenceRow(profileLabel, doNotDisturbProfilePicker(m_defaults, profileLabel));
    PreferenceRow *dndMute = switchRow(m_defaults, tr("Mute during Do Not Disturb"), K::doNotDisturbMutes, false);
    for (PreferenceRow *row : {dndProfile, dndMute}) {
        group.addRow(row);
        needNotifications.append(row);
    }

    auto *scripts = new AlertShortcutRows(m_defaults, context.listAlertScripts);
    group.addRow(scripts);
    needNotifications.append(scripts);

    // This switch and its rows are not added to needNotifications, so the summary can be set up
    // while warnings are off. That is also why it asks for permission itself and has its own note.
    PreferenceRow *digest = switchRow(m_defaults, tr("Weekly summary notification"), K::weeklyDigestEnabled, false);
    QObject::connect(rowSwitch(digest), &QAbstractButton::toggled, &group, askIfUndetermined);
    group.addRow(digest);
    QObject::connect(m_digestPermissionNote, &SettingsNote::actionTriggered, &status, &NotificationStatus::refresh);
    group.addRow(m_digestPermissionNote);
    PreferenceRow *day =
        choiceRow(m_defaults, tr("Day"), PreferenceOptions::weekdays(), K::weeklyDigestWeekday, qint64(2), 140);
    // 540 minutes from midnight is 9:00.
    auto *time = new PreferenceRow(tr("Time"), new QuietHourPicker(m_defaults, tr("Time"), K::weeklyDigestMinutes, 540));
    auto *digestNote = new NoteText(tr("Once a week, a notification with the summary of your last 7 days. If that "
                                       "time falls in quiet hours or while muted, it waits for them to end."));
    for (QWidget *row : {static_cast<QWidget *>(day), static_cast<QWidget *>(time), static_cast<QWidget *>(digestNote)})
        group.addRow(row);
    presentWhile(m_defaults, K::weeklyDigestEnabled, false, {day, time, digestNote});

    // Has to come after the last append: the lambda takes a copy of the list, and a row added
    // later would never be disabled.
    followBool(m_defaults, K::notificationsEnabled, true, &group, [needNotifications](bool on) {
        for (QWidget *row : needNotifications)
            row->setEnabled(on);
    });
}

void NotificationsSection::refreshNotes()
{
    // At most one of the two notes carries the permission text. With warnings on it is the first;
    // with warnings off and the summary on it is the second; with both off neither has it. The
    // note thus stands beside the switch that needs the permission, and it does not appear twice.
    const NoteModel permission = SettingsNotes::notificationPermission(m_status.status());
    const bool notifying = SettingBinding::readBool(m_defaults, SettingsKey::notificationsEnabled, true);
    const bool digest = SettingBinding::readBool(m_defaults, SettingsKey::weeklyDigestEnabled, false);
    m_permissionNote->setNote(notifying ? permission : NoteModel());
    m_digestPermissionNote->setNote(!notifying && digest ? permission : NoteModel());
}

MonitoringSection::MonitoringSection(PreferenceGroup &group, const PreferencesContext &context,
                                     PingTargetList &pingTargets)
    : m_defaults(*context.defaults)
{
    group.setFootnote(GroupTexts::monitoringFootnote());
    // The editor works on the list passed in and not on the settings, so the list has to outlive
    // the group.
    group.addRow(new PingTargetEditor(pingTargets));
    group.addRow(choiceRow(m_defaults, tr("Check latency"), PreferenceOptions::latencyInterval(), K::latencyInterval,
                           0.0, 150));
    auto *onDemand = new NoteText(tr("Orlicat only sends pings when you press \"Test now\" in the Network page or in "
                                     "the popover."));
    group.addRow(onDemand);
    PreferenceRow *pause =
        switchRow(m_defaults, tr("Pause automatic tests on a hotspot or a metered connection"), K::pauseOnMetered, true);
    group.addRow(pause);
    // The lambda captures the settings themselves and not `this`, so it does not depend on the
    // section object staying alive.
    SettingBinding::follow(m_defaults, K::latencyInterval, onDemand, [&defaults = m_defaults, onDemand, pause] {
        // An interval of 0, also the fallback, means no automatic tests. The note about manual
        // tests then shows, and the pause switch is disabled because there is nothing to pause.
        // With any other interval the note is absent and the switch can be used.
        const bool onDemandOnly = SettingBinding::readDouble(defaults, K::latencyInterval, 0) == 0;
        setPresent(onDemand, onDemandOnly);
        pause->setEnabled(!onDemandOnly);
    });

    group.addRow(switchRow(m_defaults, tr("Show the Wi-Fi network name"), K::showWiFiName, false));
    group.addRow(new NoteText(SettingsNotes::wifiName()));

    group.addRow(switchRow(m_defaults, tr("Show the public IP address"), K::showPublicIP, false));
    // The note receives the host from the context, so the text names the service that is really
    // asked.
    group.addRow(new NoteText(GroupTexts::publicIPNote(context.publicIPHost)));

    const QList<ChoiceEntry> engines = PreferenceOptions::speedTestEngines(context.speedTestEngines);
    // The first engine on offer is the fallback, so an unset key selects an entry that exists.
    // first() must not be called on an empty list, hence the fixed name for that case.
    const QString firstEngine = engines.isEmpty() ? QStringLiteral("mlab") : engines.first().value.toString();
    group.addRow(choiceRow(m_defaults, tr("Speed test service"), engines, K::speedTestEngine, firstEngine, 120));
    group.addRow(new NoteText(GroupTexts::speedTestNote()));

    group.addRow(segmentRow(m_defaults, tr("Interval"), PreferenceOptions::refreshInterval(), K::refreshInterval, 1.0));
    // Created without text: refreshNotes() fills both this note and the one on unresponsive apps.
    m_lowPowerNote = new SettingsNote;
    group.addRow(m_lowPowerNote);

    group.addRow(switchRow(m_defaults, tr("Detect unresponsive apps"), K::detectUnresponsiveApps, false));
    m_unresponsiveNote = new SettingsNote;
    group.addRow(m_unresponsiveNote);
}

void MonitoringSection::refreshNotes(bool lowPowerMode)
{
    const bool detecting = SettingBinding::readBool(m_defaults, SettingsKey::detectUnresponsiveApps, false);
    // Both the power state and the interval in force go into the text. The caller supplies the
    // first, while the second is read from the settings at each call.
    m_lowPowerNote->setText(
        SettingsNotes::lowPower(lowPowerMode, SettingsDefault::currentRefreshInterval(m_defaults)));
    // Linux asks no permission to see whether an app answers.
    m_unresponsiveNote->setText(SettingsNotes::unresponsiveApps(detecting, true));
}

void PlainSections::fillAlertThresholds(PreferenceGroup &group, const PreferencesContext &context)
{
    UserDefaults &defaults = *context.defaults;
    group.setFootnote(GroupTexts::alertThresholdsFootnote());
    // The table's order is the order on screen. A skipped limit only loses its row; its stored
    // value stays as it is.
    for (const LimitSpec &limit : limitSpecs()) {
        // No limit for hardware this computer does not have.
        if ((limit.key == K::gpuLimit && !context.graphics()) || (limit.key == K::batteryLowLimit && !context.battery()))
            continue;
        group.addRow(limitRow(defaults, limit));
    }
    group.addRow(choiceRow(defaults, tr("Data per day"), PreferenceOptions::dataLimit(), K::dataLimit, 0.0, 120));
    group.addRow(choiceRow(defaults, tr("Data per hotspot session"), PreferenceOptions::meteredDataLimit(),
                           K::meteredDataLimit, 0.0, 120));
    // Built in place because it stands after the two data rows, outside the table's order. It
    // still goes through limitRow(), so its label is translated like the others.
    group.addRow(limitRow(defaults, {QT_TRANSLATE_NOOP("PreferencesForm", "Wi-Fi signal"), true, K::wifiSignalLimit,
                                       {-90, -50, 5}, " dBm", -75}));

    group.addRow(switchRow(defaults, tr("Warn about external disks that are almost full"), K::externalDiskAlerts, true));
    LimitRow *external = limitRow(defaults, {QT_TRANSLATE_NOOP("PreferencesForm", "Free space on external disks"),
                                               true, K::externalDiskFreeLimit, {1, 30, 1}, "%", 5});
    group.addRow(external);
    // The limit is of use only while the warning is on, and both read the same key with the same
    // fallback of true.
    presentWhile(defaults, K::externalDiskAlerts, true, {external});

    // Without a battery neither the switch nor its limit is created, just as the loop above skips
    // the low battery limit.
    if (context.battery()) {
        group.addRow(switchRow(defaults, tr("Battery health and charger tips"), K::batteryTips, true));
        LimitRow *health = limitRow(defaults, {QT_TRANSLATE_NOOP("PreferencesForm", "Battery health"), true,
                                                 K::batteryHealthLimit, {50, 90, 5}, "%", 80});
        group.addRow(health);
        presentWhile(defaults, K::batteryTips, true, {health});
    }

    group.addRow(
        switchRow(defaults, tr("Tips about slow drive connections and scaled displays"), K::peripheralTips, true));
    // The muted-drives row shows itself only while a drive is muted; the holder follows the switch.
    auto *drives = new QWidget;
    auto *drivesLayout = new QVBoxLayout(drives);
    drivesLayout->setContentsMargins(0, 0, 0, 0);
    drivesLayout->addWidget(new MutedDrivesRow(defaults));
    group.addRow(drives);
    // Hiding the holder leaves the visibility of the inner row alone. When the tips are turned on
    // again, the muted drives reappear only if that row wants to be shown.
    presentWhile(defaults, K::peripheralTips, true, {drives});

    group.addRow(switchRow(defaults, tr("Warn when the VPN disconnects"), K::warnOnVPNDrop, false));
    auto *vpnNote = new NoteText(tr("Warns when a VPN that was connected stops while your computer stays online. "
                                    "Quick reconnections are ignored, and the warning clears on its own after 15 "
                                    "minutes."));
    group.addRow(vpnNote);
    presentWhile(defaults, K::warnOnVPNDrop, false, {vpnNote});

    auto *temperature = new CPUTemperatureLimitRows(defaults);
    group.addRow(temperature);
    ThermalMonitor *thermal = context.thermal;
    // The rows appear when the sensors are found.
    const auto follow = [temperature, thermal] { setPresent(temperature, thermal && thermal->hasCPUSensor()); };
    // Called once by hand, because the signal reports only later changes.
    follow();
    if (thermal)
        QObject::connect(thermal, &ThermalMonitor::hasCPUSensorChanged, temperature, follow);
}

namespace {

QString currentHistoryFootnote(UserDefaults &defaults, const HistoryStore *store, quint64 size)
{
    const qint64 days = SettingBinding::read(defaults, K::historyRetentionDays, qint64(7)).toLongLong();
    if (!store)
        return historyFootnote(days, size, std::nullopt);
    return historyFootnote(days, size, store->status().lastError(), store->status().pause(), store->status().setAsideFiles(), store->status().notes());
}

} // namespace

void PlainSections::fillHistory(PreferenceGroup &group, const PreferencesContext &context, HistoryFiles &files)
{
    UserDefaults &defaults = *context.defaults;
    HistoryStore *store = context.historyStore;
    // Everything that can change the text leads to this one lambda: the retention setting, the
    // size of the files and, if there is a store, its status signals. It holds references to the
    // settings and the files, and both have to outlive the group.
    const auto footnote = [&defaults, store, &files, &group] {
        group.setFootnote(currentHistoryFootnote(defaults, store, files.size()));
    };
    SettingBinding::follow(defaults, K::historyRetentionDays, &group, footnote);
    QObject::connect(&files, &HistoryFiles::sizeChanged, &group, footnote);
    if (store) {
        QObject::connect(&store->status(), &HistoryStatus::lastErrorChanged, &group, footnote);
        QObject::connect(&store->status(), &HistoryStatus::pauseChanged, &group, footnote);
        QObject::connect(&store->status(), &HistoryStatus::notesChanged, &group, footnote);
    }

    group.addRow(choiceRow(defaults, tr("Keep data for"), PreferenceOptions::retentionDays(), K::historyRetentionDays,
                           qint64(7), 120));
    auto *show = new FormActionButton(tr("Show in Files"));
    auto *erase = new FormActionButton(tr("Delete history…"));
    auto *exportSamples = new FormActionButton(tr("Export CSV…"));
    auto *exportEvents = new FormActionButton(tr("Export events…"));
    group.addRow(buttonPair(show, erase));
    group.addRow(buttonPair(exportSamples, exportEvents));
    // The callback is copied out of the context, so a later press does not need the context. If
    // none was given, the button does nothing.
    QObject::connect(show, &FormActionButton::clicked, &group, [reveal = context.revealFile] {
        if (reveal)
            reveal(HistoryStore::fileURL());
    });
    QObject::connect(erase, &FormActionButton::clicked, &files, &HistoryFiles::confirmDelete);
    // The two export buttons differ only in the content they ask for, so one loop connects both.
    // Each lambda copies its own `content`.
    for (const auto &[button, content] : {std::pair{exportSamples, CSVExporter::Content::measurements},
                                          std::pair{exportEvents, CSVExporter::Content::events}}) {
        QObject::connect(button, &FormActionButton::clicked, &group, [store, content] {
            if (store)
                CSVExporter::exportWithPanel(*store, std::nullopt, content,
                                             std::make_shared<CSVExportPanel>(content));
        });
    }
    // Deleting and exporting need the store, so these three are disabled without one. Showing the
    // file stays possible, since its location comes from a static function.
    const bool hasStore = store != nullptr;
    for (FormActionButton *button : {erase, exportSamples, exportEvents})
        button->setEnabled(hasStore);
}

GeneralSection::GeneralSection(PreferenceGroup &group, const PreferencesContext &context, LanguageChoice &language,
                               LaunchAtLogin &login)
    : m_context(context)
{
    UserDefaults &defaults = *context.defaults;
    // This group's footnote shows the login item's error and is replaced at each change, so an
    // error that is gone disappears from the form.
    const auto footnote = [&login, &group] { group.setFootnote(login.error()); };
    footnote();
    QObject::connect(&login, &LaunchAtLogin::changed, &group, footnote);

    // The hotkey may be null on a desktop without global shortcuts; the row handles that case
    // itself.
    group.addRow(new HotkeyRows(defaults, context.hotkey));
    QComboBox *languages = makeChoice(PreferenceOptions::languages(), tr("Language"));
    group.addRow(new PreferenceRow(tr("Language"), languages));
    compactWidth(languages, 120);
    const auto showLanguage = [&language, languages] {
        const QSignalBlocker quiet(languages);
        // The boxes' entries hold the raw value of the language, so it is converted before the
        // search.
        languages->setCurrentIndex(languages->findData(rawValue(language.language())));
    };
    showLanguage();
    QObject::connect(&language, &LanguageChoice::changed, languages, showLanguage);
    QObject::connect(languages, &QComboBox::activated, &language, [&language, languages](int index) {
        // The item holds a string, so the matching enum value is found by comparing raw values. A
        // string that matches no language changes nothing.
        for (const AppLanguage choice : allCases<AppLanguage>()) {
            if (rawValue(choice) == languages->itemData(index).toString())
                language.set(choice);
        }
    });

    // Text and button share one holder, so a single setPresent() shows or removes them together.
    auto *restart = new QWidget;
    auto *restartLayout = new QHBoxLayout(restart);
    restartLayout->setContentsMargins(0, 0, 0, 0);
    restartLayout->setSpacing(8);
    auto *restartText = new NoteText(tr("Restart Orlicat to apply the language."));
    restartText->setFont(styledFont(TextStyle::caption));
    restartLayout->addWidget(restartText, 1);
    // Asked once, while the form is built. Where the program cannot restart itself, the text
    // stands alone and the user restarts by hand.
    if (language.canRelaunch()) {
        auto *now = new QPushButton(tr("Restart now"));
        now->setAutoDefault(false);
        QObject::connect(now, &QPushButton::clicked, &language, &LanguageChoice::relaunch);
        restartLayout->addWidget(now, 0, Qt::AlignVCenter);
    }
    group.addRow(restart);
    // The row appears only while the chosen language still waits for a restart, so choosing the
    // running language again can take it away.
    const auto showRestart = [&language, restart] { setPresent(restart, language.needsRestart()); };
    showRestart();
    QObject::connect(&language, &LanguageChoice::changed, restart, showRestart);

    auto *loginSwitch = new Switch;
    loginSwitch->setCheckable(true);
    loginSwitch->setText(tr("Launch at login"));
    loginSwitch->setAccessibleName(tr("Launch at login"));
    // The state comes from the login item and not from a settings key, so no SettingBinding is
    // used. It is set before `toggled` is connected; otherwise opening the form could call
    // LaunchAtLogin::set.
    loginSwitch->setChecked(login.enabled());
    loginSwitch->setEnabled(login.available());
    QObject::connect(loginSwitch, &QAbstractButton::toggled, &login, &LaunchAtLogin::set);
    // Brings the switch back to the real state. If the user turns it on but enabled() still says
    // false when `changed` arrives, the switch goes off again.
    QObject::connect(&login, &LaunchAtLogin::changed, loginSwitch, [&login, loginSwitch] {
        if (loginSwitch->isChecked() == login.enabled())
            return;
        // Without the blocker the correction would send `toggled` and call LaunchAtLogin::set once
        // more.
        const QSignalBlocker quiet(loginSwitch);
        loginSwitch->setChecked(login.enabled());
        loginSwitch->update();
    });
    group.addRow(new PreferenceRow(tr("Launch at login"), loginSwitch));

    group.addRow(switchRow(defaults, tr("Unmount external drives when the computer sleeps"), K::unmountOnSleep, false));
    m_sleepNote = new SettingsNote;
    group.addRow(m_sleepNote);
    presentWhile(defaults, K::unmountOnSleep, false, {m_sleepNote});
}

void GeneralSection::refreshNotes()
{
    // The callback may be unset; the note is then built as if no unmount had been recorded.
    m_sleepNote->setText(SettingsNotes::sleepUnmount(m_context.lastSleepUnmount ? m_context.lastSleepUnmount()
                                                                                 : std::nullopt));
}

void PlainSections::fillUpdates(PreferenceGroup &group, const PreferencesContext &context)
{
    AbstractUpdateCenter *updates = context.updateCenter;
    // Updates come from the system's packages unless an updater says it can check.
    if (!updates || !updates->canCheckForUpdates())
        return;
    auto *automatic = new Switch;
    automatic->setCheckable(true);
    automatic->setText(tr("Check for updates automatically"));
    automatic->setAccessibleName(tr("Check for updates automatically"));
    automatic->setChecked(updates->checksAutomatically());
    QObject::connect(automatic, &QAbstractButton::toggled, &group, [updates, automatic](bool on) {
        // The updater has the last word: its answer is read back after the request. If it keeps
        // the old value, the switch returns to it, and the blocker stops that correction from
        // running this lambda again.
        updates->setChecksAutomatically(on);
        const QSignalBlocker quiet(automatic);
        automatic->setChecked(updates->checksAutomatically());
    });
    group.addRow(new PreferenceRow(tr("Check for updates automatically"), automatic));
    auto *check = new FormActionButton(tr("Check for Updates…"));
    QObject::connect(check, &FormActionButton::clicked, &group, [updates] { updates->checkForUpdates(); });
    group.addRow(new PreferenceRow(tr("Check now"), check));
}

void PlainSections::fillHelpAndPrivacy(PreferenceGroup &group)
{
    group.setFootnote(GroupTexts::helpFootnote());
    // Functions are stored in place of addresses, so each address is worked out at the time of
    // use.
    const QList<std::pair<QString, std::function<QUrl()>>> links{
        {tr("Privacy Policy"), [] { return AppInfo::privacyURL(); }},
        {tr("Speed test privacy (M-Lab)"), [] { return NDT7::privacyURL(); }},
        {tr("Support"), [] { return AppInfo::supportURL(); }},
    };
    for (const auto &[label, address] : links) {
        auto *open = new FormActionButton(tr("Open"));
        // All three buttons read "Open", so a screen reader needs the link's own name to tell them
        // apart.
        open->setAccessibleName(label);
        // The address is read when pressed: it follows the preferred language.
        QObject::connect(open, &FormActionButton::clicked, &group, [address] { FormLinks::open(address()); });
        group.addRow(new PreferenceRow(label, open));
    }
}

} // namespace Orlicat
