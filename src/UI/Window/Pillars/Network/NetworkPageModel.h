#pragma once

#include "Alerts/PillarStatus.h"
#include "Core/TimeSeries.h"
#include "Readings/MeteredSession.h"
#include "Readings/NetworkDetails.h"
#include "Readings/NetworkMonitorTypes.h"
#include "Readings/NetworkReading.h"
#include "Readings/OfflineReason.h"
#include "Readings/AppDataUsage.h"
#include "Readings/ProcessRecords.h"
#include "Platform/Devices/WiFiLinkInventory.h"
#include "UI/Charts/TrendChart.h"
#include "UI/Theme/ConnectionPath.h"
#include "UI/Window/Pillars/PageFrame.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Orlicat {

class AlertEngine;
class DeviceMonitor;
class HistoryStore;
class NetworkMonitor;
struct Palette;
struct ProcessesReading;

// What the public-address lookup shows at one moment.
struct PublicIPState
{
    bool isEnabled = false;
    std::optional<QString> ipv4;
    std::optional<QString> ipv6;
    bool isChecking = false;
    bool failed = false;
    bool waitingForRequest = false;

    bool operator==(const PublicIPState &) const = default;
};

// Everything the network page shows: the beat's figures from its reading, the
// kept series, the details asked for and the lookups from the monitors.
// Lists share their data with the monitors' (copies are cheap).
struct NetworkPageState
{
    bool isConnected = true;
    QList<PingTarget> targets;
    std::optional<OfflineReason> offlineReason;
    bool hasWiFiInterface = false;
    bool isWired = false;
    std::optional<RouterProbe> router;
    std::optional<DNSCheck> dns;
    double downloadBytesPerSecond = 0;
    double uploadBytesPerSecond = 0;
    TimeSeries downloadHistory;
    TimeSeries uploadHistory;
    TimeSeries signalHistory;
    NetworkDetails details;
    std::optional<PillarStatus> status;
    AlertLevel pillarLevel = AlertLevel::normal; // the engine's slot; normal without one
    std::optional<MeteredKind> meteredKind;
    std::optional<MeteredSession> session;
    std::optional<int> wifiRSSI;
    std::optional<QString> wifiName;
    std::optional<WiFiLink> wifi; // the device monitor's link details
    double configuredPingInterval = 0;
    QList<Sample> dailyDownload; // one per day, today last
    QList<Sample> dailyUpload;
    PublicIPState publicIP;
    QList<ProcessUsage> topNetwork; // using the network now, heaviest first
    QList<AppDataUsage> topToday;
    QList<AppDataUsage> topSession;

    // What the page's state is read from; any may be none.
    struct Sources
    {
        const NetworkReading *reading = nullptr; // the beat's figures
        const NetworkMonitor *network = nullptr;
        const AlertEngine *alerts = nullptr;
        const ProcessesReading *processes = nullptr; // the beat's processes and data users
        HistoryStore *history = nullptr;
    };

    // The live objects' state; `devices` may be none.
    static NetworkPageState read(const Sources &sources, const DeviceMonitor *devices);
};

// The hero's figure and unit.
struct NetworkHero
{
    QString value;
    QString unit;

    bool operator==(const NetworkHero &) const = default;
};

// The pure parts of the network page: inputs in, texts, colours and stops out.
namespace NetworkPageModel {

// "1.5 MB/s" from 1 MiB/s, else "512 KB/s".
QString byteRate(double bytesPerSecond);
// As Format::bytes, 0 when not finite.
QString dataAmount(double bytes);

// The first target's latency while connected; none otherwise.
std::optional<double> firstLatency(const NetworkPageState &state);
// Bytes moved today, down and up (the last day of each list).
double dataToday(const NetworkPageState &state);
// Whether a metered session is being counted.
bool hasMeteredSession(const NetworkPageState &state);

NetworkHero hero(const NetworkPageState &state);

// Orange or red by the status's level; invalid for normal or no status.
QColor levelColor(const std::optional<PillarStatus> &status, const Palette &palette);
// The level colour when the status suspects the Wi-Fi signal; invalid otherwise.
QColor signalColor(const std::optional<PillarStatus> &status, const Palette &palette);

// The connection path from this computer to the Internet.
ConnectionPathStops connectionPath(const NetworkPageState &state);

// Packet loss, Jitter, Download, Upload, Data today, Router and DNS lookup.
QList<Stat> figures(const NetworkPageState &state, const Palette &palette);

// Why the router's figure says little, and which targets are timed over TCP.
QStringList probeNotes(const NetworkPageState &state);

// The note under the latency chart: only with data while pings run on demand.
std::optional<QString> latencyNote(const QList<TrendSeries> &series, double configuredPingInterval);

// The sentence under the data-per-day chart.
QString dailyFootnote();

} // namespace NetworkPageModel

} // namespace Orlicat
