#pragma once

#include "Core/OwnedWork.h"
#include "Monitors/Network/SocketAddress.h"
#include "Monitors/Network/Traceroute.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace Orlicat {

class Clock;
class NetworkProbes;
class AbandonableQueue;

// One traceroute as the network page shows it: started and cancelled on the main
// thread, traced on the queue "me.orlicat.traceroute", hops arriving one by one.
// Destroying it never waits: a trace under way is abandoned, ends on its own
// (each name lookup has a deadline) and its result is dropped.
class TracerouteRun final : public QObject
{
    Q_OBJECT

public:
    enum class State { idle, running, finished, failed };
    Q_ENUM(State)

    // Turns the target's text into an address, waiting up to `timeout` seconds.
    using Resolve = QueueWork::OwnedCall<std::optional<SocketAddress>(const QString &host, double timeout)>;

    // Traces the route to an address, handing over each hop; see Traceroute::run.
    using Trace = QueueWork::OwnedCall<bool(const SocketAddress &target, const Traceroute::IsCancelled &isCancelled,
                                            const Traceroute::Progress &progress)>;

    // `resolve` defaults to the shared host resolver; the trace is Traceroute::run.
    explicit TracerouteRun(const Clock &clock, Resolve resolve = {}, QObject *parent = nullptr);
    // Resolves and traces with `probes` (the network monitor's).
    TracerouteRun(const Clock &clock, std::shared_ptr<const NetworkProbes> probes, QObject *parent = nullptr);
    ~TracerouteRun() override;

    State state() const { return m_state; }
    QString target() const { return m_target; }
    const QList<Traceroute::Hop> &hops() const { return m_hops; }
    std::optional<QDateTime> finishedAt() const { return m_finishedAt; }

    // Starts a trace to `target`, unless one is running.
    void start(const QString &target);
    // Ends the running trace at once as finished, keeping the hops found so far.
    void cancel();

Q_SIGNALS:
    void stateChanged();
    void targetChanged();
    void hopsChanged();

private:
    // The cancel flag of one run; a new run gets a new one, so a superseded run's
    // late hops and end are dropped.
    struct CancelFlag
    {
        std::atomic<bool> isSet { false };
    };

    void appendHop(const Traceroute::Hop &hop);
    void setState(State state);
    void setFinishedAt(const std::optional<QDateTime> &finishedAt);
    void end(State state);

    const Clock &m_clock;
    const Resolve m_resolve;
    const Trace m_trace;
    State m_state = State::idle;
    QString m_target;
    QList<Traceroute::Hop> m_hops;
    std::optional<QDateTime> m_finishedAt;
    std::shared_ptr<CancelFlag> m_cancelled = std::make_shared<CancelFlag>();
    std::unique_ptr<AbandonableQueue> m_queue;
};

} // namespace Orlicat
