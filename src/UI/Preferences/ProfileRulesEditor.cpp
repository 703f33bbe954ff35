/*
 * Edits the rules that switch profiles automatically, and shows them as one row each. The models
 * at the top turn stored rules, running applications and desktop entries into plain lists, and the
 * edits read the rule list, change it and write it back. Controls call those edits and leave the
 * rows alone; the bindings then run refresh, which compares the new rows with the last ones shown
 * and adjusts the widgets. The add menu is refilled at each opening, and its application list
 * again when a read of the running applications answers.
 */
#include "UI/Preferences/ProfileRulesEditor.h"

#include "Settings/ProfileStore.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Preferences/PreferenceBlocks.h"
#include "UI/Preferences/SettingBinding.h"
#include "Kit/ButtonStyles.h"
#include "UI/Theme/AppIcons.h"
#include "UI/Theme/Dialogs.h"
#include "Kit/Fonts.h"
#include "UI/Theme/Switch.h"

#include <QCollator>
#include <QCoreApplication>
#include <QComboBox>
#include <QIcon>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace Orlicat {

namespace ProfileRulesModel {

namespace {

// Compares by the rules of the locale and ignores case. The sort is stable, so names that differ
// only in case, such as "Files" and "files", keep the order they came in.
void sortByName(QList<App> &apps)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(apps.begin(), apps.end(),
                     [&collator](const App &a, const App &b) { return collator.compare(a.name, b.name) < 0; });
}

} // namespace

// Every rule yields a row, in stored order. With profiles A and B, a rule for A lists A and B; a
// rule for a missing C lists "Deleted profile", A, B and still has C selected.
QList<Row> rows(const QList<ProfileRule> &rules, const QList<AlertProfile> &profiles)
{
    QList<Row> result;
    for (const ProfileRule &rule : rules) {
        Row row;
        row.ruleID = rule.id;
        row.summary = ProfileRule::summary(rule.trigger);
        row.selected = rule.profileID;
        row.isEnabled = rule.isEnabled;
        const bool known = std::any_of(profiles.cbegin(), profiles.cend(),
                                       [&rule](const AlertProfile &profile) { return profile.id == rule.profileID; });
        // The picker keeps a valid choice for a rule whose profile was deleted.
        if (!known)
            row.profiles.append({rule.profileID, QCoreApplication::translate("ProfileRulesEditor", "Deleted profile")});
        for (const AlertProfile &profile : profiles)
            row.profiles.append({profile.id, profile.name});
        result.append(row);
    }
    return result;
}

QList<App> runningApps(const QList<RunningApplication> &running, const QString &ownID)
{
    // Starting with the own id lets the duplicate check below drop this application as well.
    QSet<QString> seen{ownID};
    QList<App> apps;
    for (const RunningApplication &app : running) {
        if (!app.isRegular || app.desktopId.isEmpty() || seen.contains(app.desktopId))
            continue;
        // The first entry of an id wins, and an empty name is replaced by the id. Entries b
        // "Beta", b "Beta 2" and a without a name become "a", "Beta" after sorting.
        seen.insert(app.desktopId);
        apps.append({app.desktopId, app.name.isEmpty() ? app.desktopId : app.name, app.icon});
    }
    sortByName(apps);
    return apps;
}

// Works as runningApps does, but from the installed desktop entries, leaving out those that ask
// not to be displayed.
QList<App> installedApps(const QList<DesktopEntry> &entries, const QString &ownID)
{
    QSet<QString> seen{ownID};
    QList<App> apps;
    for (const DesktopEntry &entry : entries) {
        if (entry.noDisplay || entry.id.isEmpty() || seen.contains(entry.id))
            continue;
        seen.insert(entry.id);
        apps.append({entry.id, entry.name.isEmpty() ? entry.id : entry.name, entry.icon});
    }
    sortByName(apps);
    return apps;
}

} // namespace ProfileRulesModel

