// Sections, their titles and keys, the navigation model, the sidebar's rows
// and the page header's table, all without a window.

#include "Alerts/SilenceCenter.h"
#include "Readings/MachineInfo.h"
#include "UI/Window/MainMenu.h"
#include "UI/Window/MainWindowModel.h"
#include "UI/Window/SidebarModel.h"
#include "UI/Window/WindowChromeModel.h"
#include "UI/Window/WindowSections.h"
#include "support/TestSupport.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Orlicat;
using Kind = WindowSection::Kind;
using Item = WindowChromeModel::Item;

namespace {

// The number 77 is the same for each process made here, so two sections from this helper can
// differ in pid, name or key and in nothing else. The default key lets a test that is not about
// keys leave it out.
WindowSection process(qint32 pid, const QString &name, const QString &key = QStringLiteral("firefox"))
{
    return WindowSection::ofProcess(ProcessRef{pid, 77, name, key});
}

// The computer name stays unset on purpose of the footer test, which first reads the fallback to
// the short user name and then sets the name on its own copy.
MachineInfo notebook()
{
    MachineInfo machine;
    machine.chassisType = 10; // notebook
    machine.modelName = QStringLiteral("ThinkPad X1 Carbon");
    machine.userFullName = QStringLiteral("Ana Beatriz Souza");
    machine.userShortName = QStringLiteral("ana");
    return machine;
}

} // namespace

TEST(WindowSection, EqualityAndHashFollowKindAndPayload)
{
    // The four process entries change one field at a time from the first: the name, then the pid,
    // then the key. An equality that overlooked one of these would merge two entries and leave the
    // set smaller than the list. The two pillar sections do the same for the pillar.
    const QList<WindowSection> distinct{
        WindowSection::of(Kind::overview),     WindowSection::ofPillar(Pillar::network),
        WindowSection::ofPillar(Pillar::cpu),  WindowSection::of(Kind::processes),
        process(42, QStringLiteral("Firefox")), process(42, QStringLiteral("Firefox Web")),
        process(43, QStringLiteral("Firefox")), process(42, QStringLiteral("Firefox"), QStringLiteral("other")),
        WindowSection::of(Kind::machine),      WindowSection::of(Kind::devices),
        WindowSection::of(Kind::events),       WindowSection::of(Kind::summary),
        WindowSection::of(Kind::preferences),
    };
    QSet<WindowSection> set;
    // Holding bare hashes, this set shrinks when two sections share one, even if the sections
    // themselves compare unequal.
    QSet<size_t> hashes;
    for (const WindowSection &section : distinct) {
        set.insert(section);
        hashes.insert(qHash(section));
    }
    EXPECT_EQ(set.size(), distinct.size());
    EXPECT_EQ(hashes.size(), distinct.size()); // no collisions among these
    EXPECT_EQ(process(42, QStringLiteral("Firefox")), process(42, QStringLiteral("Firefox")));
    // Equal sections built separately must hash alike, or a QSet lookup with a fresh value would
    // miss the stored one.
    EXPECT_EQ(qHash(process(42, QStringLiteral("Firefox"))), qHash(process(42, QStringLiteral("Firefox"))));
    EXPECT_TRUE(set.contains(WindowSection::ofPillar(Pillar::cpu)));
}

TEST(WindowSection, TitlesAndSymbols)
{
    const MachineInfo machine = notebook();
    EXPECT_EQ(WindowSections::title(WindowSection::ofPillar(Pillar::thermal)), QStringLiteral("Thermal state"));
    // A process page is titled with the process's own name, and characters beyond ASCII must come
    // through unchanged.
    EXPECT_EQ(WindowSections::title(process(42, QStringLiteral("Ünïcode app"))), QStringLiteral("Ünïcode app"));
    EXPECT_EQ(WindowSections::title(WindowSection::of(Kind::machine)), QStringLiteral("This Computer"));
    EXPECT_EQ(WindowSections::symbol(WindowSection::of(Kind::machine), machine), QStringLiteral("laptopcomputer"));
    // Nothing is filled in here, so the machine symbol must fall back to the desktop one when the
    // chassis is not known to be a notebook.
    MachineInfo desktop;
    EXPECT_EQ(WindowSections::symbol(WindowSection::of(Kind::machine), desktop), QStringLiteral("desktopcomputer"));
    EXPECT_EQ(WindowSections::symbol(process(1, QStringLiteral("x")), machine),
              WindowSections::symbol(WindowSection::of(Kind::processes), machine));
    // A process page has no row of its own in the sidebar, so it maps to the Processes row, whose
    // symbol it also shares. A pillar maps to itself.
    EXPECT_EQ(WindowSections::sidebarRow(process(1, QStringLiteral("x"))), WindowSection::of(Kind::processes));
    EXPECT_EQ(WindowSections::sidebarRow(WindowSection::ofPillar(Pillar::disk)), WindowSection::ofPillar(Pillar::disk));
}

