/*
 * Builds what the popover shows for each pillar in two steps. First a `read` gathers a reading,
 * the alert engine's verdict and the chart points into a struct of plain inputs; then the function
 * of the same pillar in PillarSections turns those inputs and a palette into a heading, detail
 * rows and a chart. The second step asks neither the engine nor the history, so whatever a section
 * shows must already be in its inputs. Chart points come through a SectionSeries, which chooses
 * between live samples and stored series and notes the stored ones it asked for. Engine and
 * history may both be null: levels are then normal, advice is absent and charts use the samples in
 * memory.
 */
#include "UI/Popover/PillarSections.h"

#include "Core/DisplayText.h"
#include "Alerts/AlertEngine.h"
#include "Core/Format.h"
#include "History/HistoryStore.h"
#include "Readings/BeatReadings.h"
#include "Readings/WiFiQuality.h"
#include "UI/Charts/PopoverCharts.h"
#include "UI/Popover/StatusTexts.h"
#include "Kit/Theme.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace Orlicat {

namespace {

// Joins the parts of a row, and is also what network() splits the alert summary at. A change here
// must keep matching the separator inside those summaries, or an offline row would show the whole
// summary instead of its last part.
const QString dot = QStringLiteral(" · ");

QString percent(double value)
{
    return Format::number(value, 0) + QLatin1Char('%');
}

// Upper limits on the points asked of a series, not exact counts. The disk chart draws two
// mirrored series and asks for fewer points for each.
constexpr int chartPoints = 90;
constexpr int diskPoints = 30;

} // namespace

// Leaves the kind at the struct's default, so this is the ordinary text row; `lines` lets a caller
// give a long text a second line.
DetailLine DetailLine::detail(const QString &text, const QColor &color, int lines)
{
    DetailLine line;
    line.text = text;
    line.color = color;
    line.lines = lines;
    return line;
}

// Differs from detail() in its kind, and leaves the number of lines at the struct's default.
DetailLine DetailLine::caption(const QString &text, const QColor &color)
{
    DetailLine line;
    line.kind = Kind::caption;
    line.text = text;
    line.color = color;
    return line;
}

namespace SectionTexts {

QString rate(double bytesPerSecond)
{
    return Format::rate(bytesPerSecond);
}

QString amount(double bytes)
{
    return Format::bytes(bytes);
}

} // namespace SectionTexts

// The moment is fixed here, so all series cut directly from memory are measured against the same
// instant, however long the sections take to read. The history is held as a plain pointer and used
// by of(), so it must live as long as the calls to of() go on.
SectionSeries::SectionSeries(HistoryStore *history, const QDateTime &now)
    : m_history(history)
    , m_now(now)
{
}

// Day and week come from the stored series; other ranges come from the live window. When a stored
// series cannot be had, because there is no history or it is still loading, the last hour is
// returned instead, so the chart has something to draw meanwhile.
QList<Sample> SectionSeries::of(const QString &key, const TimeSeries &memory, TimeRange range, double scale,
                                int maxPoints)
{
    // Takes the range as a parameter instead of using the one asked for, because the fallbacks
    // below call it with one hour when a day or a week was wanted.
    const auto window = [&](TimeRange over) {
        if (m_history)
            return m_history->reads().window(key, memory, over, scale, maxPoints);
        QList<Sample> samples = memory.window(span(over), maxPoints, m_now);
        // Without a history the scaling happens here, on the copied samples: a fraction of 0.37
        // with scale 100 becomes 37. With a history the scale is handed to its window() instead,
        // so it must not be applied a second time.
        for (Sample &sample : samples)
            sample.value *= scale;
        return samples;
    };
    // Ranges other than day and week never touch a stored series, so they add nothing to
    // m_entries.
    if (range != TimeRange::day && range != TimeRange::week)
        return window(range);
    if (!m_history)
        return window(TimeRange::oneHour);
    const auto stored = m_history->reads().storedSeries(key, range, maxPoints);
    // Noted before the loaded check, so that an entry still loading is recorded too, although its
    // caller gets the last hour for now.
    m_entries.append(stored);
    if (stored->isLoaded())
        return stored->value();
    return window(TimeRange::oneHour);
}

namespace {

// Without an engine nothing has been judged, and that counts as normal, not as an alert. The
// sections can therefore be built before alerts exist.
AlertLevel levelOf(const AlertEngine *engine, Pillar pillar)
{
    return engine ? engine->level(pillar) : AlertLevel::normal;
}

// No engine and no advice look the same to the section: an empty optional, not an empty text.
std::optional<QString> adviceOf(const AlertEngine *engine, Pillar pillar)
{
    return engine ? engine->slot(pillar)->advice() : std::nullopt;
}

std::optional<AdviceAction> actionOf(const AlertEngine *engine, Pillar pillar)
{
    return engine ? engine->slot(pillar)->action() : std::nullopt;
}

} // namespace

