#include "PreferencesFixture.h"

#include "../DialogFakes.h"
#include "fakes/Power/FakePowerSources.h"
#include "Settings/SettingsKey.h"
#include "UI/Popover/PopoverPages.h"
#include "UI/Preferences/PingTargetEditor.h"
#include "UI/Preferences/PreferenceBlocks.h"
#include "UI/Preferences/SettingRows.h"
#include "UI/Preferences/SettingsNotes.h"

#include "support/Gate.h"
#include "support/TestSupport.h"
#include "Kit/ButtonStyles.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace K = SettingsKey;

namespace {

QList<GroupSlot> presentGroups(const PreferencesForm &form)
{
    QList<GroupSlot> present;
    for (const GroupSlot slot : groupSlots()) {
        if (!form.group(slot)->isHidden())
            present.append(slot);
    }
    return present;
}

int presentSeparators(const PreferencesForm &form)
{
    int count = 0;
    for (const GroupSeparator *separator : form.findChildren<GroupSeparator *>())
        count += separator->isHidden() ? 0 : 1;
    return count;
}

LimitRow *limitRow(const PreferencesForm &form, const QString &label)
{
    for (LimitRow *row : form.findChildren<LimitRow *>()) {
        if (row->label() == label)
            return row;
    }
    return nullptr;
}

} // namespace

// Every group slot exists in its order with its title; the updates group is
// absent (the system's packages update Orlicat), and in the popover a divider
// parts each two present groups, while the window's sections need none and
// end with the version and "Restore defaults".
TEST(PreferencesForm, GroupSlotsInBothLayouts)
{
    PreferencesFixture f;
    PreferencesForm compact(f.context(), false);
    compact.show();
    QStringList titles;
    for (const GroupSlot slot : groupSlots())
        titles.append(compact.group(slot)->title());
    EXPECT_EQ(titles, (QStringList{"Interface", "Advanced view", "Alert profile", "Tray icon", "Notifications",
                                   "Monitoring", "Alert thresholds", "History", "General", "Updates",
                                   "Help and privacy"}));
    const QList<GroupSlot> present = presentGroups(compact);
    EXPECT_FALSE(present.contains(GroupSlot::updates));
    EXPECT_TRUE(present.contains(GroupSlot::notifications));
    EXPECT_EQ(presentSeparators(compact), present.size() - 1);
    EXPECT_TRUE(compact.aboutSection()->isHidden());
    EXPECT_FALSE(compact.group(GroupSlot::notifications)->caption()->isHidden());

    PreferencesForm wide(f.context(), true);
    wide.show();
    EXPECT_EQ(presentGroups(wide), present);
    EXPECT_EQ(presentSeparators(wide), 0);
    ASSERT_FALSE(wide.aboutSection()->isHidden());
    const auto *about = wide.aboutSection()->findChild<PreferenceRow *>();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->label().startsWith(QStringLiteral("Orlicat ")));
    EXPECT_EQ(about->findChild<FormActionButton *>()->text(), QStringLiteral("Restore defaults"));

    // The flag switches every block at once.
    PreferencesLayout::setWide(&compact, true);
    EXPECT_EQ(presentSeparators(compact), 0);
    EXPECT_FALSE(compact.aboutSection()->isHidden());
}

