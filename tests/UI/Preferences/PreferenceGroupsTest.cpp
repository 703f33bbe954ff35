#include "History/HistoryDiskUse.h"
#include "PreferencesFixture.h"

#include "../DialogFakes.h"
#include "Core/Format.h"
#include "Core/LeftWork.h"
#include "History/HistoryStore.h"
#include "Platform/Desktop/AutostartEntry.h"
#include "Platform/KeyFile.h"
#include "Settings/AppLanguage.h"
#include "Settings/SettingsDefault.h"
#include "Settings/SettingsKey.h"
#include "UI/Preferences/AlertShortcutRows.h"
#include "UI/Preferences/GroupModels.h"
#include "UI/Preferences/PingTargetEditor.h"
#include "UI/Preferences/PreferenceBlocks.h"
#include "UI/Preferences/SectionLayoutEditor.h"
#include "UI/Preferences/SettingRows.h"
#include "UI/Preferences/SettingsNotes.h"
#include "UI/Theme/SegmentedPicker.h"
#include "UI/Theme/Switch.h"

#include "support/QueueGate.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Orlicat;

namespace K = SettingsKey;

namespace {

QStringList labels(const QList<ChoiceEntry> &entries)
{
    QStringList shown;
    for (const ChoiceEntry &entry : entries)
        shown.append(entry.label);
    return shown;
}

// The row of `group` whose label is `label`, among every row below it.
PreferenceRow *row(const PreferenceGroup *group, const QString &label)
{
    for (PreferenceRow *candidate : group->findChildren<PreferenceRow *>()) {
        if (candidate->label() == label)
            return candidate;
    }
    return nullptr;
}

// Whether `widget` would show with its form: hidden neither itself nor by a parent up to the group.
bool present(const QWidget *widget)
{
    for (const QWidget *at = widget; at && !qobject_cast<const PreferenceGroup *>(at); at = at->parentWidget()) {
        if (at->isHidden())
            return false;
    }
    return true;
}

QAbstractButton *switchOf(const PreferenceRow *row)
{
    return row->findChild<QAbstractButton *>();
}

bool hasNote(const PreferenceGroup *group, const QString &start)
{
    for (NoteText *note : group->findChildren<NoteText *>()) {
        if (note->text().startsWith(start) && present(note))
            return true;
    }
    return false;
}

} // namespace

// The pickers' option labels: whole numbers with their unit as they stand,
// word labels translated, each storing the value the setting expects.
TEST(PreferenceOptions, LabelsAndValues)
{
    EXPECT_EQ(labels(PreferenceOptions::alertDelay()),
              (QStringList{"Automatic", "10 s", "30 s", "1 min", "2 min", "5 min", "10 min"}));
    EXPECT_EQ(PreferenceOptions::alertDelay().first().value, QVariant(0.0));
    EXPECT_EQ(labels(PreferenceOptions::reminderHours()),
              (QStringList{"1 hour", "2 hours", "4 hours", "8 hours", "24 hours"}));
    EXPECT_EQ(labels(PreferenceOptions::meteredDataLimit()),
              (QStringList{"No limit", "100 MB", "250 MB", "500 MB", "1 GB", "2 GB", "5 GB", "10 GB"}));
    EXPECT_EQ(PreferenceOptions::meteredDataLimit()[4].value, QVariant(1024.0));
    EXPECT_EQ(labels(PreferenceOptions::dataLimit()),
              (QStringList{"No limit", "1 GB", "2 GB", "5 GB", "10 GB", "20 GB", "50 GB", "100 GB"}));
    EXPECT_EQ(labels(PreferenceOptions::latencyInterval()),
              (QStringList{"On demand", "Always on (1 s)", "5 s", "15 s", "30 s", "1 min"}));
    // Every interval offered is one the settings accept, and the other way round.
    QList<double> intervals;
    for (const ChoiceEntry &entry : PreferenceOptions::latencyInterval())
        intervals.append(entry.value.toDouble());
    EXPECT_EQ(intervals, QList<double>{0.0} + SettingsDefault::latencyIntervalOptions());
    EXPECT_EQ(labels(PreferenceOptions::languages()), (QStringList{"System default", "English", "Português", "Español"}));
    // Linux has no network-quality tool: only M-Lab is offered then.
    EXPECT_EQ(labels(PreferenceOptions::speedTestEngines({"mlab"})), (QStringList{"M-Lab"}));
}

