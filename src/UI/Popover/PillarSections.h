#pragma once

#include "Alerts/NetworkFault.h"
#include "Core/TimeSeries.h"
#include "History/StoredSeries.h"
#include "Readings/MeteredSession.h"
#include "Readings/NetworkMonitorTypes.h"
#include "Platform/CpuMemory/MemoryPressure.h"
#include "Settings/SettingsEnums.h"
#include "UI/Popover/SectionBlocks.h"
#include "UI/Theme/MemoryCompositionBar.h"
#include "Kit/Palette.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

namespace Orlicat {

class AlertEngine;
class HistoryStore;
struct BatteryReading;
struct CPUReading;
struct DiskReading;
struct GPUReading;
struct MemoryReading;
struct NetworkReading;
struct ThermalReading;

// One line of a pillar block's detail column.
struct DetailLine
{
    enum class Kind {
        text,        // a DetailText
        caption,     // a caption line, secondary unless coloured
        pair,        // two texts side by side; the first may be cut in the middle, the second never
        latencyTest, // the compact "Test now" link
        coreStrip,   // the per-core tiles
    };

    Kind kind = Kind::text;
    QString text;
    QColor color; // invalid: secondary
    int lines = 1;
    // pair: the second text and its colour (invalid: like the first), and the space between them.
    QString trailing;
    QColor trailingColor;
    int spacing = 0;
    // latencyTest: whether the link can be pressed.
    bool enabled = true;
    // coreStrip: per-core loads (0 to 1) and the limit in percent.
    QList<double> cores;
    double limit = 80;

    bool operator==(const DetailLine &) const = default;

    static DetailLine detail(const QString &text, const QColor &color = {}, int lines = 1);
    static DetailLine caption(const QString &text, const QColor &color = {});
};

// What a block draws beside its detail column.
struct SectionChart
{
    enum class Kind {
        none,     // nothing in the chart's place
        line,     // LineSeriesChart of `first`
        stacked,  // CPUStackedChart: `first` user, `second` system
        mirrored, // MirroredBarChart: `first` read, `second` write
        memory,   // composition bar over a thin line chart of `first`
    };

    Kind kind = Kind::none;
    TimeRange range = TimeRange::fiveMinutes;
    QList<Sample> first;
    QList<Sample> second;
    double yMax = 1;
    std::optional<double> threshold;
    QColor color;
    bool showsAxis = false;
    QList<MemorySegment> segments;

    bool operator==(const SectionChart &) const = default;
};

// Everything one pillar block shows.
struct SectionModel
{
    MetricSection::Model frame;
    QList<DetailLine> details;
    SectionChart chart;

    bool operator==(const SectionModel &) const = default;
};

// The texts and colours the pillar blocks share.
namespace SectionTexts {

// As Format::rate and Format::bytes.
QString rate(double bytesPerSecond);
QString amount(double bytes);

} // namespace SectionTexts

// The chart series of a block: the in-memory history for 1m, 5m and 1h; for
// 24h and 7d the stored series once loaded, and until then the last hour from
// memory. Stored values are used as stored; `scale` applies to memory only.
class SectionSeries
{
public:
    // `history` may be null: memory only.
    SectionSeries(HistoryStore *history, const QDateTime &now);

    QList<Sample> of(const QString &key, const TimeSeries &memory, TimeRange range, double scale, int maxPoints);
    // The stored series read so far, for the caller to observe.
    const QList<std::shared_ptr<StoredSeriesNotifier>> &entries() const { return m_entries; }

private:
    HistoryStore *m_history;
    QDateTime m_now;
    QList<std::shared_ptr<StoredSeriesNotifier>> m_entries;
};

// Each block's inputs `read` its figures from one beat's reading of the
// pillar, its levels and advice from the engine, and its chart from the
// monitor's kept history (or the stored one for the long ranges).

// The network block.
struct NetworkSectionInputs
{
    struct Target
    {
        QString host;
        std::optional<double> latencyMs;
        std::optional<double> lossPercent;
        std::optional<double> jitterMs;
        std::optional<QString> latencyText;
        LatencyMethod method = LatencyMethod::icmp;
        AlertLevel level = AlertLevel::normal;
    };

    bool isConnected = false;
    QList<Target> targets;
    AlertLevel level = AlertLevel::normal; // as the engine holds it
    std::optional<QString> statusSummary; // the engine's status, when it has one
    AlertLevel statusLevel = AlertLevel::normal;
    std::optional<QString> advice;
    std::optional<NetworkFault> fault;
    std::optional<WiFiQuality> signal;
    bool suspectsSignal = false;
    bool routerProbed = false;
    bool routerBlocked = false;
    QString routerValue;
    std::optional<QString> routerNote;
    std::optional<QString> gateway;
    std::optional<DNSProbe::Outcome> dns;
    QStringList dnsServers;
    bool publicIPEnabled = false;
    std::optional<QString> ipv4;
    std::optional<QString> ipv6;
    bool publicIPChecking = false;
    QStringList vpns;
    std::optional<MeteredKind> meteredKind;
    std::optional<QString> sessionUsage;
    std::optional<int> wifiRSSI;
    std::optional<QString> wifiName;
    double download = 0;
    double upload = 0;
    double pingInterval = 0;
    bool isMeasuring = false;
    double todayDown = 0;
    double todayUp = 0;
    double latencyLimit = 150;
    TimeRange range = TimeRange::fiveMinutes;
    QList<Sample> latencySeries;
    QList<Sample> downloadSeries;

