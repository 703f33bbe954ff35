#pragma once

#include "Settings/SettingsEnums.h"
#include "Kit/Palette.h"

#include <QColor>
#include <QEasingCurve>

#include <optional>

class QVariantAnimation;

namespace Orlicat {

// The shared fills, level colours and animation curves of every view. The
// fills are the palette's primary colour at a fixed opacity, so they darken a
// light surface and lighten a dark one.
namespace Theme {

inline constexpr qreal hoverOpacity = 0.05;
inline constexpr qreal selectionOpacity = 0.09;
inline constexpr qreal trackOpacity = 0.08;
inline constexpr qreal barOpacity = 0.04;
inline constexpr qreal alternateRowOpacity = 0.035;
inline constexpr qreal gridLineOpacity = 0.08;
inline constexpr qreal separatorOpacity = 0.1;
inline constexpr qreal tertiaryOpacity = 0.26;

// Under a row or button while the pointer is over it.
QColor hover(const Palette &palette);
// A pressed icon button.
QColor selection(const Palette &palette);
// The empty track behind bars and meters.
QColor track(const Palette &palette);
// The footer bars of the dashboards and the settings.
QColor bar(const Palette &palette);
// Every second row of a striped list.
QColor alternateRow(const Palette &palette);
// Chart grid lines and the empty chart's base line.
QColor gridLine(const Palette &palette);
// The main window's page background.
QColor content(const Palette &palette);
// A divider line, such as the one under a table's header.
QColor separator(const Palette &palette);
// Text quieter than the secondary colour: placeholders such as an en dash.
QColor tertiary(const Palette &palette);

// A duration and an ease-out curve.
struct Animation
{
    int durationMs;
    QEasingCurve curve;
};
// Hover and press feedback.
const Animation &quick();
// Level changes: dots, level bars, banners.
const Animation &smooth();
// Gives `animation` the duration and curve of `kind`.
void configure(QVariantAnimation &animation, const Animation &kind);

// The colour of a level: orange for a warning, red when critical, `normal`
// while normal (no colour unless given). Every level colour of the views and
// the desktop widget comes from here.
QColor levelColor(AlertLevel level, const Palette &palette, const QColor &normal = {});
// The status dot of a level: green, orange, red.
QColor dotColor(AlertLevel level, const Palette &palette);
// Text that states a level: primary while normal, else the level's colour.
QColor headlineColor(AlertLevel level, const Palette &palette);
// The bar at a block's leading edge; none while normal.
std::optional<QColor> levelBarColor(AlertLevel level, const Palette &palette);

} // namespace Theme

} // namespace Orlicat
