#pragma once

// A speed-test centre on a fake ndt7 client and an in-memory store, beside a
// network monitor on fakes, Power Saver switched by the test and settings in
// a temporary folder: what the speed-test views and the start flow read.

#include "Monitors/Network/ConnectionPath.h"
#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/SpeedTest/SpeedTestCenter.h"
#include "Settings/SettingsDefault.h"
#include "Settings/UserDefaults.h"
#include "fakes/FakeClock.h"
#include "fakes/Network/FakeNetworkPlatform.h"
#include "fakes/Power/FakePowerSources.h"
#include "fakes/SpeedTest/FakeSpeedTest.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>

#include <optional>

namespace Orlicat {

struct SpeedTestBench
{
    SpeedTestBench()
        : defaults(dir.filePath(QStringLiteral("settings.json")), clock)
        , network(clock, fakes.platform())
        , center(clock, engines())
    {
        SettingsDefault::registerDefaults(defaults);
        center.setStore(&sink);
        setLink(true);
    }

    SpeedTestCenter::Engines engines()
    {
        SpeedTestCenter::Engines engines;
        engines.makeClient = [this] {
            auto made = std::make_unique<FakeNDT7Client>(calls);
            client = made.get();
            return made;
        };
        return engines;
    }

    // The link as the path monitor reports it: online or not, and metered or not.
    void setLink(bool connected, std::optional<MeteredKind> metered = std::nullopt)
    {
        const PathInterface wifi{QStringLiteral("wlan0"), InterfaceType::wifi};
        network.apply(ConnectionPath(PathSnapshot{connected, connected ? QList<PathInterface>{wifi} : QList<PathInterface>{},
                                                  metered == MeteredKind::hotspot, metered == MeteredKind::lowData,
                                                  UnsatisfiedReason::notAvailable}));
    }

    // Lets a started test reach its client.
    bool waitForClient()
    {
        return TestSupport::spinUntil([this] { return client != nullptr; });
    }
    // Starts a test and brings it to its download with `seconds` done at `rate` bytes per second.
    void runToDownload(double seconds, double rate)
    {
        client = nullptr;
        center.start(SpeedTestEngine::mlab, std::nullopt);
        if (!waitForClient())
            return;
        Q_EMIT client->located(NDT7Server{QStringLiteral("ndt-mlab1-fra01.example"), QStringLiteral("Frankfurt"),
                                          QStringLiteral("DE"), QUrl(QStringLiteral("wss://a/download")),
                                          QUrl(QStringLiteral("wss://a/upload"))});
        Q_EMIT client->progress(seconds, rate);
    }
    // Starts a test that fails while finding a server.
    void failToLocate()
    {
        client = nullptr;
        center.start(SpeedTestEngine::mlab, std::nullopt);
        if (waitForClient())
            Q_EMIT client->failed(NDT7Failure{NDT7Failure::Kind::noServer, 204, {}});
    }
    // Puts results in the store, newest first, and tells the views.
    void store(const QList<SpeedTestResult> &results)
    {
        sink.list = results;
        Q_EMIT center.latestChanged();
    }

    QTemporaryDir dir;
    FakeClock clock{QDateTime(QDate(2026, 5, 14), QTime(12, 34, 56), Qt::UTC)};
    UserDefaults defaults;
    Fakes::FakeNetwork fakes;
    NetworkMonitor network;
    FakeSpeedTestSink sink;
    QStringList calls;
    QPointer<AbstractNDT7Client> client;
    FakePowerSaver powerSaver;
    SpeedTestCenter center;
};

} // namespace Orlicat
