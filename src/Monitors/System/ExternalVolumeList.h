#pragma once

#include "Readings/Mounts.h"
#include "Platform/Storage/StorageSources.h"

#include <QList>
#include <QObject>

#include <optional>

namespace Orlicat {

class Clock;
class AbandonableQueue;

// The external volumes, read while alerts watch them or a volume list is open,
// on the disk monitor's volume queue; the results come back on the main thread.
class ExternalVolumeList final : public QObject
{
    Q_OBJECT
public:
    // Periods of the reads, in seconds: faster while a list is open.
    static constexpr double listedVolumesPeriod = 4.5;
    static constexpr double watchedVolumesPeriod = 59.5;

    // `queue` outlives the list.
    ExternalVolumeList(const Clock &clock, StorageSources sources, AbandonableQueue &queue, QObject *parent = nullptr);

    const QList<ExternalVolume> &volumes() const { return m_volumes; }
    bool watches() const { return m_watches; }
    int listViewers() const { return m_listViewers; }
    bool isReading() const { return m_readInFlight; }

    void beginListing();
    void endListing(bool all);
    void refresh();
    void setWatches(bool watches);
    // Reads the volumes when someone wants them and their period has passed.
    void refreshIfDue();

    // The mount table, copied out at once.
    static QList<MountEntry> readMounts(const StorageSources &sources);
    // The external volumes among `mounts`, sorted by name.
    static QList<ExternalVolume> externalVolumes(const QList<MountEntry> &mounts);
    // Whether the drive behind `volume` can be ejected or unplugged.
    static bool isEjectable(const ExternalVolume &volume, const BlockDeviceSource &devices);

Q_SIGNALS:
    void volumesChanged();
    // A fresh read is asked for out of turn (a list opened, a caller asked), before it is read.
    void readAsked();

private:
    bool isWanted() const { return m_watches || m_listViewers >= 1; }
    void requestVolumes();
    void setVolumes(QList<ExternalVolume> volumes);

    const Clock &m_clock;
    StorageSources m_sources;
    AbandonableQueue &m_queue;
    QList<ExternalVolume> m_volumes;
    bool m_watches = false;
    int m_listViewers = 0;
    std::optional<double> m_lastRead; // the clock's monotonic seconds
    bool m_readInFlight = false;
    bool m_readAgain = false;
};

} // namespace Orlicat
