#pragma once

#include "Alerts/PillarStatus.h"
#include "Readings/AppDataUsage.h"

#include <QCoreApplication>
#include <QList>

#include <optional>

namespace Orlicat {

// Names the application behind a data-limit status, with a sentence and advice.
class NetworkCulprits
{
    // The texts keep the engine's translation context.
    Q_DECLARE_TR_FUNCTIONS(Orlicat::AlertEngine)

public:
    // Blames the application with the largest data total; false when it declines.
    static bool blame(const std::optional<AppDataUsage> &cumulative, const QList<ProcessUsage> &running,
                      PillarStatus &status);
    // Blames the heaviest network process of the moment when its rate is high enough.
    static void blame(const std::optional<ProcessUsage> &heaviest, PillarStatus &status);
};

} // namespace Orlicat
