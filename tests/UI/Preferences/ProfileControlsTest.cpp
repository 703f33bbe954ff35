#include "PreferencesFixture.h"

#include "../DialogFakes.h"
#include "Settings/ProfileStore.h"
#include "Settings/SettingsKey.h"
#include "UI/Preferences/PreferenceBlocks.h"
#include "UI/Preferences/ProfileControls.h"
#include "UI/Preferences/ProfileMenuItems.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <utility>

using namespace Orlicat;

namespace {

QStringList items(const QComboBox *box)
{
    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
        shown.append(box->itemText(i));
    return shown;
}

QStringList names(const QList<AlertProfile> &profiles)
{
    QStringList shown;
    for (const AlertProfile &profile : profiles)
        shown.append(profile.name);
    return shown;
}

ProfileRule hotspotRule(const QUuid &profile)
{
    return {QUuid::createUuid(), ProfileRule::HotspotActive{}, profile, true};
}

} // namespace

// Duplicate, rename and delete through fake dialogs: the names offered, what
// comes back trimmed, and every way of saying no leaving things as they were.
TEST(ProfileActions, DuplicateRenameDeleteWithDialogs)
{
    PreferencesFixture f;
    FakeDialogPresenter dialogs;
    DialogPresenter::Scoped installed(dialogs);
    const QList<AlertProfile> builtIns = ProfileStore::profiles(*f.defaults);
    ASSERT_EQ(ProfileStore::activeID(*f.defaults), AlertProfile::defaultID);
    const QString defaultName = ProfileStore::active(*f.defaults)->name;

    // Cancel, and names of only spaces and tabs, change nothing.
    for (const std::optional<QString> &answer : {std::optional<QString>(), std::optional<QString>(" \t  ")}) {
        dialogs.textAnswer = answer;
        ProfileActions::duplicate(*f.defaults);
        EXPECT_EQ(ProfileStore::profiles(*f.defaults), builtIns);
    }
    ASSERT_EQ(dialogs.textRequests.size(), 2);
    EXPECT_EQ(dialogs.textRequests[0].title, QStringLiteral("New profile"));
    EXPECT_EQ(dialogs.textRequests[0].text, defaultName + QStringLiteral(" 2"));

    // Spaces and tabs go from both ends, nothing else.
    dialogs.textAnswer = QStringLiteral("\t Late nights ");
    ProfileActions::duplicate(*f.defaults);
    std::optional<AlertProfile> active = ProfileStore::active(*f.defaults);
    ASSERT_TRUE(active);
    EXPECT_EQ(active->name, QStringLiteral("Late nights"));
    EXPECT_FALSE(active->isBuiltIn);
    EXPECT_EQ(ProfileStore::profiles(*f.defaults).size(), builtIns.size() + 1);

    // A name another profile has is fine: profiles are told apart by id.
    dialogs.textAnswer = defaultName;
    ProfileActions::rename(*f.defaults);
    EXPECT_EQ(dialogs.textRequests.last().title, QStringLiteral("Rename profile"));
    EXPECT_EQ(dialogs.textRequests.last().text, QStringLiteral("Late nights"));
    EXPECT_EQ(ProfileStore::active(*f.defaults)->name, defaultName);
    EXPECT_EQ(names(ProfileStore::profiles(*f.defaults)).count(defaultName), 2);

    // Declining the confirmation keeps the profile.
    dialogs.confirmAnswer = false;
    ProfileActions::remove(*f.defaults);
    ASSERT_EQ(dialogs.confirmations.size(), 1);
    EXPECT_EQ(dialogs.confirmations[0],
              (ConfirmationRequest{QStringLiteral("Delete profile \u201c%1\u201d?").arg(defaultName),
                                   QStringLiteral("The limits saved in this profile will be lost."),
                                   QStringLiteral("Delete")}));
    EXPECT_EQ(ProfileStore::activeID(*f.defaults), active->id);

    dialogs.confirmAnswer = true;
    ProfileActions::remove(*f.defaults);
    EXPECT_EQ(ProfileStore::profiles(*f.defaults), builtIns);
    EXPECT_EQ(ProfileStore::activeID(*f.defaults), AlertProfile::defaultID);

    // A built-in profile is neither renamed nor deleted, whatever the dialogs say.
    ProfileActions::rename(*f.defaults);
    ProfileActions::remove(*f.defaults);
    EXPECT_EQ(ProfileStore::profiles(*f.defaults), builtIns);
}

