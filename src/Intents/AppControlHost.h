#pragma once

#include "Intents/ControlHost.h"

#include <QCoreApplication>
#include <QDateTime>

#include <optional>

namespace Orlicat {

class Clock;
class NetworkMonitor;
class SilenceCenter;
class UserDefaults;
struct LatencyTestResult;
struct Silence;

// The running application's side of the widget's controls: the one-hour mute
// and the on-demand latency test.
class AppControlHost final : public ControlHost
{
    Q_OBJECT

public:
    static constexpr int latencyProbeCount = 5;
    static constexpr int latencyTimeoutMs = 20000;

    AppControlHost(UserDefaults &defaults, SilenceCenter &silences, NetworkMonitor &network, const Clock &clock,
                   QObject *parent = nullptr);

    QString setNotificationsMuted(bool muted) override;
    void testLatency(std::function<void(const QString &)> done) override;

    // The sentence of a finished test.
    static QString latencySentence(const LatencyTestResult &result);
    // "Notifications are back on.", or what still keeps them quiet.
    static QString unmutedSentence(const std::optional<Silence> &remaining);

private:
    UserDefaults &m_defaults;
    SilenceCenter &m_silences;
    NetworkMonitor &m_network;
    const Clock &m_clock;
};

} // namespace Orlicat
