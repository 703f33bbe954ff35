/*
 * Draws a row of equal segments on a rounded track, of which one is chosen, and reports the clicks
 * on them. setOptions() builds a Segment for each label and gives it its index as the id in the
 * button group, so currentIndex() and activated() speak of the same numbers. Only the group's
 * click signal is passed on, which keeps a choice made through setCurrentIndex() silent. Segments
 * paint themselves over the track in the colours look() gives, and a palette change repaints both.
 */
#include "UI/Theme/SegmentedPicker.h"

#include "Kit/Fonts.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace Orlicat {

namespace {

// Both the margin around the segments and the gap between them; sizeHint() counts on the two being
// equal.
constexpr int inset = 2;
constexpr qreal trackRadius = 6;
constexpr qreal segmentRadius = 5;
constexpr int textPadding = 10;
constexpr int minimumSegment = 28;

// One segment: its label, raised while chosen.
class Segment final : public QAbstractButton
{
public:
    Segment(const QString &label, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(label);
        setCheckable(true);
        setAutoExclusive(true);
        // Makes Qt send the hover events that event() turns into m_hovered.
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        // Its ring sits inside the segment, between its neighbours.
        setProperty("drawsOwnFocus", true);
        // segmentWidth() measures the labels in this same font; the two must change together or a
        // label may no longer fit.
        setFont(styledFont(TextStyle::subheadline));
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
            m_hovered = event->type() == QEvent::HoverEnter;
            update();
        }
        return QAbstractButton::event(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        const Palette &palette = ThemeState::shared().palette();
        // A disabled segment shows no hover fill even with the pointer over it.
        const SegmentedPicker::Look look = SegmentedPicker::look(isChecked(), m_hovered && isEnabled(), palette);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = QRectF(rect());
        if (isChecked() && palette.scheme == ColorScheme::light) {
            // A soft edge lifts the white segment off the light track.
            QColor shadow(0, 0, 0);
            shadow.setAlphaF(0.12f);
            painter.setPen(QPen(shadow, 0.5));
        } else {
            painter.setPen(Qt::NoPen);
        }
        if (look.fill.alpha() > 0) {
            painter.setBrush(look.fill);
            // The inset is half the pen's width, 0.25 for the 0.5 edge, so the stroke stays inside
            // the widget. The focus ring below does the same with 0.75 for 1.5.
            painter.drawRoundedRect(area.adjusted(0.25, 0.25, -0.25, -0.25), segmentRadius, segmentRadius);
        }
        if (hasFocus() && m_keyboardFocus) {
            QColor ring = palette.accent;
            ring.setAlphaF(0.6f);
            painter.setPen(QPen(ring, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(area.adjusted(0.75, 0.75, -0.75, -0.75), segmentRadius, segmentRadius);
        }
        painter.setPen(look.text);
        // Set only now, so that disabling dims the label and leaves the fill at full strength.
        painter.setOpacity(isEnabled() ? 1.0 : 0.4);
        painter.drawText(area, Qt::AlignCenter, text());
    }

    void focusInEvent(QFocusEvent *event) override
    {
        // The ring shows where the keyboard is, not where the pointer clicked.
        m_keyboardFocus = event->reason() != Qt::MouseFocusReason && event->reason() != Qt::ActiveWindowFocusReason
                          && event->reason() != Qt::PopupFocusReason;
        QAbstractButton::focusInEvent(event);
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        m_keyboardFocus = false;
        QAbstractButton::focusOutEvent(event);
    }

private:
    bool m_hovered = false;
    bool m_keyboardFocus = false;
};

} // namespace

SegmentedPicker::Look SegmentedPicker::look(bool chosen, bool hovered, const Palette &palette)
{
    // Being chosen wins over hovering: the chosen segment looks the same with the pointer over it.
    if (chosen) {
        QColor raised = palette.scheme == ColorScheme::light ? QColor(255, 255, 255) : palette.primary;
        // The text has the same primary colour at full strength, so the fill is thinned to 22
        // percent to let it stand out.
        if (palette.scheme == ColorScheme::dark)
            raised.setAlphaF(0.22f);
        return {.text = palette.primary, .fill = raised};
    }
    return {.text = palette.secondary, .fill = hovered ? Theme::hover(palette) : QColor(0, 0, 0, 0)};
}

SegmentedPicker::SegmentedPicker(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(inset, inset, inset, inset);
    m_layout->setSpacing(inset);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_group.setExclusive(true);
    connect(&m_group, &QButtonGroup::idClicked, this, &SegmentedPicker::activated);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, [this] {
        update();
        for (QAbstractButton *segment : std::as_const(m_segments))
            segment->update();
    });
}

void SegmentedPicker::setOptions(const QStringList &labels)
{
    // The same labels again keep the segments and the present choice instead of going back to the
    // first.
    if (labels == m_labels)
        return;
    m_labels = labels;
    // A deleted button leaves the group and the layout by itself, so the ids can start from 0
    // again.
    qDeleteAll(m_segments);
    m_segments.clear();
    for (int index = 0; index < labels.size(); ++index) {
        auto *segment = new Segment(labels.at(index), this);
        m_group.addButton(segment, index);
        m_layout->addWidget(segment, 1);
        m_segments.append(segment);
    }
    // Reads m_labels, so it has to come after the new labels are stored.
    const int width = segmentWidth();
    for (QAbstractButton *segment : std::as_const(m_segments))
        segment->setMinimumSize(width, height - 2 * inset);
    if (!m_segments.isEmpty())
        m_segments.first()->setChecked(true);
    updateGeometry();
}

int SegmentedPicker::currentIndex() const
{
    return m_group.checkedId();
}

void SegmentedPicker::setCurrentIndex(int index)
{
    if (index < 0 || index >= m_segments.size())
        return;
    // The exclusive group unchecks the segment chosen before.
    m_segments.at(index)->setChecked(true);
}

QAbstractButton *SegmentedPicker::segment(int index) const
{
    return index >= 0 && index < m_segments.size() ? m_segments.at(index) : nullptr;
}

int SegmentedPicker::segmentWidth() const
{
    const QFontMetricsF metrics(styledFont(TextStyle::subheadline));
    qreal widest = 0;
    for (const QString &label : m_labels)
        widest = std::max(widest, metrics.horizontalAdvance(label));
    // A widest label of 21.3 gives 22 + 20 = 42; one of 6 gives 26, which is raised to 28.
    return std::max(minimumSegment, int(std::ceil(widest)) + 2 * textPadding);
}

QSize SegmentedPicker::sizeHint() const
{
    const int count = int(m_segments.size());
    // Five segments of 42 take 210, their four gaps 8 and the outer margins 4, so 222 in all.
    // Without segments only the margins remain.
    const int width = count == 0 ? 2 * inset : count * segmentWidth() + (count - 1) * inset + 2 * inset;
    return {width, height};
}

// Paints the track alone; the segments are child widgets and are drawn on top of it afterwards.
void SegmentedPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::track(ThemeState::shared().palette()));
    painter.drawRoundedRect(QRectF(rect()), trackRadius, trackRadius);
}

} // namespace Orlicat