TEST(MainWindowModel, NotifiesOnlyRealChanges)
{
    MainWindowModel model;
    EXPECT_EQ(model.section(), WindowSection::of(Kind::overview));
    EXPECT_FALSE(model.eventPillar());
    EXPECT_FALSE(model.eventLevel());

    int sections = 0;
    // The counter is connected after the initial state is checked, so it counts the changes made
    // below and nothing from construction.
    QObject::connect(&model, &MainWindowModel::sectionChanged, [&sections] { ++sections; });
    // The model already shows the overview, so setting it again must not emit.
    model.setSection(WindowSection::of(Kind::overview));
    EXPECT_EQ(sections, 0);
    model.setSection(process(42, QStringLiteral("Firefox")));
    // This section is a new object but equal to the current one. The model compares by value, so
    // the count stays at 1.
    model.setSection(process(42, QStringLiteral("Firefox")));
    EXPECT_EQ(sections, 1);
    model.setSection(process(42, QStringLiteral("firefox-bin"))); // same pid, another name
    // The name takes part in section equality, so a renamed process is a real change and the title
    // can follow it.
    EXPECT_EQ(sections, 2);

    // The weekly summary's link: that area, whatever level was chosen before.
    model.setEventLevel(AlertLevel::critical);
    // Connecting after the level was set to critical keeps that setup out of the count. The single
    // signal expected below is the one from showEvents clearing the level.
    int levels = 0;
    QObject::connect(&model, &MainWindowModel::eventLevelChanged, [&levels] { ++levels; });
    // One call moves to the events section, sets the pillar filter and drops the level filter. If
    // the old level stayed, the linked page would hide events of other levels.
    model.showEvents(Pillar::disk);
    EXPECT_EQ(model.section(), WindowSection::of(Kind::events));
    EXPECT_EQ(model.eventPillar(), Pillar::disk);
    EXPECT_FALSE(model.eventLevel());
    EXPECT_EQ(levels, 1);
    // No pillar means events of all areas, so the earlier disk filter is cleared. The level is
    // already empty, hence no second level signal.
    model.showEvents(std::nullopt);
    EXPECT_FALSE(model.eventPillar());
    EXPECT_EQ(levels, 1);
}

TEST(Sidebar, RowsFollowThePillarsAndTheirLevels)
{
    const QList<Pillar> pillars{Pillar::network, Pillar::cpu, Pillar::memory, Pillar::disk, Pillar::thermal};
    // Memory and disk get raised levels and the other pillars stay normal, which gives the dots
    // below one example each of none, warning and critical.
    const auto levelOf = [](Pillar pillar) {
        return pillar == Pillar::memory ? AlertLevel::warning
             : pillar == Pillar::disk   ? AlertLevel::critical
                                        : AlertLevel::normal;
    };
    const SidebarModel model = SidebarModel::build(pillars, levelOf, notebook());
    // An assertion that stops the test, because the groups are indexed from 0 to 3 below.
    ASSERT_EQ(model.groups.size(), 4);
    EXPECT_TRUE(model.groups[0].header.isEmpty());
    QStringList titles;
    for (const SidebarModel::Row &row : model.rows())
        titles << row.title;
    // The rows are read across the groups in display order. The pillars appear in the order of the
    // list passed in, between the fixed rows before and after them.
    EXPECT_EQ(titles, (QStringList{"Overview", "Internet", "Processor", "Memory", "Disk", "Thermal state",
                                   "Weekly summary", "Events", "Processes", "This Computer", "Devices", "Settings"}));
    EXPECT_EQ((QStringList{model.groups[1].header, model.groups[2].header, model.groups[3].header}),
              (QStringList{"Monitoring", "History", "System"}));
    const QList<SidebarModel::Row> monitoring = model.groups[1].rows;
    // Monitoring starts with the network row, since the overview sits in the group without a
    // header. A normal level gives no dot at all rather than a dot for normal, and indexes 2 and 3
    // are memory and disk.
    EXPECT_EQ(monitoring[0].dot, std::nullopt);
    EXPECT_EQ(monitoring[2].dot, AlertLevel::warning);
    EXPECT_EQ(monitoring[3].dot, AlertLevel::critical);

    // A level change is a dot change only; a new pillar is a new row.
    const SidebarModel calmer = SidebarModel::build(pillars, [](Pillar) { return AlertLevel::normal; }, notebook());
    // The same pillars with other levels keep the same rows, while full equality also compares the
    // dots. A view can therefore tell a repaint of dots from a rebuild of rows.
    EXPECT_TRUE(calmer.sameRows(model));
    EXPECT_NE(calmer, model);
    EXPECT_FALSE(SidebarModel::build(pillars + QList{Pillar::battery}, levelOf, notebook()).sameRows(model));
}