namespace ProfileRuleEdits {

namespace {

// Changes the first stored rule with `ruleID`; writes nothing when there is none.
void change(const QUuid &ruleID, UserDefaults &defaults, const std::function<void(ProfileRule &)> &edit)
{
    // The edit is made in a local copy of the list; nothing is stored until setRules gets the
    // whole list back.
    QList<ProfileRule> rules = ProfileAutomationStore::rules(defaults);
    const auto found = std::find_if(rules.begin(), rules.end(), [&ruleID](const ProfileRule &rule) {
        return rule.id == ruleID;
    });
    if (found == rules.end())
        return;
    edit(*found);
    ProfileAutomationStore::setRules(rules, defaults);
}

} // namespace

void add(const ProfileRule::Trigger &trigger, UserDefaults &defaults)
{
    QList<ProfileRule> rules = ProfileAutomationStore::rules(defaults);
    // The new rule starts enabled and bound to the profile active now. It goes to the end, where
    // any earlier rule that also applies wins over it.
    rules.append({QUuid::createUuid(), trigger, ProfileStore::activeID(defaults), true});
    ProfileAutomationStore::setRules(rules, defaults);
}

void setProfile(const QUuid &ruleID, const QUuid &profileID, UserDefaults &defaults)
{
    change(ruleID, defaults, [&profileID](ProfileRule &rule) { rule.profileID = profileID; });
}

void setEnabled(const QUuid &ruleID, bool enabled, UserDefaults &defaults)
{
    change(ruleID, defaults, [enabled](ProfileRule &rule) { rule.isEnabled = enabled; });
}

void remove(const QUuid &ruleID, UserDefaults &defaults)
{
    QList<ProfileRule> rules = ProfileAutomationStore::rules(defaults);
    // Writes only if something was removed, so an id already gone causes no change to the
    // settings.
    if (rules.removeIf([&ruleID](const ProfileRule &rule) { return rule.id == ruleID; }) > 0)
        ProfileAutomationStore::setRules(rules, defaults);
}

} // namespace ProfileRuleEdits

namespace {

QIcon appIcon(const QString &icon)
{
    if (icon.isEmpty())
        return {};
    // A file's image comes off the event loop: the next menu shows it.
    return AppIcons::icon(icon);
}

} // namespace

ProfileRulesEditor::ProfileRulesEditor(UserDefaults &defaults, Sources sources, QWidget *parent)
    : QWidget(parent)
    , m_defaults(defaults)
    , m_sources(std::move(sources))
    , m_rows(new QVBoxLayout)
    , m_add(new QPushButton(tr("Add rule\u2026")))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new SectionLabel(tr("Switch automatically")));
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(6);
    layout->addLayout(m_rows);

    auto *menu = new QMenu(m_add);
    // Filled at each opening rather than once, because the running applications change in between.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillAddMenu(menu); });
    m_add->setMenu(menu);
    m_add->setFont(styledFont(TextStyle::subheadline));
    m_add->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(m_add, 0, Qt::AlignLeading);

    auto *explanation = new NoteText(
        tr("A rule switches the profile while its app is open or the computer is on a hotspot, and brings the previous "
           "profile back afterwards. The first rule that applies wins. Do Not Disturb with an Orlicat profile comes "
           "first, and a profile you pick yourself stays until an app opens or closes or the hotspot changes."));
    explanation->setFont(styledFont(TextStyle::caption));
    layout->addWidget(explanation);

    // refresh runs only from these bindings. The profile list is followed too because a renamed or
    // deleted profile changes the pickers while the rules stay the same.
    SettingBinding::follow(defaults, SettingsKey::profileRules, this, [this] { refresh(); });
    SettingBinding::follow(defaults, SettingsKey::alertProfiles, this, [this] { refresh(); });
}