TEST(PreferencesForm, VersionLineIsTheSameInEveryLanguage)
{
    EXPECT_EQ(versionLine(QStringLiteral("1.2 (40)")), QStringLiteral("Orlicat 1.2 (40)"));
    TestSupport::ScopedLanguage portuguese(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(versionLine(QStringLiteral("1.2 (40)")), QStringLiteral("Orlicat 1.2 (40)"));
}

// A change of a setting updates the controls in place: nothing is rebuilt,
// so a field being typed in keeps its focus.
TEST(PreferencesForm, FollowsChangesInPlace)
{
    PreferencesFixture f;
    PreferencesForm form(f.context(), false);
    form.show();
    LimitRow *cpu = limitRow(form, QStringLiteral("CPU"));
    ASSERT_NE(cpu, nullptr);
    const QList<QWidget *> before = form.findChildren<QWidget *>();
    cpu->slider()->setFocus();

    f.defaults->setValue(K::cpuLimit, 50.0);
    f.defaults->setValue(K::mutedUSBDrives, QStringList{QStringLiteral("drive")});
    QCoreApplication::processEvents();
    form.flush();
    EXPECT_EQ(cpu->valueText(), QStringLiteral("50%"));
    EXPECT_EQ(form.findChildren<QWidget *>(), before);
    EXPECT_EQ(QApplication::focusWidget(), cpu->slider());
    EXPECT_FALSE(form.findChild<MutedDrivesRow *>()->isHidden());
}

// A choice of the system's network-quality tool, stored where Orlicat once
// offered it, runs M-Lab: the form tells of M-Lab, not of the tool.
TEST(PreferencesForm, AStoredChoiceOfTheNetworkQualityToolShowsMLab)
{
    PreferencesFixture f;
    f.defaults->setValue(K::speedTestEngine, QStringLiteral("apple"));
    PreferencesForm form(f.context(), false);
    form.show();
    form.flush();
    QStringList notes;
    for (const NoteText *note : form.findChildren<NoteText *>())
        notes.append(note->text());
    EXPECT_EQ(notes.filter(QStringLiteral("Measurement Lab (M-Lab)")).size(), 1) << notes.join(u'|').toStdString();
    EXPECT_TRUE(notes.filter(QStringLiteral("built into the system")).isEmpty());
}

// Restore defaults asks first, with Cancel as the default answer: declined,
// nothing changes and nothing is announced; confirmed, every control shows
// its default at once, unsaved ping targets give way and the language stays.
TEST(PreferencesForm, RestoreDefaults)
{
    PreferencesFixture f;
    FakeDialogPresenter dialogs;
    DialogPresenter::Scoped installed(dialogs);
    PreferencesForm form(f.context(), true);
    form.show();
    f.defaults->setValue(K::cpuLimit, 40.0);
    f.defaults->setValue(K::languages, QStringList{QStringLiteral("pt")});
    form.pingTargets().set({QStringLiteral("example.org")});
    int resets = 0;
    QObject::connect(&f.defaults->announcer(), &SettingsAnnouncer::preferencesDidReset, [&resets] { ++resets; });

    auto *restore = form.aboutSection()->findChild<FormActionButton *>();
    restore->click();
    ASSERT_EQ(dialogs.confirmations.size(), 1);
    EXPECT_EQ(dialogs.confirmations[0],
              (ConfirmationRequest{QStringLiteral("Restore all settings?"),
                                   QStringLiteral("Your settings and custom profiles go back to the defaults. This "
                                                  "can't be undone."),
                                   QStringLiteral("Restore")}));
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(f.defaults->doubleValue(K::cpuLimit), 40.0);
    EXPECT_TRUE(form.pingTargets().edited());

    dialogs.confirmAnswer = true;
    restore->click();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(f.defaults->doubleValue(K::cpuLimit), 80.0);
    EXPECT_EQ(limitRow(form, QStringLiteral("CPU"))->valueText(), QStringLiteral("80%"));
    EXPECT_FALSE(form.pingTargets().edited());
    EXPECT_EQ(form.pingTargets().targets(), QStringList{QStringLiteral("1.1.1.1")});
    EXPECT_EQ(f.defaults->stringListValue(K::languages), QStringList{QStringLiteral("pt")});

    // The popover's footer offers the same.
    PreferencesFooter footer(*f.defaults);
    dialogs.confirmAnswer = false;
    footer.restoreButton()->click();
    EXPECT_EQ(dialogs.confirmations.size(), 3);
}

// A ping target is stored when its edit ends (Return, leaving the field) or
// the form goes, never while the person is still typing: another window
// appearing and hiding meanwhile (a tooltip) stores nothing. Only usable
// entries are kept, never an empty list.
TEST(PreferencesForm, SavesPingTargetsWhenTheEditEnds)
{
    PreferencesFixture f;
    auto *form = new PreferencesForm(f.context(), false);
    form->show();
    QApplication::setActiveWindow(form);
    QLineEdit *field = form->findChild<PingTargetEditor *>()->fields().value(0);
    ASSERT_TRUE(field);
    const auto before = f.defaults->stringListValue(K::pingTargets);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("9.9"));
    QWidget tip(nullptr, Qt::ToolTip);
    tip.show();
    tip.hide();
    QWidget other;
    other.show();
    other.close();
    EXPECT_TRUE(form->pingTargets().edited());
    EXPECT_EQ(f.defaults->stringListValue(K::pingTargets), before) << "half typed";

    QTest::keyClicks(field, QStringLiteral(".9.9"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(f.defaults->stringListValue(K::pingTargets), QStringList{QStringLiteral("9.9.9.9")});
    EXPECT_FALSE(form->pingTargets().edited());

    // Leaving the field ends the edit too.
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("example.org"));
    field->clearFocus();
    EXPECT_EQ(f.defaults->stringListValue(K::pingTargets), QStringList{QStringLiteral("example.org")});

    form->pingTargets().set({QStringLiteral(" example.org "), QStringLiteral("bad host"), QStringLiteral("example.org")});
    form->hide();
    EXPECT_EQ(f.defaults->stringListValue(K::pingTargets),
              (QStringList{QStringLiteral("example.org"), QStringLiteral("example.org")}));

    form->pingTargets().set({QStringLiteral("bad host"), QStringLiteral(" ")});
    delete form;
    EXPECT_EQ(f.defaults->stringListValue(K::pingTargets), QStringList{QStringLiteral("1.1.1.1")});
}

// The notification permission is read when the form comes on screen; an
// unknown permission shows no note.
TEST(PreferencesForm, NotificationPermissionNote)
{
    PreferencesFixture f;
    std::optional<NotificationAuthorization> answer = NotificationAuthorization::notDetermined;
    int reads = 0;
    PreferencesContext context = f.context();
    context.readNotificationStatus = [&](QObject *, NotificationPermission::Answer done) {
        ++reads;
        done(answer);
    };
    PreferencesForm form(context, false);
    form.show();
    form.flush();
    EXPECT_GE(reads, 1);
    SettingsNote *note = form.notifications().permissionNote();
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->actionButton()->text(), QStringLiteral("Allow notifications…"));

    answer = NotificationAuthorization::authorized;
    note->actionButton()->click();
    form.flush();
    EXPECT_EQ(form.notificationStatus().status(), NotificationAuthorization::authorized);
    EXPECT_TRUE(note->isHidden());
}

