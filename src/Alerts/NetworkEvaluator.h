#pragma once

#include "Alerts/DataLimits.h"
#include "Alerts/LinkDrops.h"
#include "Readings/NetworkReading.h"
#include "Alerts/PillarStatus.h"
#include "Alerts/VPNDropDetector.h"
#include "Readings/AppDataUsage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>

#include <optional>

namespace Orlicat {

class Clock;
class UserDefaults;

// The network pillar's evaluation: the connection diagnosis, where a problem
// lies, the Wi-Fi grade, and how the data limits, the offline and DNS statuses
// and the VPN-drop warning plug in.
class NetworkEvaluator
{
    // The texts keep the engine's translation context.
    Q_DECLARE_TR_FUNCTIONS(Orlicat::AlertEngine)

public:
    NetworkEvaluator(const UserDefaults &defaults, const Clock &clock, VPNDropDetector::QuietCheck networkQuiet);

    PillarStatus networkStatus(const NetworkReading &reading, std::optional<double> dataToday,
                               const std::optional<ProcessUsage> &heaviest,
                               const std::optional<AppDataUsage> &topDataToday,
                               const std::optional<AppDataUsage> &topDataSession,
                               const QList<ProcessUsage> &running);
    static std::optional<WiFiQuality> signalQuality(const QList<Sample> &samples, double limit,
                                                    const QDateTime &now);
    static std::optional<QString> advice(std::optional<NetworkFault> fault, const NetworkReading &reading);
    static QString normalSummary(const std::optional<QString> &base, const NetworkReading &reading,
                                 std::optional<WiFiQuality> quality);
    static std::optional<QString> normalAdvice(const NetworkReading &reading, std::optional<WiFiQuality> quality);
    // One target's level under the current limits, for the target tables.
    AlertLevel level(const PingTarget &target) const;
    // Whether the latest evaluation returned the VPN-drop warning.
    bool vpnWarningShown() const { return m_vpnWarningShown; }
    // Whether the latest evaluation found a shown VPN-drop warning lapsed.
    bool vpnWarningLapsed() const { return m_vpnWarningLapsed; }

private:
    PillarStatus connectionStatus(const NetworkReading &reading, std::optional<WiFiQuality> quality);
    // A link that keeps dropping, one fault for as long as the drops go on.
    static PillarStatus keepsDroppingStatus(int drops);
    // The place of the fault: once named it holds until evidence points elsewhere.
    std::optional<NetworkFault> heldPlace(std::optional<NetworkFault> evidence);
    // Whether the router drops echoes to itself while it forwards: its silence says nothing of a fault.
    bool routerIgnoresEchoes(const NetworkReading &reading);
    // Forgets the place once the connection has been calm long enough that
    // trouble after it is a new fault, not a lull in the same one.
    void forgetPlaceAfterCalm(const QDateTime &now);

    const UserDefaults &m_defaults;
    const Clock &m_clock;
    const DataLimits m_dataLimits;
    VPNDropDetector m_vpnDrop;
    bool m_vpnWarningShown = false;
    bool m_vpnWarningLapsed = false;
    std::optional<NetworkFault> m_place;
    // The address of a router seen to ignore echoes to itself, until it answers.
    std::optional<QString> m_echoIgnoringRouter;
    std::optional<QDateTime> m_calmSince;
    // The latest evaluation that found the rounds troubled (slow, lossy or down).
    std::optional<QDateTime> m_troubledAt;
    // When the latest troubled round of the first target was sent.
    std::optional<QDateTime> m_lastTroubledRound;
    LinkDrops m_drops;
};

} // namespace Orlicat
