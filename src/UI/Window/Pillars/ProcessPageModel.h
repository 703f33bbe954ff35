#pragma once

#include "Core/TimeSeries.h"
#include "History/ProcessHistory.h"
#include "Readings/ProcessDetails.h"
#include "Readings/ProcessRecords.h"
#include "Settings/SettingsEnums.h"
#include "UI/Window/InfoItem.h"
#include "UI/Window/Pillars/PageFrame.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace Orlicat {

class ProcessMonitor;
struct Palette;

// The seven figures of a process, selecting a series of a trace or of the stored history.
enum class ProcessMetric { cpu, memory, networkIn, networkOut, diskRead, diskWrite, energy };

const QList<Sample> &metricSamples(const ProcessHistory::Series &series, ProcessMetric metric);
const TimeSeries &metricSeries(const ProcessTrace &trace, ProcessMetric metric);

// One item of the window's toolbar that a page asks for; a click (or a
// click on a menu entry) is handed back to the page by `id`.
struct PageToolbarItem
{
    QString id;
    QString text;
    QString symbol;
    QString toolTip;
    QList<PageToolbarItem> menu; // a button with a menu: the entries

    bool operator==(const PageToolbarItem &other) const;
};

// The pure parts of the process page: texts, figures, facts, chart series
// and toolbar items from what the monitor, the inspection and the history
// currently hold.
namespace ProcessPage {

inline constexpr double inspectionInterval = 2;
inline constexpr int liveChartPoints = 150;
inline constexpr int storedChartPoints = 180;
inline constexpr int copiedSeconds = 2;

// Toolbar item ids.
inline const QString bringToFrontItem = QStringLiteral("bringToFront");
inline const QString forceQuitItem = QStringLiteral("forceQuit");
inline const QString quitItem = QStringLiteral("quit");
inline const QString forceQuitMenuItem = QStringLiteral("forceQuitMenu");
inline const QString systemMonitorItem = QStringLiteral("systemMonitor");
inline const QString copyItem = QStringLiteral("copy");

// Whether the process has ended: the monitor's pin is this process and it is gone.
bool ended(const ProcessMonitor &monitor, const ProcessRef &process);
// The monitor's pinned row when it is this process.
std::optional<ProcessUsage> liveRow(const ProcessMonitor &monitor, const ProcessRef &process);
// The monitor's trace of this process; null without one.
const ProcessTrace *trace(const ProcessMonitor &monitor, const ProcessRef &process);

// "PID 42 · Running for 3h 5min", "PID 42 · Ended".
QString subtitle(const ProcessRef &process, bool ended, const std::optional<ProcessDetails> &details,
                 const QDateTime &now);
// "59.9 s", "1h 2min 5 s".
QString cpuTime(double seconds);
// The seven figures under the hero.
QList<Stat> liveStats(const std::optional<ProcessUsage> &live, bool ended, const std::optional<ProcessDetails> &details,
                      double cpuLimit, quint64 totalMemory, const Palette &palette);
// The facts, by section; sections without items are left out.
QList<InfoSection> sections(const ProcessRef &process, const std::optional<ProcessDetails> &details);
// What Copy puts on the clipboard: the name, then the facts.
QString copyText(const ProcessRef &process, const std::optional<ProcessDetails> &details);

// Whether the range reads the stored history ("1h", "24h", "7d").
bool readsStoredSeries(TimeRange range);
// One chart series: the stored one when at hand, else the live trace over the range.
QList<Sample> samples(ProcessMetric metric, const std::optional<ProcessHistory::Series> &stored,
                      const ProcessTrace *trace, TimeRange range, const QDateTime &now);

// The state the toolbar items follow.
struct ToolbarState
{
    bool isWindowedApp = false;
    bool canTerminate = false;
    bool ended = false;
    bool quitStalled = false;
    bool unresponsive = false; // the live row says so
    bool copied = false;
};
QList<PageToolbarItem> toolbarItems(const ToolbarState &state);

} // namespace ProcessPage

} // namespace Orlicat
