/*
 * Builds an Application on fake platform parts and gives a test the means to steer it and to read
 * back what it did. make() fills a Platform, keeps plain pointers to some of the fakes while
 * handing their ownership over, and wires the logging classes to one shared CallLog. A test then
 * drives the Application, checks the order or number of log entries, and reads stored samples
 * through a separate SQLite connection. The Application refers to the fixture's clock, settings
 * and log, so the fixture has to outlive it.
 */
#pragma once

#include "App/Application.h"
#include "Settings/UserDefaults.h"
#include "History/HistoryStore.h"
#include "Platform/Storage/StorageSources.h"
#include "fakes/CpuMemory/FakeCpuLoadSource.h"
#include "fakes/CpuMemory/FakeMemorySource.h"
#include "fakes/Display/FakeScreenSource.h"
#include "fakes/FakeClock.h"
#include "fakes/Graphics/FakeGPUStatisticsSource.h"
#include "fakes/Network/FakeNetworkPlatform.h"
#include "fakes/Power/FakePowerSources.h"
#include "fakes/Proc/FakeProcessSource.h"
#include "fakes/Storage/FakeStorage.h"
#include "fakes/Thermal/FakeThermalSources.h"
#include "fakes/Usb/FakeUsbEventSource.h"
#include "Monitors/System/BatteryMonitor.h"
#include "Monitors/System/CPUMonitor.h"
#include "Monitors/System/GPUMonitor.h"
#include "Monitors/System/MemoryMonitor.h"
#include "support/SystemSampling.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <sqlite3.h>

namespace Orlicat::ShellTest {

// Every seam writes what it was asked into one shared log, so that a test
// sees the order of calls across components.
struct CallLog
{
    QStringList calls;
    void add(const QString &call) { calls.append(call); }
    qsizetype count(const QString &call) const { return calls.count(call); }
};

class LoggingNotifications final : public AbstractNotificationManager
{
public:
    explicit LoggingNotifications(CallLog &log) : m_log(log) {}
    void handle(const PillarStatus &status, NotificationKind, const QDateTime &) override
    {
        // The kind and the time are left out, so an alert and a recovery for the same pillar leave
        // equal entries.
        m_log.add(QStringLiteral("notify:") + rawValue(status.pillar));
    }
    void deliverPending(const PillarStatuses &, const QDateTime &) override { m_log.add("deliverPending"); }
    std::optional<QDateTime> snoozedUntil() const override { return snoozed; }
    bool digestEnabled() const override { return digest; }
    void planDigest(const QString &body, const QDateTime &, bool summaryLoaded = true) override
    {
        m_log.add("planDigest");
        digestBody = body;
        digestSummaryLoaded = summaryLoaded;
    }
    void cancelDigest() override { m_log.add("cancelDigest"); }
    void postNotice(const QString &summary, const QString &) override { m_log.add(QStringLiteral("notice:") + summary); }

    bool digest = false;
    QString digestBody;
    bool digestSummaryLoaded = true;
    std::optional<QDateTime> snoozed;

private:
    CallLog &m_log;
};

class LoggingHotkey final : public AbstractHotkey
{
public:
    explicit LoggingHotkey(CallLog &log) : m_log(log) {}
    // The settings tests count this entry to learn how often the settings were applied, so its
    // text must match theirs.
    void sync() override { m_log.add("hotkey.sync"); }
    void release() override { m_log.add("hotkey.release"); }

private:
    CallLog &m_log;
};

class LoggingStatusItem final : public AbstractStatusItem
{
public:
    explicit LoggingStatusItem(CallLog &log) : m_log(log) {}
    void update() override { m_log.add("statusItem.update"); }

private:
    CallLog &m_log;
};

class LoggingWidgetBridge final : public AbstractWidgetBridge
{
public:
    explicit LoggingWidgetBridge(CallLog &log) : m_log(log) {}
    void update(const AlertEngine &, const Values &values, const std::optional<ProblemEvent> &,
                const std::optional<QDateTime> &muteEnd, const QDateTime &, bool closing) override
    {
        m_log.add(closing ? "widget.close" : "widget.update");
        // values is a callable, and its result is taken during the call, on closing too; a test
        // sees the list as it stood at that moment.
        lastValues = values();
        lastMuteEnd = muteEnd;
    }
    QList<WidgetValue> lastValues;
    std::optional<QDateTime> lastMuteEnd;

private:
    CallLog &m_log;
};

// A delegate on fakes only: a private settings file and data folder, a fake
// clock, no machine readers, no bus.
struct DelegateFixture
{
    DelegateFixture()
        : defaults(dir.filePath(QStringLiteral("settings.json")), clock)
    {
    }

