#pragma once

#include <QDateTime>
#include <QObject>

#include <optional>

namespace Orlicat {

struct PowerSourceReading;

// The internal battery's charge and state, external power and since when, and
// the charger's rated power, as last read from the power supplies.
class PowerSourceState final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    bool hasBattery() const { return m_hasBattery; }
    double percent() const { return m_percent; }
    bool hasPercent() const { return m_hasPercent; }
    bool isCharging() const { return m_isCharging; }
    bool externalPower() const { return m_externalPower; }
    std::optional<QDateTime> externalPowerSince() const { return m_externalPowerSince; }
    std::optional<int> minutesRemaining() const { return m_minutesRemaining; }
    std::optional<int> adapterWatts() const { return m_adapterWatts; }

    // Stores a power-source reading taken at `now`.
    void apply(const std::optional<PowerSourceReading> &reading, std::optional<int> adapterWatts,
               const QDateTime &now);

private:
    bool m_hasBattery = false;
    double m_percent = 0;
    bool m_hasPercent = false;
    bool m_isCharging = false;
    bool m_externalPower = false;
    std::optional<QDateTime> m_externalPowerSince;
    std::optional<int> m_minutesRemaining;
    std::optional<int> m_adapterWatts;
};

} // namespace Orlicat