// Copies the reading, adds the engine's view of it and picks one chart: latency if there are
// points for it, else download speed. Fields that depend on the engine, a router probe or the
// history keep the struct's defaults when that source is absent.
NetworkSectionInputs NetworkSectionInputs::read(const NetworkReading &network, const AlertEngine *engine,
                                                HistoryStore *history, SectionSeries &series,
                                                const TimeSeries &downloadHistory, TimeRange range,
                                                double latencyLimit)
{
    NetworkSectionInputs in;
    in.isConnected = network.isConnected;
    for (const PingTarget &target : network.targets) {
        Target t;
        t.host = target.host;
        t.latencyMs = target.latencyMs;
        t.lossPercent = target.lossPercent;
        t.jitterMs = target.jitterMs();
        t.latencyText = target.latencyText();
        t.method = target.method;
        // Each target is judged on its own here, apart from the pillar's level below, so one bad
        // target can be coloured in its row without colouring the others.
        t.level = engine ? engine->network().level(target) : AlertLevel::normal;
        in.targets.append(t);
    }
    in.level = levelOf(engine, Pillar::network);
    in.advice = adviceOf(engine, Pillar::network);
    if (engine) {
        // The engine may exist and still have no status for the network. The summary then stays
        // empty and network() falls back to its own words for being offline.
        if (const std::optional<PillarStatus> status = engine->status(Pillar::network)) {
            in.statusSummary = status->summary;
            in.statusLevel = status->level;
            in.suspectsSignal = status->suspectsSignal;
        }
        in.fault = engine->networkFault();
        in.signal = engine->networkSignal();
    }
    if (const std::optional<RouterProbe> &router = network.router) {
        // A probe may be present before it has measured anything. It counts as probed once it has
        // a time of measurement; until then network() shows the gateway's address in place of the
        // router's result.
        in.routerProbed = router->measuredAt.has_value();
        in.routerBlocked = router->isBlocked;
        in.routerValue = StatusTexts::routerValueText(*router);
        in.routerNote = StatusTexts::routerNote(*router);
    }
    in.gateway = network.gateway;
    in.dnsServers = network.dnsServers;
    in.vpns = network.vpns;
    if (network.dns)
        in.dns = network.dns->outcome;
    in.publicIPEnabled = network.publicIPEnabled;
    in.ipv4 = network.publicIPv4;
    in.ipv6 = network.publicIPv6;
    in.publicIPChecking = network.publicIPChecking;
    in.meteredKind = network.meteredKind;
    if (network.metered)
        in.sessionUsage = network.metered->usageText();
    in.wifiRSSI = network.wifiRSSI;
    in.wifiName = network.wifiName;
    in.download = network.downloadBytesPerSecond;
    in.upload = network.uploadBytesPerSecond;
    in.pingInterval = network.pingInterval;
    // Today's totals come from the stored history alone. Without one they keep their defaults, and
    // network() still writes the row.
    if (history) {
        const auto [down, up] = history->reads().dataToday();
        in.todayDown = down;
        in.todayUp = up;
    }
    in.latencyLimit = latencyLimit;
    in.range = range;
    const QList<PingTarget> &targets = network.targets;
    // The first target decides which series is charted. Times measured over TCP are kept under
    // their own key, so they are not drawn as one line with times measured another way. With no
    // targets the ordinary latency key is used.
    const bool tcp = !targets.isEmpty() && targets.first().method == LatencyMethod::tcp;
    // Stands in for the missing live samples when there are no targets, so the series can still be
    // asked for: a day or a week may have stored points even then.
    const TimeSeries none(TimeSeries::monitorCapacity);
    in.latencySeries = series.of(tcp ? QStringLiteral("latencyTCP") : QStringLiteral("latency"),
                                 targets.isEmpty() ? none : targets.first().history, range, 1, chartPoints);
    // Download points are fetched just when there is no latency to draw. network() makes its
    // choice by the same test, whether latencySeries is empty, so the two must change together.
    if (in.latencySeries.isEmpty())
        in.downloadSeries = series.of(QStringLiteral("networkDown"), downloadHistory, range, 1, chartPoints);
    return in;
}