void ProfileRulesEditor::refresh()
{
    const QList<ProfileRulesModel::Row> next =
        ProfileRulesModel::rows(ProfileAutomationStore::rules(m_defaults), ProfileStore::profiles(m_defaults));
    if (next == m_shown)
        return;
    QSet<QUuid> present;
    for (const ProfileRulesModel::Row &row : next)
        present.insert(row.ruleID);
    for (auto it = m_parts.begin(); it != m_parts.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        m_rows->removeWidget(it->row);
        // The refresh may come from a click on this row's own remove button, so the widget must
        // outlive the current handler; deleteLater waits for the event loop.
        it->row->deleteLater();
        it = m_parts.erase(it);
    }
    // Places are settled from the top: going from A, B, C to C, A, B moves C to 0, which already
    // puts A at 1 and B at 2. A new row has index -1 in the layout, so it counts as misplaced and
    // is inserted.
    for (int place = 0; place < next.size(); ++place) {
        const ProfileRulesModel::Row &row = next[place];
        if (!m_parts.contains(row.ruleID))
            m_parts.insert(row.ruleID, makeRow(row.ruleID));
        const Parts &parts = m_parts[row.ruleID];
        // Rows move only when their place changed, so keyboard focus stays where it was.
        if (m_rows->indexOf(parts.row) != place) {
            m_rows->removeWidget(parts.row);
            m_rows->insertWidget(place, parts.row);
        }
        applyRow(parts, row);
    }
    m_shown = next;
}

// Builds the controls once for a rule; applyRow fills in what depends on its values. The handlers
// keep the rule's id, not its place, so they still reach the right rule after rows have moved.
ProfileRulesEditor::Parts ProfileRulesEditor::makeRow(const QUuid &ruleID)
{
    Parts parts;
    parts.row = new PreferenceRow(QString());
    auto *picker = new QComboBox;
    picker->setAccessibleName(tr("Profile"));
    picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    compactWidth(picker, 110);
    parts.picker = picker;
    auto *toggle = new Switch;
    toggle->setCheckable(true);
    parts.toggle = toggle;
    auto *remove = new IconButton;
    remove->setIcon(formSymbolIcon(QStringLiteral("minus.circle"), QSize(20, 18), QRectF(3.5, 3, 13, 13)));
    remove->setIconSize(QSize(20, 18));
    remove->setToolTip(tr("Remove rule"));
    remove->setAccessibleName(tr("Remove rule"));
    parts.remove = remove;
    parts.row->addControl(picker);
    parts.row->addControl(toggle);
    parts.row->addControl(remove);

    connect(picker, &QComboBox::activated, this, [this, picker, ruleID](int index) {
        const QUuid profile = picker->itemData(index).toUuid();
        if (!profile.isNull())
            ProfileRuleEdits::setProfile(ruleID, profile, m_defaults);
    });
    connect(toggle, &QAbstractButton::toggled, this,
            [this, ruleID](bool on) { ProfileRuleEdits::setEnabled(ruleID, on, m_defaults); });
    connect(remove, &QAbstractButton::clicked, this, [this, ruleID] { ProfileRuleEdits::remove(ruleID, m_defaults); });
    return parts;
}

// Brings a row up to date without setting off the handlers made in makeRow.
void ProfileRulesEditor::applyRow(const Parts &parts, const ProfileRulesModel::Row &row)
{
    parts.row->setLabel(row.summary);
    parts.toggle->setText(row.summary);
    parts.toggle->setAccessibleName(row.summary);
    const QSignalBlocker quietPicker(parts.picker);
    bool same = parts.picker->count() == row.profiles.size();
    for (int i = 0; same && i < row.profiles.size(); ++i)
        same = parts.picker->itemData(i).toUuid() == row.profiles[i].id
               && parts.picker->itemText(i) == row.profiles[i].name;
    if (!same) {
        parts.picker->clear();
        for (const ProfileRulesModel::Entry &entry : row.profiles)
            parts.picker->addItem(entry.name, entry.id);
    }
    // The selected id is in the list even for a deleted profile, because rows adds an entry for
    // it.
    parts.picker->setCurrentIndex(parts.picker->findData(row.selected));
    if (parts.toggle->isChecked() != row.isEnabled) {
        // setChecked emits toggled for changes made by code too; unblocked, this would write the
        // value just read back to the settings.
        const QSignalBlocker quietToggle(parts.toggle);
        parts.toggle->setChecked(row.isEnabled);
        parts.toggle->update();
    }
}

PreferenceRow *ProfileRulesEditor::row(const QUuid &ruleID) const
{
    // value does not insert: an unknown id gives the member of a default-made Parts, here and in
    // the three getters below.
    return m_parts.value(ruleID).row;
}

