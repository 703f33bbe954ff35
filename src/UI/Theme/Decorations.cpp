/*
 * Paints row stripes, hover and active fills, and alert bars on existing widgets while leaving
 * their content in place. A decoration is a child of the widget it decorates and is found again by
 * type, so asking twice gives the same object, and it goes when the widget goes. HoverHighlight
 * and AlternateRow share one RowBackdrop per row and each write their own layer; the backdrop
 * watches the row's events to keep its painting widget aligned beneath it. AlertEdge is instead a
 * child widget laid over its block and fades by opacity.
 */
#include "UI/Theme/Decorations.h"

#include "Kit/Theme.h"
#include "Kit/ThemeState.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <array>

namespace Orlicat {

namespace {

// Valid, unlike a default-constructed QColor, so it can serve as either end of a fade; paint()
// skips it because its alpha is 0.
QColor clear()
{
    return QColor(0, 0, 0, 0);
}

} // namespace

// The fills behind one row, painted by a sibling widget stacked just under the
// row and reaching past it on both sides: a fill is not clipped to the row, and
// the row and its content keep the place their layout gives them. A row
// without a parent has nothing to reach into: there the fills are painted
// inside the row.
class RowBackdrop final : public QObject
{
public:
    enum class Layer { stripe, highlight }; // painted in this order

    struct Fill
    {
        QColor color = clear();
        qreal cornerRadius = 0;
        int bleed = 0;
    };

    // The row's backdrop, made on first use.
    static RowBackdrop *of(QWidget *row)
    {
        // The class has no Q_OBJECT, so qobject_cast or findChild could not tell it from other
        // children.
        for (QObject *child : row->children()) {
            if (auto *backdrop = dynamic_cast<RowBackdrop *>(child))
                return backdrop;
        }
        // The row owns the backdrop as its QObject parent, so callers never delete it.
        return new RowBackdrop(row);
    }

    // The sibling belongs to the row's parent and would outlive a deleted row. If the parent has
    // already taken it down, the QPointer is null and the delete does nothing.
    ~RowBackdrop() override { delete m_sibling.data(); }

    void setLayer(Layer layer, const Fill &fill)
    {
        // The enum value is the index (stripe 0, highlight 1), so the array needs one entry per
        // Layer, in painting order.
        m_layers[size_t(layer)] = fill;
        place();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_row)
            return false;
        switch (event->type()) {
        // Stacking under the row works only among children of the same parent, so the sibling has
        // to change parents with the row.
        case QEvent::ParentChange:
            follow();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ZOrderChange:
            place();
            break;
        case QEvent::Paint:
            // Under the row's own painting, which follows this filter.
            if (!m_sibling)
                paint(m_row, QRectF(m_row->rect()), false);
            break;
        default:
            break;
        }
        // The event goes on to the row in every case; returning true for Paint would suppress the
        // row's own painting.
        return false;
    }

private:
    // Paints the fills of its row.
    class Sibling final : public QWidget
    {
    public:
        Sibling(RowBackdrop &owner, QWidget *parent)
            : QWidget(parent)
            , m_owner(owner)
        {
            // The sibling sticks out past the row, and clicks there must reach what lies beneath
            // it.
            setAttribute(Qt::WA_TransparentForMouseEvents);
            setAttribute(Qt::WA_NoSystemBackground);
        }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            // The widget is as wide as the widest fill needs, so taking that bleed off gives back
            // the row's rectangle, and paint() then adds each fill's own reach. With bleeds of 8
            // and 4 around a 100-pixel row, the widget is 116 wide, the row starts at x 8 and the
            // narrower fill at x 4.
            const int bleed = m_owner.bleed();
            m_owner.paint(this, QRectF(rect()).adjusted(bleed, 0, -bleed, 0), true);
        }

