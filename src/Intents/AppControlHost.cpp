/*
 * Carries out two controls and answers each with a sentence to show. The mute is a stored end time
 * that the silence centre is refreshed against, and the answer is read back from that centre
 * rather than assumed. The latency test answers through a callback, at once when offline and
 * otherwise when the first of several awaited events arrives.
 */
#include "Intents/AppControlHost.h"

#include "Alerts/SilenceCenter.h"
#include "Core/Clock.h"
#include "Core/Format.h"
#include "Monitors/Network/NetworkMonitor.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"

#include <QPointer>
#include <QTimer>

#include <memory>

namespace Orlicat {

namespace {

constexpr double muteSeconds = 3600.0;

QString timedOutSentence()
{
    return QCoreApplication::translate("AppControlHost", "The test didn't finish in time. Try again in a moment.");
}

QString offlineSentence()
{
    return QCoreApplication::translate("AppControlHost", "No internet connection.");
}

} // namespace

AppControlHost::AppControlHost(UserDefaults &defaults, SilenceCenter &silences, NetworkMonitor &network,
                               const Clock &clock, QObject *parent)
    : ControlHost(parent)
    , m_defaults(defaults)
    , m_silences(silences)
    , m_network(network)
    , m_clock(clock)
{
}

QString AppControlHost::setNotificationsMuted(bool muted)
{
    const QDateTime now = m_clock.now();
    if (muted) {
        // The end is stored as wall-clock seconds since the epoch: at 1000.5 the value is 4600.5.
        // It must be written before the refresh, as the answer is taken from the silence active
        // afterwards.
        m_defaults.setValue(SettingsKey::notificationsSnoozedUntil,
                            double(now.toMSecsSinceEpoch()) / 1000.0 + muteSeconds);
        m_silences.refresh(now);
        if (const std::optional<Silence> active = m_silences.active())
            return SilenceCenter::label(*active);
        return tr("Notifications are on.");
    }
    m_defaults.remove(SettingsKey::notificationsSnoozedUntil);
    m_silences.refresh(now);
    return unmutedSentence(m_silences.active());
}

QString AppControlHost::unmutedSentence(const std::optional<Silence> &remaining)
{
    // Removing the mute may leave another silence active, and the sentence then names it instead
    // of claiming that notifications are back.
    if (!remaining)
        return tr("Notifications are back on.");
    return tr("The 1-hour mute is off.") + QLatin1Char(' ') + SilenceCenter::label(*remaining) + QLatin1Char('.');
}

QString AppControlHost::latencySentence(const LatencyTestResult &result)
{
    // The average is read below without a further check, so a result lacking one is worded as no
    // answer.
    if (result.received == 0 || !result.averageMs)
        return tr("%1 didn't answer.").arg(result.host);
    return tr("Latency to %1: %2.").arg(result.host, Format::number(*result.averageMs, 0) + QStringLiteral(" ms"));
}

void AppControlHost::testLatency(std::function<void(const QString &)> done)
{
    if (!m_network.isConnected()) {
        done(offlineSentence());
        return;
    }
    const std::optional<LatencyTestResult> before = m_network.detailedResult();
    m_network.runDetailedTest(latencyProbeCount);

    // One answer only: the first of a new result, a lost connection or the deadline.
    auto answered = std::make_shared<bool>(false);
    // Owns the connections and the deadline, which end when it is deleted. As a child of this host
    // it goes with it, and then done is not called. The QPointer covers a callback that destroys
    // the host: the pointer is null by the time finish looks at it.
    auto context = std::make_shared<QPointer<QObject>>(new QObject(this));
    const auto finish = [answered, context, done](const QString &sentence) {
        if (*answered)
            return;
        *answered = true;
        done(sentence);
        if (*context)
            (*context)->deleteLater();
    };
    connect(&m_network, &NetworkMonitor::detailedResultChanged, context->data(), [this, before, finish] {
        const std::optional<LatencyTestResult> result = m_network.detailedResult();
        // A change that clears the result, or leaves the earlier one in place, does not end the
        // wait.
        if (result && result != before)
            finish(latencySentence(*result));
    });
    connect(&m_network, &NetworkMonitor::isConnectedChanged, context->data(), [this, finish] {
        if (!m_network.isConnected())
            finish(offlineSentence());
    });
    QTimer::singleShot(latencyTimeoutMs, context->data(), [finish] { finish(timedOutSentence()); });
}

} // namespace Orlicat
