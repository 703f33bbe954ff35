/*
 * Turns a notification's outcome into two texts: rawValue() gives the fixed one that is stored,
 * label() the translated note for display. Both are switches over the same cases and share no
 * state. The stored text is the same in every language, while the note follows the translators
 * installed when it is asked for.
 */
#include "History/EventDelivery.h"

#include <QCoreApplication>

namespace Orlicat {

// Stored events carry these spellings, so changing one would leave older rows with a word no case
// returns.
QString rawValue(EventDelivery delivery)
{
    using D = EventDelivery;
    switch (delivery) {
    case D::delivered: return QStringLiteral("delivered");
    case D::deliveredLater: return QStringLiteral("deliveredLater");
    case D::off: return QStringLiteral("off");
    case D::onlyCritical: return QStringLiteral("onlyCritical");
    case D::snoozed: return QStringLiteral("snoozed");
    case D::quietHours: return QStringLiteral("quietHours");
    case D::cooldown: return QStringLiteral("cooldown");
    case D::notAllowed: return QStringLiteral("notAllowed");
    case D::unavailable: return QStringLiteral("unavailable");
    case D::unknown: return QStringLiteral("unknown");
    case D::focus: return QStringLiteral("focus");
    }
    // Reached only by a number outside the enum, and gives a null QString. Without a default,
    // compilers can warn about a case not handled.
    return {};
}

std::optional<QString> label(EventDelivery delivery)
{
    using D = EventDelivery;
    switch (delivery) {
    case D::delivered: return QCoreApplication::translate("EventDelivery", "Notified");
    case D::deliveredLater: return QCoreApplication::translate("EventDelivery", "Notified when the silence ended");
    case D::off: return QCoreApplication::translate("EventDelivery", "Not notified: notifications are off");
    case D::onlyCritical: return QCoreApplication::translate("EventDelivery", "Not notified: only critical problems notify");
    case D::snoozed: return QCoreApplication::translate("EventDelivery", "Not notified: muted for 1 hour");
    case D::quietHours: return QCoreApplication::translate("EventDelivery", "Not notified: quiet hours");
    case D::cooldown: return QCoreApplication::translate("EventDelivery", "Not notified: too soon after the last warning");
    case D::notAllowed:
        return QCoreApplication::translate("EventDelivery", "Not notified: the system isn't allowing notifications");
    case D::focus: return QCoreApplication::translate("EventDelivery", "Not notified: muted by Do Not Disturb");
    // No note at all, so callers must test the optional before using it.
    case D::unavailable:
    case D::unknown: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace Orlicat
