#pragma once

#include "Alerts/PillarStatus.h"
#include "Readings/OfflineReason.h"

#include <QCoreApplication>

#include <optional>

namespace Orlicat {

// The network pillar's statuses for a computer that is offline and for name
// lookups that fail or crawl.
class OfflineAndDNS
{
    // The texts keep the engine's translation context.
    Q_DECLARE_TR_FUNCTIONS(Orlicat::AlertEngine)

public:
    static PillarStatus offlineStatus(std::optional<OfflineReason> reason);
    // `serverReplied`: lookups fail with the server's own reply (an error, or
    // "no such name" for every name), not for want of one.
    static PillarStatus dnsStatus(AlertLevel level, std::optional<double> slowMs, bool serverReplied = false);
    // Keeps "Wi-Fi" on one line.
    static QString withNoBreakWiFi(QString text);
};

} // namespace Orlicat
