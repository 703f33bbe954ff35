/*
 * Replaces the network probes with scripted results held in memory. A test queues outcomes, the
 * monitor's calls take them from the front and log their arguments, and the test then reads the
 * logs through accessors that return copies. One mutex guards the queues, the logs and the trace
 * callback; the probe methods are const, which is why most of that state is mutable. Traces follow
 * another path: a callback set by the test decides them, or a single made-up hop is reported.
 */
#pragma once

#include "Monitors/Network/PingCycle.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <mutex>

namespace Orlicat::TestNet {

// Probes that send nothing: literals resolve, names listed as unresolved do not,
// and each address answers from the outcomes queued for it (a time-out when none
// are left). Records every call; safe to call from the monitor's queues.
class FakeProbes final : public NetworkProbes
{
public:
    // One logged echo() call. echo() fills it by position, so the order of the fields matters.
    struct EchoCall
    {
        QString address;
        std::uint16_t sequence = 0;
        double timeout = 0;
        bool quiet = false;
    };
    // One logged connect() call, filled by position as well.
    struct ConnectCall
    {
        QString address;
        std::uint16_t port = 0;
        double timeout = 0;
    };

    // Queues outcomes for `address`, used in order.
    void queueEcho(const QString &address, QList<ICMPPing::Outcome> outcomes)
    {
        const std::lock_guard locker(m_lock);
        // Repeated calls extend the queue. The key must equal the target's addressText(): the same
        // IPv6 address spelt another way would leave these outcomes unused.
        m_echoes[address] += outcomes;
    }
    // The port plays no part in the choice of queue, so connections to two ports of one address
    // draw on the same outcomes.
    void queueConnect(const QString &address, QList<TCPProbe::Outcome> outcomes)
    {
        const std::lock_guard locker(m_lock);
        m_connects[address] += outcomes;
    }
    // Outcomes of the DNS lookups in order; unanswered once they run out.
    void queueLookups(QList<std::optional<DNSProbe::Outcome>> outcomes)
    {
        const std::lock_guard locker(m_lock);
        m_lookups += outcomes;
    }
    // Outcomes of the lookups of the root, in order; answered once they run out.
    void queueRootLookups(QList<std::optional<DNSProbe::Outcome>> outcomes)
    {
        const std::lock_guard locker(m_lock);
        m_rootLookups += outcomes;
    }
    // Counted apart from lookups(), and a running total: clearCalls() leaves it as it is.
    int rootLookups() const
    {
        const std::lock_guard locker(m_lock);
        return m_rootLookupCalls;
    }
    void setUnresolved(const QString &host)
    {
        const std::lock_guard locker(m_lock);
        m_unresolved.insert(host);
    }

    QList<EchoCall> echoes() const
    {
        const std::lock_guard locker(m_lock);
        return m_echoCalls;
    }
    QList<ConnectCall> connects() const
    {
        const std::lock_guard locker(m_lock);
        return m_connectCalls;
    }
    int lookups() const
    {
        const std::lock_guard locker(m_lock);
        return m_lookupCalls;
    }
    // The name servers each lookup was given, in order.
    QList<QStringList> lookupServers() const
    {
        const std::lock_guard locker(m_lock);
        return m_lookupServers;
    }
    QList<double> pauses() const
    {
        const std::lock_guard locker(m_lock);
        return m_pauses;
    }
    // Forgets logged calls but keeps queued outcomes, unresolved names and the trace callback, so
    // a test can check its next phase alone.
    void clearCalls()
    {
        const std::lock_guard locker(m_lock);
        m_echoCalls.clear();
        m_connectCalls.clear();
        m_lookupCalls = 0;
        m_lookupServers.clear();
        m_pauses.clear();
    }

