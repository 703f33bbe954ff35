#include "Kit/Palette.h"

#include <QPalette>

namespace Orlicat {

namespace {

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

ColorScheme lightnessOf(const QPalette &desktop)
{
    return desktop.color(QPalette::Active, QPalette::Window).lightness() < 128 ? ColorScheme::dark
                                                                                : ColorScheme::light;
}

} // namespace

Palette Palette::light()
{
    return {.scheme = ColorScheme::light,
            .primary = QColor(0, 0, 0),
            .secondary = withAlpha(QColor(0, 0, 0), 0.5),
            .accent = QColor(0, 122, 255),
            .content = QColor(255, 255, 255),
            .green = QColor(52, 199, 89),
            .orange = QColor(255, 149, 0),
            .red = QColor(255, 59, 48)};
}

Palette Palette::dark()
{
    return {.scheme = ColorScheme::dark,
            .primary = QColor(255, 255, 255),
            .secondary = withAlpha(QColor(255, 255, 255), 0.55),
            .accent = QColor(10, 132, 255),
            .content = QColor(30, 30, 30),
            .green = QColor(48, 209, 88),
            .orange = QColor(255, 159, 10),
            .red = QColor(255, 69, 58)};
}

Palette Palette::make(ColorScheme scheme, const QPalette &desktop)
{
    Palette palette = scheme == ColorScheme::dark ? dark() : light();
    // A desktop palette of the other lightness would put dark text on a dark
    // surface (or the reverse): then the variant keeps its own colours.
    if (lightnessOf(desktop) != scheme)
        return palette;
    palette.primary = desktop.color(QPalette::Active, QPalette::WindowText);
    palette.secondary = withAlpha(palette.primary, palette.secondary.alphaF());
    palette.accent = desktop.color(QPalette::Active, QPalette::Highlight);
    palette.content = desktop.color(QPalette::Active, QPalette::Base);
    return palette;
}

ColorScheme schemeOf(std::optional<ColorScheme> preferred, const QPalette &desktop)
{
    return preferred.value_or(lightnessOf(desktop));
}

} // namespace Orlicat