    private:
        RowBackdrop &m_owner;
    };

    explicit RowBackdrop(QWidget *row)
        : QObject(row)
        , m_row(row)
    {
        row->installEventFilter(this);
        follow();
    }

    // Clear fills count too, so the sibling can be wider than what is visibly painted.
    int bleed() const
    {
        int widest = 0;
        for (const Fill &fill : m_layers)
            widest = std::max(widest, fill.bleed);
        return widest;
    }

    void follow()
    {
        QWidget *parent = m_row->parentWidget();
        if (!parent) {
            delete m_sibling.data();
        } else if (!m_sibling) {
            m_sibling = new Sibling(*this, parent);
        } else if (m_sibling->parentWidget() != parent) {
            // QWidget::setParent hides the widget; place() below makes it visible again.
            m_sibling->setParent(parent);
        }
        place();
    }

    void place()
    {
        // Without a sibling the fills are drawn during the row's Paint event, so it is the row
        // that needs repainting.
        if (!m_sibling) {
            m_row->update();
            return;
        }
        const int widest = bleed();
        // The filter watches the row alone, so moving and restacking the sibling here does not
        // lead back into place().
        m_sibling->setGeometry(m_row->geometry().adjusted(-widest, 0, widest, 0));
        // Tests isHidden rather than isVisible: a row in a window that is not open yet counts as
        // not hidden, and its backdrop must appear together with it.
        m_sibling->setVisible(!m_row->isHidden());
        m_sibling->stackUnder(m_row);
        m_sibling->update();
    }

    void paint(QWidget *target, const QRectF &row, bool bleeding) const
    {
        QPainter painter(target);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const Fill &fill : m_layers) {
            if (!fill.color.isValid() || fill.color.alpha() == 0)
                continue;
            // Inside the row itself a fill past the edges would be clipped and lose its rounded
            // corners, so it gets no reach there.
            const qreal reach = bleeding ? fill.bleed : 0;
            QPainterPath shape;
            shape.addRoundedRect(row.adjusted(-reach, 0, reach, 0), fill.cornerRadius, fill.cornerRadius);
            painter.fillPath(shape, fill.color);
        }
    }

    QWidget *m_row;
    QPointer<QWidget> m_sibling;
    std::array<Fill, 2> m_layers;
};

HoverHighlight::HoverHighlight(QWidget *target, qreal cornerRadius, qreal bleed)
    : QObject(target)
    , m_target(target)
    , m_backdrop(RowBackdrop::of(target))
    , m_cornerRadius(cornerRadius)
    , m_bleed(int(bleed))
{
    // Qt sends HoverEnter and HoverLeave only to widgets with this attribute, and eventFilter
    // depends on them.
    target->setAttribute(Qt::WA_Hover);
    target->installEventFilter(this);
    Theme::configure(m_fade, Theme::quick());
    connect(&m_fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { show(value.value<QColor>()); });
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, [this] { retarget(false); });
    show(fill());
}

// Remembers each colour on its way to the backdrop, because the next fade starts from m_shown.
void HoverHighlight::show(const QColor &color)
{
    m_shown = color;
    m_backdrop->setLayer(RowBackdrop::Layer::highlight, {color, m_cornerRadius, m_bleed});
}

QColor HoverHighlight::fillFor(bool active, bool hovering, const Palette &palette)
{
    // Active wins over hovering, so the pointer changes nothing on an active row.
    if (active) {
        QColor accent = palette.accent;
        accent.setAlphaF(float(activeOpacity));
        return accent;
    }
    return hovering ? Theme::hover(palette) : clear();
}

QColor HoverHighlight::fill() const
{
    return fillFor(m_active, m_hovering, ThemeState::shared().palette());
}

void HoverHighlight::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    retarget(false);
}

void HoverHighlight::retarget(bool animated)
{
    const QColor target = fill();
    // A fade left running would overwrite the colour set below at its next step.
    m_fade.stop();
    if (!animated) {
        show(target);
        return;
    }
    // Starts at the colour on screen, not the old target: a pointer that leaves halfway through
    // the fade-in turns it back without a jump.
    m_fade.setStartValue(m_shown);
    m_fade.setEndValue(target);
    m_fade.start();
}

