#pragma once

#include "Alerts/PillarStatus.h"
#include "Readings/MeteredSession.h"

#include <QCoreApplication>

#include <optional>

namespace Orlicat {

class UserDefaults;

// The data-volume statuses of the network pillar: per metered link and per
// day, each given only when it is worse than the level `above` it replaces.
// Reads `meteredDataLimit` and `dataLimit` at every call.
class DataLimits
{
    // The texts keep the engine's translation context.
    Q_DECLARE_TR_FUNCTIONS(Orlicat::AlertEngine)

public:
    explicit DataLimits(const UserDefaults &defaults) : m_defaults(defaults) {}

    std::optional<PillarStatus> sessionLimitStatus(const std::optional<MeteredSession> &session,
                                                   AlertLevel above) const;
    std::optional<PillarStatus> dataLimitStatus(std::optional<double> bytesToday, AlertLevel above) const;

private:
    const UserDefaults &m_defaults;
};

} // namespace Orlicat