TEST(Sidebar, FooterNamesTheUser)
{
    MachineInfo machine = notebook();
    SidebarFooter footer = SidebarFooter::user(machine);
    EXPECT_EQ(footer.userName, QStringLiteral("Ana Beatriz Souza"));
    // Initials come from the first two words of the full name, giving AB here, and not from the
    // first and last word, which would give AS.
    EXPECT_EQ(footer.initials, QStringLiteral("AB"));
    EXPECT_EQ(footer.userDetail, QStringLiteral("ana")); // no computer name
    machine.computerName = QStringLiteral("ana-laptop");
    // The footer is built anew because the earlier one is a value made before the computer name
    // was set. Once there is a computer name, it takes the place of the short user name.
    EXPECT_EQ(SidebarFooter::user(machine).userDetail, QStringLiteral("ana-laptop"));
}

TEST(WindowChrome, ToolbarTable)
{
    const QString sentence = QStringLiteral("Everything looks fine.");
    struct Case
    {
        WindowSection section;
        QString title;
        QString subtitle;
        QList<Item> items;
    };
    // The overview and the pillar pages in the table share these items, except the thermal page,
    // which goes without the time range. The lists are compared in order, so moving an item fails
    // the test as well.
    const QList<Item> monitoring{Item::silence, Item::timeRange, Item::profile};
    const QList<Case> cases{
        {WindowSection::of(Kind::overview), "Overview", sentence, monitoring},
        {WindowSection::ofPillar(Pillar::network), "Internet", sentence, monitoring},
        {WindowSection::ofPillar(Pillar::gpu), "Graphics", sentence, monitoring},
        {WindowSection::ofPillar(Pillar::thermal), "Thermal state", sentence, {Item::silence, Item::profile}},
        {process(42, QStringLiteral("Firefox")), "Firefox", {}, {Item::back, Item::timeRange}},
        {WindowSection::of(Kind::events), "Events", {}, {Item::eventsFilter, Item::exportEvents}},
        {WindowSection::of(Kind::summary), "Weekly summary", "Last 7 days", {Item::eventsLink}},
        {WindowSection::of(Kind::processes), "Processes", {}, {}},
        {WindowSection::of(Kind::machine), "This Computer", {}, {}},
        {WindowSection::of(Kind::devices), "Devices", {}, {}},
        {WindowSection::of(Kind::preferences), "Settings", {}, {}},
    };
    for (const Case &c : cases) {
        // The same sentence goes in for every section, so an empty subtitle in the table proves
        // that the builder leaves it out there. The weekly summary replaces it with its own text.
        const WindowChromeModel model = WindowChromeModel::build(c.section, sentence);
        EXPECT_EQ(model.title, c.title) << c.title.toStdString();
        EXPECT_EQ(model.subtitle, c.subtitle) << c.title.toStdString();
        EXPECT_EQ(model.items, c.items) << c.title.toStdString();
    }
}

TEST(WindowChrome, MenuLabels)
{
    const ToolbarLabel both = ToolbarLabel::eventsFilter(Pillar::disk, AlertLevel::critical);
    // With both filters set, the area comes first and the level follows after a middle dot. With
    // one set, its word stands alone, and a warning reads "Attention".
    EXPECT_EQ(both.title, QStringLiteral("Disk · Critical"));
    EXPECT_TRUE(both.showsTitle);
    EXPECT_EQ(ToolbarLabel::eventsFilter(std::nullopt, AlertLevel::warning).title, QStringLiteral("Attention"));
    // Without a filter the button shows its symbol alone, so the tool tip has to say what it does.
    const ToolbarLabel none = ToolbarLabel::eventsFilter(std::nullopt, std::nullopt);
    EXPECT_FALSE(none.showsTitle);
    EXPECT_EQ(none.toolTip, QStringLiteral("Filter"));

    const ToolbarLabel quiet = ToolbarLabel::silence(std::nullopt);
    EXPECT_EQ(quiet.symbol, QStringLiteral("bell"));
    EXPECT_FALSE(quiet.showsTitle);
    EXPECT_EQ(quiet.toolTip, QStringLiteral("Mute notifications for 1 hour"));
    // A fixed end time in UTC keeps the silence the same on each run.
    const Silence muted{Silence::Kind::snooze, QDateTime(QDate(2026, 5, 14), QTime(13, 30), Qt::UTC)};
    const ToolbarLabel silenced = ToolbarLabel::silence(muted);
    EXPECT_EQ(silenced.symbol, QStringLiteral("bell.slash"));
    EXPECT_TRUE(silenced.showsTitle);
    // The texts are compared with SilenceCenter's own labels instead of literals, so the toolbar
    // must agree with it however the end time is written.
    EXPECT_EQ(silenced.title, SilenceCenter::shortLabel(muted));
    EXPECT_EQ(silenced.toolTip, SilenceCenter::label(muted));

    EXPECT_EQ(ToolbarLabel::profile(std::nullopt).title, QString());
    EXPECT_EQ(ToolbarLabel::profile(QStringLiteral("Gaming")).title, QStringLiteral("Gaming"));
}

