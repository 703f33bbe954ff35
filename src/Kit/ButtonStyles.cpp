/*
 * Draws a small icon button and a link-like text button, both from look functions that map hover,
 * press, enabled state and palette to colours and opacity. Hover events flip a flag and start a
 * fade; each tick of the fade stores its progress and asks for a repaint, and painting blends the
 * resting and the hovered look by that progress. A button's own look() goes by the flag, so it
 * gives the state being faded to, not the blend on screen. Colours are fetched from the shared
 * theme at each paint, so a palette change needs just a repaint.
 */
#include "Kit/ButtonStyles.h"

#include "Kit/Fonts.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace Orlicat {

namespace {

constexpr qreal iconButtonRadius = 5;

QColor clear()
{
    return QColor(0, 0, 0, 0);
}

// Blends every channel linearly, alpha included. Progress at or beyond either end returns that
// end's colour untouched, so the result never overshoots.
QColor mix(const QColor &from, const QColor &to, qreal progress)
{
    if (progress <= 0)
        return from;
    if (progress >= 1)
        return to;
    const auto channel = [progress](float a, float b) { return a + (b - a) * float(progress); };
    // Fully clear colours have no hue of their own: take the other one's.
    const QColor a = from.alpha() == 0 ? QColor(to.red(), to.green(), to.blue(), 0) : from;
    // From clear to a fill of alpha 0.2, halfway gives the fill's own hue at alpha 0.1; blending
    // from transparent black would darken it on the way.
    const QColor b = to.alpha() == 0 ? QColor(from.red(), from.green(), from.blue(), 0) : to;
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()), channel(a.blueF(), b.blueF()),
                            channel(a.alphaF(), b.alphaF()));
}

// Follows the pointer through hover events; animates the hover progress.
bool followHover(QWidget *button, QEvent *event, bool &hovering, QVariantAnimation &fade, qreal progress)
{
    if (event->type() != QEvent::HoverEnter && event->type() != QEvent::HoverLeave)
        return false;
    const bool now = event->type() == QEvent::HoverEnter;
    // A repeated enter or leave must not restart the fade.
    if (now == hovering)
        return false;
    hovering = now;
    // start() has no effect on a running animation, so a fade under way is stopped first.
    fade.stop();
    // Starting from the progress reached avoids a jump when the pointer turns back: leaving at 0.4
    // fades from 0.4 to 0.
    fade.setStartValue(progress);
    fade.setEndValue(now ? 1.0 : 0.0);
    fade.start();
    button->update();
    return true;
}

// `progress` is captured by reference and written at each tick, so it must live as long as the
// button. The button is the context of both connections, which therefore end with it although the
// theme state is shared.
void prepare(QAbstractButton *button, QVariantAnimation &fade, qreal &progress)
{
    // Asks Qt for the HoverEnter and HoverLeave events that followHover works from.
    button->setAttribute(Qt::WA_Hover);
    button->setCursor(Qt::PointingHandCursor);
    Theme::configure(fade, Theme::quick());
    QObject::connect(&fade, &QVariantAnimation::valueChanged, button, [button, &progress](const QVariant &value) {
        progress = value.toReal();
        button->update();
    });
    QObject::connect(&ThemeState::shared(), &ThemeState::paletteChanged, button, qOverload<>(&QWidget::update));
}

} // namespace

IconButtonStyle::Look IconButtonStyle::look(bool hovered, bool pressed, bool enabled, const Palette &palette)
{
    const bool active = hovered && enabled;
    QColor background = clear();
    // Press is tested before hover: a pressed button usually has the pointer over it too, and the
    // hover fill would hide the selection fill.
    if (pressed && enabled)
        background = Theme::selection(palette);
    else if (active)
        background = Theme::hover(palette);
    return {.foreground = active ? palette.primary : palette.secondary,
            .background = background,
            .opacity = enabled ? 1.0 : 0.35};
}

TextLinkStyle::Look TextLinkStyle::look(bool hovered, bool pressed, bool enabled, const Palette &palette) const
{
    const bool active = hovered && enabled;
    qreal opacity = 0.4;
    if (enabled)
        opacity = pressed ? 0.6 : 1.0;
    if (accent)
        return {.foreground = palette.accent, .underlined = active, .opacity = opacity};
    return {.foreground = hovered ? palette.primary : palette.secondary, .underlined = false, .opacity = opacity};
}