CPUSectionInputs CPUSectionInputs::read(const CPUReading &cpu, const AlertEngine *engine, SectionSeries &series,
                                        const TimeSeries &userHistory, const TimeSeries &systemHistory,
                                        TimeRange range, double cpuLimit)
{
    CPUSectionInputs in;
    in.total = cpu.totalUsage;
    in.user = cpu.userUsage;
    in.system = cpu.systemUsage;
    in.perCore = cpu.perCore;
    in.level = levelOf(engine, Pillar::cpu);
    in.advice = adviceOf(engine, Pillar::cpu);
    in.action = actionOf(engine, Pillar::cpu);
    // The limit is in percent while total, user and system are fractions; cpu() multiplies the
    // total by 100 before comparing them.
    in.cpuLimit = cpuLimit;
    in.range = range;
    // Scale 100 turns the recorded fractions into percent, the unit of the figures beside the
    // chart. Both series use the same range and point limit, since they are stacked on one
    // another.
    in.userSeries = series.of(QStringLiteral("cpuUser"), userHistory, range, 100, chartPoints);
    in.systemSeries = series.of(QStringLiteral("cpuSystem"), systemHistory, range, 100, chartPoints);
    return in;
}

MemorySectionInputs MemorySectionInputs::read(const MemoryReading &memory, const AlertEngine *engine,
                                              SectionSeries &series, const TimeSeries &pressureHistory,
                                              TimeRange range)
{
    MemorySectionInputs in;
    in.used = memory.usedBytes;
    in.total = memory.totalBytes;
    in.app = memory.appBytes;
    in.wired = memory.wiredBytes;
    in.compressed = memory.compressedBytes;
    in.free = memory.freeBytes;
    in.pressure = memory.pressure;
    in.swapUsed = memory.swapUsedBytes;
    in.swapChange = memory.swapChange;
    // The swap has a level of its own inside the memory status, so its row can be coloured apart
    // from the section's heading. Without a status it stays at the default.
    if (engine) {
        if (const std::optional<PillarStatus> status = engine->status(Pillar::memory))
            in.swapLevel = status->swapLevel;
    }
    in.level = levelOf(engine, Pillar::memory);
    in.advice = adviceOf(engine, Pillar::memory);
    in.action = actionOf(engine, Pillar::memory);
    in.range = range;
    in.pressureSeries = series.of(QStringLiteral("memoryPressure"), pressureHistory, range, 1, chartPoints);
    return in;
}

DiskSectionInputs DiskSectionInputs::read(const DiskReading &disk, const AlertEngine *engine, SectionSeries &series,
                                          const TimeSeries &readHistory, const TimeSeries &writeHistory,
                                          TimeRange range)
{
    DiskSectionInputs in;
    in.readIOPS = disk.readIOPS;
    in.writeIOPS = disk.writeIOPS;
    in.volumeName = disk.volumeName;
    in.availableBytes = disk.availableBytes;
    in.purgeableBytes = disk.purgeableBytes;
    if (disk.ssdHealth)
        in.driveHealth = DiskEvaluator::driveHealth(*disk.ssdHealth).brief;
    // Each external volume gets its own level from the disk evaluator. The braces fill a Volume by
    // position, so its fields must stay in this order: path, name, free bytes, level.
    for (const ExternalVolume &volume : disk.externalVolumes)
        in.volumes.append({volume.path, volume.name, volume.availableBytes,
                           engine ? engine->disk().level(volume) : AlertLevel::normal});
    in.openFiles = disk.openFiles;
    in.level = levelOf(engine, Pillar::disk);
    in.advice = adviceOf(engine, Pillar::disk);
    in.range = range;
    in.readSeries = series.of(QStringLiteral("diskRead"), readHistory, range, 1, diskPoints);
    in.writeSeries = series.of(QStringLiteral("diskWrite"), writeHistory, range, 1, diskPoints);
    return in;
}

GPUSectionInputs GPUSectionInputs::read(const GPUReading &gpu, const AlertEngine *engine, SectionSeries &series,
                                        const TimeSeries &usageHistory, TimeRange range)
{
    // Neither advice nor an action is asked of the engine for this pillar, and gpu() sets neither
    // on its frame.
    GPUSectionInputs in;
    in.usage = gpu.usage;
    in.usedMemory = gpu.usedMemoryBytes;
    in.name = gpu.name;
    in.level = levelOf(engine, Pillar::gpu);
    in.range = range;
    in.usageSeries = series.of(QStringLiteral("gpu"), usageHistory, range, 100, chartPoints);
    return in;
}

