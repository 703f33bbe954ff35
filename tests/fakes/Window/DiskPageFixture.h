#pragma once

#include "Alerts/AlertEngine.h"
#include "App/Monitors.h"
#include "History/HistoryStore.h"
#include "Monitors/Processes/ProcessMonitor.h"
#include "Monitors/Storage/FolderScanner.h"
#include "Monitors/System/DiskMonitor.h"
#include "Readings/ReadingsFeed.h"
#include "Settings/SettingsDefault.h"
#include "Settings/UserDefaults.h"
#include "fakes/FakeClock.h"
#include "fakes/Proc/FakeProcessInfoSource.h"
#include "fakes/Proc/FakeProcessSource.h"
#include "fakes/Storage/FakeStorage.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace Orlicat {

// What the disk page reads, on fakes: a machine folder whose mount table the
// test writes, the file system sizes and drive facts it sets, a process
// monitor over a fake process table, an engine, a history store, settings and
// a folder scanner whose home is a temporary folder.
struct DiskPageFixture
{
    // One mounted volume of the fake machine.
    struct Mount
    {
        QString path;
        QString device;
        std::uint64_t total = 0;
        std::uint64_t available = 0;
        BlockDeviceFacts facts;
    };

    explicit DiskPageFixture(std::optional<SSDHealth> health = std::nullopt)
        : defaults(dir.filePath(QStringLiteral("settings.json")), clock)
    {
        SettingsDefault::registerDefaults(defaults);
        QDir().mkpath(machine() + QStringLiteral("/proc/self"));
        QDir().mkpath(machine() + QStringLiteral("/proc/sys/fs"));
        QDir().mkpath(home());
        write(QStringLiteral("/proc/sys/fs/file-nr"), "1824\t0\t9223372036854775807\n");
        setMounts({});
        StorageSources sources;
        sources.root = SysRoot(machine());
        sources.space = space;
        sources.devices = devices;
        disk = std::make_unique<DiskMonitor>(
            clock, sources,
            DiskMonitor::HealthReader::bind([](const std::optional<SSDHealth> &health) { return health; }, health));

        ProcessMonitor::Dependencies deps;
        deps.source = processSource;
        deps.apps = std::make_shared<FakeAppRegistry>();
        deps.clock = &clock;
        deps.sessionUid = 1000;
        processes = std::make_unique<ProcessMonitor>(deps);
        alerts = std::make_unique<AlertEngine>(defaults, clock, std::nullopt, [](qint32) { return true; });
        history = std::make_unique<HistoryStore>(dir.filePath(QStringLiteral("history.sqlite")),
                                                 dir.filePath(QStringLiteral("processes.sqlite")), std::nullopt,
                                                 std::nullopt, defaults, clock);
        places.home = home();
        places.userFolders = {home(QStringLiteral("Documents"))};
        places.installPrefix = QStringLiteral("/usr");
        places.dataFolder = home(QStringLiteral(".local/share/orlicat"));
        scanner = std::make_unique<FolderScanner>(defaults, places);
    }

    QString machine() const { return dir.filePath(QStringLiteral("machine")); }
    QString home(const QString &relative = {}) const
    {
        const QString base = dir.filePath(QStringLiteral("home"));
        return relative.isEmpty() ? base : base + QLatin1Char('/') + relative;
    }

    void write(const QString &relative, const QByteArray &text) const
    {
        QFile file(machine() + relative);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text);
    }

    // The root file system of 500 GB with 120 GB free, then `mounts`.
    void setMounts(const QList<Mount> &mounts)
    {
        QByteArray text = "28 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n";
        space->spaces.insert(QStringLiteral("/"), {500'000'000'000, 120'000'000'000});
        devices->devices.insert(QStringLiteral("/dev/nvme0n1p2"), BlockDeviceFacts{true, false, false, true, "System"});
        int id = 40;
        for (const Mount &mount : mounts) {
            QString point = mount.path;
            point.replace(QLatin1Char(' '), QStringLiteral("\\040"));
            text += QStringLiteral("%1 28 8:%2 / %3 rw,nosuid,relatime shared:%1 - vfat %4 rw\n")
                        .arg(id)
                        .arg(id - 39)
                        .arg(point, mount.device)
                        .toUtf8();
            space->spaces.insert(mount.path, {mount.total, mount.available});
            devices->devices.insert(mount.device, mount.facts);
            ++id;
        }
        write(QStringLiteral("/proc/self/mountinfo"), text);
    }

    // Waits for the disk monitor's reads of the volumes, which run off the event
    // loop, and publishes its reading as the beat's unless `publishes` is false.
    void settle(bool publishes = true)
    {
        TestSupport::spinUntil([this] { return !disk->isReadingVolumes(); });
        if (publishes)
            publishReadings();
    }

    // The disk monitor's reading as the beat's, as the heartbeat publishes it.
    void publishReadings()
    {
        BeatReadings readings;
        readings.takenAt = clock.now();
        readings.disk = disk->reading();
        readings.processes = processesReading(*processes);
        feed.publish(readings);
    }

    // A plugged-in USB volume's facts.
    static BlockDeviceFacts usb(bool ejectable = true)
    {
        return BlockDeviceFacts{false, ejectable, ejectable, !ejectable, QString()};
    }

    QTemporaryDir dir;
    FakeClock clock{QDateTime(QDate(2026, 5, 14), QTime(12, 34, 56), Qt::UTC)};
    UserDefaults defaults;
    std::shared_ptr<FakeFileSystemSpace> space = std::make_shared<FakeFileSystemSpace>();
    std::shared_ptr<FakeBlockDevices> devices = std::make_shared<FakeBlockDevices>();
    std::unique_ptr<DiskMonitor> disk;
    ReadingsFeed feed;
    std::shared_ptr<FakeProcessSource> processSource = std::make_shared<FakeProcessSource>();
    std::unique_ptr<ProcessMonitor> processes;
    std::unique_ptr<AlertEngine> alerts;
    std::unique_ptr<HistoryStore> history;
    ProtectedPlaces places;
    std::unique_ptr<FolderScanner> scanner;
};

} // namespace Orlicat
