#pragma once

#include "Alerts/ProfileAutomation.h"
#include "Platform/Proc/AppRegistry.h"
#include "Settings/AlertProfile.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QComboBox;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace Orlicat {

class PreferenceRow;
class UserDefaults;

// What the rule list shows, built from the stored rules and profiles.
namespace ProfileRulesModel {

struct Entry
{
    QUuid id;
    QString name;

    bool operator==(const Entry &) const = default;
};

struct Row
{
    QUuid ruleID;
    QString summary;
    QList<Entry> profiles; // the picker's entries; "Deleted profile" first when the rule's is gone
    QUuid selected;
    bool isEnabled = true;

    bool operator==(const Row &) const = default;
};

// An application the add menu offers.
struct App
{
    QString desktopId; // desktop-file id
    QString name;
    QString icon; // theme icon name or file; may be empty

    bool operator==(const App &) const = default;
};

// One row per rule, in stored order.
QList<Row> rows(const QList<ProfileRule> &rules, const QList<AlertProfile> &profiles);

// The running applications shown in menus, each id once, never `ownID`,
// sorted by name (case-insensitive, in the locale's order; equal names keep
// the registry's order).
QList<App> runningApps(const QList<RunningApplication> &running, const QString &ownID);

// The installed applications the chooser lists: those shown in menus, never
// `ownID`, sorted like the running ones.
QList<App> installedApps(const QList<DesktopEntry> &entries, const QString &ownID);

} // namespace ProfileRulesModel

// The writes of the rule editor. Each reads the stored rules afresh, changes
// them and writes the whole list back; a rule id that is not stored writes
// nothing.
namespace ProfileRuleEdits {

// Appends an enabled rule with a new id that switches to the profile active now.
void add(const ProfileRule::Trigger &trigger, UserDefaults &defaults);
void setProfile(const QUuid &ruleID, const QUuid &profileID, UserDefaults &defaults);
void setEnabled(const QUuid &ruleID, bool enabled, UserDefaults &defaults);
void remove(const QUuid &ruleID, UserDefaults &defaults);

} // namespace ProfileRuleEdits

// Edits the rules that switch the alert profile while an application is open
// or the connection is a hotspot: a row per rule with its profile, a switch
// and a remove button, and an "Add rule…" menu. It switches no profile
// itself and shows the stored list whoever changed it.
class ProfileRulesEditor final : public QWidget
{
    Q_OBJECT

public:
    // Hands the running applications to `done` on the main thread, unless
    // `context` is gone by then; read off the event loop.
    using RunningApplicationsRead =
        std::function<void(QObject *context, std::function<void(QList<RunningApplication>)> done)>;
    // The same for the installed applications (their desktop entries' folders may be slow to read).
    using InstalledApplicationsRead =
        std::function<void(QObject *context, std::function<void(QList<DesktopEntry>)> done)>;

    // Where the applications come from; a missing source offers none.
    struct Sources
    {
        RunningApplicationsRead runningApplications;
        InstalledApplicationsRead installedApplications;
        QString ownID;
    };

    ProfileRulesEditor(UserDefaults &defaults, Sources sources, QWidget *parent = nullptr);

    QList<ProfileRulesModel::Row> shownRows() const { return m_shown; }
    QPushButton *addButton() const { return m_add; }
    // The parts of the row of `ruleID`; null when there is no such row.
    PreferenceRow *row(const QUuid &ruleID) const;
    QComboBox *picker(const QUuid &ruleID) const;
    QAbstractButton *enabledSwitch(const QUuid &ruleID) const;
    QAbstractButton *removeButton(const QUuid &ruleID) const;

    // The running applications offered now: the last list that came.
    QList<ProfileRulesModel::App> runningApps() const { return m_runningApps; }
    // Reads the installed applications off the event loop, then asks for one
    // and adds a rule for the one chosen. The rules are kept in the settings:
    // the answer counts while they live.
    void chooseApplication();
    // Fills the "Add rule…" menu (rebuilt each time it opens) with the
    // applications known so far and asks for the running ones again: they
    // are added to the open menu when they come.
    void fillAddMenu(QMenu *menu);

private:
    struct Parts
    {
        PreferenceRow *row = nullptr;
        QComboBox *picker = nullptr;
        QAbstractButton *toggle = nullptr;
        QAbstractButton *remove = nullptr;
    };

    void refresh();
    void readRunningApps();
    void fillAppsMenu();
    void offerApplications(const QList<ProfileRulesModel::App> &apps);
    Parts makeRow(const QUuid &ruleID);
    void applyRow(const Parts &parts, const ProfileRulesModel::Row &row);

    UserDefaults &m_defaults;
    Sources m_sources;
    QVBoxLayout *m_rows;
    QPushButton *m_add;
    QHash<QUuid, Parts> m_parts;
    QList<ProfileRulesModel::Row> m_shown;
    QList<ProfileRulesModel::App> m_runningApps;
    QPointer<QMenu> m_appsMenu; // the add menu's "When an app is open"
    bool m_readingApps = false;
    bool m_readingInstalled = false;
};

} // namespace Orlicat