BatterySectionInputs BatterySectionInputs::read(const BatteryReading &battery, const AlertEngine *engine,
                                                SectionSeries &series, const TimeSeries &percentHistory,
                                                TimeRange range)
{
    BatterySectionInputs in;
    in.percent = battery.percent;
    in.powerText = StatusTexts::batteryPowerText(battery);
    in.healthText = StatusTexts::batteryHealthText(battery);
    // The reading's temperature is already the sensor's where the battery reports none.
    in.registryTemperature = battery.temperatureCelsius;
    in.systemWatts = battery.systemWatts;
    in.powerSaver = battery.isLowPowerMode;
    // Filled by position: the name comes first, then the percent that battery() compares to find
    // the emptiest accessory.
    for (const AccessoryBattery &accessory : battery.accessories)
        in.accessories.append({accessory.name, accessory.percent});
    in.level = levelOf(engine, Pillar::battery);
    in.advice = adviceOf(engine, Pillar::battery);
    in.action = actionOf(engine, Pillar::battery);
    in.range = range;
    // The charge is already in percent, so the scale is 1, not 100 as for CPU and GPU usage.
    in.percentSeries = series.of(QStringLiteral("battery"), percentHistory, range, 1, chartPoints);
    return in;
}

ThermalSectionInputs ThermalSectionInputs::read(const ThermalReading &thermal, const AlertEngine *engine,
                                                SectionSeries &series, const TimeSeries &cpuHistory,
                                                TimeRange range)
{
    ThermalSectionInputs in;
    in.cpuTemperature = thermal.cpuTemperature;
    in.gpuTemperature = thermal.gpuTemperature;
    in.stateLabel = thermal.stateLabel;
    in.explanation = thermal.stateExplanation;
    in.fanText = thermal.fanText;
    in.level = levelOf(engine, Pillar::thermal);
    in.advice = adviceOf(engine, Pillar::thermal);
    in.action = actionOf(engine, Pillar::thermal);
    in.range = range;
    // Without a CPU temperature thermal() returns before it sets up a chart, so the series would
    // be fetched for nothing.
    if (in.cpuTemperature)
        in.cpuSeries = series.of(QStringLiteral("cpuTemperature"), cpuHistory, range, 1, chartPoints);
    return in;
}

