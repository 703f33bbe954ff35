#pragma once

#include "Kit/ColorScheme.h"

#include <QColor>

#include <optional>

class QPalette;

namespace Orlicat {

// The colours every view draws with, in a light and a dark variant.
struct Palette
{
    ColorScheme scheme = ColorScheme::light;
    QColor primary;   // text and the base of the translucent fills
    QColor secondary; // captions and quieter text
    QColor accent;    // selection, links, charts
    QColor content;   // page background of the main window
    QColor green;
    QColor orange;
    QColor red;

    bool operator==(const Palette &) const = default;

    static Palette light();
    static Palette dark();
    // The variant of `scheme`, taking text, accent and background from the
    // desktop's palette when that palette is of the same lightness.
    static Palette make(ColorScheme scheme, const QPalette &desktop);
};

// The contrast of two colours as WCAG counts it: 1 (the same) to 21.
double contrastRatio(const QColor &a, const QColor &b);

// The desktop's stated preference when there is one, else what its palette's
// window colour says.
ColorScheme schemeOf(std::optional<ColorScheme> preferred, const QPalette &desktop);

} // namespace Orlicat