    // The time limit is ignored; the host goes to fromLiteral() without a lookup.
    std::optional<SocketAddress> resolve(const QString &host, double) const override
    {
        const std::lock_guard locker(m_lock);
        if (m_unresolved.contains(host))
            return std::nullopt;
        return SocketAddress::fromLiteral(host);
    }
    ICMPPing::Outcome echo(const SocketAddress &target, const QString &, std::uint16_t sequence, double timeout,
                           bool quiet) const override
    {
        const std::lock_guard locker(m_lock);
        m_echoCalls.append({target.addressText(), sequence, timeout, quiet});
        // An address with no queue gets an empty one here. With two outcomes queued, the first two
        // echoes consume them and the third times out.
        QList<ICMPPing::Outcome> &queued = m_echoes[target.addressText()];
        return queued.isEmpty() ? ICMPPing::Outcome::timeout() : queued.takeFirst();
    }
    TCPProbe::Outcome connect(const SocketAddress &target, std::uint16_t port, double timeout) const override
    {
        const std::lock_guard locker(m_lock);
        m_connectCalls.append({target.addressText(), port, timeout});
        QList<TCPProbe::Outcome> &queued = m_connects[target.addressText()];
        return queued.isEmpty() ? TCPProbe::Outcome::timeout() : queued.takeFirst();
    }
    std::optional<DNSProbe::Outcome> lookup(const QString &name, double, const QStringList &servers) const override
    {
        const std::lock_guard locker(m_lock);
        // The root, the name that must exist, is known unless told otherwise.
        if (name == QLatin1String(DNSProbe::rootName)) {
            // Returns before the general log, so root lookups appear neither in lookups() nor in
            // lookupServers().
            ++m_rootLookupCalls;
            return m_rootLookups.isEmpty() ? std::optional(DNSProbe::Outcome::answered(1)) : m_rootLookups.takeFirst();
        }
        ++m_lookupCalls;
        m_lookupServers.append(servers);
        // A queued empty optional is handed on as it is, which differs from running out: that
        // gives a noAnswer() outcome.
        return m_lookups.isEmpty() ? std::optional(DNSProbe::Outcome::noAnswer()) : m_lookups.takeFirst();
    }
    void pause(double seconds) const override
    {
        // Only records the length and returns at once, so tests do not wait.
        const std::lock_guard locker(m_lock);
        m_pauses.append(seconds);
    }

    using Trace = std::function<bool(const SocketAddress &, const Traceroute::IsCancelled &,
                                     const Traceroute::Progress &)>;
    // How traces go from now on; unset, the target answers at the first hop.
    void setTrace(Trace trace)
    {
        const std::lock_guard locker(m_lock);
        m_trace = std::move(trace);
    }
    bool traceroute(const SocketAddress &target, const Traceroute::IsCancelled &isCancelled,
                    const Traceroute::Progress &progress) const override
    {
        Trace trace;
        {
            // Copied under the lock but called outside it: a trace may block for long or call back
            // into this object, and the mutex is not recursive.
            const std::lock_guard locker(m_lock);
            trace = m_trace;
        }
        if (trace)
            return trace(target, isCancelled, progress);
        // The default trace is one hop at TTL 1 that is the target itself; isCancelled is not
        // consulted.
        Traceroute::Hop hop;
        hop.ttl = 1;
        hop.address = target.addressText();
        hop.times = {1.0, 1.0, 1.0};
        hop.reachedTarget = true;
        progress(hop);
        return true;
    }

private:
    mutable std::mutex m_lock;
    mutable QHash<QString, QList<ICMPPing::Outcome>> m_echoes;
    mutable QHash<QString, QList<TCPProbe::Outcome>> m_connects;
    mutable QList<std::optional<DNSProbe::Outcome>> m_lookups;
    mutable QList<std::optional<DNSProbe::Outcome>> m_rootLookups;
    mutable int m_rootLookupCalls = 0;
    // Not mutable, unlike its neighbours: resolve() only reads it.
    QSet<QString> m_unresolved;
    mutable QList<EchoCall> m_echoCalls;
    mutable QList<ConnectCall> m_connectCalls;
    mutable int m_lookupCalls = 0;
    mutable QList<QStringList> m_lookupServers;
    mutable QList<double> m_pauses;
    Trace m_trace;
};

} // namespace Orlicat::TestNet
