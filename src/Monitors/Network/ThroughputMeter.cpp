/*
 * Turns an interface's running byte counters into download and upload rates. Each refresh reads
 * the counters through the shared reads and hands the result to apply, which compares it with the
 * previous reading. A valid difference sets the rates, extends both histories and is counted in
 * the metered sessions. The first reading only gives the next one something to compare with.
 */
#include "Monitors/Network/ThroughputMeter.h"

#include "Core/Clock.h"
#include "Core/Collector.h"
#include "Monitors/Network/MeteredSessionKeeper.h"
#include "Monitors/Network/NetworkLink.h"
#include "Platform/Network/CounterSource.h"

#include <utility>

namespace Orlicat {
namespace {

// A narrow counter difference this large is a counter reset, not traffic.
constexpr std::uint64_t narrowResetThreshold = 2'147'483'647;

} // namespace

ThroughputMeter::ThroughputMeter(const Clock &clock, const NetworkLink &link,
                                 std::shared_ptr<const CounterSource> counters, CollectedReads &reads,
                                 MeteredSessionKeeper &sessions, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_link(link)
    , m_counters(std::move(counters))
    , m_reads(reads)
    , m_sessions(sessions)
{
}

std::optional<KernelNetwork::Counters> ThroughputMeter::wideCounters(const QString &interface) const
{
    return m_counters->wideCounters(interface);
}

std::optional<KernelNetwork::Counters> ThroughputMeter::narrowCounters(const QString &interface) const
{
    return m_counters->narrowCounters(interface);
}

void ThroughputMeter::refresh()
{
    // One read at a time: a tick while one still runs is skipped.
    if (m_readInFlight)
        return;
    m_readInFlight = true;
    // Stamped when asked for: the fake clocks of tests are read on this thread only.
    const QDateTime now = m_clock.now();
    // The rates divide by monotonic time, so a change of the wall clock cannot distort them; the
    // wall time only dates the history and the sessions.
    const double uptime = m_clock.monotonicSeconds();
    const std::optional<QString> interface = m_link.interfaceName();
    m_reads.async(
        this, m_counters,
        [](const CounterSource &source, const std::optional<QString> &interface) {
            // The counters, and whether they are the wide ones: apply needs to know, because the
            // two kinds are subtracted differently.
            std::pair<std::optional<KernelNetwork::Counters>, bool> read{std::nullopt, false};
            if (interface) {
                read.first = source.wideCounters(*interface);
                read.second = read.first.has_value();
                if (!read.first)
                    read.first = source.narrowCounters(*interface);
            }
            return read;
        },
        [this, interface, now, uptime](const std::pair<std::optional<KernelNetwork::Counters>, bool> &read) {
            // Cleared before the interface is checked, since a discarded result must not block
            // later ticks.
            m_readInFlight = false;
            // Read for an interface the path has left meanwhile: the next tick reads the current one.
            if (interface == m_link.interfaceName())
                apply(read.first, read.second, now, uptime);
        },
        interface);
}

void ThroughputMeter::apply(const std::optional<KernelNetwork::Counters> &counters, bool wide, const QDateTime &now,
                            double uptime)
{
    // With nothing to read the rates show zero, but no sample enters the histories.
    if (!counters) {
        m_downloadBytesPerSecond = 0.0;
        m_uploadBytesPerSecond = 0.0;
        return;
    }
    // Wide and narrow readings cannot be subtracted from each other, and the time must have moved
    // forward, which also keeps the division below from dividing by zero.
    if (m_previous && m_previous->wide == wide && m_previous->uptime < uptime) {
        const PreviousCounters &previous = *m_previous;
        std::uint64_t received = 0;
        std::uint64_t sent = 0;
        bool valid = false;
        if (wide) {
            // A counter that went down was reset (the interface came back): skip this interval.
            valid = counters->received >= previous.received && counters->sent >= previous.sent;
            // If a counter went down this wraps to a huge number, which is never used because
            // valid is already false.
            received = counters->received - previous.received;
            sent = counters->sent - previous.sent;
        } else {
            // Subtracting in 32 bits carries the count over a wrap: from 4,294,967,000 to 704 is
            // 1,000 bytes. A reset from 3,000,000 to 0 gives 4,291,967,296, which is over the
            // threshold and rejected.
            received = std::uint32_t(std::uint32_t(counters->received) - std::uint32_t(previous.received));
            sent = std::uint32_t(std::uint32_t(counters->sent) - std::uint32_t(previous.sent));
            valid = received < narrowResetThreshold && sent < narrowResetThreshold;
        }
        if (valid) {
            const double seconds = uptime - previous.uptime;
            m_downloadBytesPerSecond = double(received) / seconds;
            m_uploadBytesPerSecond = double(sent) / seconds;
            m_downloadHistory.append(m_downloadBytesPerSecond, now);
            m_uploadHistory.append(m_uploadBytesPerSecond, now);
            // The sessions get the bytes of the interval, not the rates.
            m_sessions.count(received, sent, now);
        }
    }
    // Stored even when the interval was skipped, so that after a reset the next difference starts
    // from the new count. The rates keep their last values until then.
    m_previous = PreviousCounters{counters->received, counters->sent, wide, uptime};
}

} // namespace Orlicat
