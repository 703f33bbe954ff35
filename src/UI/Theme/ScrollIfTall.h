#pragma once

#include "Kit/PacedAnimation.h"

#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

namespace Orlicat {

// How close to the screen's edge a scroll-if-tall container may reach, and
// the least height it keeps however small the screen.
struct ScrollIfTallLimits
{
    qreal margin = 40;
    qreal smallest = 240;
};

// The height a scroll-if-tall container may take: the available height of
// its screen less the margin and less what the caller reserves, never below
// the smallest; 760 less the reserve (never below the smallest) when no
// screen is known.
qreal scrollIfTallMaxHeight(std::optional<qreal> screenAvailableHeight, qreal reserved,
                            const ScrollIfTallLimits &limits = {});

// The container's height: the content's natural height when it fits in
// `maxHeight`, else the lowest break at or above the cut (so the view ends at
// a block's edge), else `maxHeight` itself.
qreal scrollIfTallHeight(qreal contentHeight, const QList<qreal> &breaks, qreal maxHeight);

// Marks the bottom edge of `block` as a place where a scroll-if-tall container
// above it may cut its visible height.
void scrollBreak(QWidget *block);

// Shows its content at its natural height while that fits on the screen the
// pointer is on (less a reserved height), and otherwise scrolls it in a view
// cut at the bottom of the last marked block that still fits. Scroll bars
// appear only when it scrolls; while more lies below, a small chevron at the
// bottom edge says so (it never takes clicks and screen readers skip it).
class ScrollIfTall final : public QWidget
{
    Q_OBJECT

public:
    // The available height of the screen to measure against; none when no
    // screen is known. The default: the screen under the pointer where the
    // display server tells (X11), else this widget's screen, else the primary.
    using ScreenHeight = std::function<std::optional<qreal>(const QWidget &)>;

    ScrollIfTall(QWidget *content, qreal reserved, QWidget *parent = nullptr, ScreenHeight screenHeight = {});

    QWidget *content() const { return m_content; }
    void setReserved(qreal reserved);
    qreal reserved() const { return m_reserved; }
    void setLimits(const ScrollIfTallLimits &limits);

    // Measured now: the content's natural height, the marked breaks (from
    // the content's top, in document order) and the height allowed.
    qreal contentHeight() const;
    QList<qreal> breaks() const;
    qreal maxHeight() const;
    // Whether content lies below the visible part.
    bool hasMoreBelow() const { return m_moreBelow; }
    QScrollArea *scrollArea() const { return m_area; }
    QWidget *chevron() const { return m_chevron; }

    // Measures again and takes the height that asks for.
    void relayout();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void scheduleRelayout();
    void styleScrollBar();
    void followScroll();
    void placeChevron();

    QPointer<QWidget> m_content;
    qreal m_reserved;
    ScrollIfTallLimits m_limits;
    ScreenHeight m_screenHeight;
    QScrollArea *m_area;
    QWidget *m_chevron;
    PacedAnimation m_fade;
    int m_height = 0;
    bool m_moreBelow = false;
    bool m_relayoutQueued = false;
};

} // namespace Orlicat
