/*
 * Decides when the external volumes are read and keeps the last result for as long as alerts or an
 * open list want it. Callers either clear the time of the last read to force a new one or let
 * refreshIfDue() apply the period; both lead to requestVolumes(), which reads on the shared queue
 * and publishes through setVolumes().
 */
#include "Monitors/System/ExternalVolumeList.h"

#include "Core/Clock.h"
#include "Core/Observable.h"
#include "Core/AbandonableQueue.h"

namespace Orlicat {

ExternalVolumeList::ExternalVolumeList(const Clock &clock, StorageSources sources, AbandonableQueue &queue, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_sources(std::move(sources))
    , m_queue(queue)
{
}

void ExternalVolumeList::beginListing()
{
    ++m_listViewers;
    // With no last read the period check passes at once. The signal goes out before the request so
    // that its listeners can queue their own reads ahead of it.
    m_lastRead.reset();
    Q_EMIT readAsked();
    refreshIfDue();
}

void ExternalVolumeList::endListing(bool all)
{
    // Floored at zero, so an unmatched end cannot cancel out a later beginListing().
    m_listViewers = all ? 0 : std::max(0, m_listViewers - 1);
    if (!isWanted())
        setVolumes({});
}

void ExternalVolumeList::refresh()
{
    m_lastRead.reset();
    Q_EMIT readAsked();
    refreshIfDue();
}

void ExternalVolumeList::setWatches(bool watches)
{
    if (watches == m_watches)
        return;
    m_watches = watches;
    // No read starts here; the next refreshIfDue() finds the volumes due instead of waiting out
    // the period.
    m_lastRead.reset();
    if (!isWanted())
        setVolumes({});
}

void ExternalVolumeList::refreshIfDue()
{
    if (!isWanted())
        return;
    const double uptime = m_clock.monotonicSeconds();
    const double period = m_listViewers >= 1 ? listedVolumesPeriod : watchedVolumesPeriod;
    if (m_lastRead && uptime - *m_lastRead < period)
        return;
    requestVolumes();
}

void ExternalVolumeList::requestVolumes()
{
    // One read at a time; a read asked for meanwhile runs once afterwards.
    if (m_readInFlight) {
        m_readAgain = true;
        return;
    }
    m_lastRead = m_clock.monotonicSeconds();
    m_readInFlight = true;
    m_readAgain = false;
    // Fixed at the time of the request. If a list opens during a read made for alerts only, that
    // read lacks ejectability, and the repeat asked for through m_readAgain fills it in.
    const bool withEjectability = m_listViewers >= 1;
    m_queue.async(
        this,
        [](const StorageSources &sources, bool withEjectability) {
            QList<ExternalVolume> volumes = externalVolumes(readMounts(sources));
            if (withEjectability && sources.devices) {
                for (ExternalVolume &volume : volumes)
                    volume.isEjectable = isEjectable(volume, *sources.devices);
            }
            return volumes;
        },
        [this](QList<ExternalVolume> volumes) {
            m_readInFlight = false;
            // Nobody may want them any more: the list closed and alerts stopped watching meanwhile.
            if (!isWanted())
                return;
            setVolumes(std::move(volumes));
            if (m_readAgain)
                requestVolumes();
        },
        m_sources, withEjectability);
}

void ExternalVolumeList::setVolumes(QList<ExternalVolume> volumes)
{
    assignIfChanged(m_volumes, std::move(volumes), [this] { Q_EMIT volumesChanged(); });
}

} // namespace Orlicat
