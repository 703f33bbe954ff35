/*
 * Copies the low batteries out of a list and sorts the copies, leaving the input unchanged.
 */
#include "Readings/AccessoryBattery.h"

#include <algorithm>

namespace Orlicat {

namespace AccessoryBatteries {

QList<AccessoryBattery> low(const QList<AccessoryBattery> &batteries)
{
    QList<AccessoryBattery> result;
    for (const AccessoryBattery &battery : batteries) {
        // Exactly 15 still counts, 15.5 does not.
        if (!battery.isCharging && battery.percent <= 15)
            result.append(battery);
    }
    // Ties keep their input order, so equal accessories don't swap places between calls.
    std::stable_sort(result.begin(), result.end(),
                     [](const AccessoryBattery &a, const AccessoryBattery &b) { return a.percent < b.percent; });
    return result;
}

} // namespace AccessoryBatteries

} // namespace Orlicat