// The block follows the stored profiles whoever changes them, and offers
// Rename and Delete only for a custom profile.
TEST(ProfileControls, FollowsTheStoredProfiles)
{
    PreferencesFixture f;
    FakeDialogPresenter dialogs;
    DialogPresenter::Scoped installed(dialogs);
    ProfileControls controls(*f.defaults, {});
    EXPECT_EQ(items(controls.picker()), names(ProfileStore::profiles(*f.defaults)));
    EXPECT_EQ(controls.picker()->currentData().toUuid(), AlertProfile::defaultID);
    EXPECT_TRUE(controls.duplicateButton()->isEnabled());
    EXPECT_FALSE(controls.renameButton()->isEnabled());
    EXPECT_FALSE(controls.deleteButton()->isEnabled());

    // Switched elsewhere (a rule, a verb, the menu): the picker moves by itself.
    ProfileStore::activate(AlertProfile::gamingID, *f.defaults);
    EXPECT_EQ(controls.picker()->currentData().toUuid(), AlertProfile::gamingID);

    dialogs.textAnswer = QStringLiteral("Travel");
    controls.duplicateButton()->click();
    EXPECT_EQ(controls.picker()->currentText(), QStringLiteral("Travel"));
    EXPECT_TRUE(controls.renameButton()->isEnabled());
    EXPECT_TRUE(controls.deleteButton()->isEnabled());

    // Choosing in the picker activates.
    controls.picker()->activated(controls.picker()->findData(AlertProfile::workID));
    EXPECT_EQ(ProfileStore::activeID(*f.defaults), AlertProfile::workID);

    // Deleting the active custom profile leaves Default active, shown at once.
    ProfileStore::activate(controls.picker()->itemData(controls.picker()->count() - 1).toUuid(), *f.defaults);
    dialogs.confirmAnswer = true;
    controls.deleteButton()->click();
    EXPECT_EQ(controls.picker()->currentData().toUuid(), AlertProfile::defaultID);
    EXPECT_FALSE(items(controls.picker()).contains(QStringLiteral("Travel")));
    EXPECT_FALSE(controls.deleteButton()->isEnabled());

    // The menu's entries: every profile, the active one checked; choosing activates.
    QMenu menu;
    ProfileMenuItems::addEntries(&menu, *f.defaults);
    ASSERT_EQ(menu.actions().size(), ProfileStore::profiles(*f.defaults).size());
    EXPECT_TRUE(menu.actions().first()->isChecked());
    EXPECT_FALSE(menu.actions().last()->isChecked());
    menu.actions().last()->trigger();
    EXPECT_EQ(ProfileStore::activeID(*f.defaults), ProfileStore::profiles(*f.defaults).last().id);
}

// What the rule list shows, including a rule whose profile is gone.
TEST(ProfileRulesModel, RowsAndDeletedProfiles)
{
    const QList<AlertProfile> profiles = AlertProfile::builtIns();
    const QUuid gone = QUuid::createUuid();
    ProfileRule app{QUuid::createUuid(), ProfileRule::AppRunning{QStringLiteral("org.gnome.Totem"),
                                                                 QStringLiteral("Videos")},
                    AlertProfile::gamingID, false};
    const QList<ProfileRulesModel::Row> rows = ProfileRulesModel::rows({app, hotspotRule(gone)}, profiles);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].summary, QStringLiteral("When Videos is open"));
    EXPECT_EQ(rows[0].selected, AlertProfile::gamingID);
    EXPECT_FALSE(rows[0].isEnabled);
    EXPECT_EQ(rows[0].profiles.size(), profiles.size());
    EXPECT_EQ(rows[1].summary, QStringLiteral("When connected to a hotspot"));
    EXPECT_EQ(rows[1].profiles.first(), (ProfileRulesModel::Entry{gone, QStringLiteral("Deleted profile")}));
    EXPECT_EQ(rows[1].profiles.size(), profiles.size() + 1);
    EXPECT_EQ(rows[1].selected, gone);
}