TEST(SettingsNotes, Texts)
{
    EXPECT_EQ(SettingsNotes::lowPower(false, 1),
              QStringLiteral("While your computer is in Power Saver mode, Orlicat measures every 5 s at most, to save "
                             "energy."));
    EXPECT_TRUE(SettingsNotes::lowPower(true, 1).contains(QStringLiteral("measuring every 5 s instead")));
    EXPECT_EQ(SettingsNotes::lowPower(true, 5),
              QStringLiteral("Power Saver is on: Orlicat checks apps and the battery less often, to save energy."));

    const QString advice = SettingsNotes::focusFilter(std::nullopt);
    EXPECT_EQ(SettingsNotes::focusFilter(Silence{Silence::Kind::snooze, QDateTime()}), advice);
    EXPECT_EQ(SettingsNotes::focusFilter(Silence{Silence::Kind::quietHours, QDateTime()}), advice);
    EXPECT_NE(SettingsNotes::focusFilter(Silence::focus()), advice);

    EXPECT_EQ(SettingsNotes::notificationPermission(std::nullopt), NoteModel{});
    EXPECT_EQ(SettingsNotes::notificationPermission(NotificationAuthorization::authorized), NoteModel{});
    EXPECT_EQ(SettingsNotes::notificationPermission(NotificationAuthorization::provisional), NoteModel{});
    EXPECT_FALSE(SettingsNotes::notificationPermission(NotificationAuthorization::denied).text.isEmpty());

    SleepUnmountResult result;
    result.unmounted = {QStringLiteral("A"), QStringLiteral("B")};
    EXPECT_TRUE(SettingsNotes::sleepUnmount(result).endsWith(QStringLiteral(" Last sleep: 2 volumes unmounted.")));
    result.stayedMounted = {QStringLiteral("Backup")};
    EXPECT_TRUE(SettingsNotes::sleepUnmount(result).endsWith(
        QStringLiteral(" Last sleep: in use, so left mounted: \u201CBackup\u201D.")));
    result.stayedMounted = {QStringLiteral("Backup"), QStringLiteral("Photos"), QStringLiteral("Music")};
    EXPECT_TRUE(SettingsNotes::sleepUnmount(result).endsWith(
        QStringLiteral("\u201CBackup\u201D, \u201CPhotos\u201D, and \u201CMusic\u201D.")));
    EXPECT_EQ(SettingsNotes::sleepUnmount(SleepUnmountResult{}), SettingsNotes::sleepUnmount(std::nullopt));
}

