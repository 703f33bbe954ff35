/*
 * Keeps a container at its content's height while that fits the screen, and otherwise caps the
 * height and lets the content scroll, with a fading chevron while more lies below. Layout requests
 * and resizes queue a relayout(), while showing the container or changing its reserve or limits
 * runs it at once. relayout() measures the content, works out the allowed height, picks the final
 * one and ends in followScroll(), which the scroll bar's signals reach as well. The two free
 * height functions do only arithmetic and touch no widget.
 */
#include "UI/Theme/ScrollIfTall.h"

#include "UI/Theme/Accessibility.h"
#include "Kit/Symbols.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Orlicat {

namespace {

constexpr qreal noScreenHeight = 760;
// Set by scrollBreak() and read by breaks(), which finds the marked blocks by it.
constexpr char breakProperty[] = "orlicatScrollBreak";
constexpr QSize chevronSize{18, 5};
constexpr int chevronPadding = 2;
constexpr int scrollBarWidth = 8;

// The "more below" chevron: drawn at the opacity the fade gives it.
class MoreBelowChevron final : public QWidget
{
public:
    explicit MoreBelowChevron(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        Accessibility::hide(this);
        // The 2 extra pixels make up for the 1-pixel inset on each side in paintEvent(): the
        // symbol gets 18 × 5 inside a 20 × 7 widget.
        resize(chevronSize + QSize(2, 2));
    }

    void setOpacity(qreal opacity)
    {
        if (opacity == m_opacity)
            return;
        m_opacity = opacity;
        update();
    }
    qreal opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_opacity <= 0)
            return;
        QPainter painter(this);
        painter.setOpacity(m_opacity);
        Symbols::paint(painter, QStringLiteral("chevron.compact.down"), QRectF(rect()).adjusted(1, 1, -1, -1),
                       ThemeState::shared().palette().secondary);
    }

private:
    qreal m_opacity = 0;
};

std::optional<qreal> pointerScreenHeight(const QWidget &widget)
{
    QScreen *screen = nullptr;
    // Only X11 tells where the pointer is; elsewhere the window's screen stands in.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = widget.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    // The available geometry leaves out panels and docks that reserve room on the screen.
    return qreal(screen->availableGeometry().height());
}

} // namespace

qreal scrollIfTallMaxHeight(std::optional<qreal> screenAvailableHeight, qreal reserved,
                            const ScrollIfTallLimits &limits)
{
    // With the default limits and a reserve of 100, a screen of 1080 gives 1080 - 40 - 100 = 940;
    // one of 300 gives 160, which is raised to 240.
    if (screenAvailableHeight)
        return std::max(*screenAvailableHeight - limits.margin - reserved, limits.smallest);
    // The margin is not taken off here: a reserve of 100 gives 660.
    return std::max(noScreenHeight - reserved, limits.smallest);
}

qreal scrollIfTallHeight(qreal contentHeight, const QList<qreal> &breaks, qreal maxHeight)
{
    if (contentHeight <= maxHeight)
        return contentHeight;
    std::optional<qreal> cut;
    // The breaks may come in any order. With 200, 450 and 700 and a maximum of 600 the cut is 450;
    // with 700 alone none fits and the result is 600.
    for (const qreal at : breaks) {
        if (at <= maxHeight && (!cut || at > *cut))
            cut = at;
    }
    return cut.value_or(maxHeight);
}

void scrollBreak(QWidget *block)
{
    // The mark counts only on a descendant of the content, and a container that has already
    // measured sees it at its next relayout().
    block->setProperty(breakProperty, true);
}

ScrollIfTall::ScrollIfTall(QWidget *content, qreal reserved, QWidget *parent, ScreenHeight screenHeight)
    : QWidget(parent)
    , m_content(content)
    , m_reserved(reserved)
    , m_screenHeight(screenHeight ? std::move(screenHeight) : ScreenHeight(pointerScreenHeight))
    , m_area(new QScrollArea(this))
    , m_chevron(new MoreBelowChevron(this))
{
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setWidgetResizable(true);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The surface behind shows through: the container adds no background.
    m_area->setAutoFillBackground(false);
    m_area->viewport()->setAutoFillBackground(false);
    // The scroll area takes ownership of the content here; m_content is a QPointer, so it turns
    // null if the content is deleted first.
    m_area->setWidget(content);
    // Has to follow setWidget(), which turns the content's background filling on.
    content->setAutoFillBackground(false);
    content->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_area);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    Theme::configure(m_fade, Theme::quick());
    connect(&m_fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { static_cast<MoreBelowChevron *>(m_chevron)->setOpacity(value.toReal()); });
    connect(m_area->verticalScrollBar(), &QScrollBar::valueChanged, this, &ScrollIfTall::followScroll);
    // Content that grows or shrinks changes the range without moving the value, and the chevron
    // has to follow that too.
    connect(m_area->verticalScrollBar(), &QScrollBar::rangeChanged, this, &ScrollIfTall::followScroll);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, [this] {
        styleScrollBar();
        m_chevron->update();
    });
    styleScrollBar();
    relayout();
}

void ScrollIfTall::styleScrollBar()
{
    // A slim bar in the palette's colours rather than the style's full-size
    // one: it lies beside content laid out for the popover's width.
    QColor handle = ThemeState::shared().palette().primary;
    handle.setAlphaF(0.28f);
    // HexArgb keeps the handle's alpha, which a plain colour name would drop. The 1-pixel side
    // margins leave 6 of the 8 pixels to the handle, so a radius of 3 rounds its ends fully.
    m_area->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical{background:transparent;width:%1px;margin:2px 1px 2px 1px;}"
                       "QScrollBar::handle:vertical{background:%2;border-radius:%3px;min-height:24px;}"
                       "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;}"
                       "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}")
            .arg(scrollBarWidth)
            .arg(handle.name(QColor::HexArgb))
            .arg((scrollBarWidth - 2) / 2));
}

