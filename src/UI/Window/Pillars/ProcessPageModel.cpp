/*
 * Derives what the process page shows from the monitor's pinned process and traces, the
 * inspection's details and the stored history. The functions keep no state, so the same input
 * gives the same output and the page can call them again after any change. Lookups in the monitor
 * go through the process's pid and start time; the texts, figures and sections then work on
 * optional values, where a missing one leaves a dash or drops its row. The toolbar list is built
 * from plain flags, and its ids are what ProcessPageActions acts on.
 */
#include "UI/Window/Pillars/ProcessPageModel.h"

#include "Core/DisplayText.h"
#include "Core/Format.h"
#include "Monitors/Processes/ProcessMonitor.h"
#include "Kit/Palette.h"
#include "UI/Window/Pillars/ProcessFigures.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace Orlicat {

namespace {

const QString emDash = QStringLiteral("\u2014");

QString whole(double value)
{
    return Format::number(value, 0);
}

// Is this pid and start time the page's process? A reference without a
// start time goes by the pid alone.
bool isProcess(const ProcessKey &key, const ProcessRef &process)
{
    // The system reuses pids, so the start time tells two processes apart: pid 42 started at 100
    // does not match a reference to pid 42 started at 900. A reference with start time 0 matches
    // both.
    return key.pid == process.pid && (process.startTime == 0 || key.startTime == process.startTime);
}

} // namespace

