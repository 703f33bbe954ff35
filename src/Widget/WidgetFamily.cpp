#include "Widget/WidgetFamily.h"

namespace Orlicat {

std::optional<WidgetFamily> widgetFamily(const QString &raw)
{
    for (const WidgetFamily family : {WidgetFamily::small, WidgetFamily::medium, WidgetFamily::large}) {
        if (raw == rawValue(family))
            return family;
    }
    return std::nullopt;
}

QString rawValue(WidgetFamily family)
{
    switch (family) {
    case WidgetFamily::small: return QStringLiteral("small");
    case WidgetFamily::medium: return QStringLiteral("medium");
    case WidgetFamily::large: return QStringLiteral("large");
    }
    return {};
}

QSize widgetSize(WidgetFamily family)
{
    switch (family) {
    case WidgetFamily::small: return {170, 170};
    case WidgetFamily::medium: return {364, 170};
    case WidgetFamily::large: return {364, 382};
    }
    return {170, 170};
}

} // namespace Orlicat
