#include "Kit/Palette.h"

#include <QPalette>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace Orlicat {

namespace {

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

double relativeLuminance(const QColor &color)
{
    auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

// Text in `accent` on each of `backgrounds` at the contrast asked of body
// text: the accent's hue kept, its lightness moved away from the backgrounds.
QColor readableAccent(const QColor &accent, std::initializer_list<QColor> backgrounds)
{
    constexpr double wanted = 4.5;
    auto worst = [&](const QColor &colour) {
        double lowest = 21;
        for (const QColor &background : backgrounds)
            lowest = std::min(lowest, contrastRatio(colour, background));
        return lowest;
    };
    if (worst(accent) >= wanted)
        return accent;
    double darkest = 1;
    for (const QColor &background : backgrounds)
        darkest = std::min(darkest, relativeLuminance(background));
    const bool lighten = darkest < 0.18;
    QColor colour = accent.toHsl();
    for (int lightness = colour.lightness(); lightness >= 0 && lightness <= 255; lightness += lighten ? 1 : -1) {
        colour.setHsl(colour.hslHue(), colour.hslSaturation(), lightness, colour.alpha());
        if (worst(colour) >= wanted)
            break;
    }
    return colour.toRgb();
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

double contrastRatio(const QColor &a, const QColor &b)
{
    const double first = relativeLuminance(a);
    const double second = relativeLuminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

Palette Palette::make(ColorScheme scheme, const QPalette &desktop)
{
    Palette palette = scheme == ColorScheme::dark ? dark() : light();
    // A desktop palette of the other lightness would put dark text on a dark
    // surface (or the reverse): then the variant keeps its own colours.
    if (lightnessOf(desktop) != scheme) {
        palette.accent = readableAccent(palette.accent, {palette.content});
        return palette;
    }
    palette.primary = desktop.color(QPalette::Active, QPalette::WindowText);
    palette.secondary = withAlpha(palette.primary, palette.secondary.alphaF());
    palette.content = desktop.color(QPalette::Active, QPalette::Base);
    // A desktop's highlight is made for a selection's background, not for
    // text on its windows: links and symbols take it at a readable lightness.
    palette.accent = readableAccent(desktop.color(QPalette::Active, QPalette::Highlight),
                                    {palette.content, desktop.color(QPalette::Active, QPalette::Window)});
    return palette;
}

ColorScheme schemeOf(std::optional<ColorScheme> preferred, const QPalette &desktop)
{
    return preferred.value_or(lightnessOf(desktop));
}

} // namespace Orlicat