// The running applications the add menu offers, and the installed ones the chooser lists.
TEST(ProfileRulesModel, ApplicationsOffered)
{
    auto running = [](const QString &id, const QString &name, bool regular = true) {
        RunningApplication app;
        app.desktopId = id;
        app.name = name;
        app.isRegular = regular;
        return app;
    };
    const QList<RunningApplication> apps{
        running("org.gnome.Nautilus", "files"),
        running("orlicat", "Orlicat"),                   // never itself
        running("firefox-esr", "Firefox ESR"),
        running("org.gnome.Nautilus", "Files"),          // running twice: listed once
        running("", "Nameless"),                         // no desktop id
        running("org.freedesktop.IBus", "IBus", false),  // not shown in menus
        running("vlc", ""),                              // no name: its id
        running("org.gnome.Evince", "Files"),            // an equal name keeps its place
    };
    QStringList shown;
    for (const ProfileRulesModel::App &app : ProfileRulesModel::runningApps(apps, QStringLiteral("orlicat")))
        shown.append(app.desktopId);
    EXPECT_EQ(shown, (QStringList{"org.gnome.Nautilus", "org.gnome.Evince", "firefox-esr", "vlc"}));

    // Installed: the fixture's folders, hidden and NoDisplay entries left out.
    const QString dir = TestSupport::fixturePath(QStringLiteral("proc-apps/usr/share/applications"));
    const QList<DesktopEntry> entries = LinuxAppRegistry::installedApplications({dir});
    QStringList ids;
    for (const ProfileRulesModel::App &app : ProfileRulesModel::installedApps(entries, QStringLiteral("vlc")))
        ids.append(app.desktopId);
    EXPECT_FALSE(ids.isEmpty());
    EXPECT_TRUE(ids.contains(QStringLiteral("kde-konsole"))) << "ids of subfolders join with dashes";
    EXPECT_FALSE(ids.contains(QStringLiteral("vlc")));
    EXPECT_FALSE(ids.contains(QStringLiteral("hidden")));
}

// Every edit reads the stored list afresh and writes it whole; an id that is
// not stored writes nothing; undecodable rules show as none and adding replaces them.
TEST(ProfileRuleEdits, WritesTheStoredList)
{
    PreferencesFixture f;
    ProfileStore::activate(AlertProfile::workID, *f.defaults);
    ProfileRuleEdits::add(ProfileRule::HotspotActive{}, *f.defaults);
    ProfileRuleEdits::add(ProfileRule::HotspotActive{}, *f.defaults);
    QList<ProfileRule> rules = ProfileAutomationStore::rules(*f.defaults);
    ASSERT_EQ(rules.size(), 2);
    EXPECT_NE(rules[0].id, rules[1].id);
    for (const ProfileRule &rule : rules) {
        EXPECT_EQ(rule.profileID, AlertProfile::workID);
        EXPECT_TRUE(rule.isEnabled);
    }

    ProfileRuleEdits::setProfile(rules[1].id, AlertProfile::gamingID, *f.defaults);
    ProfileRuleEdits::setEnabled(rules[0].id, false, *f.defaults);
    QList<ProfileRule> edited = ProfileAutomationStore::rules(*f.defaults);
    EXPECT_EQ(edited[1].profileID, AlertProfile::gamingID);
    EXPECT_FALSE(edited[0].isEnabled);
    EXPECT_EQ(edited[0].profileID, AlertProfile::workID);

    const QByteArray before = *f.defaults->bytesValue(SettingsKey::profileRules);
    const QUuid unknown = QUuid::createUuid();
    ProfileRuleEdits::setProfile(unknown, AlertProfile::defaultID, *f.defaults);
    ProfileRuleEdits::setEnabled(unknown, true, *f.defaults);
    ProfileRuleEdits::remove(unknown, *f.defaults);
    EXPECT_EQ(*f.defaults->bytesValue(SettingsKey::profileRules), before);

    ProfileRuleEdits::remove(rules[0].id, *f.defaults);
    edited = ProfileAutomationStore::rules(*f.defaults);
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(edited[0].id, rules[1].id);

    const QByteArray garbage("[{\"nonsense\":1}]");
    f.defaults->setValue(SettingsKey::profileRules, garbage);
    ProfileRuleEdits::setEnabled(rules[1].id, false, *f.defaults);
    EXPECT_EQ(*f.defaults->bytesValue(SettingsKey::profileRules), garbage);
    ProfileRuleEdits::add(ProfileRule::AppRunning{QStringLiteral("vlc"), QStringLiteral("VLC")}, *f.defaults);
    ASSERT_EQ(ProfileAutomationStore::rules(*f.defaults).size(), 1);
}

