#pragma once

#include "Core/Collector.h"
#include "Core/AbandonableQueue.h"
#include "Monitors/System/DiskActivity.h"
#include "Monitors/System/ExternalVolumeList.h"
#include "Monitors/System/RootVolume.h"
#include "Monitors/System/SSDHealthWatch.h"
#include "Platform/Storage/StorageSources.h"
#include "Readings/DiskReading.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>


namespace Orlicat {

class Clock;

// Disk activity, open files, space and name of the root volume, external
// volumes and the internal SSD's health, each on its own cadence: the monitor
// schedules the reads, its parts hold what they found.
class DiskMonitor final : public QObject
{
    Q_OBJECT
public:
    using HealthReader = SSDHealthWatch::Reader;

    // Periods of the root's time-gated stages, in seconds.
    static constexpr double spacePeriod = 29.5;
    static constexpr double namePeriod = 599.5;

    // `readHealth` runs on the health queue; by default it reads the real drive.
    explicit DiskMonitor(const Clock &clock, StorageSources sources = StorageSources::system(),
                         HealthReader readHealth = {}, QObject *parent = nullptr);
    ~DiskMonitor() override;

    DiskActivity &activity() { return m_activity; }
    const DiskActivity &activity() const { return m_activity; }
    RootVolume &root() { return m_root; }
    const RootVolume &root() const { return m_root; }
    ExternalVolumeList &externalVolumes() { return m_externalVolumes; }
    const ExternalVolumeList &externalVolumes() const { return m_externalVolumes; }
    SSDHealthWatch &ssd() { return m_ssd; }
    const SSDHealthWatch &ssd() const { return m_ssd; }
    // Whether a read (activity, space, the volumes or the root's name) is still running off the event loop.
    // What the parts hold now, as one value.
    DiskReading reading() const;
    bool isReadingVolumes() const
    {
        return m_activityReadInFlight || m_spaceReadInFlight || m_externalVolumes.isReading() || m_nameReadInFlight;
    }

    // Samples every `interval` seconds, the first time at once. Replaces an earlier schedule.
    void start(double interval);
    void stop();
    // One sampling round; the collector's beat calls it.
    void tick();

private:
    // What one read of the kernel's counters found.
    struct Activity
    {
        std::optional<DiskActivity::BlockStatistics> statistics;
        DiskActivity::HardwareDisks hardwareDisks;
        std::optional<qint64> openFiles;
    };

    void requestActivity();
    void requestNameIfDue();

    const Clock &m_clock;
    StorageSources m_sources;
    // The kernel's block counters, read in the collector's passes.
    CollectedReads m_reads{this};
    const std::shared_ptr<const SysRoot> m_counterRoot; // shared with a read left running
    // The root's space, the mount table, the volumes' sizes and the block
    // devices' facts: file systems and UDisks2 may stall, so they are read on
    // a queue of their own with deadlines, never on the event loop nor in a
    // collector's pass. Declared before the parts that post to it.
    std::unique_ptr<AbandonableQueue> m_volumeQueue;
    DiskActivity m_activity;
    RootVolume m_root;
    ExternalVolumeList m_externalVolumes;
    SSDHealthWatch m_ssd;
    // When the root's stages last ran, in the clock's monotonic seconds.
    std::optional<double> m_lastSpaceRead;
    std::optional<double> m_lastNameRead;
    bool m_activityReadInFlight = false;
    bool m_spaceReadInFlight = false;
    bool m_nameReadInFlight = false;
};

} // namespace Orlicat
