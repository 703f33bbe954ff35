/*
 * Paints a sliding on/off button whose knob follows one number, m_position, from 0 (off) to 1
 * (on). A toggled() signal starts the slide or, on a hidden widget, sets the position at once;
 * each animation step stores the new position and asks for a repaint. With signals blocked that
 * path stays silent, so checkStateSet() places the knob itself. Painting takes on or off from the
 * position alone, not from isChecked(), so each path that changes the state must also move the
 * position.
 */
#include "UI/Theme/Switch.h"

#include "Kit/Theme.h"
#include "Kit/ThemeState.h"

#include <QPainter>
#include <QPainterPath>

namespace Orlicat {

namespace {

constexpr qreal knobInset = 2;
constexpr qreal offTrackOpacity = 0.16;

// Blends each channel linearly, alpha included: from an off track of alpha 0.16 to an opaque
// accent, progress 0.5 gives alpha 0.58.
QColor mixed(const QColor &from, const QColor &to, qreal progress)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * float(progress),
                            from.greenF() + (to.greenF() - from.greenF()) * float(progress),
                            from.blueF() + (to.blueF() - from.blueF()) * float(progress),
                            from.alphaF() + (to.alphaF() - from.alphaF()) * float(progress));
}

} // namespace

Switch::Look Switch::look(bool on, bool enabled, const Palette &palette)
{
    QColor off = palette.primary;
    off.setAlphaF(float(offTrackOpacity));
    return {.track = on ? palette.accent : off, .knob = QColor(255, 255, 255), .opacity = enabled ? 1.0 : 0.4};
}

Switch::Switch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    Theme::configure(m_slide, Theme::quick());
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_position = value.toReal();
        update();
    });
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        // Stopped before the visibility check, so that a slide still running cannot overwrite the
        // position set below.
        m_slide.stop();
        if (!isVisible()) { // nothing to watch: the knob is there at once
            m_position = on ? 1 : 0;
            return;
        }
        // Starting where the knob is now lets a toggle in mid-slide turn back from, say, 0.4
        // without a jump.
        m_slide.setStartValue(m_position);
        m_slide.setEndValue(on ? 1.0 : 0.0);
        m_slide.start();
    });
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, qOverload<>(&QWidget::update));
}

void Switch::checkStateSet()
{
    QAbstractButton::checkStateSet();
    // Set with its signals blocked (a setting followed from elsewhere): no
    // toggled() moves the knob, so it goes to its place here.
    if (signalsBlocked()) {
        m_slide.stop();
        m_position = isChecked() ? 1 : 0;
        update();
    }
}

bool Switch::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

void Switch::paintEvent(QPaintEvent *)
{
    const Palette &palette = ThemeState::shared().palette();
    const Look off = look(false, isEnabled(), palette);
    const Look on = look(true, isEnabled(), palette);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Opacity depends on the enabled state alone, so the off look's value serves for both looks.
    painter.setOpacity(off.opacity);
    const QRectF track = QRectF(QPointF(0, 0), QSizeF(size)).translated(QRectF(rect()).center() - QRectF(QPointF(0, 0), QSizeF(size)).center());
    const qreal radius = track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(mixed(off.track, on.track, m_position));
    painter.drawRoundedRect(track, radius, radius);


    const qreal diameter = track.height() - 2 * knobInset;
    // In an 18-high track the knob is 18 - 4 = 14 wide and travels 32 - 4 - 14 = 14: its left edge
    // runs from 2 to 16, or from 16 to 2 in a right-to-left layout.
    const qreal travel = track.width() - 2 * knobInset - diameter;
    const bool leftToRight = layoutDirection() == Qt::LeftToRight;
    const qreal x = track.left() + knobInset + travel * (leftToRight ? m_position : 1 - m_position);
    const QRectF knob(x, track.top() + knobInset, diameter, diameter);
    // A faint edge keeps the white knob visible on a light, switched-off track.
    QColor edge = QColor(0, 0, 0);
    edge.setAlphaF(0.12f);
    painter.setPen(QPen(edge, 0.5));
    painter.setBrush(off.knob);
    painter.drawEllipse(knob);
}

} // namespace Orlicat
