/*
 * Turns the pillars, their alert levels and the machine's facts into the rows of the sidebar, and
 * the machine's facts into the user part of its foot. Nothing is kept between calls, so a changed
 * level means building a new model. sameRows then tells whether two models differ in their dots
 * alone or in what the rows say.
 */
#include "UI/Window/SidebarModel.h"

#include "Core/DisplayText.h"
#include "Readings/MachineInfo.h"
#include "UI/Window/WindowSections.h"

#include <QCoreApplication>

namespace Orlicat {

SidebarModel SidebarModel::build(const QList<Pillar> &pillars, const std::function<AlertLevel(Pillar)> &levelOf,
                                 const MachineInfo &machine)
{
    using Kind = WindowSection::Kind;
    const auto row = [&machine](const WindowSection &section, std::optional<AlertLevel> dot = std::nullopt) {
        return Row{section, WindowSections::title(section), WindowSections::symbol(section, machine), dot};
    };
    SidebarModel model;
    model.groups.append(Group{QString(), {row(WindowSection::of(Kind::overview))}});

    Group monitoring{QCoreApplication::translate("WindowSidebar", "Monitoring"), {}};
    for (const Pillar pillar : pillars) {
        // Without a levelOf function each pillar counts as normal, so no row gets a dot.
        const AlertLevel level = levelOf ? levelOf(pillar) : AlertLevel::normal;
        // Normal becomes nullopt rather than a dot of level normal, so a dot that is present has
        // something to report.
        monitoring.rows.append(row(WindowSection::ofPillar(pillar),
                                   level == AlertLevel::normal ? std::nullopt : std::optional(level)));
    }
    model.groups.append(monitoring);

    model.groups.append(Group{QCoreApplication::translate("WindowSidebar", "History"),
                              {row(WindowSection::of(Kind::summary)), row(WindowSection::of(Kind::events))}});
    model.groups.append(Group{QCoreApplication::translate("WindowSidebar", "System"),
                              {row(WindowSection::of(Kind::processes)), row(WindowSection::of(Kind::machine)),
                               row(WindowSection::of(Kind::devices)), row(WindowSection::of(Kind::preferences))}});
    return model;
}

QList<SidebarModel::Row> SidebarModel::rows() const
{
    QList<Row> all;
    for (const Group &group : groups)
        all.append(group.rows);
    return all;
}

bool SidebarModel::sameRows(const SidebarModel &other) const
{
    // Sizes are compared before any indexing, here for the groups and below for the rows, because
    // one index reads both lists.
    if (groups.size() != other.groups.size())
        return false;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const Group &mine = groups[g];
        const Group &theirs = other.groups[g];
        if (mine.header != theirs.header || mine.rows.size() != theirs.rows.size())
            return false;
        for (qsizetype r = 0; r < mine.rows.size(); ++r) {
            const Row &a = mine.rows[r];
            const Row &b = theirs.rows[r];
            // Row's own == would compare the dot too, so the fields are named one by one. A field
            // added to Row must be added here as well, or its change goes unnoticed.
            if (a.section != b.section || a.title != b.title || a.symbol != b.symbol)
                return false;
        }
    }
    return true;
}

SidebarFooter SidebarFooter::user(const MachineInfo &machine)
{
    // Only the user's fields are filled; isConnected and connection keep their defaults, false and
    // empty.
    SidebarFooter footer;
    // The full name (GECOS) and the host's pretty name are the user's or an
    // administrator's text: shown as any name from outside.
    footer.userName = outsideName(machine.userFullName.isEmpty() ? machine.userShortName : machine.userFullName);
    // A computer name that is absent and one that is present but empty both fall back to the short
    // name.
    footer.userDetail = outsideName(machine.computerName && !machine.computerName->isEmpty() ? *machine.computerName
                                                                                         : machine.userShortName);
    footer.initials = machine.userInitials();
    footer.imagePath = machine.userImagePath.value_or(QString());
    return footer;
}

} // namespace Orlicat