    // `downloadHistory` charts the traffic while no target has a latency series.
    static NetworkSectionInputs read(const NetworkReading &network, const AlertEngine *engine,
                                     HistoryStore *history, SectionSeries &series,
                                     const TimeSeries &downloadHistory, TimeRange range, double latencyLimit);
};

// The processor block.
struct CPUSectionInputs
{
    double total = 0;
    double user = 0;
    double system = 0;
    QList<double> perCore;
    AlertLevel level = AlertLevel::normal;
    std::optional<QString> advice;
    std::optional<AdviceAction> action;
    double cpuLimit = 80;
    TimeRange range = TimeRange::fiveMinutes;
    QList<Sample> userSeries;
    QList<Sample> systemSeries;

    static CPUSectionInputs read(const CPUReading &cpu, const AlertEngine *engine, SectionSeries &series,
                                 const TimeSeries &userHistory, const TimeSeries &systemHistory, TimeRange range,
                                 double cpuLimit);
};

// The memory block.
struct MemorySectionInputs
{
    std::uint64_t used = 0;
    std::uint64_t total = 0;
    std::uint64_t app = 0;
    std::uint64_t wired = 0;
    std::uint64_t compressed = 0;
    std::uint64_t free = 0;
    MemoryPressure pressure = MemoryPressure::normal;
    std::uint64_t swapUsed = 0;
    std::optional<double> swapChange; // over the last hour
    AlertLevel swapLevel = AlertLevel::normal;
    AlertLevel level = AlertLevel::normal;
    std::optional<QString> advice;
    std::optional<AdviceAction> action;
    TimeRange range = TimeRange::fiveMinutes;
    QList<Sample> pressureSeries;

    static MemorySectionInputs read(const MemoryReading &memory, const AlertEngine *engine, SectionSeries &series,
                                    const TimeSeries &pressureHistory, TimeRange range);
};

// The disk block.
struct DiskSectionInputs
{
    struct Volume
    {
        QString path;
        QString name;
        std::uint64_t availableBytes = 0;
        AlertLevel level = AlertLevel::normal;
    };

    double readIOPS = 0;
    double writeIOPS = 0;
    QString volumeName;
    std::optional<std::uint64_t> availableBytes;
    std::uint64_t purgeableBytes = 0;
    std::optional<QString> driveHealth; // the brief text
    QList<Volume> volumes;
    qint64 openFiles = 0;
    AlertLevel level = AlertLevel::normal;
    std::optional<QString> advice;
    TimeRange range = TimeRange::fiveMinutes;
    QList<Sample> readSeries;
    QList<Sample> writeSeries;

    static DiskSectionInputs read(const DiskReading &disk, const AlertEngine *engine, SectionSeries &series,
                                  const TimeSeries &readHistory, const TimeSeries &writeHistory, TimeRange range);
};

// The graphics block.
struct GPUSectionInputs
{
    double usage = 0;
    std::uint64_t usedMemory = 0;
    std::optional<QString> name;
    AlertLevel level = AlertLevel::normal;
    TimeRange range = TimeRange::fiveMinutes;
    QList<Sample> usageSeries;

    static GPUSectionInputs read(const GPUReading &gpu, const AlertEngine *engine, SectionSeries &series,
                                 const TimeSeries &usageHistory, TimeRange range);
};

// The battery block.
struct BatterySectionInputs
{
    struct Accessory
    {
        QString name;
        double percent = 0;
    };

    double percent = 0;
    QString powerText;
    std::optional<QString> healthText;
    std::optional<double> registryTemperature;
    std::optional<double> sensorTemperature;
    std::optional<double> systemWatts;
    bool powerSaver = false;
    QList<Accessory> accessories;
    AlertLevel level = AlertLevel::normal;
    std::optional<QString> advice;
    std::optional<AdviceAction> action;
    TimeRange range = TimeRange::fiveMinutes;
    QList<Sample> percentSeries;

    static BatterySectionInputs read(const BatteryReading &battery, const AlertEngine *engine,
                                     SectionSeries &series, const TimeSeries &percentHistory, TimeRange range);
};

// The thermal block.
struct ThermalSectionInputs
{
    std::optional<double> cpuTemperature;
    std::optional<double> gpuTemperature;
    QString stateLabel;
    QString explanation;
    std::optional<QString> fanText;
    AlertLevel level = AlertLevel::normal;
    std::optional<QString> advice;
    std::optional<AdviceAction> action;
    TimeRange range = TimeRange::fiveMinutes;
    QList<Sample> cpuSeries;

    static ThermalSectionInputs read(const ThermalReading &thermal, const AlertEngine *engine,
                                     SectionSeries &series, const TimeSeries &cpuHistory, TimeRange range);
};

// What each pillar block shows for its inputs.
namespace PillarSections {

SectionModel network(const NetworkSectionInputs &in, const Palette &palette);
SectionModel cpu(const CPUSectionInputs &in, const Palette &palette);
SectionModel memory(const MemorySectionInputs &in, const Palette &palette);
// The memory block's swap line: "Swap 1.2 GB", with the hour's change from 64 MiB on.
QString swapText(std::uint64_t used, std::optional<double> change);
SectionModel disk(const DiskSectionInputs &in, const Palette &palette);
// "12 R / 3 W" as plain text.
QString iopsValue(double read, double write);
SectionModel gpu(const GPUSectionInputs &in, const Palette &palette);
SectionModel battery(const BatterySectionInputs &in, const Palette &palette);
SectionModel thermal(const ThermalSectionInputs &in, const Palette &palette);

} // namespace PillarSections

} // namespace Orlicat
