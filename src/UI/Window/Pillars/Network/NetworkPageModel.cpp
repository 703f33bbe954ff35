/*
 * Turns the monitors' live state into one value, NetworkPageState, and derives the network page's
 * texts, colours and path stops from that value. read() is the step that touches the live objects;
 * the functions in NetworkPageModel then work on the state they are given and change nothing in
 * it. They share two conventions: an empty optional means no measurement, and an invalid QColor
 * means no alert colour. The alert status read from the engine decides where blame falls, so
 * connectionPath() and figures() both look at its level and its fault.
 */
#include "UI/Window/Pillars/Network/NetworkPageModel.h"

#include "Alerts/AlertEngine.h"
#include "Core/Format.h"
#include "History/HistoryMetric.h"
#include "History/HistoryStore.h"
#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/Network/PublicIPLookup.h"
#include "Monitors/System/DeviceMonitor.h"
#include "Readings/ProcessesReading.h"
#include "UI/Popover/StatusTexts.h"
#include "Kit/Palette.h"
#include "Kit/Theme.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace Orlicat {

namespace {

// Shown for a figure that has no value, so that it can't be mistaken for a measured zero.
const QString dash = QStringLiteral("\u2014");

} // namespace

// Each source is read on its own, and a null one leaves its fields at their defaults. Since
// isConnected defaults to true, a state read without a reading counts as connected but has no
// targets, so hero() shows a download rate of 0 rather than "Offline".
NetworkPageState NetworkPageState::read(const Sources &sources, const DeviceMonitor *devices)
{
    NetworkPageState s;
    if (const NetworkReading *reading = sources.reading) {
        s.isConnected = reading->isConnected;
        s.targets = reading->targets;
        s.offlineReason = reading->offlineReason;
        s.hasWiFiInterface = reading->wifiInterface.has_value();
        s.isWired = reading->isWired;
        s.router = reading->router;
        s.dns = reading->dns;
        s.downloadBytesPerSecond = reading->downloadBytesPerSecond;
        s.uploadBytesPerSecond = reading->uploadBytesPerSecond;
        s.meteredKind = reading->meteredKind;
        s.session = reading->metered;
        s.wifiRSSI = reading->wifiRSSI;
        s.wifiName = reading->wifiName;
    }
    // The reading carries the current figures; the series, the connection details and the ping
    // interval come from the monitor itself.
    if (const NetworkMonitor *network = sources.network) {
        s.downloadHistory = network->throughput().downloadHistory();
        s.uploadHistory = network->throughput().uploadHistory();
        s.signalHistory = network->wifi().signalHistory();
        s.details = network->detailsReader().details();
        s.configuredPingInterval = network->pingSchedule().configuredInterval();
        // publicIP() returns a reference to a more general type. The pointer form of the cast
        // gives null for any other implementation, which leaves the state's lookup disabled and
        // without addresses.
        if (const auto *lookup = dynamic_cast<const PublicIPLookup *>(&network->detailsReader().publicIP())) {
            s.publicIP.isEnabled = lookup->isEnabled();
            s.publicIP.ipv4 = lookup->ipv4();
            s.publicIP.ipv6 = lookup->ipv6();
            s.publicIP.isChecking = lookup->isChecking();
            s.publicIP.failed = lookup->failed();
            s.publicIP.waitingForRequest = lookup->waitingForRequest();
        }
    }
    if (const AlertEngine *alerts = sources.alerts) {
        s.status = alerts->status(Pillar::network);
        s.pillarLevel = alerts->level(Pillar::network);
    }
    if (devices)
        s.wifi = devices->wifi();
    if (const ProcessesReading *processes = sources.processes) {
        s.topNetwork = processes->topNetwork;
        s.topToday = processes->topDataToday;
        s.topSession = processes->topDataSession;
    }
    // Both directions ask for the same 7 days. dataToday() relies on the last entry of each list
    // being today.
    if (HistoryStore *history = sources.history) {
        s.dailyDownload = history->reads().dailyTotals(HistoryMetric::networkDown, 7)->value();
        s.dailyUpload = history->reads().dailyTotals(HistoryMetric::networkUp, 7)->value();
    }
    return s;
}

