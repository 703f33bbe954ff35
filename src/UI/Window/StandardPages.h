#pragma once

#include "Alerts/Pillar.h"
#include "UI/Window/Computer/MachinePage.h"
#include "UI/Window/Pillars/Network/NetworkPage.h"
#include "UI/Window/WindowPages.h"

#include <functional>
#include <map>

namespace Orlicat {

class AlertEngine;
class Clock;
class DiskMonitor;
class HistoryStore;
class ProcessMonitor;
class ReadingsFeed;
class UserDefaults;
struct PreferencesContext;

// The program's pages that are more than one line, each over what it reads;
// the composition registers them, with the sources it owns, in WindowPages.
namespace StandardPages {

WindowPages::Factory preferences(const PreferencesContext &preferences);

// The process table, of each beat's ranking; a process picked opens its page.
WindowPages::Factory processes(const ReadingsFeed *readings, AlertEngine *alerts, UserDefaults *defaults);

// One process's page, with its toolbar items.
struct ProcessSources
{
    ProcessMonitor *processes = nullptr;
    HistoryStore *history = nullptr;
    // The installed memory in bytes, read as the page opens; none or 0: the share of memory is unknown.
    std::function<quint64()> totalMemory;
    UserDefaults *defaults = nullptr;
    const Clock *clock = nullptr;
};
WindowPages::Factory process(ProcessSources sources);

// The computer's page; the screens and the live facts are the page's own.
WindowPages::Factory machine(MachinePageSources sources);

// The devices page; without settings its volumes have no eject link.
struct DevicesSources
{
    DiskMonitor *disk = nullptr;
    ProcessMonitor *processes = nullptr;
    UserDefaults *defaults = nullptr;
    // The beat's displays, drives, accessories and external volumes.
    const ReadingsFeed *readings = nullptr;
};
WindowPages::Factory devices(DevicesSources sources);

// The network page in its frame, with the speed test's toolbar button.
WindowPages::Factory network(NetworkPage::Sources sources);

// Each pillar's own page; a pillar without one shows the placeholder.
WindowPages::Factory pillars(std::map<Pillar, WindowPages::Factory> pages);

} // namespace StandardPages

} // namespace Orlicat
