/*
 * Maps a section to its title, symbol name and sidebar row, and lists the sections that can be
 * opened without further data. The functions keep no state and work from their arguments alone,
 * apart from the translation looked up at each call.
 */
#include "UI/Window/WindowSections.h"

#include "Readings/MachineInfo.h"
#include "Kit/Symbols.h"

#include <QCoreApplication>

namespace Orlicat::WindowSections {

using Kind = WindowSection::Kind;

QString title(const WindowSection &section)
{
    switch (section.kind) {
    case Kind::overview: return QCoreApplication::translate("WindowSection", "Overview");
    // A pillar section that carries no pillar is treated as network, here and in symbol().
    case Kind::pillar: return casualName(section.pillar.value_or(Pillar::network));
    case Kind::processes: return QCoreApplication::translate("WindowSection", "Processes");
    // A process section without its process has an empty title.
    case Kind::process: return section.process ? section.process->name : QString();
    case Kind::machine: return QCoreApplication::translate("WindowSection", "This Computer");
    case Kind::devices: return QCoreApplication::translate("WindowSection", "Devices");
    case Kind::events: return QCoreApplication::translate("WindowSection", "Events");
    case Kind::summary: return QCoreApplication::translate("WindowSection", "Weekly summary");
    case Kind::preferences: return QCoreApplication::translate("WindowSection", "Settings");
    }
    return {};
}

QString symbol(const WindowSection &section, const MachineInfo &machine)
{
    switch (section.kind) {
    case Kind::overview: return QStringLiteral("square.grid.2x2");
    case Kind::pillar: return Symbols::forPillar(section.pillar.value_or(Pillar::network));
    case Kind::processes:
    case Kind::process: return QStringLiteral("list.bullet.rectangle");
    case Kind::machine: return machine.symbol();
    case Kind::devices: return QStringLiteral("cable.connector");
    case Kind::events: return QStringLiteral("list.bullet.clipboard");
    case Kind::summary: return QStringLiteral("calendar");
    case Kind::preferences: return QStringLiteral("gearshape");
    }
    return {};
}

// The order of this list is the order shown. Settings are left out and added by pageSections(); a
// single process is in neither list, since it needs to know which process.
QList<WindowSection> menuSections()
{
    QList<WindowSection> sections{WindowSection::of(Kind::overview)};
    for (const Pillar pillar : allCases<Pillar>())
        sections.append(WindowSection::ofPillar(pillar));
    for (const Kind kind : {Kind::summary, Kind::events, Kind::processes, Kind::machine, Kind::devices})
        sections.append(WindowSection::of(kind));
    return sections;
}

QList<WindowSection> pageSections()
{
    QList<WindowSection> sections = menuSections();
    sections.append(WindowSection::of(Kind::preferences));
    return sections;
}

WindowSection sidebarRow(const WindowSection &section)
{
    // A process page has no row of its own; other sections stand for themselves, payload included.
    return section.kind == Kind::process ? WindowSection::of(Kind::processes) : section;
}

} // namespace Orlicat::WindowSections
