// The settings: the popover's screen, the wide form of the window, the form's
// building blocks, the ready-made rows and the notes, compact and wide.

#include "Gallery.h"

#include "Alerts/SilenceCenter.h"
#include "fakes/FakeClock.h"
#include "Settings/AppLanguage.h"
#include "Settings/SettingsDefault.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Popover/PopoverPages.h"
#include "UI/Preferences/PreferenceBlocks.h"
#include "UI/Preferences/PreferencesForm.h"
#include "UI/Theme/Dialogs.h"
#include "Alerts/ProfileAutomation.h"
#include "Settings/ProfileStore.h"
#include "UI/Preferences/SettingRows.h"
#include "UI/Preferences/SettingsNotes.h"

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace Orlicat;

namespace {

// Builds the settings views of the gallery from sample stores and one clock that stands still.
// Each view first makes a box, which then owns a fresh settings store and, where a context is
// needed, a silence centre; the context only carries pointers to them. Settings are written before
// the form or rows are created, so that the widgets start from them. Callbacks that would ask the
// desktop, list scripts or start a process are replaced by canned answers where a view depends on
// them. Two areas at the end list the results: single groups taken from a full form, and
// everything else.
const FakeClock &sampleClock()
{
    // 14 Dec 2026, 21:30 UTC.
    static const FakeClock clock(QDateTime(QDate(2026, 12, 14), QTime(21, 30), Qt::UTC));
    return clock;
}

// A settings store of its own in a temporary folder, registered like a fresh
// installation, living as long as `owner`.
UserDefaults &sampleDefaults(QObject *owner)
{
    // One folder serves all the stores; being static, it stays until the program ends, when Qt
    // removes it with its files.
    static QTemporaryDir folder;
    static int count = 0;
    // The counter is raised before use, so the files are settings-1.json, settings-2.json and so
    // on. Without it two views would share one file and see each other's settings.
    auto *defaults = new UserDefaults(QDir(folder.path()).filePath(QStringLiteral("settings-%1.json").arg(++count)),
                                      sampleClock(), owner);
    SettingsDefault::registerDefaults(*defaults);
    return *defaults;
}

PreferencesContext sampleContext(QObject *owner, bool muted = false)
{
    UserDefaults &defaults = sampleDefaults(owner);
    // The end of the mute is stored as seconds since the epoch in a double. 2400 seconds after
    // 21:30 UTC is 22:10, so 40 minutes remain by the sample clock. It is written before the
    // silence centre is created below, which gets the same store and the same time.
    if (muted)
        defaults.setValue(SettingsKey::notificationsSnoozedUntil,
                          double(sampleClock().now().toSecsSinceEpoch()) + 2400);
    PreferencesContext context;
    context.defaults = &defaults;
    // Taking the address is fine because the clock is a function-level static that outlasts the
    // views.
    context.clock = &sampleClock();
    // The owner frees the silence centre; the context is a plain bundle that is copied and dropped
    // while the widgets go on using what it points to.
    context.silenceCenter = new SilenceCenter(defaults, sampleClock().now(), owner);
    return context;
}

// The box always comes with a layout, which the callers fetch through layout() without checking
// it.
QWidget *holder()
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return box;
}

// Needs a widget that already has a layout, since the pointer is used unchecked. The callers pass
// a finished tree and get the same widget back, so the call can stand in a return statement.
QWidget *wideRoot(QWidget *content)
{
    // The window's form keeps its sections off the page's edges.
    content->layout()->setContentsMargins(20, 16, 20, 20);
    content->layout()->setSpacing(18);
    PreferencesLayout::setWide(content, true);
    return content;
}

QWidget *screen()
{
    // The box has to exist before the context, because it is the owner of the store and the
    // silence centre made for it.
    QWidget *box = holder();
    box->layout()->addWidget(new PreferencesView(sampleContext(box), [] {}));
    return box;
}

