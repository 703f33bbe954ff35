#pragma once

#include "Intents/WindowSection.h"

#include <QList>
#include <QString>

namespace Orlicat {

struct MachineInfo;

// What the sidebar, the View menu and the page header show of a section.
namespace WindowSections {

// "Overview", the pillar's everyday name, "Processes", the process's own
// name, "This Computer", "Devices", "Events", "Weekly summary", "Settings";
// translated at each call.
QString title(const WindowSection &section);
// The symbol's name: "square.grid.2x2", "wifi", "cpu" …; the machine's
// follows the computer (`machine`): a notebook or a desktop.
QString symbol(const WindowSection &section, const MachineInfo &machine);

// Every section the View menu lists, in its order: the overview, the seven
// pillars, the weekly summary, the events, the processes, this computer and
// the devices.
QList<WindowSection> menuSections();

// Every section a page is made for without a payload: the menu's and the settings.
QList<WindowSection> pageSections();

// The sidebar row that stands for `section`: a process page keeps
// "Processes" highlighted.
WindowSection sidebarRow(const WindowSection &section);

} // namespace WindowSections

} // namespace Orlicat