const QList<Sample> &metricSamples(const ProcessHistory::Series &series, ProcessMetric metric)
{
    switch (metric) {
    case ProcessMetric::cpu: return series.cpu;
    case ProcessMetric::memory: return series.memory;
    case ProcessMetric::networkIn: return series.networkIn;
    case ProcessMetric::networkOut: return series.networkOut;
    case ProcessMetric::diskRead: return series.diskRead;
    case ProcessMetric::diskWrite: return series.diskWrite;
    case ProcessMetric::energy: return series.energy;
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above. A new
    // metric needs a case here and in metricSeries(), or it would silently chart the CPU series.
    return series.cpu;
}

const TimeSeries &metricSeries(const ProcessTrace &trace, ProcessMetric metric)
{
    switch (metric) {
    case ProcessMetric::cpu: return trace.cpu;
    case ProcessMetric::memory: return trace.memory;
    case ProcessMetric::networkIn: return trace.networkIn;
    case ProcessMetric::networkOut: return trace.networkOut;
    case ProcessMetric::diskRead: return trace.diskRead;
    case ProcessMetric::diskWrite: return trace.diskWrite;
    case ProcessMetric::energy: return trace.energy;
    }
    return trace.cpu;
}

bool PageToolbarItem::operator==(const PageToolbarItem &other) const
{
    // Menu entries are compared by this same operator, so a change inside a menu counts as well.
    // ProcessPageActions::update() relies on this to notice changes: a field left out of the
    // comparison could change without the toolbar being rebuilt.
    return id == other.id && text == other.text && symbol == other.symbol && toolTip == other.toolTip
        && std::equal(menu.cbegin(), menu.cend(), other.menu.cbegin(), other.menu.cend());
}

namespace ProcessPage {

bool ended(const ProcessMonitor &monitor, const ProcessRef &process)
{
    // The monitor's ended flag belongs to whatever is pinned, so it counts only after the pin is
    // matched to this process. With nothing pinned, or another process pinned, the answer is
    // false, which does not prove that the process still runs.
    const std::optional<ProcessKey> pinned = monitor.tracking().pinnedPID();
    return pinned && isProcess(*pinned, process) && monitor.tracking().pinnedEnded();
}

std::optional<ProcessUsage> liveRow(const ProcessMonitor &monitor, const ProcessRef &process)
{
    // Another process may be pinned while this page exists; its row must not supply this page's
    // figures.
    const std::optional<ProcessUsage> &pinned = monitor.tracking().pinned();
    if (pinned && isProcess(pinned->key(), process))
        return pinned;
    return std::nullopt;
}

// The result points into the monitor's trace table rather than to a copy, so use it at once and do
// not keep it across a monitor update.
const ProcessTrace *trace(const ProcessMonitor &monitor, const ProcessRef &process)
{
    const QHash<ProcessKey, ProcessTrace> &traces = monitor.tracking().traces();
    if (process.startTime != 0) {
        const auto it = traces.constFind(process.key());
        return it == traces.cend() ? nullptr : &it.value();
    }
    // Without a start time there is no full key to look up, so the table is walked for the pid.
    // QHash has no fixed order: if two traces share the pid, either may be returned.
    for (auto it = traces.cbegin(); it != traces.cend(); ++it)
        if (it.key().pid == process.pid)
            return &it.value();
    return nullptr;
}

QString subtitle(const ProcessRef &process, bool ended, const std::optional<ProcessDetails> &details,
                 const QDateTime &now)
{
    // The pid is always present. "Ended" takes precedence over the running time, and without a
    // start date the subtitle is the pid alone. A start 11100 seconds before `now` gives the 3h
    // 5min form.
    QStringList parts{QStringLiteral("PID ") + QString::number(process.pid)};
    if (ended)
        parts.append(QCoreApplication::translate("ProcessDetailPage", "Ended", "Process state: no longer running"));
    else if (details && details->startDate)
        parts.append(QCoreApplication::translate("ProcessDetailPage", "Running for %1").arg(Format::uptime(double(details->startDate->secsTo(now)))));
    return parts.join(QStringLiteral(" \u00b7 "));
}

QString cpuTime(double seconds)
{
    if (seconds < 60)
        return Format::seconds(seconds, 1);
    // From one minute on, fractions of a second are dropped: 3725.9 becomes 3725, which splits
    // into 62 whole minutes and 5 seconds.
    const qint64 total = qint64(seconds);
    return Format::duration(int(total / 60)) + QLatin1Char(' ') + Format::seconds(double(total % 60));
}

QList<Stat> liveStats(const std::optional<ProcessUsage> &live, bool ended, const std::optional<ProcessDetails> &details,
                      double cpuLimit, quint64 totalMemory, const Palette &palette)
{
    // All seven entries are created first, each with a dash, so the row keeps its length and order
    // whatever is known. The code below fills them by index, so reordering the labels means
    // changing those indices too.
    QList<Stat> stats;
    for (const QString &label : {QStringLiteral("CPU"), QCoreApplication::translate("ProcessDetailPage", "Memory"), QCoreApplication::translate("ProcessDetailPage", "Network"), QCoreApplication::translate("ProcessDetailPage", "Disk"), QCoreApplication::translate("ProcessDetailPage", "Energy"),
                                 QCoreApplication::translate("ProcessDetailPage", "Share of memory"), QCoreApplication::translate("ProcessDetailPage", "Threads")}) {
        Stat stat;
        stat.label = label;
        stat.value = emDash;
        stats.append(stat);
    }
    if (live) {
        stats[0].value = ProcessFigures::cpuText(live->cpuPercent);
        stats[0].color = ProcessFigures::cpuColor(live->cpuPercent, cpuLimit, palette);
        stats[1].value = ProcessFigures::memoryText(double(live->memoryBytes));
        stats[2].value = Format::rate(live->networkTotal());
        // Figures Linux cannot tell for this process stay "—", never zero.
        if (live->diskRead || live->diskWrite)
            stats[3].value = Format::rate(live->diskTotal());
        if (live->energyWatts)
            stats[4].value = ProcessFigures::energyText(*live->energyWatts);
        // 2 GiB used of 16 GiB gives 12.5%. A total of 0 is replaced by 1 to keep the divisor from
        // being zero.
        const double share = double(live->memoryBytes) / double(std::max<quint64>(totalMemory, 1)) * 100;
        stats[5].value = Format::number(share, 1) + QStringLiteral("%");
    }
    // The thread count comes from the inspection and not from the live row, so it can appear
    // without one. The details may outlast the process, hence the check that it has not ended.
    if (!ended && details && details->threadCount)
        stats[6].value = whole(*details->threadCount);
    return stats;
}

// Builds the sections in display order, each row passing through `add`, which drops empty values.
// A fact that could not be read can therefore be passed on as an empty string and needs no check
// of its own.
QList<InfoSection> sections(const ProcessRef &process, const std::optional<ProcessDetails> &details)
{
    QList<InfoSection> result;
    const auto add = [](InfoSection &section, const QString &label, const QString &value) {
        if (!value.isEmpty())
            section.items.append({label, value, false, std::nullopt});
    };
    // Only an absent count turns into an empty string and loses its row; a known count of 0 bytes
    // is still formatted.
    const auto storage = [](const std::optional<quint64> &bytes) {
        return bytes ? Format::bytes(*bytes) : QString();
    };

    InfoSection identity{QCoreApplication::translate("ProcessDetailPage", "Process"), {}};
    add(identity, QStringLiteral("PID"), QString::number(process.pid));
    if (details) {
        const ProcessDetails &d = *details;
        if (d.parentPID) {
            // The pid follows the parent's name in brackets, as in "bash (812)"; with the name
            // missing or empty, the pid stands alone.
            const QString pid = QString::number(*d.parentPID);
            add(identity, QCoreApplication::translate("ProcessDetailPage", "Parent process"),
                d.parentName && !d.parentName->isEmpty() ? *d.parentName + QStringLiteral(" (") + pid + QLatin1Char(')')
                                                         : pid);
        }
        add(identity, QCoreApplication::translate("ProcessDetailPage", "User"), d.user.value_or(QString()));
        if (d.startDate)
            add(identity, QCoreApplication::translate("ProcessDetailPage", "Started"), Format::dateWithSkeleton(*d.startDate, QStringLiteral("yMMMdjm")));
        if (d.cpuTime)
            add(identity, QCoreApplication::translate("ProcessDetailPage", "CPU time"), cpuTime(*d.cpuTime));
        if (d.threadCount)
            add(identity, QCoreApplication::translate("ProcessDetailPage", "Threads"), whole(*d.threadCount));
        if (d.openFileCount)
            add(identity, QCoreApplication::translate("ProcessDetailPage", "Open files"), whole(*d.openFileCount));
        if (d.listeningPorts) {
            // A list that was read but holds no ports joins to an empty string, so `add` leaves
            // the row out.
            QStringList ports;
            for (const int port : *d.listeningPorts)
                ports.append(QString::number(port));
            add(identity, QCoreApplication::translate("ProcessDetailPage", "Listening ports"), ports.join(QStringLiteral(", ")));
        }
    }
    // This section needs no check for emptiness, because the pid row is always in it. Before the
    // first details arrive it is the whole result.
    result.append(identity);
    if (!details)
        return result;
    const ProcessDetails &d = *details;

    InfoSection memory{QCoreApplication::translate("ProcessDetailPage", "Memory"), {}};
    add(memory, QCoreApplication::translate("ProcessDetailPage", "Memory (System Monitor)"), storage(d.footprintBytes));
    add(memory, QCoreApplication::translate("ProcessDetailPage", "Real memory"), storage(d.residentBytes));
    add(memory, QCoreApplication::translate("ProcessDetailPage", "Virtual memory"), storage(d.virtualBytes));
    if (d.pageIns)
        add(memory, QCoreApplication::translate("ProcessDetailPage", "Page-ins"), whole(double(*d.pageIns)));

    InfoSection disk{QCoreApplication::translate("ProcessDetailPage", "Disk"), {}};
    add(disk, QCoreApplication::translate("ProcessDetailPage", "Read since it started"), storage(d.diskReadBytes));
    add(disk, QCoreApplication::translate("ProcessDetailPage", "Written since it started"), storage(d.diskWrittenBytes));

    InfoSection application{QCoreApplication::translate("ProcessDetailPage", "Application"), {}};
    add(application, QCoreApplication::translate("ProcessDetailPage", "Identifier"), d.desktopId.value_or(QString()));
    add(application, QCoreApplication::translate("ProcessDetailPage", "Version"), d.version.value_or(QString()));
    add(application, QCoreApplication::translate("ProcessDetailPage", "Architecture"), d.architecture.value_or(QString()));
    add(application, QCoreApplication::translate("ProcessDetailPage", "Path"), d.path.value_or(QString()));

    for (const InfoSection &section : {memory, disk, application})
        if (!section.items.isEmpty())
            result.append(section);
    return result;
}

QString copyText(const ProcessRef &process, const std::optional<ProcessDetails> &details)
{
    // Uses the same sections as the page, so a copy made before any details exist still carries
    // the pid.
    const QString facts = InfoItem::plainText(sections(process, details), true);
    const QString name = outsideName(process.name);
    return facts.isEmpty() ? name : name + QStringLiteral("\n\n") + facts;
}

bool readsStoredSeries(TimeRange range)
{
    // samples() does not ask this itself: the caller decides by it whether to supply a stored
    // series.
    return range == TimeRange::oneHour || range == TimeRange::day || range == TimeRange::week;
}

QList<Sample> samples(ProcessMetric metric, const std::optional<ProcessHistory::Series> &stored,
                      const ProcessTrace *trace, TimeRange range, const QDateTime &now)
{
    // A stored series wins even when it holds no samples; the trace is not used to fill it.
    // `range` and `now` play no part here, so the caller must pass a series that was loaded for
    // the range on show.
    if (stored)
        return metricSamples(*stored, metric);
    if (!trace)
        return {};
    // The live trace is cut to the range's span ending at `now`, with liveChartPoints (150) as the
    // point count.
    return metricSeries(*trace, metric).window(span(range), liveChartPoints, now);
}

// Builds the items from left to right. An ended process loses bring to front and both ways of
// quitting, while the system monitor and copy items stay whatever the state.
QList<PageToolbarItem> toolbarItems(const ToolbarState &state)
{
    QList<PageToolbarItem> items;
    if (state.isWindowedApp && !state.ended)
        items.append({bringToFrontItem, QCoreApplication::translate("ProcessDetailPage", "Bring to front"), QStringLiteral("macwindow"), QCoreApplication::translate("ProcessDetailPage", "Bring to front"), {}});
    if (state.canTerminate && !state.ended) {
        const QString forceQuit = QCoreApplication::translate("ProcessDetailPage", "Force quit\u2026");
        // A stalled quit or an unresponsive process gets force quit as the button itself;
        // otherwise it sits in the quit button's menu. The two have different ids so that
        // trigger() knows which one was used: declining the first clears the stalled flag,
        // declining the menu entry does not.
        if (state.quitStalled || state.unresponsive)
            items.append({forceQuitItem, forceQuit, QStringLiteral("xmark.octagon"), forceQuit, {}});
        else
            items.append({quitItem, QCoreApplication::translate("ProcessDetailPage", "Quit app", "Button that quits another app (not Orlicat)"),
                          QStringLiteral("xmark.circle"), QCoreApplication::translate("ProcessDetailPage", "Quit app", "Button that quits another app (not Orlicat)"),
                          {{forceQuitMenuItem, forceQuit, QString(), QString(), {}}}});
    }
    items.append({systemMonitorItem, QCoreApplication::translate("ProcessDetailPage", "Open System Monitor"), QStringLiteral("waveform.path.ecg.rectangle"), QString(), {}});
    // Both forms keep the same id, so a click during "Copied" copies again. The changed text and
    // symbol are what make the lists differ and the toolbar redraw.
    if (state.copied)
        items.append({copyItem, QCoreApplication::translate("ProcessDetailPage", "Copied"), QStringLiteral("checkmark"), QString(), {}});
    else
        items.append({copyItem, QCoreApplication::translate("ProcessDetailPage", "Copy"), QStringLiteral("doc.on.doc"), QString(), {}});
    return items;
}

} // namespace ProcessPage

} // namespace Orlicat