// The blocks in each layout: a row at least 24 pixels tall whose long label
// takes two lines at most; a compact width that holds only in the popover; an
// action as a link in the popover and a push button in the window; a group
// without a footnote shows none.
TEST(PreferenceBlocks, CompactAndWide)
{
    QWidget root;
    auto *layout = new QVBoxLayout(&root);
    auto *group = new PreferenceGroup(QStringLiteral("Group"));
    auto *picker = makeChoice({{QStringLiteral("A"), 1}, {QStringLiteral("Quite a long choice"), 2}},
                              QStringLiteral("Picker"));
    compactWidth(picker, 160);
    auto *row = new PreferenceRow(QString(QStringLiteral("long label ")).repeated(20), picker);
    auto *action = new FormActionButton(QStringLiteral("Mute for 1 hour"));
    group->addRow(row);
    group->addRow(new PreferenceRow(QStringLiteral("Short"), action));
    layout->addWidget(group);
    root.setFixedWidth(340);
    root.show();
    QCoreApplication::processEvents();

    EXPECT_TRUE(group->footnoteLabel()->isHidden());
    EXPECT_GE(row->height(), 24);
    EXPECT_EQ(row->labelText()->lines().size(), 2);
    EXPECT_TRUE(row->labelText()->lines().last().endsWith(QChar(0x2026)));
    EXPECT_EQ(picker->width(), 160);
    EXPECT_NE(qobject_cast<TextLinkButton *>(action->button()), nullptr);

    PreferencesLayout::setWide(&root, true);
    root.setFixedWidth(640);
    QCoreApplication::processEvents();
    EXPECT_EQ(picker->width(), picker->sizeHint().width());
    EXPECT_NE(qobject_cast<QPushButton *>(action->button()), nullptr);
    EXPECT_FALSE(action->button()->isHidden());

    group->setFootnote(QStringLiteral("A footnote."));
    EXPECT_FALSE(group->footnoteLabel()->isHidden());
}

// The popover opens the settings and goes back; Escape goes back too.
TEST(PopoverPages, OpensTheSettingsAndGoesBack)
{
    PreferencesFixture f;
    PopoverPages pages(f.context());
    pages.show();
    EXPECT_FALSE(pages.showingPreferences());
    pages.settingsButton()->click();
    ASSERT_TRUE(pages.showingPreferences());
    EXPECT_EQ(pages.preferences()->width(), 340);
    pages.preferences()->backButton()->click();
    EXPECT_FALSE(pages.showingPreferences());
}

// Switching Power Saver while the form is open updates its note in place.
TEST(PreferencesForm, PowerSaverNoteFollowsThePowerState)
{
    PreferencesFixture f;
    FakePowerSaver powerSaver;
    PreferencesContext context = f.context();
    context.powerSaver = &powerSaver;
    PreferencesForm form(context, false);
    form.show();
    EXPECT_FALSE(form.lowPowerMode());
    EXPECT_EQ(form.monitoring().lowPowerNote()->note().text, SettingsNotes::lowPower(false, 1));

    powerSaver.set(true);
    form.flush();
    EXPECT_TRUE(form.lowPowerMode());
    EXPECT_EQ(form.monitoring().lowPowerNote()->note().text, SettingsNotes::lowPower(true, 1));
    f.defaults->setValue(SettingsKey::refreshInterval, 5.0);
    QCoreApplication::processEvents();
    form.flush();
    EXPECT_EQ(form.monitoring().lowPowerNote()->note().text, SettingsNotes::lowPower(true, 5));
}