QWidget *wideForm()
{
    QWidget *box = holder();
    PreferencesContext context = sampleContext(box, true);
    // Answers at once, inside the call, that permission was never asked for. The desktop is not
    // consulted, so the view looks the same whatever the machine allows.
    context.readNotificationStatus = [](QObject *, NotificationPermission::Answer done) {
        done(NotificationAuthorization::notDetermined);
    };
    // The form is told to be wide through its second argument, so this view does not go through
    // wideRoot.
    auto *form = new PreferencesForm(context, true);
    // The refresh comes before the flush: the canned answer arrives during this call, so the flush
    // that follows already works with the known status.
    form->notificationStatus().refresh();
    form->flush();
    box->layout()->addWidget(form);
    return box;
}

// Two groups as a form puts them: one with a footnote, one without, a long
// label, an action button and a picker of fixed compact width.
QWidget *preferenceBlocks(bool wide)
{
    auto *box = holder();
    auto *first = new PreferenceGroup(QStringLiteral("Notifications"),
                                      QStringLiteral("Notifications need a notification server on the desktop."));
    first->addRow(new PreferenceRow(QStringLiteral("Warn when something goes wrong"),
                                    new FormActionButton(QStringLiteral("Mute for 1 hour"))));
    // Each choice pairs its label with the value it stands for, in seconds: 10 min is 600, and
    // Automatic is 0.
    auto *picker = makeChoice({{QStringLiteral("Automatic"), 0.0}, {QStringLiteral("10 min"), 600.0}},
                              QStringLiteral("Notify only if it lasts"));
    compactWidth(picker, 120);
    first->addRow(new PreferenceRow(
        QStringLiteral("A very long label that goes on to a second line and is cut after it, whatever it says"),
        picker));
    first->addRow(new NoteText(QStringLiteral("An explanatory note in the note style, wrapping onto as many lines "
                                              "as it needs.")));
    auto *second = new PreferenceGroup(QStringLiteral("History"));
    second->addRow(
        new PreferenceRow(QStringLiteral("Keep"), new FormActionButton(QStringLiteral("Delete History…"))));
    box->layout()->addWidget(first);
    // The separator is added whichever form is asked for; nothing here leaves it out when the view
    // is wide.
    box->layout()->addWidget(new GroupSeparator);
    box->layout()->addWidget(second);
    return wide ? wideRoot(box) : box;
}

QWidget *rows(bool wide, bool muted)
{
    auto *box = holder();
    PreferencesContext context = sampleContext(box, muted);
    UserDefaults &defaults = *context.defaults;
    // A muted drive and a temperature limit are stored before the rows that read them are made, so
    // that both rows have something to show. A fresh store would leave them at their defaults.
    defaults.setValue(SettingsKey::mutedUSBDrives, QStringList{QStringLiteral("drive-1")});
    defaults.setValue(SettingsKey::cpuTempLimit, 95.0);
    auto *group = new PreferenceGroup(QStringLiteral("Rows"));
    // The braces hold the lowest value, the highest and the step, and the last number lies on one
    // of the steps: 10 plus 14 steps of 5 is 80.
    group->addRow(
        new LimitRow(defaults, QStringLiteral("CPU"), SettingsKey::cpuLimit, {10, 100, 5}, QStringLiteral("%"), 80));
    group->addRow(new LimitRow(defaults, QStringLiteral("Latency"), SettingsKey::latencyLimit, {20, 500, 10},
                               QStringLiteral(" ms"), 150));
    // Signal strength is negative, so the range still runs from the smaller number to the larger:
    // -90 plus 3 steps of 5 is -75.
    group->addRow(new LimitRow(defaults, QStringLiteral("Wi-Fi signal"), SettingsKey::wifiSignalLimit, {-90, -50, 5},
                               QStringLiteral(" dBm"), -75));
    group->addRow(new SlotRow(defaults, 1, SettingsKey::menuBarSlot1, MenuBarMetric::cpu));
    // The times are minutes after midnight: 1320 is 22:00 and 420 is 07:00. The end is smaller
    // than the start, so the sample period runs across midnight.
    for (const auto &[title, key, minutes] : {std::tuple{QStringLiteral("From"), SettingsKey::quietHoursStart, 1320.0},
                                               std::tuple{QStringLiteral("Until"), SettingsKey::quietHoursEnd, 420.0}})
        group->addRow(new PreferenceRow(title, new QuietHourPicker(defaults, title, key, minutes)));
    // The row gets the same store, silence centre and clock the mute was set up with; with any
    // other clock the 40 remaining minutes would not come out.
    group->addRow(new SnoozeRow(defaults, *context.silenceCenter, sampleClock()));
    group->addRow(new MutedDrivesRow(defaults));
    group->addRow(new CPUTemperatureLimitRows(defaults));
    box->layout()->addWidget(group);
    return wide ? wideRoot(box) : box;
}