// The weekday list starts at the locale's first day of the week and stores
// 1 for Sunday whatever the order.
TEST(PreferenceOptions, WeekdaysFollowTheLocale)
{
    const QList<ChoiceEntry> us = PreferenceOptions::weekdays(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_EQ(us.size(), 7);
    EXPECT_EQ(us.first().label, "Sunday");
    EXPECT_EQ(us.first().value, QVariant(qint64(1)));
    EXPECT_EQ(us.last().label, "Saturday");
    EXPECT_EQ(us.last().value, QVariant(qint64(7)));

    const QList<ChoiceEntry> pt = PreferenceOptions::weekdays(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_EQ(pt.size(), 7);
    EXPECT_EQ(pt.first().value, QVariant(qint64(2))); // Monday
    EXPECT_TRUE(pt.first().label.at(0).isUpper()) << pt.first().label.toStdString();
    EXPECT_EQ(pt.last().value, QVariant(qint64(1))); // Sunday
}

// The footnote's estimate, the events' own 30 days, a store error, and
// stored values no picker offers: none overflows or reads as nonsense.
TEST(HistoryFootnote, EstimateAndClamp)
{
    struct Case
    {
        qint64 days;
        const char *start;
        bool eventsSentence;
    };
    const Case cases[] = {
        // About 8.2 MB a day, as the stores take it.
        {1, "About 8 MB for 1 days;", true},
        {7, "About 57 MB for 7 days;", true},
        {30, "About 246 MB for 30 days;", false},
        {90, "About 737 MB for 90 days;", false},
        {0, "About 57 MB for 7 days;", true},   // the stores keep 7 days below 1
        {-5, "About 57 MB for 7 days;", true},
    };
    for (const Case &c : cases) {
        const QString text = historyFootnote(c.days, 0, std::nullopt);
        EXPECT_TRUE(text.startsWith(QLatin1String(c.start))) << c.days << ": " << text.toStdString();
        EXPECT_EQ(text.contains("Events are kept for 30 days."), c.eventsSentence) << c.days;
    }
    // A huge stored value is read as the stores read it, an int: the product stays positive and finite.
    EXPECT_EQ(historyEstimateBytes(LLONG_MAX), historyEstimateBytes(INT_MAX));
    EXPECT_EQ(historyEstimateBytes(INT_MAX), quint64(INT_MAX) * quint64(HistoryDiskUse::estimatedBytesPerDay));
    const QString huge = historyFootnote(LLONG_MAX, 0, std::nullopt);
    EXPECT_FALSE(huge.contains(QLatin1Char('-'))) << huge.toStdString();
    EXPECT_TRUE(huge.contains("2,147,483,647 days")) << huge.toStdString();

    const QString failing = historyFootnote(30, 25'000'000, QStringLiteral("disk I/O error"));
    // The samples are not lost while it is off: the row says they are kept.
    EXPECT_TRUE(failing.endsWith(" History is off: disk I/O error. Samples gathered meanwhile are kept while Orlicat "
                                 "runs and written once history can be written again."))
        << failing.toStdString();
    EXPECT_TRUE(failing.contains("the file now uses 25 MB")) << failing.toStdString();
}

// Why history is paused, and where a damaged file went, are said in the
// footnote in words: the space the rewrite needs and when it is tried again.
TEST(HistoryFootnote, SaysWhyHistoryIsPausedAndWhereDamagedFilesAre)
{
    const QDateTime retry = QDateTime::currentDateTimeUtc().addSecs(600);
    const QString at = Format::dateWithSkeleton(retry, QStringLiteral("jm"));
    struct Case
    {
        HistoryPause pause;
        QStringList says;
    };
    const Case cases[] = {
        {{HistoryPause::Reason::rewriting, {}, 0, 0, {}},
         {"History is paused while the stored samples are rewritten in a more compact form."}},
        {{HistoryPause::Reason::shortOfSpace, retry, 120'000'000, 40'000'000, {}},
         {"needs 120 MB free on the disk, and 40 MB is free.", "Orlicat tries again at " + at + "."}},
        {{HistoryPause::Reason::failed, retry, 0, 0, QStringLiteral("database is locked")},
         {"could not be rewritten in a more compact form (database is locked).",
          "Orlicat tries again at " + at + "."}},
    };
    for (const Case &c : cases) {
        const QString text = historyFootnote(30, 0, std::nullopt, c.pause);
        for (const QString &part : c.says)
            EXPECT_TRUE(text.contains(part)) << text.toStdString() << "\n  lacks: " << part.toStdString();
        EXPECT_FALSE(text.contains("History is off")) << text.toStdString();
    }
    const QString aside = historyFootnote(30, 0, std::nullopt, std::nullopt,
                                          {QStringLiteral("/home/u/.local/share/orlicat/history.sqlite.bad-20261215-120000")});
    EXPECT_TRUE(aside.endsWith(" A damaged history file was kept as "
                               "/home/u/.local/share/orlicat/history.sqlite.bad-20261215-120000 and history goes on "
                               "in a new file. Nothing needs doing; delete the kept file once you no longer need it."))
        << aside.toStdString();
    const QString journal = historyFootnote(
        30, 0, std::nullopt, std::nullopt,
        {QStringLiteral("/home/u/.local/share/orlicat/history.sqlite-wal.bad-20261215-120000")});
    EXPECT_TRUE(journal.contains("A journal that did not belong to its history file was set aside as "
                                 "/home/u/.local/share/orlicat/history.sqlite-wal.bad-20261215-120000"))
        << journal.toStdString();

    // What the stores note besides: each said, and a stopped history says that what it gathers is kept.
    HistoryNotes notes;
    notes.droppedSamples = 1200;
    notes.syncFailed = true;
    notes.keptRetentionDays = 30;
    const QString noted = historyFootnote(7, 0, QStringLiteral("database or disk is full"), std::nullopt, {}, notes);
    for (const char *part : {"1200 samples were dropped", "Sync failure:", "keeps the 30 days last applied",
                             "History is off: database or disk is full. Samples gathered meanwhile are kept"})
        EXPECT_TRUE(noted.contains(QLatin1String(part))) << noted.toStdString() << "\n  lacks: " << part;
    notes = {};
    notes.noSettingsRead = true;
    EXPECT_TRUE(historyFootnote(7, 0, std::nullopt, std::nullopt, {}, notes).contains("Nothing is deleted from history"));
}

// The section editor: defaults, a partial or odd stored order, moving and
// hiding, as the Advanced dashboard reads them.
TEST(SectionLayoutEditor, OrderAndVisibility)
{
    PreferencesFixture f;
    SectionLayoutEditor editor(*f.defaults);
    QStringList shown;
    for (PreferenceRow *r : editor.rows())
        shown.append(r->label());
    // The areas by the names the sidebar gives them.
    EXPECT_EQ(shown, (QStringList{"Internet", "Processor", "Memory", "Disk", "Graphics", "Battery", "Thermal state",
                                  "Processes", "Events"}));
    EXPECT_FALSE(editor.upButton(DashboardSection::network)->isEnabled());
    EXPECT_FALSE(editor.downButton(DashboardSection::events)->isEnabled());
    EXPECT_TRUE(editor.visibleSwitch(DashboardSection::events)->isChecked());

    editor.upButton(DashboardSection::disk)->click(); // the fourth moves up: third and fourth swap
    EXPECT_EQ(f.defaults->stringValue(K::advancedSectionOrder),
              QStringLiteral("network,cpu,disk,memory,gpu,battery,thermal,processes,events"));

    editor.visibleSwitch(DashboardSection::events)->click();
    editor.visibleSwitch(DashboardSection::cpu)->click();
    EXPECT_EQ(f.defaults->stringValue(K::advancedHiddenSections), QStringLiteral("cpu,events"));
    // A hidden section keeps its place and still moves.
    editor.upButton(DashboardSection::cpu)->click();
    EXPECT_TRUE(f.defaults->stringValue(K::advancedSectionOrder)->startsWith("cpu,network"));
    editor.visibleSwitch(DashboardSection::events)->click();
    editor.visibleSwitch(DashboardSection::cpu)->click();
    EXPECT_EQ(f.defaults->stringValue(K::advancedHiddenSections), QString());

    // Written elsewhere: only events and cpu, and nonsense; every section exactly once.
    f.defaults->setValue(K::advancedSectionOrder, QStringLiteral("events,cpu,bogus,cpu"));
    shown.clear();
    for (PreferenceRow *r : editor.rows())
        shown.append(r->label());
    EXPECT_EQ(shown, (QStringList{"Events", "Processor", "Internet", "Memory", "Disk", "Graphics", "Battery",
                                  "Thermal state", "Processes"}));
    EXPECT_FALSE(editor.upButton(DashboardSection::events)->isEnabled());
    EXPECT_FALSE(editor.downButton(DashboardSection::processes)->isEnabled());
}

// The alert script picker before and after the list is read, with a chosen
// script that is there, gone, or differs only in case.
TEST(AlertShortcutRows, ChoiceTable)
{
    const auto entries = [](const QString &name, const std::optional<QStringList> &installed) {
        return labels(AlertScriptChoice::make(name, installed).entries);
    };
    EXPECT_EQ(entries("", QStringList{"backup", "lights"}), (QStringList{"None", "backup", "lights"}));
    EXPECT_EQ(entries("lights", std::nullopt), (QStringList{"None", "lights"}));
    EXPECT_FALSE(AlertScriptChoice::make("lights", std::nullopt).isMissing);
    EXPECT_EQ(entries("Lights", QStringList{"lights"}), (QStringList{"None", "Lights (missing)", "lights"}));
    EXPECT_TRUE(AlertScriptChoice::make("Lights", QStringList{"lights"}).isMissing);
    EXPECT_TRUE(AlertScriptChoice::make("gone", QStringList{}).note.startsWith("This script is no longer"));
    EXPECT_EQ(entries("lights", QStringList{"lights"}), (QStringList{"None", "lights"}));

    PreferencesFixture f;
    f.defaults->setValue(K::alertShortcutName, QStringLiteral("gone"));
    AlertShortcutRows rows(*f.defaults, [] {
        AlertScriptRunner::Listing listing;
        listing.names = {"backup"};
        return listing;
    });
    EXPECT_EQ(rows.picker()->currentText(), "gone");
    rows.show(); // reads the list off the event loop
    ASSERT_TRUE(TestSupport::spinUntil([&] { return rows.installed().has_value(); }));
    EXPECT_EQ(rows.picker()->currentText(), "gone (missing)");
    EXPECT_TRUE(rows.note()->text().startsWith("This script is no longer"));
    rows.picker()->activated(0);
    EXPECT_EQ(f.defaults->stringValue(K::alertShortcutName), QString());
    EXPECT_TRUE(rows.note()->text().startsWith("Runs when a critical alert"));
}

// Under the picker: where scripts go, with the home as "~", what makes one
// refused, and each refusal of the folder as read.
TEST(AlertShortcutRows, FolderNoteNamesTheFolderAndWhatIsRefused)
{
    using PrivateFiles::Refusal;
    const QString home = QStringLiteral("/home/marta");
    AlertScriptRunner::Listing listing;
    listing.folder = home + "/.config/orlicat/shortcuts";
    listing.names = {"lights"};
    listing.refused = {{"shared-backup", Refusal::openToOthers}, {"elsewhere", Refusal::link},
                       {"given", Refusal::notOwn}};
    EXPECT_EQ(AlertScriptChoice::folderNote(listing, home),
              "Scripts are the executable files in ~/.config/orlicat/shortcuts. One runs only when the file (never "
              "a link) and every folder and link on the way up to your home are yours and nobody else can change "
              "them.\n"
              "shared-backup is not offered: other users can change it.\n"
              "elsewhere is not offered: it is a link.\n"
              "given is not offered: it belongs to another user.");
    AlertScriptRunner::Listing refused;
    refused.folder = listing.folder;
    refused.folderRefusal = Refusal::openToOthers;
    refused.refusedFolder = home + "/.config/orlicat";
    EXPECT_TRUE(AlertScriptChoice::folderNote(refused, home)
                    .endsWith("No script will run: ~/.config/orlicat is refused because other users can change it."));
    EXPECT_EQ(refused.installed(), std::nullopt);

    PreferencesFixture f;
    f.defaults->setValue(K::alertShortcutName, QStringLiteral("shared-backup"));
    AlertShortcutRows rows(*f.defaults, AlertShortcutRows::Lister::bind(
                                            [](const AlertScriptRunner::Listing &listing) { return listing; }, listing));
    EXPECT_TRUE(rows.folderNote()->isHidden());
    rows.show();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return rows.installed().has_value(); }));
    EXPECT_FALSE(rows.folderNote()->isHidden());
    EXPECT_TRUE(rows.folderNote()->text().contains("shared-backup is not offered: other users can change it."));
    EXPECT_EQ(rows.picker()->currentText(), "shared-backup (missing)");
}