namespace NetworkPageModel {

QString byteRate(double bytesPerSecond)
{
    return Format::rate(bytesPerSecond);
}

// NaN and infinity are replaced before formatting, so a broken sum reads as zero bytes.
QString dataAmount(double bytes)
{
    return Format::bytes(std::isfinite(bytes) ? bytes : 0.0);
}

// Empty in three cases: offline, no targets, or a first target without a latency. Later targets
// are not tried, so a slow or silent first target is not hidden by a faster second one.
std::optional<double> firstLatency(const NetworkPageState &state)
{
    if (!state.isConnected || state.targets.isEmpty())
        return std::nullopt;
    return state.targets.constFirst().latencyMs;
}

// Each list is checked separately, so a missing direction counts as 0: with downloads ending in
// 300 and no uploads the result is 300, and with uploads ending in 50 it is 350.
double dataToday(const NetworkPageState &state)
{
    const auto last = [](const QList<Sample> &days) { return days.isEmpty() ? 0.0 : days.constLast().value; };
    return last(state.dailyDownload) + last(state.dailyUpload);
}

bool hasMeteredSession(const NetworkPageState &state)
{
    return state.meteredKind.has_value() && state.session.has_value();
}

// Falls through three cases: offline, then the first target's latency, then the download rate. A
// first target timed at 23 ms over TCP gives "23" and "ms · TCP"; if it has no latency, the rate
// is shown with an arrow as its unit.
NetworkHero hero(const NetworkPageState &state)
{
    // Said as the popover says it: a rate of nothing would read as a measurement.
    if (!state.isConnected)
        return {QCoreApplication::translate("PillarSections", "Offline"), QString()};
    if (const std::optional<double> latency = firstLatency(state)) {
        // A latency implies a non-empty target list, so constFirst() is valid here.
        const bool tcp = state.targets.constFirst().method == LatencyMethod::tcp;
        return {Format::number(*latency, 0), tcp ? QStringLiteral("ms · TCP") : QStringLiteral("ms")};
    }
    return {byteRate(state.downloadBytesPerSecond), QStringLiteral("↓")};
}

QColor levelColor(const std::optional<PillarStatus> &status, const Palette &palette)
{
    return status ? Theme::levelColor(status->level, palette) : QColor();
}

// Colours the signal only when the status blames it; a status raised for another reason leaves the
// signal uncoloured whatever its level.
QColor signalColor(const std::optional<PillarStatus> &status, const Palette &palette)
{
    return status && status->suspectsSignal ? levelColor(status, palette) : QColor();
}

// Puts the status's level on the stop that explains the problem and leaves the others normal.
// Without a status the level is normal, so captions can still change but no stop is raised.
ConnectionPathStops connectionPath(const NetworkPageState &state)
{
    using Caption = ConnectionPathStops::Caption;
    using Kind = Caption::Kind;
    using Link = ConnectionPathStops::Link;

    const AlertLevel level = state.status ? state.status->level : AlertLevel::normal;
    // Points into the status held by `state`, so it is valid only as long as that state is.
    const NetworkFault *fault = state.status && state.status->fault ? &*state.status->fault : nullptr;
    const auto isFault = [fault](NetworkFault f) { return fault && *fault == f; };
    const auto stop = [](AlertLevel l, Caption c) { return ConnectionPathStops::Stop{l, c}; };

    ConnectionPathStops path;
    // Offline, the stops start as a working computer with everything past it unknown, and the
    // reason then changes one of them. Both returns in this branch leave blamesDNS and hasVPN at
    // their defaults.
    if (!state.isConnected) {
        path.link = state.offlineReason == OfflineReason::wifiOff ? Link::wifi : Link::other;
        path.mac = stop(AlertLevel::normal, Caption::of(Kind::working));
        path.connection = stop(AlertLevel::normal, Caption::of(Kind::unknown));
        path.router = stop(AlertLevel::normal, Caption::of(Kind::unknown));
        path.internet = stop(AlertLevel::normal, Caption::of(Kind::unknown));
        // With no known reason the connection takes the blame. Returning here also keeps the
        // switch below from dereferencing an empty optional.
        if (!state.offlineReason) {
            path.connection = stop(level, Caption::of(Kind::notConnected));
            return path;
        }
        // Each reason marks the stop where traffic is held up. For wifiDenied the computer becomes
        // blocked at the status's level, while the connection, router and Internet stay normal and
        // unknown.
        switch (*state.offlineReason) {
        case OfflineReason::wifiOff:
            path.connection = stop(level, Caption::of(Kind::off));
            break;
        case OfflineReason::vpnInactive:
            path.internet = stop(level, Caption::of(Kind::vpnOff));
            break;
        case OfflineReason::localNetworkDenied:
        case OfflineReason::wifiDenied:
        case OfflineReason::cellularDenied:
            path.mac = stop(level, Caption::of(Kind::blocked));
            break;
        }
        return path;
    }

    // Wi-Fi is tested first, so a reading with both a Wi-Fi interface and isWired set is drawn as
    // Wi-Fi.
    path.link = state.hasWiFiInterface ? Link::wifi : state.isWired ? Link::wired : Link::other;
    const bool suspectsSignal = state.status && state.status->suspectsSignal;
    const std::optional<WiFiQuality> signal = state.status ? state.status->signal : std::nullopt;
    // The signal quality replaces "connected" only on a Wi-Fi link whose status has a quality; a
    // wired link ignores it.
    const Caption linkCaption = path.link == Link::wifi && signal ? Caption::signal(*signal) : Caption::of(Kind::connected);

    path.mac = stop(AlertLevel::normal, Caption::of(Kind::working));
    path.connection = stop(suspectsSignal ? level : AlertLevel::normal, linkCaption);

    // A suspected signal has already put the level on the connection, so the router is not blamed
    // as well. With a local fault and suspectsSignal both set, the connection carries the level,
    // the router stays normal, and a router without a latency reads unknown instead of no
    // response.
    const bool localFault = isFault(NetworkFault::local) && !suspectsSignal;
    if (state.router && state.router->latencyMs)
        path.router.caption = Caption::latency(*state.router->latencyMs);
    else
        path.router.caption = Caption::of(localFault ? Kind::noResponse : Kind::unknown);
    path.router.level = localFault ? level : AlertLevel::normal;

    // Provider and DNS faults both lie past the router and mark the Internet stop. A measured
    // latency still wins the caption, so that stop can show a time and a raised level together;
    // blamesDNS tells the two faults apart.
    const bool beyondRouter = isFault(NetworkFault::provider) || isFault(NetworkFault::dns);
    if (const std::optional<double> latency = firstLatency(state))
        path.internet.caption = Caption::latency(*latency);
    else
        path.internet.caption = Caption::of(beyondRouter ? Kind::noResponse : Kind::unknown);
    path.internet.level = beyondRouter ? level : AlertLevel::normal;

    path.blamesDNS = isFault(NetworkFault::dns);
    path.hasVPN = !state.details.vpns.isEmpty();
    return path;
}

// Builds the seven figures in a fixed order. Only Router and DNS lookup can take the level colour,
// each for its own fault; here a local fault colours the router even when the signal is suspected.
QList<Stat> figures(const NetworkPageState &state, const Palette &palette)
{
    const PingTarget *first = state.targets.isEmpty() ? nullptr : &state.targets.constFirst();
    const NetworkFault *fault = state.status && state.status->fault ? &*state.status->fault : nullptr;
    const auto isFault = [fault](NetworkFault f) { return fault && *fault == f; };
    const QColor level = levelColor(state.status, palette);

    // Loss and jitter come from the first target and are not tied to isConnected, so they keep
    // showing while offline if the target still has them. The router and DNS figures turn to a
    // dash instead.
    QString loss = dash;
    if (first && first->lossPercent)
        loss = Format::number(*first->lossPercent, 1) + QStringLiteral("%");
    QString jitter = dash;
    if (const std::optional<double> value = first ? first->jitterMs() : std::nullopt)
        jitter = Format::number(*value, 0) + QStringLiteral(" ms");
    QString router = dash;
    if (state.isConnected && state.router)
        router = StatusTexts::routerValueText(*state.router);
    QString dns = dash;
    if (state.isConnected && state.dns) {
        dns = state.dns->outcome.kind == DNSProbe::Outcome::Kind::noAnswer
                  ? QCoreApplication::translate("NetworkPage", "no reply", "Router or DNS check: nothing answered")
                  : Format::number(state.dns->outcome.milliseconds, 0) + QStringLiteral(" ms");
    }
    return {
        {QCoreApplication::translate("NetworkPage", "Packet loss"), loss, {}, std::nullopt},
        {QCoreApplication::translate("NetworkPage", "Jitter"), jitter, {}, std::nullopt},
        {QCoreApplication::translate("NetworkPage", "Download"), byteRate(state.downloadBytesPerSecond), {}, std::nullopt},
        {QCoreApplication::translate("NetworkPage", "Upload"), byteRate(state.uploadBytesPerSecond), {}, std::nullopt},
        {QCoreApplication::translate("NetworkPage", "Data today"), dataAmount(dataToday(state)), {}, std::nullopt},
        {QCoreApplication::translate("NetworkPage", "Router"), router, isFault(NetworkFault::local) ? level : QColor(), std::nullopt},
        {QCoreApplication::translate("NetworkPage", "DNS lookup"), dns, isFault(NetworkFault::dns) ? level : QColor(), std::nullopt},
    };
}

// Empty while offline; otherwise the router's note comes first, then one sentence covering all
// hosts timed over TCP.
QStringList probeNotes(const NetworkPageState &state)
{
    QStringList notes;
    if (!state.isConnected)
        return notes;
    if (state.router) {
        if (const std::optional<QString> note = StatusTexts::routerNote(*state.router))
            notes.append(*note);
    }
    QStringList tcpHosts;
    for (const PingTarget &target : state.targets) {
        // A TCP target without a latency is left out, because the note explains a time that is on
        // display.
        if (target.method == LatencyMethod::tcp && target.latencyMs)
            tcpHosts.append(target.host);
    }
    if (!tcpHosts.isEmpty()) {
        // Both values go into a single arg() call, which substitutes them in one pass, so a
        // percent sign followed by a digit in a host name is not taken for a placeholder.
        notes.append(QCoreApplication::translate("NetworkPage", "%1 doesn't answer pings. Its time is how long a TCP connection (port %2) takes to open, "
                        "which is a different measure.")
                         .arg(tcpHosts.join(QStringLiteral(", ")), QStringLiteral("443")));
    }
    return notes;
}

// An interval of exactly 0 means tests run on demand. The note also needs at least one series with
// samples, so an empty chart gets none.
std::optional<QString> latencyNote(const QList<TrendSeries> &series, double configuredPingInterval)
{
    const bool hasData = std::any_of(series.begin(), series.end(), [](const TrendSeries &s) { return !s.samples.isEmpty(); });
    if (!hasData || configuredPingInterval != 0)
        return std::nullopt;
    return QCoreApplication::translate("NetworkPage", "Measured only when you press \"Test now\". Turn on Automatic test to follow latency over time.");
}

QString dailyFootnote()
{
    return QCoreApplication::translate("NetworkPage", "Counted only while Orlicat is running, on the connection in use.");
}

} // namespace NetworkPageModel

} // namespace Orlicat