TEST(MainMenu, KeyTable)
{
    using K = QKeySequence;
    // This list is compared in order, so it fixes the sequence of the View menu as well as the
    // titles and keys.
    const QList<MainMenu::Entry> view{
        {"View", "Toggle Sidebar", K(Qt::Key_F9)},
        {"View", "Overview", K("Ctrl+1")},
        {"View", "Internet", K("Ctrl+2")},
        {"View", "Processor", K("Ctrl+3")},
        {"View", "Memory", K("Ctrl+4")},
        {"View", "Disk", K("Ctrl+5")},
        {"View", "Graphics", K("Ctrl+6")},
        {"View", "Battery", K("Ctrl+7")},
        {"View", "Thermal state", K("Ctrl+8")},
        {"View", "Weekly summary", K("Ctrl+R")},
        {"View", "Events", K("Ctrl+E")},
        {"View", "Processes", K("Ctrl+9")},
        {"View", "This Computer", K("Ctrl+0")},
        {"View", "Devices", K("Ctrl+D")},
        {"View", "Test Now", K("Ctrl+T")},
    };
    QList<MainMenu::Entry> shownView;
    QHash<QString, K> byTitle;
    for (const MainMenu::Entry &entry : MainMenu::table()) {
        if (entry.menu == QStringLiteral("View"))
            shownView.append(entry);
        // A later entry with the same title would replace an earlier one here, so the lookups
        // below see one key for each title.
        byTitle.insert(entry.title, entry.key);
    }
    EXPECT_EQ(shownView, view);
    // A title that is missing from the hash yields an empty key sequence, so these comparisons
    // also fail when the entry itself is gone.
    EXPECT_EQ(byTitle.value("Quit Orlicat"), K("Ctrl+Q"));
    EXPECT_FALSE(byTitle.value("Settings…").isEmpty());
    EXPECT_EQ(byTitle.value("Orlicat Help"), K(Qt::Key_F1));
    EXPECT_EQ(byTitle.value("Close"), K("Ctrl+W"));
    EXPECT_EQ(byTitle.value("Minimize"), K("Ctrl+M"));
    // Presence is checked without looking at the key, so this entry may have none.
    EXPECT_TRUE(byTitle.contains("Privacy Policy"));
    // Nothing Linux has no use for, and no key twice.
    for (const char *absent : {"Hide Orlicat", "Hide Others", "Show All", "Check for Updates…"})
        EXPECT_FALSE(byTitle.contains(absent)) << absent;
    QSet<QString> keys;
    for (const MainMenu::Entry &entry : MainMenu::table())
        if (!entry.key.isEmpty()) {
            // Entries without a key are skipped above, as their equal empty texts would otherwise
            // count as duplicates.
            EXPECT_FALSE(keys.contains(entry.key.toString())) << entry.title.toStdString();
            keys.insert(entry.key.toString());
        }
    // Every section a page can show but the settings and a process has its key.
    for (const WindowSection &section : WindowSections::menuSections())
        EXPECT_FALSE(MainMenu::sectionKey(section).isEmpty());
}

// Two sidebar entries never read alike, in any language ("Resumen" and
// "Resumen semanal" side by side read as one thing twice).
TEST(WindowSections, EverySectionHasADistinctTitleInEachLanguage)
{
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::Portuguese, QLocale::Brazil), QLocale(QLocale::Spanish, QLocale::Spain)}) {
        // The language holds while this object lives, so the titles must be collected inside its
        // scope.
        TestSupport::ScopedLanguage language(locale);
        QStringList titles;
        for (const WindowSection &section : WindowSections::pageSections())
            titles.append(WindowSections::title(section));
        for (const QString &title : titles) {
            for (const QString &other : titles) {
                // Comparing addresses skips an entry's check against itself but still compares two
                // entries with the same text, which then fail because a string starts with itself.
                // Both orders are tried, since "Resumen semanal" starts with "Resumen" but not the
                // other way round.
                if (&title != &other) {
                    EXPECT_FALSE(other.startsWith(title)) << locale.name().toStdString() << ": " << title.toStdString()
                                                          << " / " << other.toStdString();
                }
            }
        }
    }
}