QComboBox *ProfileRulesEditor::picker(const QUuid &ruleID) const
{
    return m_parts.value(ruleID).picker;
}

QAbstractButton *ProfileRulesEditor::enabledSwitch(const QUuid &ruleID) const
{
    return m_parts.value(ruleID).toggle;
}

QAbstractButton *ProfileRulesEditor::removeButton(const QUuid &ruleID) const
{
    return m_parts.value(ruleID).remove;
}

void ProfileRulesEditor::readRunningApps()
{
    // One read at a time: a menu opened again meanwhile gets the same answer.
    if (!m_sources.runningApplications || m_readingApps)
        return;
    // Set before the call, since a source may answer at once: set afterwards, the flag would stay
    // on and block later reads.
    m_readingApps = true;
    m_sources.runningApplications(this, [this](const QList<RunningApplication> &running) {
        m_readingApps = false;
        m_runningApps = ProfileRulesModel::runningApps(running, m_sources.ownID);
        fillAppsMenu();
    });
}

void ProfileRulesEditor::chooseApplication()
{
    // One read at a time: a second click meanwhile gets the chooser the first one opens.
    if (m_readingInstalled)
        return;
    if (!m_sources.installedApplications) {
        offerApplications({});
        return;
    }
    m_readingInstalled = true;
    m_sources.installedApplications(this, [this](const QList<DesktopEntry> &installed) {
        m_readingInstalled = false;
        offerApplications(ProfileRulesModel::installedApps(installed, m_sources.ownID));
    });
}

void ProfileRulesEditor::offerApplications(const QList<ProfileRulesModel::App> &apps)
{
    ItemRequest request;
    request.title = tr("Choose application");
    for (const ProfileRulesModel::App &app : apps) {
        request.items.append(app.name);
        request.icons.append(app.icon);
    }
    // The answer is tied to the settings and captures no editor, so a choice still counts after
    // this widget is gone. The list is captured by value to keep the index valid.
    UserDefaults &defaults = m_defaults;
    DialogPresenter::current().chooseItem(request, &defaults, [&defaults, apps](std::optional<int> chosen) {
        if (!chosen || *chosen < 0 || *chosen >= apps.size())
            return;
        const ProfileRulesModel::App &app = apps.at(*chosen);
        ProfileRuleEdits::add(ProfileRule::AppRunning{app.desktopId, app.name}, defaults);
    });
}

void ProfileRulesEditor::fillAddMenu(QMenu *menu)
{
    menu->clear();
    // clear removes the submenu's action but not the submenu, which the menu owns as a child;
    // without this one more would stay behind at each opening.
    qDeleteAll(menu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly));
    m_appsMenu = menu->addMenu(tr("When an app is open"));
    fillAppsMenu();
    readRunningApps();
    QAction *hotspot = menu->addAction(tr("When connected to a hotspot"));
    connect(hotspot, &QAction::triggered, this,
            [this] { ProfileRuleEdits::add(ProfileRule::HotspotActive{}, m_defaults); });
}

void ProfileRulesEditor::fillAppsMenu()
{
    if (!m_appsMenu)
        return;
    QMenu *apps = m_appsMenu;
    apps->clear();
    for (const ProfileRulesModel::App &app : m_runningApps) {
        // A name is shown as it is: "&" is no shortcut mark.
        QAction *action = apps->addAction(appIcon(app.icon), QString(app.name).replace(u'&', QStringLiteral("&&")));
        // Each action holds its own copy of the trigger, as m_runningApps may be replaced before
        // the click.
        const ProfileRule::Trigger trigger = ProfileRule::AppRunning{app.desktopId, app.name};
        connect(action, &QAction::triggered, this, [this, trigger] { ProfileRuleEdits::add(trigger, m_defaults); });
    }
    apps->addSeparator();
    QAction *choose = apps->addAction(tr("Choose application…"));
    connect(choose, &QAction::triggered, this, &ProfileRulesEditor::chooseApplication);
}

} // namespace Orlicat