// Rows that go while the scripts folder does not answer go at once: its read
// is left behind, counted, and in nothing that the application's end waits for.
TEST(AlertShortcutRows, GoAtOnceWhileTheFolderDoesNotAnswer)
{
    PreferencesFixture f;
    const TestSupport::QueueGate gate;
    const int leftBefore = LeftWork::count();
    auto rows = std::make_unique<AlertShortcutRows>(
        *f.defaults, AlertShortcutRows::Lister::bind([](const TestSupport::QueueGate &gate) {
            gate.hold();
            return AlertScriptRunner::Listing();
        }, gate));
    rows->show();
    gate.waitUntilHeld();
    EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0) << "the application's end would wait for it";

    SerialQueue::forbidWaitsOnThisThread(true);
    rows.reset();
    SerialQueue::forbidWaitsOnThisThread(false);
    EXPECT_EQ(LeftWork::count(), leftBefore + 1) << "the waiting read was not left behind";
    gate.release();
    EXPECT_TRUE(TestSupport::spinUntil([&] { return LeftWork::count() == leftBefore; }));
    EXPECT_FALSE(gate.heldToTheLimit()) << "the read was waited for";
}

// What is stored as a ping target: host names, IPv4, IPv6 outside fe80::/10;
// never a text that a tool could take for an option.
TEST(PingTargets, ValidationTable)
{
    const QString host253 = QString(253, QLatin1Char('a'));
    const QString host254 = QString(254, QLatin1Char('a'));
    const std::pair<QString, bool> cases[] = {
        {"1.1.1.1", true},         {"example.org", true},    {"my_host-2.lan", true},   {host253, true},
        {host254, false},          {"", false},              {"a b", false},            {"bad!", false},
        {"50%", false},            {"a/b", false},           {"2001:db8::1", true},     {"::ffff:192.0.2.1", true},
        {"fe80::1", false},        {"febf::1", false},       {"fec0::1", true},         {"fe80::1%en0", false},
        {"-c1", false},            {"-", false},             {"--help", false},         {"a-b", true},
    };
    for (const auto &[entry, usable] : cases)
        EXPECT_EQ(SettingsDefault::isUsablePingTarget(entry), usable) << entry.toStdString();
}

