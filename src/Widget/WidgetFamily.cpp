/*
 * Reads a size family from its name and maps each family to fixed pixels.
 */
#include "Widget/WidgetFamily.h"

namespace Orlicat {

std::optional<WidgetFamily> widgetFamily(const QString &raw)
{
    return fromRaw<WidgetFamily>(raw);
}

QSize widgetSize(WidgetFamily family)
{
    switch (family) {
    case WidgetFamily::small: return {170, 170};
    case WidgetFamily::medium: return {364, 170};
    case WidgetFamily::large: return {364, 382};
    }
    // Reached only by a value outside the enum.
    return {170, 170};
}

} // namespace Orlicat
