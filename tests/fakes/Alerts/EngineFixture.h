#pragma once

#include "Alerts/AlertEngine.h"
#include "Settings/SettingsDefault.h"
#include "Settings/UserDefaults.h"

#include "Monitors/System/BatteryMonitor.h"
#include "Monitors/System/DiskMonitor.h"

#include "fakes/CpuMemory/SignalCounter.h"
#include "fakes/FakeClock.h"
#include "fakes/Power/FakePowerSources.h"

#include <QList>
#include <QSet>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <ostream>

// Readable texts in test failures.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace Orlicat {

inline void PrintTo(Pillar pillar, std::ostream *os)
{
    *os << rawValue(pillar).toStdString();
}

inline void PrintTo(AlertLevel level, std::ostream *os)
{
    *os << rawValue(level);
}

// One callback of the engine, as a test saw it.
struct EngineCall
{
    enum class Kind { problem, transition };

    Kind kind = Kind::problem;
    Pillar pillar = Pillar::network;
    AlertLevel level = AlertLevel::normal;
    std::optional<ProblemPhase> phase; // problem
    QDateTime date;                    // problem
    std::optional<NotificationKind> notification; // transition
};

// An engine over its own settings file, a fake clock and a set of pids that
// may be quit; records every callback in order.
struct EngineFixture
{
    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> defaults;
    FakeClock clock;
    QSet<qint32> quittable;
    std::optional<QDateTime> bootDate;
    std::unique_ptr<AlertEngine> engine;
    QList<EngineCall> calls;

    explicit EngineFixture(std::optional<QDateTime> boot = std::nullopt)
        : bootDate(std::move(boot))
    {
        defaults = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("settings.json")), clock);
        SettingsDefault::registerDefaults(*defaults);
        rebuild();
    }

    // A new engine, e.g. after changing bootDate.
    void rebuild()
    {
        engine = std::make_unique<AlertEngine>(*defaults, clock, bootDate,
                                               [this](qint32 pid) { return quittable.contains(pid); });
        engine->transitions().setOnProblem([this](const PillarStatus &status, const ProblemPhase &phase, const QDateTime &date) {
            calls.append({EngineCall::Kind::problem, status.pillar, status.level, phase, date, std::nullopt});
        });
        engine->transitions().setOnTransition([this](const PillarStatus &status, NotificationKind kind) {
            calls.append({EngineCall::Kind::transition, status.pillar, status.level, std::nullopt, {}, kind});
        });
    }

    QList<EngineCall> callsOf(Pillar pillar) const
    {
        QList<EngineCall> result;
        for (const EngineCall &call : calls) {
            if (call.pillar == pillar)
                result.append(call);
        }
        return result;
    }

    // Publishes and detects transitions at the clock's time, as the heartbeat does.
    void tick(const PillarStatuses &statuses)
    {
        engine->publish(statuses);
        engine->detectTransitions(statuses, clock.now());
    }
};

// A status with just a pillar and a level.
inline PillarStatus statusOf(Pillar pillar, AlertLevel level)
{
    PillarStatus status;
    status.pillar = pillar;
    status.level = level;
    status.summary = QStringLiteral("summary");
    return status;
}

inline ProcessUsage processUsage(qint32 pid, const QString &name, double cpuPercent = 0, quint64 memoryBytes = 0)
{
    ProcessUsage usage;
    usage.id = pid;
    usage.startTime = 1000 + quint64(pid);
    usage.name = name;
    usage.cpuPercent = cpuPercent;
    usage.memoryBytes = memoryBytes;
    usage.historyKey = name + QLatin1Char('#') + QString::number(pid);
    return usage;
}

// An empty disk reading for a test to fill in.
inline DiskReading emptyDiskReading()
{
    const DiskMonitor monitor(Clock::system(), StorageSources::system(), [] { return std::optional<SSDHealth>(); });
    return monitor.reading();
}

// An empty battery reading for a test to fill in.
inline BatteryReading emptyBatteryReading()
{
    const auto supplies = std::make_shared<FakePowerSupplyReader>();
    FakeClock clock;
    const BatteryMonitor monitor(supplies, nullptr, nullptr, [] { return std::optional<QList<AccessoryBattery>>(); },
                                 clock);
    return monitor.reading();
}

} // namespace Orlicat