// The editor: typing marks the working copy without storing it; Return or a
// removal stores it trimmed and checked; one entry cannot be removed; five
// leave no "Add target".
TEST(PingTargets, EditorSavesAtDefinedMoments)
{
    PreferencesFixture f;
    PreferencesForm form(f.context());
    PingTargetEditor *editor = form.findChild<PingTargetEditor *>();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->fields().size(), 1);
    EXPECT_FALSE(editor->removeButton(0)->isEnabled());

    editor->addButton()->click();
    ASSERT_EQ(editor->fields().size(), 2);
    EXPECT_FALSE(form.pingTargets().edited());
    QLineEdit *second = editor->fields()[1];
    second->setFocus();
    second->insert(QStringLiteral("  example.org \n"));
    second->textEdited(second->text());
    EXPECT_TRUE(form.pingTargets().edited());
    EXPECT_FALSE(f.defaults->persistentValue(K::pingTargets).isValid());
    QTest::keyClick(second, Qt::Key_Return);
    EXPECT_EQ(f.defaults->stringListValue(K::pingTargets), (QStringList{"1.1.1.1", "example.org"}));
    EXPECT_EQ(second->text(), "  example.org \n"); // the field is left as typed

    // A leading dash, a duplicate and nonsense: only what can be pinged is stored, duplicates kept.
    for (const QString &text : {QStringLiteral("-c 5"), QStringLiteral("1.1.1.1"), QStringLiteral("-bad")}) {
        editor->addButton()->click();
        QLineEdit *field = editor->fields().last();
        field->setText(text);
        field->textEdited(text);
    }
    ASSERT_EQ(editor->fields().size(), 5);
    EXPECT_TRUE(editor->addButton()->isHidden());
    editor->removeButton(4)->click();
    EXPECT_EQ(f.defaults->stringListValue(K::pingTargets), (QStringList{"1.1.1.1", "example.org", "1.1.1.1"}));
    EXPECT_FALSE(editor->addButton()->isHidden());

    // All unusable: the default target is stored.
    PreferencesForm other(f.context());
    PingTargetEditor *otherEditor = other.findChild<PingTargetEditor *>();
    for (int i = otherEditor->fields().size() - 1; i > 0; --i)
        otherEditor->removeButton(i)->click();
    otherEditor->fields()[0]->setText("--help");
    otherEditor->fields()[0]->textEdited("--help");
    other.pingTargets().save();
    EXPECT_EQ(f.defaults->stringListValue(K::pingTargets), (QStringList{"1.1.1.1"}));
}

