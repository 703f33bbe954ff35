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
    static PillarStatus dnsStatus(AlertLevel level, std::optional<double> slowMs);
    // Keeps "Wi-Fi" on one line.
    static QString withNoBreakWiFi(QString text);
};

} // namespace Orlicat