namespace PillarSections {

// The first target supplies the heading, the loss row and the latency chart; the others become
// captions at the end. Rows appear in the order they are appended, and those about the router,
// DNS, addresses and Wi-Fi are left out while offline.
SectionModel network(const NetworkSectionInputs &in, const Palette &palette)
{
    using Theme::levelColor;
    SectionModel model;
    MetricSection::Model &frame = model.frame;
    frame.title = QCoreApplication::translate("PillarSections", "Network");
    // Being offline is never shown as normal, even before the engine has looked.
    frame.level = in.isConnected || in.level != AlertLevel::normal ? in.level : AlertLevel::critical;
    frame.advice = in.advice;
    // An optional, so that having no targets and having a first target without latency can both be
    // tested without indexing an empty list. `latency` can hold a value only if `first` does,
    // which is why the last branch below may read first->method unchecked.
    const std::optional<NetworkSectionInputs::Target> first =
        in.targets.isEmpty() ? std::nullopt : std::optional(in.targets.first());
    const std::optional<double> latency = first ? first->latencyMs : std::nullopt;
    // Being offline is tested before latency, so a figure the target still holds from earlier is
    // not shown as current. While connected but without latency, the download speed takes its
    // place.
    if (!in.isConnected) {
        frame.value = QCoreApplication::translate("PillarSections", "Offline");
    } else if (!latency) {
        frame.value = SectionTexts::rate(in.download);
        frame.unit = QStringLiteral("↓");
    } else {
        frame.value = Format::number(*latency, 0);
        frame.unit = first->method == LatencyMethod::tcp ? QStringLiteral("ms · TCP") : QStringLiteral("ms");
    }
    if (in.isConnected && in.routerBlocked)
        frame.note = in.routerNote;

    QList<DetailLine> &rows = model.details;
    // Loss decides whether the quality row appears at all; jitter is added to it when known but
    // never shown alone.
    if (in.isConnected && first && first->lossPercent) {
        QStringList parts{QCoreApplication::translate("PillarSections", "Loss %1")
                              .arg(Format::number(first->lossPercent.value_or(0), 1) + QLatin1Char('%'))};
        if (first->jitterMs)
            parts.append(QCoreApplication::translate("PillarSections", "Jitter %1").arg(Format::number(*first->jitterMs, 0) + QStringLiteral(" ms")));
        rows.append(DetailLine::detail(parts.join(dot)));
    } else if (in.isConnected) {
        // An interval of zero means no measuring has been under way, so the missing loss is put
        // down to that; with any other interval the latency is called unavailable.
        rows.append(DetailLine::detail(in.pingInterval == 0 ? QCoreApplication::translate("PillarSections", "Not measured yet") : QCoreApplication::translate("PillarSections", "Latency unavailable")));
    } else {
        QString why = QCoreApplication::translate("PillarSections", "No connection");
        // The last part of the alert's summary is taken as the reason: "A · B" gives "B", and a
        // summary without the separator is used whole. split() returns at least one piece here,
        // even for an empty text, so constLast() has something to return. A status at normal level
        // is passed over, since it explains nothing.
        if (in.statusSummary && in.statusLevel != AlertLevel::normal)
            why = in.statusSummary->split(dot).constLast();
        // A level still at normal gives red here, in step with the critical level the frame gets
        // in that case; a warning gives orange in both places.
        rows.append(DetailLine::detail(why, in.level == AlertLevel::warning ? palette.orange : palette.red, 2));
    }
    // A row with its own kind, because it is a control and not just text. Its wording and whether
    // it is enabled follow the same flag, so it cannot be pressed while it says it is measuring.
    if (in.isConnected) {
        DetailLine test;
        test.kind = DetailLine::Kind::latencyTest;
        test.text = in.isMeasuring ? QCoreApplication::translate("PillarSections", "Measuring…") : QCoreApplication::translate("PillarSections", "Test now");
        test.enabled = !in.isMeasuring;
        rows.append(test);
    }
    rows.append(DetailLine::caption(QStringLiteral("↓ ") + SectionTexts::rate(in.download) + QStringLiteral("  ↑ ")
                                    + SectionTexts::rate(in.upload)));
    if (in.isConnected) {
        // Left invalid on purpose: it means no special colour, the same as the {} other rows pass.
        // Below, a row gets the level's colour only if the engine named it as the fault, so the
        // alert points at the router, DNS or Wi-Fi rather than at all three.
        const QColor normal;
        if (in.routerProbed)
            rows.append(DetailLine::detail(
                QCoreApplication::translate("PillarSections", "Router") + QLatin1Char(' ') + in.routerValue,
                in.fault == NetworkFault::local ? levelColor(in.level, palette, normal) : normal));
        else if (in.gateway)
            rows.append(DetailLine::detail(QCoreApplication::translate("PillarSections", "Gateway") + QLatin1Char(' ') + *in.gateway));
        // A measured answer wins over the list of servers. With a probe the row says how long the
        // answer took or that none came; without one it names the first configured server.
        if (in.dns) {
            const QString value = in.dns->kind == DNSProbe::Outcome::Kind::noAnswer
                                      ? QCoreApplication::translate("PillarSections", "no reply", "Router or DNS check: nothing answered")
                                      : Format::number(in.dns->milliseconds, 0) + QStringLiteral(" ms");
            rows.append(DetailLine::detail(QStringLiteral("DNS ") + value,
                                           in.fault == NetworkFault::dns ? levelColor(in.level, palette, normal)
                                                                         : normal));
        } else if (!in.dnsServers.isEmpty()) {
            rows.append(DetailLine::detail(QStringLiteral("DNS ") + in.dnsServers.first()));
        }
        // IPv4 is preferred and IPv6 used when there is none. The checking text appears only while
        // no address is known, so a known one stays in view during a new check. With neither an
        // address nor a check there is no row.
        if (in.publicIPEnabled) {
            std::optional<QString> address = in.ipv4 ? in.ipv4 : in.ipv6;
            if (!address && in.publicIPChecking)
                address = QCoreApplication::translate("PillarSections", "Checking…");
            if (address)
                rows.append(DetailLine::detail(QCoreApplication::translate("PillarSections", "Public IP") + QLatin1Char(' ') + *address));
        }
        if (!in.vpns.isEmpty())
            rows.append(DetailLine::caption(QStringLiteral("VPN · ") + in.vpns.join(QStringLiteral(", "))));
        if (in.meteredKind && in.sessionUsage)
            rows.append(DetailLine::detail(*in.sessionUsage, {}, 2));
        // Signal strength brings the full row: the network's name if known, then the signal's
        // description or plain "Wi-Fi", then the dBm figure. With just a name, a shorter row is
        // written and never coloured.
        if (in.wifiRSSI) {
            QStringList parts;
            if (in.wifiName)
                parts.append(outsideName(*in.wifiName));
            parts.append(in.signal ? phrase(*in.signal) : QStringLiteral("Wi-Fi"));
            parts.append(Format::number(*in.wifiRSSI, 0) + QStringLiteral(" dBm"));
            rows.append(DetailLine::detail(parts.join(dot),
                                           in.suspectsSignal ? levelColor(in.level, palette, normal) : normal));
        } else if (in.wifiName) {
            rows.append(DetailLine::detail(QStringLiteral("Wi-Fi · ") + outsideName(*in.wifiName)));
        }
    }
    // Totals are whole bytes; the history never gives a negative or non-finite one.
    const auto total = [](double bytes) {
        // The finite check comes first because neither floor nor max would make a number of NaN or
        // infinity. So 1536.7 becomes 1536, -0.5 is floored to -1 and raised to 0, and NaN becomes
        // 0.
        return SectionTexts::amount(std::isfinite(bytes) ? std::max(0.0, std::floor(bytes)) : 0.0);
    };
    rows.append(DetailLine::caption(QCoreApplication::translate("PillarSections", "Today") + QStringLiteral(" ↓ ") + total(in.todayDown) + QStringLiteral("  ↑ ")
                                    + total(in.todayUp)));
    // Starts at 1 because target 0 is already in the heading; with none or one the loop does
    // nothing. These rows are also written while offline, with a dash where a target has no
    // latency text.
    for (qsizetype i = 1; i < in.targets.size(); ++i) {
        const NetworkSectionInputs::Target &target = in.targets.at(i);
        QString text = target.host + dot + target.latencyText.value_or(QStringLiteral("—"));
        if (target.lossPercent)
            text += dot + Format::number(*target.lossPercent, 1) + QLatin1Char('%');
        rows.append(DetailLine::caption(text, levelColor(target.level, palette)));
    }

    SectionChart &chart = model.chart;
    chart.kind = SectionChart::Kind::line;
    chart.range = in.range;
    if (!in.latencySeries.isEmpty()) {
        double highest = 0;
        for (const Sample &sample : in.latencySeries)
            highest = std::max(highest, sample.value);
        chart.first = in.latencySeries;
        // Leaves at least a fifth of headroom above the limit, so the threshold line stays inside
        // the chart. With a limit of 100 and a peak of 80 the top is 120; with a peak of 300 it is
        // 300.
        chart.yMax = std::max(1.2 * in.latencyLimit, highest);
        chart.threshold = in.latencyLimit;
        chart.color = palette.accent;
        chart.showsAxis = true;
    } else {
        double highest = 0;
        for (const Sample &sample : in.downloadSeries)
            highest = std::max(highest, sample.value);
        chart.first = in.downloadSeries;
        // With no points the highest value would be 0, and the chart would have no height to scale
        // by, so 1 is used. The speeds are not in milliseconds, which is why no threshold is set
        // in this branch.
        chart.yMax = in.downloadSeries.isEmpty() ? 1 : highest;
        chart.color = QColor(142, 142, 147);
        chart.showsAxis = false;
    }
    return model;
}

SectionModel cpu(const CPUSectionInputs &in, const Palette &palette)
{
    SectionModel model;
    model.frame.title = QStringLiteral("CPU");
    model.frame.value = percent(in.total * 100);
    model.frame.level = in.level;
    model.frame.advice = in.advice;
    model.frame.action = in.action;
    const QColor levelColor = Theme::levelColor(in.level, palette);
    // The level holds a while after the figure drops, and comes a while after
    // it rises: the caption says which, so figure, colour and words agree.
    const bool above = in.total * 100 >= in.cpuLimit;
    const QString limit = percent(in.cpuLimit);
    // For a limit of 80 and a raised level, a total of 0.85 gives "▲ above 80%" and 0.60 gives
    // "Was above 80% until just now". With the level still normal, 0.85 gives "Above 80% just now"
    // without colour, and 0.60 adds no row. A total exactly at the limit counts as above.
    if (in.level != AlertLevel::normal && above)
        model.details.append(DetailLine::detail(QCoreApplication::translate("PillarSections", "▲ above %1").arg(limit), levelColor));
    else if (in.level != AlertLevel::normal)
        model.details.append(DetailLine::detail(QCoreApplication::translate("PillarSections", "Was above %1 until just now").arg(limit), levelColor));
    else if (above)
        model.details.append(DetailLine::detail(QCoreApplication::translate("PillarSections", "Above %1 just now").arg(limit)));
    model.details.append(
        DetailLine::detail(QCoreApplication::translate("PillarSections", "User %1 · System %2").arg(percent(in.user * 100), percent(in.system * 100))));
    // Carries the cores and the limit as values instead of text, since the strip is drawn; the
    // limit stays in percent.
    DetailLine strip;
    strip.kind = DetailLine::Kind::coreStrip;
    strip.cores = in.perCore;
    strip.limit = in.cpuLimit;
    model.details.append(strip);
    model.chart.kind = SectionChart::Kind::stacked;
    model.chart.range = in.range;
    model.chart.first = in.userSeries;
    model.chart.second = in.systemSeries;
    model.chart.color = Theme::levelColor(in.level, palette, palette.accent);
    return model;
}

QString swapText(std::uint64_t used, std::optional<double> change)
{
    const QString amount = SectionTexts::amount(double(used));
    // A change is mentioned from 64 megabytes up, growing or shrinking, because its size is
    // compared without the sign. A change of -70 megabytes is shown with its sign; one of 10, or
    // an unknown one, leaves just the amount in use.
    if (change && std::abs(*change) >= 64 * Format::megabyte)
        return QCoreApplication::translate("PillarSections", "Swap %1 · %2 in 1 h").arg(amount, Format::signedBytes(*change));
    return QCoreApplication::translate("PillarSections", "Swap %1").arg(amount);
}

SectionModel memory(const MemorySectionInputs &in, const Palette &palette)
{
    SectionModel model;
    model.frame.title = QCoreApplication::translate("PillarSections", "Memory");
    // The used amount and the unit are read as one phrase: 7.4 with the unit "GB / 16 GB". Both
    // are divided by the same gigabyte, so they can be compared.
    model.frame.value = Format::number(double(in.used) / Format::gigabyte, 1);
    model.frame.unit = QStringLiteral("GB / ") + Format::number(double(in.total) / Format::gigabyte, 0) + QStringLiteral(" GB");
    model.frame.level = in.level;
    model.frame.advice = in.advice;
    model.frame.action = in.action;
    DetailLine pressure;
    pressure.kind = DetailLine::Kind::pair;
    pressure.text = QCoreApplication::translate("PillarSections", "Pressure:");
    pressure.trailing = label(in.pressure);
    // Follows the memory pressure itself, not the section's alert level, so the word can turn
    // orange or red while the heading is still normal. Any other pressure is green.
    pressure.trailingColor = in.pressure == MemoryPressure::critical  ? palette.red
                             : in.pressure == MemoryPressure::warning ? palette.orange
                                                                      : palette.green;
    pressure.spacing = 3;
    model.details.append(pressure);
    model.details.append(DetailLine::detail(swapText(in.swapUsed, in.swapChange),
                                            Theme::levelColor(in.swapLevel, palette)));
    model.chart.kind = SectionChart::Kind::memory;
    model.chart.range = in.range;
    model.chart.segments = StatusTexts::memorySegments(in.app, in.wired, in.compressed, in.free, palette);
    model.chart.first = in.pressureSeries;
    // The top of the scale for the pressure line, which is charted unscaled in percent; the
    // segments above carry the memory amounts separately.
    model.chart.yMax = 100;
    model.chart.color = QColor(142, 142, 147);
    return model;
}

QString iopsValue(double read, double write)
{
    // A no-break space, so that a number and its read or write mark are not parted at the end of a
    // line.
    const QChar space(0x00A0);
    // Looked up in the DiskLabel context, unlike the other texts here. Moving it to PillarSections
    // would make the lookup miss the translations filed under that context.
    return QCoreApplication::translate("DiskLabel", "%1%2 / %3%4")
        .arg(Format::number(read, 0), space + DiskLabel::readMark(), Format::number(write, 0),
             space + DiskLabel::writeMark());
}

SectionModel disk(const DiskSectionInputs &in, const Palette &palette)
{
    SectionModel model;
    model.frame.title = QCoreApplication::translate("PillarSections", "Disk");
    model.frame.value = iopsValue(in.readIOPS, in.writeIOPS);
    model.frame.level = in.level;
    model.frame.advice = in.advice;
    QList<DetailLine> &rows = model.details;
    rows.append(DetailLine::detail(QCoreApplication::translate("PillarSections", "IOPS read / write")));
    QStringList volume{in.volumeName};
    // The free space joins the volume's name on one row; when it is unknown the name stands alone,
    // without a separator.
    if (in.availableBytes)
        volume.append(QCoreApplication::translate("PillarSections", "%1 free").arg(Format::bytes(*in.availableBytes)));
    rows.append(DetailLine::detail(volume.join(dot)));
    if (const std::optional<QString> note = DiskLabel::purgeableNote(in.purgeableBytes))
        rows.append(DetailLine::detail(*note, {}, 2));
    if (in.driveHealth)
        rows.append(DetailLine::detail(QCoreApplication::translate("PillarSections", "Drive health") + QStringLiteral(": ") + *in.driveHealth, {}, 2));
    // The separator belongs to the trailing part, so the name remains a text of its own. The
    // colour is that volume's level, which may differ from the section's.
    for (const DiskSectionInputs::Volume &external : in.volumes) {
        DetailLine row;
        row.kind = DetailLine::Kind::pair;
        row.text = outsideName(external.name);
        row.trailing = dot + QCoreApplication::translate("PillarSections", "%1 free").arg(Format::bytes(external.availableBytes));
        row.color = Theme::levelColor(external.level, palette);
        rows.append(row);
    }
    rows.append(DetailLine::detail(QCoreApplication::translate("PillarSections", "%1 open files").arg(Format::number(double(in.openFiles), 0))));
    model.chart.kind = SectionChart::Kind::mirrored;
    model.chart.range = in.range;
    // Reads go first and writes second, the same order as in the heading. No top is set here for
    // the scale.
    model.chart.first = in.readSeries;
    model.chart.second = in.writeSeries;
    return model;
}

SectionModel gpu(const GPUSectionInputs &in, const Palette &palette)
{
    SectionModel model;
    model.frame.title = QStringLiteral("GPU");
    // The usage is a fraction and is turned into percent here; the series was already scaled by
    // 100 when read, which is why the chart's top is 100.
    model.frame.value = percent(in.usage * 100);
    model.frame.level = in.level;
    model.details.append(DetailLine::detail(QCoreApplication::translate("PillarSections", "Memory in use %1").arg(SectionTexts::amount(double(in.usedMemory)))));
    model.details.append(DetailLine::detail(in.name.value_or(QCoreApplication::translate("PillarSections", "Graphics"))));
    model.chart.kind = SectionChart::Kind::line;
    model.chart.range = in.range;
    model.chart.first = in.usageSeries;
    model.chart.yMax = 100;
    model.chart.color = Theme::levelColor(in.level, palette, palette.accent);
    model.chart.showsAxis = true;
    return model;
}

SectionModel battery(const BatterySectionInputs &in, const Palette &palette)
{
    SectionModel model;
    model.frame.title = QCoreApplication::translate("PillarSections", "Battery");
    model.frame.value = percent(in.percent);
    model.frame.level = in.level;
    model.frame.advice = in.advice;
    model.frame.action = in.action;
    QList<DetailLine> &rows = model.details;
    rows.append(DetailLine::detail(in.powerText));
    if (in.healthText)
        rows.append(DetailLine::detail(*in.healthText));
    // The registry's temperature wins, and the sensor's is used when that one is absent; with
    // neither there is no row.
    if (const std::optional<double> celsius = in.registryTemperature ? in.registryTemperature : in.sensorTemperature)
        rows.append(DetailLine::detail(QCoreApplication::translate("PillarSections", "Temperature %1").arg(Format::temperature(*celsius))));
    if (in.systemWatts)
        rows.append(DetailLine::detail(
            QCoreApplication::translate("PillarSections", "Computer using %1").arg(Format::number(*in.systemWatts, 1) + QStringLiteral(" W"))));
    if (in.powerSaver)
        rows.append(DetailLine::detail(QCoreApplication::translate("PillarSections", "Power Saver")));
    // The check is needed because min_element returns the end of an empty list, which must not be
    // read. With 40, 15 and 15 percent the first of the two at 15 is named; the others are not
    // shown.
    if (!in.accessories.isEmpty()) {
        // The first of the emptiest.
        const auto emptiest = std::min_element(in.accessories.cbegin(), in.accessories.cend(),
                                               [](const auto &a, const auto &b) { return a.percent < b.percent; });
        rows.append(DetailLine::detail(Format::number(emptiest->percent, 0) + QStringLiteral("% · ") + emptiest->name));
    }
    model.chart.kind = SectionChart::Kind::line;
    model.chart.range = in.range;
    model.chart.first = in.percentSeries;
    model.chart.yMax = 100;
    model.chart.color = Theme::levelColor(in.level, palette, palette.accent);
    model.chart.showsAxis = true;
    return model;
}

SectionModel thermal(const ThermalSectionInputs &in, const Palette &palette)
{
    SectionModel model;
    model.frame.title = QCoreApplication::translate("PillarSections", "Thermal");
    model.frame.level = in.level;
    model.frame.advice = in.advice;
    model.frame.action = in.action;
    // Without a temperature the state's label becomes the heading, with its explanation below. The
    // early return leaves the chart at its defaults, so anything that must hold in both cases has
    // to be set above it.
    if (!in.cpuTemperature) {
        model.frame.value = in.stateLabel;
        model.details.append(DetailLine::detail(in.explanation, {}, 2));
        return model;
    }
    model.frame.value = Format::temperature(*in.cpuTemperature);
    model.details.append(DetailLine::detail(QCoreApplication::translate("PillarSections", "CPU · %1").arg(in.stateLabel)));
    if (in.gpuTemperature)
        model.details.append(DetailLine::detail(QCoreApplication::translate("PillarSections", "GPU %1").arg(Format::temperature(*in.gpuTemperature))));
    if (in.fanText)
        model.details.append(DetailLine::detail(*in.fanText));
    model.chart.kind = SectionChart::Kind::line;
    model.chart.range = in.range;
    model.chart.first = in.cpuSeries;
    // A fixed top, not one that follows the highest sample as in network(), so a given temperature
    // is drawn at the same height from one refresh to the next.
    model.chart.yMax = 110;
    model.chart.color = Theme::levelColor(in.level, palette, palette.accent);
    model.chart.showsAxis = false;
    return model;
}

} // namespace PillarSections

} // namespace Orlicat