// The tray group: the quiet switch takes the indicator row away (keeping its
// value) and picks the footnote.
TEST(PreferenceGroups, TrayRowsAndFootnote)
{
    PreferencesFixture f;
    PreferencesForm form(f.context());
    PreferenceGroup *tray = form.group(GroupSlot::menuBar);
    PreferenceRow *reveal = row(tray, "Show only the indicator for what is wrong");
    ASSERT_NE(reveal, nullptr);
    EXPECT_TRUE(present(reveal));
    EXPECT_TRUE(tray->footnote()->contains("then the indicators chosen above appear"));
    switchOf(reveal)->click();
    EXPECT_TRUE(tray->footnote()->contains("then the indicator for what is wrong appears"));

    switchOf(row(tray, "Only show when there's a problem"))->click();
    EXPECT_FALSE(present(reveal));
    EXPECT_TRUE(tray->footnote()->startsWith("Up to 3 indicators"));
    EXPECT_TRUE(f.defaults->boolValue(K::autoRevealAlertMetric));
    f.defaults->setValue(K::quietMenuBar, true);
    EXPECT_TRUE(present(reveal));
    EXPECT_TRUE(switchOf(reveal)->isChecked());

    // The mode is a segmented picker that writes at once.
    PreferenceGroup *interface = form.group(GroupSlot::interface);
    auto *mode = row(interface, "Mode")->findChild<SegmentedPicker *>();
    ASSERT_NE(mode, nullptr);
    mode->segment(1)->click();
    EXPECT_EQ(f.defaults->stringValue(K::uiMode), QStringLiteral("advanced"));
    EXPECT_TRUE(f.defaults->boolValue(K::simpleTrends));
}

// Notifications off: the rows stay but are disabled, the Do Not Disturb text
// goes, the weekly summary stays usable; conditional rows follow their switches.
TEST(PreferenceGroups, NotificationRows)
{
    PreferencesFixture f;
    PreferencesForm form(f.context());
    PreferenceGroup *group = form.group(GroupSlot::notifications);
    PreferenceRow *every = row(group, "Remind every");
    ASSERT_NE(every, nullptr);
    EXPECT_FALSE(present(every));
    switchOf(row(group, "Remind me while the problem continues"))->click();
    EXPECT_TRUE(present(every));
    EXPECT_FALSE(present(row(group, "From")));
    switchOf(row(group, "Quiet hours"))->click();
    EXPECT_TRUE(present(row(group, "From")));
    EXPECT_TRUE(present(row(group, "Until")));
    EXPECT_TRUE(hasNote(group, "While Do Not Disturb is on"));

    switchOf(row(group, "Warn when something goes wrong"))->click();
    EXPECT_FALSE(f.defaults->boolValue(K::notificationsEnabled));
    for (const char *label : {"Only for critical problems", "Notify only if it lasts", "Remind every",
                              "Also tell me when it's back to normal", "Quiet hours", "From", "Until",
                              "Run a script on critical alerts"}) {
        PreferenceRow *r = row(group, label);
        ASSERT_NE(r, nullptr) << label;
        EXPECT_TRUE(present(r)) << label;
        EXPECT_FALSE(r->isEnabledTo(group)) << label;
    }
    EXPECT_FALSE(hasNote(group, "While Do Not Disturb is on"));
    PreferenceRow *digest = row(group, "Weekly summary notification");
    EXPECT_TRUE(digest->isEnabledTo(group));
    EXPECT_FALSE(present(row(group, "Day")));
    switchOf(digest)->click();
    EXPECT_TRUE(present(row(group, "Day")));
    EXPECT_TRUE(row(group, "Day")->isEnabledTo(group));
    auto *day = row(group, "Day")->findChild<QComboBox *>();
    EXPECT_EQ(day->count(), 7);
    EXPECT_EQ(day->currentData(), QVariant(qint64(2))); // Monday
}

// The permission rule: turning notifications on asks only while never asked,
// and a single permission note shows, under the switch that is on.
TEST(PreferenceGroups, NotificationPermissionRule)
{
    PreferencesFixture f;
    f.defaults->setValue(K::notificationsEnabled, false);
    int reads = 0;
    PreferencesContext context = f.context();
    std::optional<NotificationAuthorization> status = NotificationAuthorization::notDetermined;
    context.readNotificationStatus = [&](QObject *, NotificationPermission::Answer done) {
        ++reads;
        done(status);
    };
    PreferencesForm form(context);
    form.notificationStatus().refresh();
    form.flush();
    const int before = reads;
    PreferenceGroup *group = form.group(GroupSlot::notifications);
    switchOf(row(group, "Weekly summary notification"))->click();
    EXPECT_EQ(reads, before + 1); // asked (then read again)
    QCoreApplication::processEvents();
    form.flush();
    QList<SettingsNote *> shownNotes;
    for (SettingsNote *note : group->findChildren<SettingsNote *>()) {
        if (present(note) && note->note().text.startsWith("Orlicat can't send notifications"))
            shownNotes.append(note);
    }
    EXPECT_EQ(shownNotes.size(), 1);

    status = NotificationAuthorization::denied;
    form.notificationStatus().refresh();
    const int denied = reads;
    switchOf(row(group, "Warn when something goes wrong"))->click();
    EXPECT_EQ(reads, denied); // a refusal is not asked again
}

// Monitoring: the on-demand note and the disabled pause follow the latency
// interval; the service note follows the service.
TEST(PreferenceGroups, MonitoringRows)
{
    PreferencesFixture f;
    PreferencesForm form(f.context());
    PreferenceGroup *group = form.group(GroupSlot::monitoring);
    EXPECT_TRUE(group->footnote()->startsWith("Up to 5 ping targets."));
    PreferenceRow *pause = row(group, "Pause automatic tests on a hotspot or a metered connection");
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(hasNote(group, "Orlicat only sends pings"));
    EXPECT_FALSE(pause->isEnabledTo(group));
    f.defaults->setValue(K::latencyInterval, 15.0);
    EXPECT_FALSE(hasNote(group, "Orlicat only sends pings"));
    EXPECT_TRUE(pause->isEnabledTo(group));
    EXPECT_EQ(row(group, "Check latency")->findChild<QComboBox *>()->currentText(), "15 s");
    EXPECT_TRUE(hasNote(group, "To know it, Orlicat asks ipify (api4.ipify.org)"));
    EXPECT_TRUE(hasNote(group, "Uses Measurement Lab"));
}