// Settings refused because of their folder: the settings' footer says they
// can't be saved where the version stood, with the reason beside it.
TEST(PreferencesForm, TheFooterSaysWhySettingsAreNotRead)
{
    const QString why = QStringLiteral("settings are not read from /tmp/x/orlicat: /tmp/x/orlicat (it belongs to another user)");
    const std::unique_ptr<UserDefaults> refused = UserDefaults::refused(QStringLiteral("/tmp/x/orlicat/settings.json"), why);
    EXPECT_FALSE(refused->isWritable());
    PreferencesFooter footer(*refused);
    QLabel *shown = nullptr;
    for (QLabel *label : footer.findChildren<QLabel *>()) {
        if (label->text() == QStringLiteral("Settings can't be saved"))
            shown = label;
    }
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->toolTip(), why);
}

// Settings whose file could not be read are back to their defaults: the form
// says so above everything, naming the kept file, also when the read ends
// after the form was made; settings that were read say nothing.
TEST(PreferencesForm, SaysThatUnreadableSettingsWereReset)
{
    PreferencesFixture f;
    const QString path = QDir(f.folder.path()).filePath(QStringLiteral("reset/settings.json"));
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "the window" : "the popover");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"format": 1, "values": {},})"); // a trailing comma
        file.close();
        UserDefaults reset(path, f.clock, UserDefaults::Unread{});
        SettingsDefault::registerDefaults(reset);
        PreferencesContext context = f.context();
        context.defaults = &reset;
        PreferencesForm form(context, wide);
        form.show();
        form.flush();
        EXPECT_FALSE(form.settingsResetNote()->isVisible());

        reset.read(std::chrono::seconds(10));
        const std::optional<QString> kept = reset.setAsideFile();
        ASSERT_TRUE(kept);
        form.flush();
        EXPECT_TRUE(form.settingsResetNote()->isVisible());
        EXPECT_EQ(form.settingsResetNote()->note().text, UserDefaults::setAsideNotice(*kept));
        EXPECT_TRUE(form.settingsResetNote()->note().text.contains(QFileInfo(*kept).fileName()));
        EXPECT_EQ(form.layout()->indexOf(form.settingsResetNote()), 0);
    }

    PreferencesForm usual(f.context(), true);
    usual.show();
    usual.flush();
    EXPECT_FALSE(usual.settingsResetNote()->isVisible());
}

// The history's size is asked when the form shows, off the GUI thread: a data
// folder that does not answer leaves the form drawing and the event loop
// turning; the answer shows once it comes, unless the history was deleted
// meanwhile.
TEST(PreferencesForm, HistorySizeIsReadOffTheEventLoop)
{
    PreferencesFixture f;
    auto gate = std::make_shared<TestSupport::Gate>();
    PreferencesContext context = f.context();
    context.historyBytes = [gate] {
        gate->hold();
        return quint64(123456);
    };
    PreferencesForm form(context);
    form.show();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return gate->entered() == 1; }));
    EXPECT_FALSE(gate->heldOnMainThread());
    bool turned = false;
    QTimer::singleShot(0, &form, [&] { turned = true; });
    EXPECT_TRUE(TestSupport::spinUntil([&] { return turned; }, 1000)) << "the event loop turns while the read waits";
    EXPECT_EQ(form.historyFiles().size(), 0u);
    gate->open();
    EXPECT_TRUE(TestSupport::spinUntil([&] { return form.historyFiles().size() == 123456u; }));

    // An answer that comes after the history was deleted is older than the deletion.
    auto late = std::make_shared<TestSupport::Gate>();
    context.historyBytes = [late] {
        late->hold();
        return quint64(999);
    };
    PreferencesForm again(context);
    again.show();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return late->entered() == 1; }));
    FakeDialogPresenter dialogs;
    DialogPresenter::Scoped installed(dialogs);
    dialogs.confirmAnswer = true;
    again.historyFiles().confirmDelete();
    late->open();
    // The reads answer in order: once a later form has its answer, the late one has come too.
    context.historyBytes = [] { return quint64(1); };
    PreferencesForm later(context);
    later.show();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return later.historyFiles().size() == 1u; }));
    EXPECT_EQ(again.historyFiles().size(), 0u);
}
