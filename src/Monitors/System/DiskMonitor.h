#pragma once

#include "Core/SerialQueue.h"
#include "Core/TimeSeries.h"
#include "Monitors/System/Mounts.h"
#include "Monitors/System/SSDHealth.h"
#include "Platform/Storage/StorageSources.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace Orlicat {

class Clock;

// Disk activity, open files, space and name of the root volume, external
// volumes and the internal SSD's health, each on its own cadence.
class DiskMonitor final : public QObject
{
    Q_OBJECT
public:
    using HealthReader = std::function<std::optional<SSDHealth>()>;

    // Periods of the time-gated stages, in seconds.
    static constexpr double spacePeriod = 29.5;
    static constexpr double namePeriod = 599.5;
    static constexpr double listedVolumesPeriod = 4.5;
    static constexpr double watchedVolumesPeriod = 59.5;
    static constexpr double healthPeriod = 3599.5;

    // `readHealth` runs on the health queue; by default it reads the real drive.
    explicit DiskMonitor(const Clock &clock, StorageSources sources = StorageSources::system(),
                         HealthReader readHealth = {}, QObject *parent = nullptr);
    ~DiskMonitor() override;

    double readIOPS() const { return m_readIOPS; }
    double writeIOPS() const { return m_writeIOPS; }
    qint64 openFileCount() const { return m_openFileCount; }
    const TimeSeries &readHistory() const { return m_readHistory; }
    const TimeSeries &writeHistory() const { return m_writeHistory; }
    QString volumeName() const;
    std::optional<std::uint64_t> availableBytes() const { return m_availableBytes; }
    std::optional<std::uint64_t> totalBytes() const { return m_totalBytes; }
    std::uint64_t purgeableBytes() const { return m_purgeableBytes; }
    const TimeSeries &availableHistory() const { return m_availableHistory; }
    const QList<ExternalVolume> &externalVolumes() const { return m_externalVolumes; }
    const std::optional<SSDHealth> &ssdHealth() const { return m_ssdHealth; }
    bool watchesExternalVolumes() const { return m_watchesExternalVolumes; }
    int volumeListViewers() const { return m_volumeListViewers; }
    // Whether a read (activity, space, the volumes or the root's name) is still running off the event loop.
    bool isReadingVolumes() const { return m_activityReadInFlight || m_externalReadInFlight || m_nameReadInFlight; }

    // Samples every `interval` seconds, the first time at once. Replaces an earlier timer.
    void start(double interval);
    void stop();
    // One sampling round; the timer calls it.
    void tick();

    void beginListingVolumes();
    void endListingVolumes(bool all);
    void refreshExternalVolumes();
    void setWatchesExternalVolumes(bool watches);

    // The mount table, copied out at once.
    static QList<MountEntry> readMounts(const StorageSources &sources);
    // The external volumes among `mounts`, sorted by name.
    static QList<ExternalVolume> externalVolumes(const QList<MountEntry> &mounts);
    // Whether the drive behind `volume` can be ejected or unplugged.
    static bool isEjectable(const ExternalVolume &volume, const BlockDeviceSource &devices);
    // The root file system's label; empty when it has none or cannot be read.
    static QString rootVolumeLabel(const StorageSources &sources);

    // Completed operations summed over the whole disks (not loop, ram, zram, dm, md).
    struct BlockStatistics
    {
        std::uint64_t readOperations = 0;
        std::uint64_t writeOperations = 0;
        int drivers = 0;
    };
    // Which device names are whole disks backed by hardware, as last looked up:
    // a name keeps its answer for as long as it stays in the statistics.
    using HardwareDisks = QHash<QString, bool>;
    // `known`, when given, spares a look in /sys for names already answered.
    static std::optional<BlockStatistics> blockStorageStatistics(const SysRoot &root, HardwareDisks *known = nullptr);
    // Open files of the whole system; none when it cannot be read.
    static std::optional<qint64> openFiles(const SysRoot &root);
    // How long the root's file system may take to tell its space (a network root may not answer).
    static constexpr std::chrono::milliseconds rootSpaceWait{1500};

Q_SIGNALS:
    void readIOPSChanged();
    void writeIOPSChanged();
    void openFileCountChanged();
    void readHistoryChanged();
    void writeHistoryChanged();
    void volumeNameChanged();
    void availableBytesChanged();
    void totalBytesChanged();
    void purgeableBytesChanged();
    void availableHistoryChanged();
    void externalVolumesChanged();
    void ssdHealthChanged();
    void watchesExternalVolumesChanged();

private:
    // What one read of the kernel's counters (and, when due, the root's space) found.
    struct Activity
    {
        std::optional<BlockStatistics> statistics;
        HardwareDisks hardwareDisks;
        std::optional<qint64> openFiles;
        std::optional<FileSystemSpace> space;
    };

    void requestActivity();
    void applyActivity(const Activity &activity, double uptime, const QDateTime &now);
    void applyStatistics(const BlockStatistics &statistics, double uptime, const QDateTime &now);
    void applySpace(const FileSystemSpace &space, const QDateTime &now);
    void refreshVolume();
    void requestExternalVolumes();
    void refreshHealth();
    void setExternalVolumes(QList<ExternalVolume> volumes);

    const Clock &m_clock;
    StorageSources m_sources;
    HealthReader m_readHealth;

    double m_readIOPS = 0;
    double m_writeIOPS = 0;
    qint64 m_openFileCount = 0;
    TimeSeries m_readHistory;
    TimeSeries m_writeHistory;
    QString m_volumeName; // empty: the translated default
    std::optional<std::uint64_t> m_availableBytes;
    std::optional<std::uint64_t> m_totalBytes;
    std::uint64_t m_purgeableBytes = 0; // Linux has no purgeable space
    TimeSeries m_availableHistory;
    QList<ExternalVolume> m_externalVolumes;
    std::optional<SSDHealth> m_ssdHealth;
    bool m_watchesExternalVolumes = false;

    int m_volumeListViewers = 0;
    // When each stage last ran, in the clock's monotonic seconds.
    std::optional<double> m_lastSpaceRead;
    std::optional<double> m_lastNameRead;
    std::optional<double> m_lastExternalRead;
    std::optional<double> m_lastHealthRead;
    SerialQueue m_healthQueue;
    // The kernel's counters, the mount table, the volumes' sizes and the block
    // devices' facts: /proc, file systems and UDisks2 may stall, so they are
    // read here, never on the event loop.
    std::unique_ptr<SerialQueue> m_volumeQueue;
    bool m_activityReadInFlight = false;
    bool m_nameReadInFlight = false;
    bool m_externalReadInFlight = false;
    bool m_externalReadAgain = false;
    QPointer<QTimer> m_timer;
    std::optional<std::uint64_t> m_previousReadOps;
    std::optional<std::uint64_t> m_previousWriteOps;
    std::optional<double> m_previousTimestamp; // monotonic seconds
    int m_previousDriverCount = 0;
    HardwareDisks m_hardwareDisks;
};

// What the alert engine needs of the disk monitor, copied once per heartbeat.
struct DiskReading
{
    explicit DiskReading(const DiskMonitor &monitor);

    QString volumeName;
    std::optional<std::uint64_t> availableBytes;
    std::optional<std::uint64_t> totalBytes;
    QList<Sample> availableHistory;
    std::uint64_t purgeableBytes = 0;
    QList<ExternalVolume> externalVolumes;
    std::optional<SSDHealth> ssdHealth;
};

} // namespace Orlicat
