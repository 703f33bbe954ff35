/*
 * Derives the shared fills and level colours from the palette passed to each call and keeps none,
 * so a changed palette takes effect at the next call. Fills go through primaryAt and level colours
 * through levelColor, while the two animations are constants built on first use.
 */
#include "Kit/Theme.h"

#include <QPointF>
#include <QVariantAnimation>

namespace Orlicat::Theme {

namespace {

QColor primaryAt(const Palette &palette, qreal opacity)
{
    // Works on a copy. The opacity replaces the alpha the primary colour has rather than
    // multiplying it.
    QColor color = palette.primary;
    color.setAlphaF(float(opacity));
    return color;
}

// The standard ease-out curve: cubic Bézier (0, 0) (0.58, 1) (1, 1).
QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

} // namespace

QColor hover(const Palette &palette) { return primaryAt(palette, hoverOpacity); }
QColor selection(const Palette &palette) { return primaryAt(palette, selectionOpacity); }
QColor track(const Palette &palette) { return primaryAt(palette, trackOpacity); }
QColor bar(const Palette &palette) { return primaryAt(palette, barOpacity); }
QColor alternateRow(const Palette &palette) { return primaryAt(palette, alternateRowOpacity); }
QColor gridLine(const Palette &palette) { return primaryAt(palette, gridLineOpacity); }
QColor content(const Palette &palette) { return palette.content; }
QColor separator(const Palette &palette) { return primaryAt(palette, separatorOpacity); }
QColor tertiary(const Palette &palette) { return primaryAt(palette, tertiaryOpacity); }

// The reference stays valid until the program exits, so callers may keep it.
const Animation &quick()
{
    static const Animation animation{150, easeOut()};
    return animation;
}

const Animation &smooth()
{
    static const Animation animation{300, easeOut()};
    return animation;
}

// Sets duration and curve only; start and end values and starting remain the caller's.
void configure(QVariantAnimation &animation, const Animation &kind)
{
    animation.setDuration(kind.durationMs);
    animation.setEasingCurve(kind.curve);
}

QColor levelColor(AlertLevel level, const Palette &palette, const QColor &normal)
{
    switch (level) {
    // Leaves the switch for the return below, which also serves a value outside the enum.
    case AlertLevel::normal: break;
    case AlertLevel::warning: return palette.orange;
    case AlertLevel::critical: return palette.red;
    }
    return normal;
}

QColor dotColor(AlertLevel level, const Palette &palette)
{
    return levelColor(level, palette, palette.green);
}

QColor headlineColor(AlertLevel level, const Palette &palette)
{
    return levelColor(level, palette, palette.primary);
}

std::optional<QColor> levelBarColor(AlertLevel level, const Palette &palette)
{
    // Returning here means levelColor is asked only for levels with a colour of their own, so its
    // invalid default colour does not get out.
    if (level == AlertLevel::normal)
        return std::nullopt;
    return levelColor(level, palette);
}

} // namespace Orlicat::Theme