IconButton::IconButton(QWidget *parent)
    : QAbstractButton(parent)
{
    prepare(this, m_fade, m_hoverProgress);
    setFont(styledFont(TextStyle::body));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

IconButtonStyle::Look IconButton::look() const
{
    return IconButtonStyle::look(m_hovering, isDown(), isEnabled(), ThemeState::shared().palette());
}

bool IconButton::event(QEvent *event)
{
    // The result is ignored on purpose of order: the base class still gets every event, hover
    // changes included.
    followHover(this, event, m_hovering, m_fade, m_hoverProgress);
    return QAbstractButton::event(event);
}

void IconButton::paintEvent(QPaintEvent *)
{
    const Palette &palette = ThemeState::shared().palette();
    const bool enabled = isEnabled();
    // Between the resting and the hovered look while the hover animates; a press shows at once.
    const IconButtonStyle::Look resting = IconButtonStyle::look(false, isDown(), enabled, palette);
    const IconButtonStyle::Look hovered = IconButtonStyle::look(true, isDown(), enabled, palette);
    const qreal progress = enabled ? m_hoverProgress : 0;
    // While pressed, both looks carry the selection fill, so the blend is the same at any
    // progress; otherwise the hover fill grows out of full transparency.
    const QColor background = mix(resting.background, hovered.background, progress);
    const QColor foreground = mix(resting.foreground, hovered.foreground, progress);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(resting.opacity);
    const QRectF frame(0, 0, 24, 22);
    // Centres the frame in whatever size the widget has: in 30 × 30 it starts at (3, 4).
    const QRectF area = frame.translated(QRectF(rect()).center() - frame.center());
    if (background.alpha() > 0) {
        QPainterPath shape;
        shape.addRoundedRect(area, iconButtonRadius, iconButtonRadius);
        painter.fillPath(shape, background);
    }
    if (!icon().isNull()) {
        // The icon's shape in the foreground colour.
        const QSize size = iconSize().boundedTo(QSize(20, 18));
        // Allocated in device pixels but painted in logical ones: at a ratio of 2, a 16 × 16 icon
        // gets a 32 × 32 image and stays sharp.
        QImage glyph(size * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        glyph.setDevicePixelRatio(devicePixelRatioF());
        glyph.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the image is drawn.
            QPainter tint(&glyph);
            icon().paint(&tint, QRect(QPoint(0, 0), size));
            // SourceIn keeps the alpha already painted and replaces the colour, so the fill takes
            // the icon's shape, soft edges included.
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(QRect(QPoint(0, 0), size), foreground);
        }
        painter.drawImage(area.center() - QPointF(size.width(), size.height()) / 2, glyph);
    } else {
        painter.setPen(foreground);
        painter.setFont(font());
        painter.drawText(area, Qt::AlignCenter, text());
    }
}

TextLinkButton::TextLinkButton(const QString &text, bool accent, QWidget *parent)
    : QAbstractButton(parent)
    , m_accent(accent)
{
    prepare(this, m_fade, m_hoverProgress);
    setText(text);
    // Fixed to the size hint, so layouts don't stretch the clickable area beyond the text.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TextLinkButton::setAccent(bool accent)
{
    if (accent == m_accent)
        return;
    m_accent = accent;
    update();
}

TextLinkStyle::Look TextLinkButton::look() const
{
    return TextLinkStyle{m_accent}.look(m_hovering, isDown(), isEnabled(), ThemeState::shared().palette());
}

QSize TextLinkButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Rounded up so that a fractional width doesn't cut the last character: 40.2 becomes 41.
    return {int(std::ceil(metrics.horizontalAdvance(text()))), int(std::ceil(metrics.height()))};
}

bool TextLinkButton::event(QEvent *event)
{
    followHover(this, event, m_hovering, m_fade, m_hoverProgress);
    return QAbstractButton::event(event);
}

void TextLinkButton::paintEvent(QPaintEvent *)
{
    const Palette &palette = ThemeState::shared().palette();
    const TextLinkStyle::Look resting = TextLinkStyle{m_accent}.look(false, isDown(), isEnabled(), palette);
    const TextLinkStyle::Look hovered = TextLinkStyle{m_accent}.look(true, isDown(), isEnabled(), palette);
    const bool settled = m_hoverProgress <= 0 || m_hoverProgress >= 1;
    const TextLinkStyle::Look &target = m_hovering ? hovered : resting;

    QPainter painter(this);
    painter.setOpacity(resting.opacity);
    painter.setPen(settled ? target.foreground : mix(resting.foreground, hovered.foreground, m_hoverProgress));
    QFont textFont = font();
    // An underline can't be blended, so it follows the hover flag at once while the colour fades.
    // An accent link has the same colour in both looks, and the underline is its whole hover
    // effect.
    textFont.setUnderline(target.underlined);
    painter.setFont(textFont);
    painter.drawText(rect(), Qt::AlignLeading | Qt::AlignVCenter, text());
}

} // namespace Orlicat