void ScrollIfTall::setReserved(qreal reserved)
{
    if (reserved == m_reserved)
        return;
    m_reserved = reserved;
    relayout();
}

void ScrollIfTall::setLimits(const ScrollIfTallLimits &limits)
{
    if (limits.margin == m_limits.margin && limits.smallest == m_limits.smallest)
        return;
    m_limits = limits;
    relayout();
}

qreal ScrollIfTall::contentHeight() const
{
    if (!m_content)
        return 0;
    // Applies a pending layout change first, so that the measurement does not rest on the old
    // arrangement.
    if (QLayout *layout = m_content->layout())
        layout->activate();
    // At the container's width, not the viewport's: whether it fits is asked
    // without a scroll bar, which would make it narrower and taller, and keep
    // itself shown. Until shown, the viewport also still has a new widget's size.
    const int width = this->width() > 0 ? this->width() : m_content->sizeHint().width();
    if (m_content->hasHeightForWidth()) {
        const int height = m_content->heightForWidth(width);
        // A negative height means that the content has no answer for this width; the size hints
        // below then decide.
        if (height >= 0)
            return height;
    }
    return std::max(m_content->sizeHint().height(), m_content->minimumSizeHint().height());
}

QList<qreal> ScrollIfTall::breaks() const
{
    QList<qreal> found;
    if (!m_content)
        return found;
    if (QLayout *layout = m_content->layout())
        layout->activate();
    const QList<QWidget *> blocks = m_content->findChildren<QWidget *>();
    for (QWidget *block : blocks) {
        // Visibility is asked relative to the content, so breaks are found even before the
        // container is shown. The point is the block's bottom edge in the content's coordinates: a
        // block 80 high at y 120 gives 200.
        if (block->property(breakProperty).toBool() && block->isVisibleTo(m_content))
            found.append(block->mapTo(m_content.data(), QPoint(0, block->height())).y());
    }
    std::sort(found.begin(), found.end());
    return found;
}

qreal ScrollIfTall::maxHeight() const
{
    return scrollIfTallMaxHeight(m_screenHeight(*this), m_reserved, m_limits);
}

void ScrollIfTall::relayout()
{
    // Cleared before measuring, so that a change caused by this run can queue another one.
    m_relayoutQueued = false;
    const qreal natural = contentHeight();
    const qreal allowed = maxHeight();
    const bool scrolls = natural > allowed;
    m_area->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    const int height = int(std::ceil(scrollIfTallHeight(natural, breaks(), allowed)));
    // setFixedHeight() leads to a resizeEvent(), which queues another relayout(); this check ends
    // the round once the height has settled.
    if (height != m_height) {
        m_height = height;
        setFixedHeight(height);
        updateGeometry();
    }
    followScroll();
}

void ScrollIfTall::scheduleRelayout()
{
    if (m_relayoutQueued)
        return;
    m_relayoutQueued = true;
    // Queued, so that a burst of layout events costs one measurement, made after the current event
    // is dealt with.
    QMetaObject::invokeMethod(this, &ScrollIfTall::relayout, Qt::QueuedConnection);
}

void ScrollIfTall::followScroll()
{
    const QScrollBar *bar = m_area->verticalScrollBar();
    const qreal visibleBottom = bar->value() + m_area->viewport()->height();
    // The last pixel does not count: with the visible bottom at 500, content 501 high shows no
    // chevron and content 502 high does.
    const bool more = m_content && visibleBottom < m_content->height() - 1;
    if (more != m_moreBelow) {
        m_moreBelow = more;
        m_fade.stop();
        // Starts at the opacity reached so far, so a fade that turns round midway does not jump.
        m_fade.setStartValue(static_cast<MoreBelowChevron *>(m_chevron)->opacity());
        m_fade.setEndValue(more ? 1.0 : 0.0);
        if (isVisible())
            m_fade.start();
        else
            static_cast<MoreBelowChevron *>(m_chevron)->setOpacity(more ? 1.0 : 0.0);
    }
    placeChevron();
}

void ScrollIfTall::placeChevron()
{
    const QRect viewport(m_area->viewport()->mapTo(this, QPoint(0, 0)), m_area->viewport()->size());
    // QRect::bottom() is the last row inside, hence the + 1. In a viewport 400 high at the top, a
    // chevron 7 high goes to 399 + 1 - 2 - 7 = 391, which leaves 2 pixels below it.
    m_chevron->move(viewport.center().x() - m_chevron->width() / 2,
                    viewport.bottom() + 1 - chevronPadding - m_chevron->height());
    m_chevron->raise();
}

QSize ScrollIfTall::sizeHint() const
{
    const int width = m_content ? m_content->sizeHint().width() : 0;
    return {width, m_height};
}

QSize ScrollIfTall::minimumSizeHint() const
{
    const int width = m_content ? m_content->minimumSizeHint().width() : 0;
    return {width, m_height};
}

bool ScrollIfTall::eventFilter(QObject *watched, QEvent *event)
{
    // Only schedules: the content still has to handle this event itself, after the filter.
    if (watched == m_content && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
        scheduleRelayout();
    return QWidget::eventFilter(watched, event);
}

void ScrollIfTall::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    scheduleRelayout();
    placeChevron();
}

void ScrollIfTall::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The screen may have changed since the last showing.
    relayout();
}

} // namespace Orlicat