QWidget *notes(bool wide)
{
    auto *box = holder();
    auto *group = new PreferenceGroup(QStringLiteral("Notes"));
    // Wraps a note in its widget and adds it as a row. The group is captured as a pointer, which
    // is enough because the lambda is used only inside this function.
    const auto add = [group](const NoteModel &model, SettingsNote::Arrangement arrangement) {
        auto *note = new SettingsNote(arrangement);
        note->setNote(model);
        group->addRow(note);
    };
    using A = SettingsNote::Arrangement;
    // Notes that are only a text get an empty second part, which means no button.
    add({SettingsNotes::menuBarVisibility(), std::nullopt}, A::stacked);
    add({SettingsNotes::lowPower(true, 1), std::nullopt}, A::stacked);
    add({SettingsNotes::focusFilter(Silence::focus()), std::nullopt}, A::stacked);
    add({SettingsNotes::wifiName(), std::nullopt}, A::stacked);
    add({SettingsNotes::unresponsiveApps(false, true), std::nullopt}, A::stacked);
    // This function returns the whole model, text and button together, so it is passed on as it
    // is.
    add(SettingsNotes::notificationPermission(NotificationAuthorization::notDetermined), A::inline_);
    add(SettingsNotes::notificationPermission(NotificationAuthorization::denied), A::inline_);
    // One drive unmounted and two still mounted, so the note has to word both a single name and a
    // list of names.
    SleepUnmountResult result;
    result.unmounted = {QStringLiteral("Photos")};
    result.stayedMounted = {QStringLiteral("Backup"), QStringLiteral("Music")};
    add({SettingsNotes::sleepUnmount(result), std::nullopt}, A::stacked);
    box->layout()->addWidget(group);
    return wide ? wideRoot(box) : box;
}

// The popover's content until its dashboards come: the rows and the way into the settings.
QWidget *popoverPages()
{
    QWidget *box = holder();
    // The context is a temporary, but what it points to belongs to the box or is static, so it
    // remains after this line.
    box->layout()->addWidget(new PopoverPages(sampleContext(box)));
    return box;
}

QWidget *footer()
{
    auto *box = holder();
    // The footer needs nothing but a store, so no silence centre is made for it.
    box->layout()->addWidget(new PreferencesFooter(sampleDefaults(box)));
    return box;
}

// A custom profile made from the current settings and active, and rules for it,
// for a built-in one and for a profile since deleted.
void withRules(UserDefaults &defaults)
{
    // The copy has to be made first, because the second rule below refers to it by its new
    // identifier.
    const AlertProfile travel = ProfileStore::duplicateActive(QStringLiteral("Travel"), defaults);
    // The rules cover three cases: a built-in profile, the copy with its rule switched off, and an
    // identifier created on the spot. No stored profile has that last one, which is how a deleted
    // profile is imitated.
    ProfileAutomationStore::setRules(
        {{QUuid::createUuid(), ProfileRule::AppRunning{QStringLiteral("org.gnome.Totem"), QStringLiteral("Videos")},
          AlertProfile::gamingID, true},
         {QUuid::createUuid(), ProfileRule::HotspotActive{}, travel.id, false},
         {QUuid::createUuid(),
          ProfileRule::AppRunning{QStringLiteral("libreoffice-impress"), QStringLiteral("LibreOffice Impress")},
          QUuid::createUuid(), true}},
        defaults);
}

QWidget *chooseApplication()
{
    ItemRequest request;
    request.title = QStringLiteral("Choose application");
    request.items = QStringList{QStringLiteral("Files"), QStringLiteral("Firefox ESR"), QStringLiteral("GIMP"),
                               QStringLiteral("LibreOffice Impress"), QStringLiteral("Terminal"),
                               QStringLiteral("Videos")};
    // The dialog is returned without being run and without a holder around it, which is why its
    // entry asks for a surface of its own.
    auto *dialog = new ItemChooserDialog(request);
    return dialog;
}