// Thresholds: the rows under a switch come and go with it and keep their values.
TEST(PreferenceGroups, ThresholdRows)
{
    PreferencesFixture f;
    f.defaults->setValue(K::batteryHealthLimit, 70.0);
    PreferencesForm form(f.context());
    PreferenceGroup *group = form.group(GroupSlot::alertThresholds);
    auto *health = static_cast<LimitRow *>(row(group, "Battery health"));
    ASSERT_NE(health, nullptr);
    EXPECT_TRUE(present(health));
    switchOf(row(group, "Battery health and charger tips"))->click();
    EXPECT_FALSE(present(health));
    switchOf(row(group, "Battery health and charger tips"))->click();
    EXPECT_TRUE(present(health));
    EXPECT_EQ(health->valueText(), "70%");

    auto *wifi = static_cast<LimitRow *>(row(group, "Wi-Fi signal"));
    EXPECT_EQ(wifi->slider()->maximum() - wifi->slider()->minimum() + 1, 9); // -90 … -50 dBm in 5s
    EXPECT_FALSE(hasNote(group, "Warns when a VPN"));
    switchOf(row(group, "Warn when the VPN disconnects"))->click();
    EXPECT_TRUE(hasNote(group, "Warns when a VPN"));
    EXPECT_EQ(row(group, "Data per hotspot session")->findChild<QComboBox *>()->currentText(), "No limit");
    EXPECT_FALSE(present(row(group, "CPU temperature"))); // no sensor
}

// History: the footnote follows the retention; deleting asks first and reads
// 0 bytes afterwards; declining changes nothing.
TEST(PreferenceGroups, HistoryFootnoteAndDeletion)
{
    PreferencesFixture f;
    PreferencesForm form(f.context());
    PreferenceGroup *group = form.group(GroupSlot::history);
    EXPECT_TRUE(group->footnote()->startsWith("About 57 MB for 7 days;"));
    row(group, "Keep data for")->findChild<QComboBox *>()->activated(3);
    EXPECT_EQ(f.defaults->intValue(K::historyRetentionDays), 90);
    EXPECT_TRUE(group->footnote()->startsWith("About 737 MB for 90 days;"));

    FakeDialogPresenter dialogs;
    DialogPresenter::Scoped installed(dialogs);
    form.historyFiles().confirmDelete();
    ASSERT_EQ(dialogs.confirmations.size(), 1);
    EXPECT_EQ(dialogs.confirmations[0].title, "Delete all history?");
    EXPECT_EQ(dialogs.confirmations[0].confirm, "Delete");
    dialogs.confirmAnswer = true;
    form.historyFiles().confirmDelete();
    EXPECT_EQ(form.historyFiles().size(), 0u);
    EXPECT_TRUE(group->footnote()->contains("the file now uses 0 KB")) << group->footnote()->toStdString();
}

