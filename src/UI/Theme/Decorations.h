#pragma once

#include "Settings/SettingsEnums.h"
#include "Kit/PacedAnimation.h"
#include "Kit/Palette.h"

#include <QColor>
#include <QObject>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

namespace Orlicat {

class RowBackdrop;

// A rounded fill behind a widget: the accent while active, a light fill while
// the pointer is over it, nothing otherwise. The fill reaches `bleed` beyond
// the widget on both sides; the widget and its content stay where its layout
// puts them.
class HoverHighlight final : public QObject
{
    Q_OBJECT

public:
    HoverHighlight(QWidget *target, qreal cornerRadius, qreal bleed);

    static constexpr qreal activeOpacity = 0.18;
    // The fill for a state: accent when active, else the hover fill while hovering, else clear.
    static QColor fillFor(bool active, bool hovering, const Palette &palette);

    bool isActive() const { return m_active; }
    void setActive(bool active);
    bool isHovering() const { return m_hovering; }
    // The fill the state asks for; the painted one gets there with Theme::quick.
    QColor fill() const;
    QVariantAnimation &fade() { return m_fade; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void retarget(bool animated);
    void show(const QColor &color);

    QWidget *m_target;
    RowBackdrop *m_backdrop;
    qreal m_cornerRadius;
    int m_bleed;
    bool m_active = false;
    bool m_hovering = false;
    QColor m_shown;
    QVariantAnimation m_fade;
};

// Installs (or updates) the hover highlight of `target`.
HoverHighlight *hoverHighlight(QWidget *target, qreal cornerRadius, qreal bleed, bool active);

// The stripe behind every second row of a list, reaching 8 pixels beyond the
// row on both sides. The row keeps its place, so striped rows, plain rows and
// their header line up.
class AlternateRow final : public QObject
{
    Q_OBJECT

public:
    static constexpr int bleed = 8;
    static constexpr qreal cornerRadius = 5;

    explicit AlternateRow(QWidget *row);

    bool isOn() const { return m_on; }
    void setOn(bool on);

private:
    void showStripe();

    RowBackdrop *m_backdrop;
    bool m_on = false;
};

// Marks `row` as striped (`on`, every second row) or plain.
AlternateRow *alternateRow(QWidget *row, bool on);

// A 2-pixel level bar along a block's leading edge, orange for warning and
// red for critical, fading in and out with Theme::smooth. Lies over the block.
class AlertEdge final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barWidth = 2;

    explicit AlertEdge(QWidget *block);

    AlertLevel level() const { return m_level; }
    void setLevel(AlertLevel level);
    // The bar's colour now (kept while it fades out) and its opacity.
    std::optional<QColor> color() const { return m_color; }
    qreal opacity() const { return m_opacity; }
    QVariantAnimation &fade() { return m_fade; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void place();

    AlertLevel m_level = AlertLevel::normal;
    std::optional<QColor> m_color;
    qreal m_opacity = 0;
    PacedAnimation m_fade;
};

// Shows `level` at the leading edge of `block` (nothing for normal).
AlertEdge *alertEdge(QWidget *block, AlertLevel level);

} // namespace Orlicat
