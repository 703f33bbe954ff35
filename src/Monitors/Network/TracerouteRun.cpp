/*
 * Runs one traceroute at a time on a background queue and keeps its target, hops and state for the
 * main thread. start() queues a piece of work that resolves the target and then traces it; each
 * hop and the final result are posted back to the main thread. Every run has its own cancel flag,
 * which the trace polls and each post checks before touching the object. cancel() and the
 * destructor set that flag without waiting for the work.
 */
#include "Monitors/Network/TracerouteRun.h"

#include "Core/Clock.h"
#include "Core/Observable.h"
#include "Core/AbandonableQueue.h"
#include "Monitors/Network/HostResolver.h"
#include "Monitors/Network/PingCycle.h"

#include <QPointer>

namespace Orlicat {

namespace {

constexpr double resolveTimeout = 2.0;

TracerouteRun::Resolve sharedResolver()
{
    return [](const QString &host, double timeout) { return HostResolver::shared().resolve(host, timeout); };
}

} // namespace

// An empty `resolve` falls back to the shared resolver.
TracerouteRun::TracerouteRun(const Clock &clock, Resolve resolve, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_resolve(resolve ? std::move(resolve) : sharedResolver())
    , m_trace([](const SocketAddress &target, const Traceroute::IsCancelled &isCancelled,
                 const Traceroute::Progress &progress) { return Traceroute::run(target, isCancelled, progress); })
    , m_queue(std::make_unique<AbandonableQueue>(QStringLiteral("me.orlicat.traceroute"),
                                            SerialQueue::Priority::UserInitiated))
{
}

// The probes are bound into the two calls as a shared pointer, not reached through this object,
// which a run may outlive.
TracerouteRun::TracerouteRun(const Clock &clock, std::shared_ptr<const NetworkProbes> probes, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_resolve(Resolve::bind([](const std::shared_ptr<const NetworkProbes> &probes, const QString &host,
                                 double timeout) { return probes->resolve(host, timeout); }, probes))
    , m_trace(Trace::bind([](const std::shared_ptr<const NetworkProbes> &probes, const SocketAddress &target,
                             const Traceroute::IsCancelled &isCancelled, const Traceroute::Progress &progress) {
        return probes->traceroute(target, isCancelled, progress);
    }, probes))
    , m_queue(std::make_unique<AbandonableQueue>(QStringLiteral("me.orlicat.traceroute"),
                                            SerialQueue::Priority::UserInitiated))
{
}

TracerouteRun::~TracerouteRun()
{
    // Never waits for the trace: it may sit in a name lookup. The work owns what it
    // uses, ends on its own once it sees the flag, and its hops go nowhere.
    m_cancelled->isSet = true;
    m_queue->abandon();
    m_queue.reset();
}

// Ignored while a run is under way; a new target needs cancel() first.
void TracerouteRun::start(const QString &target)
{
    if (m_state == State::running)
        return;
    assignIfChanged(m_target, target, [&] { Q_EMIT targetChanged(); });
    if (!m_hops.isEmpty()) {
        m_hops.clear();
        Q_EMIT hopsChanged();
    }
    setFinishedAt(std::nullopt);
    setState(State::running);
    // A fresh flag, not a reset one: a cancelled run may still be working, and its own flag must
    // stay set so that its late hops do not land in this run.
    m_cancelled = std::make_shared<CancelFlag>();

    const QPointer<TracerouteRun> self(this);
    const std::shared_ptr<const CancelFlag> flag = m_cancelled;
    // The work takes its calls as arguments and does not touch members here; `self` is looked at
    // in the posts, on the main thread.
    m_queue->async([](const QPointer<TracerouteRun> &self, const std::shared_ptr<const CancelFlag> &flag,
                      const QString &target, const auto &resolve, const auto &trace) {
        const std::optional<SocketAddress> address = resolve(target, resolveTimeout);
        if (!address) {
            SerialQueue::postToMainThread([self, flag] {
                if (self && !flag->isSet)
                    self->end(State::failed);
            });
            return;
        }

        const bool completed = trace(
            *address, [flag] { return flag->isSet.load(); },
            [self, flag](const Traceroute::Hop &hop) {
                // The flag is tested when the post runs, so a hop already on its way when cancel()
                // is called is dropped too.
                SerialQueue::postToMainThread([self, flag, hop] {
                    if (self && !flag->isSet)
                        self->appendHop(hop);
                });
            });

        SerialQueue::postToMainThread([self, flag, completed] {
            // A cancelled run was ended by cancel() already.
            if (self && !flag->isSet)
                self->end(completed ? State::finished : State::failed);
        });
    }, self, flag, target, m_resolve, m_trace);
}

// Ends the run at once as finished, keeping the hops found so far. Outside a run the state stays
// as it is.
void TracerouteRun::cancel()
{
    m_cancelled->isSet = true;
    if (m_state == State::running)
        end(State::finished);
}

void TracerouteRun::appendHop(const Traceroute::Hop &hop)
{
    m_hops.append(hop);
    Q_EMIT hopsChanged();
}

void TracerouteRun::end(State state)
{
    // Set before the state, so that whoever handles stateChanged already finds the end time.
    setFinishedAt(m_clock.now());
    setState(state);
}

void TracerouteRun::setState(State state)
{
    assignIfChanged(m_state, state, [&] { Q_EMIT stateChanged(); });
}

// Emits no signal of its own; start() and end() follow it with setState().
void TracerouteRun::setFinishedAt(const std::optional<QDateTime> &finishedAt)
{
    m_finishedAt = finishedAt;
}

} // namespace Orlicat
