#pragma once

#include "Alerts/Advice.h"
#include "Alerts/PillarStatus.h"
#include "Readings/MemoryReading.h"

#include <QCoreApplication>
#include <QDateTime>

#include <optional>

namespace Orlicat {

class Clock;
class UserDefaults;

// The memory pillar's evaluation: used memory, pressure, swap and its growth,
// and the advice to restart or to close the heaviest user.
class MemoryEvaluator
{
    // The texts keep the engine's translation context.
    Q_DECLARE_TR_FUNCTIONS(Orlicat::AlertEngine)

public:
    MemoryEvaluator(const UserDefaults &defaults, const Clock &clock, std::optional<QDateTime> bootDate,
                    TerminationCheck canTerminate);

    PillarStatus memoryStatus(const MemoryReading &memory, const std::optional<ProcessUsage> &culprit,
                              AlertLevel diskLevel) const;
    // As Format::bytes.
    static QString memoryAmountText(double bytes);

private:
    std::optional<Advice> memoryAdvice(AlertLevel level, const MemoryReading &memory,
                                       const std::optional<ProcessUsage> &culprit) const;

    const UserDefaults &m_defaults;
    const Clock &m_clock;
    const std::optional<QDateTime> m_bootDate;
    const TerminationCheck m_canTerminate;
};

} // namespace Orlicat