// The autostart entry in a temporary HOME: written, read back (its Exec
// quoted so an odd path survives), switched off by the desktop's keys, removed.
TEST(AutostartEntry, WrittenReadAndRemoved)
{
    QTemporaryDir home;
    const QString folder = home.filePath("config/autostart");
    const QString program = QStringLiteral("/opt/my apps/or\"li$cat%1");
    AutostartEntry entry(folder, program);
    EXPECT_FALSE(entry.isEnabled());
    EXPECT_EQ(entry.setEnabled(true), std::nullopt);
    EXPECT_TRUE(entry.isEnabled());
    QFile file(entry.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const KeyFile parsed = KeyFile::parse(file.readAll(), KeyFile::Syntax::DesktopEntry);
    const QString exec = parsed.value(u"Desktop Entry", u"Exec").value_or(QString());
    QString unescaped = desktopExecWords(exec).value(0);
    unescaped.replace(QLatin1String("%%"), QLatin1String("%"));
    EXPECT_EQ(unescaped, program) << exec.toStdString();
    file.close();

    for (const QByteArray &off : {QByteArray("Hidden=true\n"), QByteArray("X-GNOME-Autostart-enabled=false\n")}) {
        QFile edited(entry.path());
        ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
        edited.write("[Desktop Entry]\nType=Application\nExec=orlicat\n" + off);
        edited.close();
        EXPECT_FALSE(entry.isEnabled()) << off.constData();
    }
    EXPECT_EQ(entry.setEnabled(false), std::nullopt);
    EXPECT_FALSE(QFile::exists(entry.path()));
    EXPECT_EQ(entry.setEnabled(false), std::nullopt); // already off: nothing to do

    // A folder that cannot be made: the error comes back.
    QFile blocker(home.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    AutostartEntry blocked(home.filePath("blocked/autostart"), program);
    EXPECT_TRUE(blocked.setEnabled(true).has_value());
    EXPECT_FALSE(blocked.isEnabled());
}

// A path that could add lines to the entry, and a link placed where the
// entry goes: the entry stays one Exec line, and nothing is written through the link.
TEST(AutostartEntry, NeitherAPathNorALinkCanAddToWhatStarts)
{
    QTemporaryDir home;
    const QString folder = home.filePath("autostart");
    for (const QString &program : {QStringLiteral("/opt/a\nExec=/tmp/evil"), QStringLiteral("/opt/a\rb"),
                                   QStringLiteral("/opt/a\tb")}) {
        SCOPED_TRACE(program.toStdString());
        // Written out, a line break stays inside the value.
        const QByteArray text = AutostartEntry::contents(program);
        EXPECT_EQ(text.count("\nExec="), 1) << text.constData();
        const KeyFile parsed = KeyFile::parse(text, KeyFile::Syntax::DesktopEntry);
        EXPECT_EQ(desktopExecWords(parsed.value(u"Desktop Entry", u"Exec").value_or(QString())).value(0), program);
        // And such a path is not put where the session starts programs.
        AutostartEntry entry(folder, program);
        EXPECT_TRUE(entry.setEnabled(true).has_value());
        EXPECT_FALSE(QFile::exists(entry.path()));
    }

    const QString target = home.filePath("elsewhere.desktop");
    QFile original(target);
    ASSERT_TRUE(original.open(QIODevice::WriteOnly));
    original.write("[Desktop Entry]\nExec=/usr/bin/theirs\n");
    original.close();
    AutostartEntry entry(folder, QStringLiteral("/usr/bin/orlicat"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::link(target, entry.path()));
    EXPECT_EQ(entry.setEnabled(true), std::nullopt);
    EXPECT_FALSE(QFileInfo(entry.path()).isSymLink());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), "[Desktop Entry]\nExec=/usr/bin/theirs\n");
    EXPECT_TRUE(entry.isEnabled());
}

// The launch-at-login switch: the entry follows it; a failure turns the
// switch back and shows "Couldn't change: …" as the General footnote.
TEST(PreferenceGroups, LaunchAtLogin)
{
    PreferencesFixture f;
    QTemporaryDir home;
    PreferencesContext context = f.context();
    context.loginItem = std::make_shared<AutostartEntry>(home.filePath("autostart"), QStringLiteral("/usr/bin/orlicat"));
    PreferencesForm form(context);
    PreferenceGroup *general = form.group(GroupSlot::general);
    QAbstractButton *login = switchOf(row(general, "Launch at login"));
    EXPECT_FALSE(login->isChecked());
    login->click();
    EXPECT_TRUE(TestSupport::spinUntil([&] { return form.launchAtLogin().enabled(); }));
    EXPECT_TRUE(QFile::exists(home.filePath("autostart/orlicat.desktop")));
    EXPECT_FALSE(general->footnote().has_value());
    login->click();
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !form.launchAtLogin().enabled(); }));
    EXPECT_FALSE(QFile::exists(home.filePath("autostart/orlicat.desktop")));

    QFile blocker(home.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    context.loginItem = std::make_shared<AutostartEntry>(home.filePath("file/autostart"), QStringLiteral("/x"));
    PreferencesForm failing(context);
    QAbstractButton *failingSwitch = switchOf(row(failing.group(GroupSlot::general), "Launch at login"));
    failingSwitch->click();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return failing.group(GroupSlot::general)->footnote().has_value(); }));
    EXPECT_FALSE(failingSwitch->isChecked());
    EXPECT_TRUE(failing.group(GroupSlot::general)->footnote()->startsWith("Couldn't change: "));
}

// The autostart entry sits in the config folder, which may be on a home that
// stops answering: the form reads it off the event loop and shows the switch
// once the answer comes. A pipe with no writer holds the read, as a server
// that does not answer would.
TEST(PreferenceGroups, TheAutostartEntryIsReadOffTheEventLoop)
{
    PreferencesFixture f;
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.filePath("autostart")));
    const QByteArray entryPath = QFile::encodeName(home.filePath("autostart/orlicat.desktop"));
    ASSERT_EQ(::mkfifo(entryPath.constData(), 0600), 0);
    std::mutex lock;
    std::condition_variable changed;
    bool release = false;
    bool timedOut = false;
    // Answers the read when the test says so, or after a while: a read made on the GUI thread ends too.
    std::thread server([&] {
        {
            std::unique_lock held(lock);
            timedOut = !changed.wait_for(held, std::chrono::seconds(3), [&] { return release; });
        }
        const int fd = ::open(entryPath.constData(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            const QByteArray text = AutostartEntry::contents(QStringLiteral("/usr/bin/orlicat"));
            [[maybe_unused]] const ssize_t written = ::write(fd, text.constData(), size_t(text.size()));
            ::close(fd);
        }
    });
    PreferencesContext context = f.context();
    context.loginItem = std::make_shared<AutostartEntry>(home.filePath("autostart"), QStringLiteral("/usr/bin/orlicat"));
    PreferencesForm form(context);
    bool turned = false;
    QTimer::singleShot(0, &form, [&] { turned = true; });
    EXPECT_TRUE(TestSupport::spinUntil([&] { return turned; }, 1000));
    EXPECT_FALSE(form.launchAtLogin().enabled()) << "unknown until the read answers";
    {
        const std::lock_guard held(lock);
        release = true;
        changed.notify_all();
    }
    server.join();
    EXPECT_FALSE(timedOut) << "the form waited for the autostart entry on the GUI thread";
    EXPECT_TRUE(TestSupport::spinUntil([&] { return form.launchAtLogin().enabled(); }));
    EXPECT_TRUE(switchOf(row(form.group(GroupSlot::general), "Launch at login"))->isChecked());
}