bool HoverHighlight::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverLeave: {
            const bool hovering = event->type() == QEvent::HoverEnter;
            if (hovering != m_hovering) {
                m_hovering = hovering;
                retarget(true);
            }
            break;
        }
        case QEvent::Hide:
            // A row hidden under the pointer (its popover closed, the list changed)
            // gets no leave event: it must not come back highlighted.
            if (m_hovering) {
                m_hovering = false;
                retarget(false);
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// The first call for a target fixes the corner radius and bleed; later calls change only the
// active state.
HoverHighlight *hoverHighlight(QWidget *target, qreal cornerRadius, qreal bleed, bool active)
{
    auto *highlight = target->findChild<HoverHighlight *>(QString(), Qt::FindDirectChildrenOnly);
    if (!highlight)
        highlight = new HoverHighlight(target, cornerRadius, bleed);
    highlight->setActive(active);
    return highlight;
}

AlternateRow::AlternateRow(QWidget *row)
    : QObject(row)
    , m_backdrop(RowBackdrop::of(row))
{
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &AlternateRow::showStripe);
}

void AlternateRow::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    showStripe();
}

// A stripe turned off stays as a clear layer, so the same path serves both states and palette
// changes.
void AlternateRow::showStripe()
{
    m_backdrop->setLayer(RowBackdrop::Layer::stripe,
                         {m_on ? Theme::alternateRow(ThemeState::shared().palette()) : clear(), cornerRadius, bleed});
}

AlternateRow *alternateRow(QWidget *row, bool on)
{
    auto *stripe = row->findChild<AlternateRow *>(QString(), Qt::FindDirectChildrenOnly);
    if (!stripe)
        stripe = new AlternateRow(row);
    stripe->setOn(on);
    return stripe;
}

AlertEdge::AlertEdge(QWidget *block)
    : QWidget(block)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    Theme::configure(m_fade, Theme::smooth());
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        update();
    });
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, [this] {
        // A level without a bar colour leaves the last one in place for a fade-out that may still
        // be running.
        if (const std::optional<QColor> color = Theme::levelBarColor(m_level, ThemeState::shared().palette()))
            m_color = color;
        update();
    });
    block->installEventFilter(this);
    place();
    raise();
}

void AlertEdge::setLevel(AlertLevel level)
{
    if (level == m_level)
        return;
    m_level = level;
    // Fading out keeps the last colour until the bar is gone.
    if (const std::optional<QColor> color = Theme::levelBarColor(level, ThemeState::shared().palette()))
        m_color = color;
    // From warning to critical the fade runs from 1 to 1 and repaints nothing.
    update();
    const qreal target = level == AlertLevel::normal ? 0.0 : 1.0;
    m_fade.stop();
    // Continues from the present opacity: a return to normal at 0.4 fades from 0.4 to 0.
    m_fade.setStartValue(m_opacity);
    m_fade.setEndValue(target);
    m_fade.start();
}

void AlertEdge::place()
{
    const QWidget *block = parentWidget();
    // In a right-to-left layout the leading edge is the right one: in a 200-pixel block the bar
    // sits at x 198.
    const int x = block->layoutDirection() == Qt::RightToLeft ? block->width() - barWidth : 0;
    setGeometry(x, 0, barWidth, block->height());
}

bool AlertEdge::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()
        && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange)) {
        // The bar is positioned by hand, so it must follow the block's size; raising it puts it
        // back above children added since.
        place();
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

void AlertEdge::paintEvent(QPaintEvent *)
{
    if (!m_color || m_opacity <= 0)
        return;
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.fillRect(rect(), *m_color);
}

// A first call with the normal level still creates the edge; setLevel then returns early and the
// opacity stays 0.
AlertEdge *alertEdge(QWidget *block, AlertLevel level)
{
    auto *edge = block->findChild<AlertEdge *>(QString(), Qt::FindDirectChildrenOnly);
    if (!edge)
        edge = new AlertEdge(block);
    edge->setLevel(level);
    return edge;
}

} // namespace Orlicat