    // Waits until the processor, memory, graphics and battery readings that the
    // launch started on their queues have been published.
    static bool sampled(const Application &app)
    {
        return TestSupport::sampled(*app.monitors().cpu) && TestSupport::sampled(*app.monitors().memory)
            && TestSupport::sampled(*app.monitors().gpu) && TestSupport::sampled(*app.monitors().battery);
    }

    // `adjust` replaces seams before the delegate is made.
    std::unique_ptr<Application> make(const std::function<void(Application::Platform &)> &adjust = {})
    {
        Application::Platform p;
        p.clock = &clock;
        p.defaults = &defaults;
        // query() opens history.sqlite in this same folder, so both paths must change together.
        p.dataDirectory = dir.filePath(QStringLiteral("data"));
        p.processorCount = 4;

        auto cpuSource = std::make_unique<FakeCpuLoadSource>();
        // The pointer is taken before the move, because the unique_ptr is null afterwards; the
        // other fakes with a pointer member follow the same order.
        cpu = cpuSource.get();
        p.cpu = std::move(cpuSource);
        auto memorySource = std::make_unique<FakeMemorySource>();
        memory = memorySource.get();
        memory->physical = 8ull << 30;
        p.memory = std::move(memorySource);
        p.memoryEvents = std::make_unique<FakeMemoryPressureEventSource>();
        p.storage.root = SysRoot(dir.path());
        p.storage.space = std::make_shared<FakeFileSystemSpace>();
        p.storage.devices = std::make_shared<FakeBlockDevices>();
        p.readSSDHealth = [] { return std::optional<SSDHealth>(); };
        p.network = network.platform();
        p.processes.source = std::make_shared<FakeProcessSource>();
        p.processes.apps = std::make_shared<FakeAppRegistry>();
        p.processes.clock = &clock;
        p.processes.sessionUid = 1000;
        p.processes.networkRead = [] { return std::optional<NetworkUsage::Sample>(); };
        p.processes.networkUptime = [] { return 1000.0; };
        auto gpuSource = std::make_unique<FakeGPUStatisticsSource>();
        gpu = gpuSource.get();
        p.gpu = std::move(gpuSource);
        auto supplies = std::make_unique<FakePowerSupplyReader>();
        powerSupplies = supplies.get();
        p.powerSupplies = std::move(supplies);
        p.powerSupplyEvents = std::make_unique<FakePowerSupplyEvents>();
        auto saver = std::make_unique<FakePowerSaver>();
        powerSaver = saver.get();
        p.powerSaver = std::move(saver);
        p.readAccessories = [] { return std::optional<QList<AccessoryBattery>>(); };
        p.thermalSensors = std::make_unique<FakeThermalSensorSource>();
        auto state = std::make_unique<FakeThermalStateSource>();
        thermalState = state.get();
        p.thermalState = std::move(state);
        p.usbEvents = std::make_unique<FakeUsbEventSource>();
        p.screens = std::make_unique<FakeScreenSource>();
        p.root = SysRoot(dir.path());
        p.bootDate = clock.now().addDays(-1);
        p.canTerminate = [](qint32) { return false; };

        auto notificationManager = std::make_unique<LoggingNotifications>(log);
        notifications = notificationManager.get();
        p.services.notifications = std::move(notificationManager);
        p.services.hotkey = std::make_unique<LoggingHotkey>(log);
        auto bridge = std::make_unique<LoggingWidgetBridge>(log);
        widgets = bridge.get();
        p.services.widgetBridge = std::move(bridge);
        // A factory rather than an object, since the item is made for an existing Application; it
        // captures the fixture, which must still be alive when it is called.
        p.makeStatusItem = [this](Application &) { return std::make_unique<LoggingStatusItem>(log); };
        // An empty function tests false, and calling it would throw. Running the adjustment last
        // lets a test's replacement win over the defaults above; a replaced fake is destroyed, so
        // the fixture's pointer to it must not be used.
        if (adjust)
            adjust(p);
        // The caller owns the result and has to destroy it before the fixture; Launched does so by
        // declaring the fixture first.
        return std::make_unique<Application>(std::move(p));
    }