// The language picker stores the choice for the next start and offers the
// restart while it differs from this run's; "Restart now" starts a new
// Orlicat and quits only once that started.
TEST(PreferenceGroups, LanguageAndRelaunch)
{
    PreferencesFixture f;
    appLanguageAtLaunch(*f.defaults); // this run's language: the system's
    int starts = 0;
    int quits = 0;
    bool startWorks = false;
    PreferencesContext context = f.context();
    context.startNewInstance = [&] {
        ++starts;
        return startWorks;
    };
    context.quit = [&] { ++quits; };
    PreferencesForm form(context);
    PreferenceGroup *general = form.group(GroupSlot::general);
    auto *picker = row(general, "Language")->findChild<QComboBox *>();
    QPushButton *restart = nullptr;
    for (QPushButton *button : general->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("Restart now"))
            restart = button;
    }
    ASSERT_NE(restart, nullptr);
    EXPECT_FALSE(present(restart));

    picker->activated(3); // Español
    EXPECT_EQ(currentAppLanguage(*f.defaults), AppLanguage::es);
    EXPECT_TRUE(present(restart));
    restart->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(quits, 0); // the new one did not start: this one keeps running

    startWorks = true;
    restart->click();
    EXPECT_EQ(quits, 0); // queued: after the click is over
    QCoreApplication::processEvents();
    EXPECT_EQ(quits, 1);

    picker->activated(0); // back to the system's language
    EXPECT_FALSE(f.defaults->persistentValue(K::languages).isValid());
    EXPECT_FALSE(present(restart));
}

// The help links open their pages through the form's opener.
TEST(PreferenceGroups, HelpLinks)
{
    PreferencesFixture f;
    PreferencesForm form(f.context());
    QList<QUrl> opened;
    const FormLinks::Opener previous = FormLinks::setOpener([&](const QUrl &url) {
        opened.append(url);
        return true;
    });
    PreferenceGroup *help = form.group(GroupSlot::helpAndPrivacy);
    for (const char *label : {"Privacy Policy", "Speed test privacy (M-Lab)", "Support"})
        row(help, label)->findChild<FormActionButton *>()->click();
    FormLinks::setOpener(previous);
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[1].host(), "www.measurementlab.net");
}

// A switch that follows a setting changed elsewhere (its signals blocked)
// shows the new state: its knob moves without a toggled signal.
TEST(PreferenceGroups, SwitchesShowFollowedValues)
{
    PreferencesFixture f;
    PreferencesForm form(f.context());
    auto *notify = static_cast<Switch *>(switchOf(row(form.group(GroupSlot::notifications), "Warn when something goes wrong")));
    EXPECT_TRUE(notify->isChecked());
    EXPECT_EQ(notify->knobPosition(), 1.0);
    f.defaults->setValue(K::notificationsEnabled, false);
    EXPECT_FALSE(notify->isChecked());
    EXPECT_EQ(notify->knobPosition(), 0.0);
}

// A computer without a battery or a graphics processor is offered no limit,
// tip, indicator or dashboard section for them; moving a section passes
// over the ones it has no row for.
TEST(PreferenceGroups, HardwareThisComputerLacksIsNotOffered)
{
    PreferencesFixture f;
    PreferencesContext context = f.context();
    context.hasBattery = [] { return false; };
    context.hasGraphics = [] { return false; };
    PreferencesForm form(context);
    PreferenceGroup *thresholds = form.group(GroupSlot::alertThresholds);
    for (const char *absent : {"GPU", "Battery", "Battery health", "Battery health and charger tips"})
        EXPECT_EQ(row(thresholds, absent), nullptr) << absent;
    EXPECT_NE(row(thresholds, "Memory"), nullptr);

    const QComboBox *indicator = form.group(GroupSlot::menuBar)->findChild<SlotRow *>()->picker();
    QStringList offered;
    for (int i = 0; i < indicator->count(); ++i)
        offered.append(indicator->itemData(i).toString());
    EXPECT_FALSE(offered.contains(QStringLiteral("gpu")));
    EXPECT_FALSE(offered.contains(QStringLiteral("battery")));
    EXPECT_TRUE(offered.contains(QStringLiteral("memory")));

    SectionLayoutEditor editor(*f.defaults, {DashboardSection::gpu, DashboardSection::battery});
    QStringList shown;
    for (PreferenceRow *r : editor.rows())
        shown.append(r->label());
    EXPECT_EQ(shown, (QStringList{"Internet", "Processor", "Memory", "Disk", "Thermal state", "Processes", "Events"}));
    QTest::mouseClick(editor.downButton(DashboardSection::disk), Qt::LeftButton);
    EXPECT_EQ(f.defaults->stringValue(K::advancedSectionOrder),
              QStringLiteral("network,cpu,memory,gpu,battery,thermal,disk,processes,events"));
}

// In the popover's narrow form every drop-down shows its current choice
// whole, whatever the language's words: a translation longer than the
// English one widens it rather than being cut.
TEST(PreferenceGroups, NarrowDropDownsShowTheirChoiceWhole)
{
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::Portuguese, QLocale::Brazil), QLocale(QLocale::Spanish, QLocale::Spain)}) {
        SCOPED_TRACE(locale.name().toStdString());
        const TestSupport::ScopedLanguage language(locale);
        PreferencesFixture f;
        PreferencesForm form(f.context(), false);
        form.resize(360, 4000);
        form.show();
        ASSERT_TRUE(TestSupport::drainEvents());
        int checked = 0;
        for (QComboBox *box : form.findChildren<QComboBox *>()) {
            if (!box->isVisible() || box->currentText().isEmpty())
                continue;
            ++checked;
            QStyleOptionComboBox option;
            option.initFrom(box);
            option.editable = box->isEditable();
            option.currentText = box->currentText();
            const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
            EXPECT_GE(field.width(), box->fontMetrics().horizontalAdvance(box->currentText()))
                << qPrintable(box->accessibleName()) << ": " << qPrintable(box->currentText());
        }
        EXPECT_GT(checked, 3);
    }
}
