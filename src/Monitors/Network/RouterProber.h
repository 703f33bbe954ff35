#pragma once

#include "Readings/NetworkMonitorTypes.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Orlicat {

class Clock;
class NetworkDetailsReader;
class NetworkProbes;
class AbandonableQueue;

// Echoes the router (the default gateway) with every round and keeps what it
// answered. Lives on the main thread; the echoes wait on queues of their own.
class RouterProber final : public QObject
{
    Q_OBJECT

public:
    RouterProber(const Clock &clock, const NetworkDetailsReader &details, std::shared_ptr<const NetworkProbes> probes,
                 QObject *parent = nullptr);
    ~RouterProber() override;

    const std::optional<RouterProbe> &router() const { return m_router; }
    // Whether a probe has not come back yet; a round does not wait for it.
    bool isProbing() const { return m_probesInFlight > 0; }
    // Echoes the current gateway with the round's `sequence`.
    void probe(std::uint16_t sequence);
    // A new connection: the router is probed afresh.
    void forget();
    // The line came back: loss is judged afresh.
    void restartWindow();
    // Drops the window's probes that have grown too old by `now`.
    void ageWindow(const QDateTime &now);
    // The window's span, as the rounds' interval sets it (PingTarget::windowSpan).
    void setWindowSeconds(double seconds);
    // Results gone stale: the record starts over, keeping the address and whether it ever answered.
    void expire();
    const std::vector<std::unique_ptr<AbandonableQueue>> &queues() const { return m_queues; }

private:
    void apply(const QString &gateway, const ICMPPing::Outcome &outcome, std::uint16_t sequence, const QDateTime &sentAt);

    const Clock &m_clock;
    const NetworkDetailsReader &m_details;
    std::shared_ptr<const NetworkProbes> m_probes;
    std::optional<RouterProbe> m_router;
    double m_windowSeconds = PingTarget::lossWindowSeconds;
    int m_probesInFlight = 0;
    quint64 m_probesStarted = 0;
    std::vector<std::unique_ptr<AbandonableQueue>> m_queues;
};

} // namespace Orlicat