// Two editors open at once stay in step; a deleted profile shows until another
// is picked; the add menu and the chooser add rules.
TEST(ProfileRulesEditor, RowsFollowTheStoredRules)
{
    PreferencesFixture f;
    FakeDialogPresenter dialogs;
    DialogPresenter::Scoped installed(dialogs);
    ProfileRulesEditor::Sources sources;
    sources.ownID = QStringLiteral("orlicat");
    // The running applications are read off the event loop: the answer comes when the test gives it.
    std::function<void(QList<RunningApplication>)> answer;
    int asked = 0;
    sources.runningApplications = [&](QObject *, std::function<void(QList<RunningApplication>)> done) {
        ++asked;
        answer = std::move(done);
    };
    // So are the installed ones: the chooser opens once they come.
    std::function<void(QList<DesktopEntry>)> scanned;
    int scans = 0;
    sources.installedApplications = [&](QObject *, std::function<void(QList<DesktopEntry>)> done) {
        ++scans;
        scanned = std::move(done);
    };
    const QList<DesktopEntry> entries{{QStringLiteral("vlc"), QStringLiteral("VLC media player"), {}, {}, false, {}},
                                      {QStringLiteral("orlicat"), QStringLiteral("Orlicat"), {}, {}, false, {}}};
    ProfileRulesEditor popover(*f.defaults, sources);
    ProfileRulesEditor window(*f.defaults, sources);
    EXPECT_TRUE(popover.shownRows().isEmpty());
    EXPECT_TRUE(popover.findChildren<PreferenceRow *>().isEmpty()) << "only the caption, the menu and the text";

    QMenu menu;
    popover.fillAddMenu(&menu);
    ASSERT_EQ(menu.actions().size(), 2);
    QMenu *apps = menu.actions().first()->menu();
    ASSERT_TRUE(apps);
    // The menu opens without waiting for the applications, and takes them when they come.
    EXPECT_EQ(apps->actions().size(), 2); // a divider, "Choose application…"
    popover.fillAddMenu(&menu);
    apps = menu.actions().first()->menu();
    EXPECT_EQ(asked, 1) << "one read at a time";
    ASSERT_TRUE(answer);
    RunningApplication running;
    running.desktopId = QStringLiteral("org.gnome.Totem");
    running.name = QStringLiteral("Videos & Films");
    answer({running});
    ASSERT_EQ(apps->actions().size(), 3); // the app, a divider, "Choose application…"
    EXPECT_EQ(apps->actions().first()->text(), QStringLiteral("Videos && Films"));
    apps->actions().first()->trigger();
    menu.actions().last()->trigger(); // the hotspot

    // The chooser lists installed applications but this one; cancelling adds nothing.
    apps->actions().last()->trigger();
    apps->actions().last()->trigger();
    EXPECT_TRUE(dialogs.itemRequests.isEmpty()) << "nothing shown before the scan is back";
    EXPECT_EQ(scans, 1) << "one scan at a time";
    ASSERT_TRUE(scanned);
    std::exchange(scanned, nullptr)(entries);
    ASSERT_EQ(dialogs.itemRequests.size(), 1);
    EXPECT_EQ(dialogs.itemRequests[0].items, QStringList{"VLC media player"});
    dialogs.itemAnswer = 0;
    apps->actions().last()->trigger();
    ASSERT_TRUE(scanned);
    scanned(entries);

    const QList<ProfileRule> rules = ProfileAutomationStore::rules(*f.defaults);
    ASSERT_EQ(rules.size(), 3);
    EXPECT_EQ(rules[0].trigger, ProfileRule::Trigger(ProfileRule::AppRunning{"org.gnome.Totem", "Videos & Films"}));
    EXPECT_EQ(rules[2].trigger, ProfileRule::Trigger(ProfileRule::AppRunning{"vlc", "VLC media player"}));
    EXPECT_EQ(window.shownRows(), popover.shownRows());
    ASSERT_TRUE(window.row(rules[1].id));
    EXPECT_EQ(window.row(rules[1].id)->label(), QStringLiteral("When connected to a hotspot"));

    // The switch and the remove button of one editor show in the other.
    popover.enabledSwitch(rules[1].id)->click();
    EXPECT_FALSE(window.enabledSwitch(rules[1].id)->isChecked());
    window.removeButton(rules[0].id)->click();
    EXPECT_EQ(popover.shownRows().size(), 2);
    EXPECT_FALSE(popover.row(rules[0].id));

    // A rule whose profile is gone keeps a valid choice until another is picked.
    const QUuid gone = QUuid::createUuid();
    ProfileRuleEdits::setProfile(rules[1].id, gone, *f.defaults);
    QComboBox *picker = popover.picker(rules[1].id);
    EXPECT_EQ(picker->currentText(), QStringLiteral("Deleted profile"));
    picker->activated(picker->findData(AlertProfile::workID));
    EXPECT_EQ(ProfileAutomationStore::rules(*f.defaults)[0].profileID, AlertProfile::workID);
    EXPECT_EQ(picker->findText(QStringLiteral("Deleted profile")), -1);
    EXPECT_EQ(window.picker(rules[1].id)->currentData().toUuid(), AlertProfile::workID);
}
