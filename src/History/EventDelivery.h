#pragma once

#include "Settings/SettingsEnums.h"

#include <QString>

#include <array>
#include <optional>

namespace Orlicat {

// What became of a problem's notification; stored by raw value (the case name).
enum class EventDelivery {
    delivered, deliveredLater, off, onlyCritical, snoozed, quietHours, cooldown, notAllowed, unavailable,
    unknown, focus,
};

template <>
constexpr auto allCases<EventDelivery>()
{
    using D = EventDelivery;
    return std::array{D::delivered,  D::deliveredLater, D::off,         D::onlyCritical,
                      D::snoozed,    D::quietHours,     D::cooldown,    D::notAllowed,
                      D::unavailable, D::unknown,       D::focus};
}

QString rawValue(EventDelivery delivery);
// The note shown under an event, translated; none for unavailable and unknown.
std::optional<QString> label(EventDelivery delivery);

} // namespace Orlicat