    // The distinct metric keys written to the history database.
    QStringList storedMetrics() const
    {
        QStringList metrics;
        query("SELECT name FROM metrics WHERE id IN (SELECT metric FROM samples) ORDER BY name", {}, [&](sqlite3_stmt *row) {
            metrics.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(row, 0))));
        });
        return metrics;
    }

    // The values written under one metric key, oldest first.
    QList<double> storedValues(const QString &metric) const
    {
        QList<double> values;
        // An unknown name makes the subquery NULL, which equals nothing, so the result is an empty
        // list. seq orders samples that share one ts.
        query("SELECT value FROM samples WHERE metric = (SELECT id FROM metrics WHERE name = ?1) ORDER BY ts, seq",
              metric, [&](sqlite3_stmt *row) { values.append(sqlite3_column_double(row, 0)); });
        return values;
    }

    // How many samples are stored under keys that start with `prefix`.
    qint64 storedSamples(const QString &prefix) const
    {
        qint64 count = 0;
        // Comparing with substr takes % and _ in the prefix literally, unlike LIKE: older counts
        // older0 to older9, 10 samples.
        query("SELECT COUNT(*) FROM samples JOIN metrics ON id = metric WHERE substr(name, 1, length(?1)) = ?1",
              prefix, [&](sqlite3_stmt *row) { count = sqlite3_column_int64(row, 0); });
        return count;
    }

    // Runs `sql` (with `bound` as ?1 when given) on the history database and hands over each row.
    void query(const char *sql, const QString &bound, const std::function<void(sqlite3_stmt *)> &row) const
    {
        // A failed open or prepare is not reported: row is never called, and the helpers above
        // return an empty list or 0.
        sqlite3 *db = nullptr;
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("data/history.sqlite")));
        // Read-only opening fails on a missing file instead of creating one. Only committed rows
        // are visible, so a test flushes the store before it asks.
        if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt *statement = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
                const QByteArray text = bound.toUtf8();
                if (!bound.isNull())
                    sqlite3_bind_text(statement, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                while (sqlite3_step(statement) == SQLITE_ROW)
                    row(statement);
            }
            // Finalizing a null statement does nothing, so a failed prepare needs no branch. It
            // has to come before the close, which refuses while a statement is open.
            sqlite3_finalize(statement);
        }
        // Outside the success branch because SQLite can hand out a handle even when opening fails,
        // and that handle must be closed as well.
        sqlite3_close(db);
    }

    // Members are built in this order and destroyed in reverse: dir and clock must stay above
    // defaults, whose constructor uses both.
    QTemporaryDir dir;
    FakeClock clock;
    UserDefaults defaults;
    Fakes::FakeNetwork network;
    CallLog log;
    // Null until make() runs. The objects belong to the Application, so these pointers end with
    // it, and a second make() points them at the new fakes.
    FakeCpuLoadSource *cpu = nullptr;
    FakeMemorySource *memory = nullptr;
    FakePowerSaver *powerSaver = nullptr;
    FakeGPUStatisticsSource *gpu = nullptr;
    FakePowerSupplyReader *powerSupplies = nullptr;
    FakeThermalStateSource *thermalState = nullptr;
    LoggingNotifications *notifications = nullptr;
    LoggingWidgetBridge *widgets = nullptr;
};

} // namespace Orlicat::ShellTest