// One group of a full form as the popover shows it; the rest of the form stays
// hidden behind it. `prepare` sets the settings that show the group's optional rows.
QWidget *group(GroupSlot slot, std::function<void(UserDefaults &)> prepare = {})
{
    QWidget *box = holder();
    PreferencesContext context = sampleContext(box);
    context.readNotificationStatus = [](QObject *, NotificationPermission::Answer done) {
        done(NotificationAuthorization::authorized);
    };
    // The listing is made up and no folder is read: one script can be used, and one is refused
    // because others have access to its file. The chosen script of the notifications entry is
    // compared with these names.
    context.listAlertScripts = [] {
        AlertScriptRunner::Listing listing;
        listing.folder = QDir::homePath() + QStringLiteral("/.config/orlicat/shortcuts");
        listing.names = {QStringLiteral("lights-red")};
        listing.refused = {{QStringLiteral("shared-backup"), PrivateFiles::Refusal::openToOthers}};
        return listing;
    };
    // Keeps the gallery from starting a second copy of the program; the form is told that the
    // start failed.
    context.startNewInstance = [] { return false; };
    // An empty function counts as false, so entries without a preparation skip this. The settings
    // must be in place before the form is built on the next lines.
    if (prepare)
        prepare(*context.defaults);
    // The form is a child of the box, so it lives on after its group is taken out and keeps
    // serving that group.
    auto *form = new PreferencesForm(context, false, box);
    // Without this the form would appear together with its parent, on top of the group or behind
    // it.
    form->hide();
    form->flush();
    // Adding the group to the layout moves it from the hidden form to the box, and that makes this
    // one group visible while the others stay hidden.
    box->layout()->addWidget(form->group(slot));
    return box;
}

