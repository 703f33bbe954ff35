#pragma once

#include "Core/StoredEnum.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <optional>

namespace Orlicat {

inline namespace WidgetFamilyMeta {
Q_NAMESPACE
// The status widget's three sizes; each has a layout of its own.
enum class WidgetFamily { small, medium, large };
Q_ENUM_NS(WidgetFamily)
} // namespace WidgetFamilyMeta

template <>
inline constexpr bool storedByName<WidgetFamily> = true;

// "small", "medium" or "large"; none for anything else.
std::optional<WidgetFamily> widgetFamily(const QString &raw);
// The window's size in pixels at scale 1.
QSize widgetSize(WidgetFamily family);

// How colour may be used: level colours in full colour; in the tinted look the
// mark's shape alone carries the level. The desktop window is always drawn in
// full colour; the tinted look draws the marks without level colours.
enum class WidgetPaint { fullColor, tinted };

} // namespace Orlicat