// Each entry names one group and, where needed, the settings that bring out its optional rows. An
// entry without a preparation shows the group as a fresh installation has it, as the one for pings
// on demand does.
const Gallery::Area groups{QStringLiteral("settings-groups"), QStringLiteral("Settings groups"), {
    {QStringLiteral("interface"), QStringLiteral("Interface"), [] { return group(GroupSlot::interface); }},
    {QStringLiteral("advanced-view"), QStringLiteral("Advanced view: events first, CPU hidden"),
     [] {
         return group(GroupSlot::advancedView, [](UserDefaults &d) {
             // The processor is named both in the order and among the hidden sections, so it keeps
             // its place while it is not shown.
             d.setValue(SettingsKey::advancedSectionOrder, QStringLiteral("events,cpu"));
             d.setValue(SettingsKey::advancedHiddenSections, QStringLiteral("cpu"));
         });
     }},
    {QStringLiteral("tray"), QStringLiteral("Tray icon, quiet, indicator for what is wrong"),
     [] { return group(GroupSlot::menuBar, [](UserDefaults &d) { d.setValue(SettingsKey::autoRevealAlertMetric, true); }); }},
    {QStringLiteral("notifications"), QStringLiteral("Notifications, every optional row shown, a script gone"),
     [] {
         return group(GroupSlot::notifications, [](UserDefaults &d) {
             d.setValue(SettingsKey::remindersEnabled, true);
             d.setValue(SettingsKey::quietHoursEnabled, true);
             d.setValue(SettingsKey::weeklyDigestEnabled, true);
             // The listing above offers only lights-red, so this name matches no script and the
             // view shows a chosen script that has gone.
             d.setValue(SettingsKey::alertShortcutName, QStringLiteral("lights"));
         });
     }},
    {QStringLiteral("notifications-off"), QStringLiteral("Notifications off: rows disabled, weekly summary usable"),
     [] {
         return group(GroupSlot::notifications, [](UserDefaults &d) {
             // The weekly summary is switched on while notifications are off, to show that its row
             // stays usable among the disabled ones.
             d.setValue(SettingsKey::notificationsEnabled, false);
             d.setValue(SettingsKey::weeklyDigestEnabled, true);
         });
     }},
    {QStringLiteral("monitoring"), QStringLiteral("Monitoring, two ping targets, latency every 15 s"),
     [] {
         return group(GroupSlot::monitoring, [](UserDefaults &d) {
             d.setValue(SettingsKey::pingTargets, QStringList{QStringLiteral("1.1.1.1"), QStringLiteral("example.org")});
             d.setValue(SettingsKey::latencyInterval, 15.0);
         });
     }},
    {QStringLiteral("monitoring-on-demand"), QStringLiteral("Monitoring, pings on demand"),
     [] { return group(GroupSlot::monitoring); }},
    {QStringLiteral("thresholds"), QStringLiteral("Alert thresholds, a drive muted, VPN warning on"),
     [] {
         return group(GroupSlot::alertThresholds, [](UserDefaults &d) {
             d.setValue(SettingsKey::mutedUSBDrives, QStringList{QStringLiteral("drive-1")});
             d.setValue(SettingsKey::warnOnVPNDrop, true);
         });
     }},
    {QStringLiteral("history"), QStringLiteral("History, 1 day"),
     [] { return group(GroupSlot::history, [](UserDefaults &d) { d.setValue(SettingsKey::historyRetentionDays, 1); }); }},
    {QStringLiteral("general"), QStringLiteral("General, another language chosen, unmount on sleep"),
     [] {
         return group(GroupSlot::general, [](UserDefaults &d) {
             // The result is dropped: the call is there to look at the language setting before the
             // next line changes it to Portuguese. In the other order there would be no earlier
             // language to differ from.
             appLanguageAtLaunch(d);
             apply(AppLanguage::pt, d);
             d.setValue(SettingsKey::unmountOnSleep, true);
         });
     }},
    {QStringLiteral("help"), QStringLiteral("Help and privacy"), [] { return group(GroupSlot::helpAndPrivacy); }},
    {QStringLiteral("alert-profile"), QStringLiteral("Alert profile, a built-in active, no rules"),
     [] { return group(GroupSlot::alertProfile); }},
    {QStringLiteral("alert-profile-rules"),
     QStringLiteral("Alert profile, a custom one active, three rules: one off, one of a deleted profile"),
     [] { return group(GroupSlot::alertProfile, withRules); }},
    {QStringLiteral("alert-profile-rules-wide"), QStringLiteral("Alert profile with rules, wide"),
     [] { return wideRoot(group(GroupSlot::alertProfile, withRules)); }, 620, Gallery::Surface::window},
    {QStringLiteral("choose-application"), QStringLiteral("Choosing an application for a rule"),
     chooseApplication, 0, Gallery::Surface::own},
}};

// Functions without parameters are listed directly; those that take the wide or muted flag are
// wrapped in a lambda, since an entry calls its function with no arguments.
const Gallery::Area preferencesArea{QStringLiteral("settings"), QStringLiteral("Settings"), {
    {QStringLiteral("screen"), QStringLiteral("The popover's settings screen, fresh installation"), screen},
    {QStringLiteral("form-wide"), QStringLiteral("The wide form of the window: muted, permission not asked yet"),
     wideForm, 720, Gallery::Surface::window},
    {QStringLiteral("blocks"), QStringLiteral("Blocks, compact: caption, rows, footnote, divider"),
     [] { return preferenceBlocks(false); }},
    {QStringLiteral("blocks-wide"), QStringLiteral("Blocks, wide: titled sections, no divider"),
     [] { return preferenceBlocks(true); }, 620, Gallery::Surface::window},
    {QStringLiteral("rows"), QStringLiteral("Ready-made rows, compact"), [] { return rows(false, false); }},
    {QStringLiteral("rows-muted-wide"), QStringLiteral("Ready-made rows, wide, while muted"),
     [] { return rows(true, true); }, 620, Gallery::Surface::window},
    {QStringLiteral("notes"), QStringLiteral("Notes with their buttons, compact"), [] { return notes(false); }},
    {QStringLiteral("notes-wide"), QStringLiteral("Notes, wide"), [] { return notes(true); }, 620,
     Gallery::Surface::window},
    {QStringLiteral("footer"), QStringLiteral("The settings footer"), footer},
    {QStringLiteral("popover-entry"), QStringLiteral("The popover's rows with the way into the settings"),
     popoverPages},
}};

} // namespace
