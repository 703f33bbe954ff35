#pragma once

#include "Kit/PacedAnimation.h"

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

namespace Orlicat {

// A filled circle in a level's colour; colour changes fade smoothly.
class StatusDot final : public QWidget
{
    Q_OBJECT

public:
    explicit StatusDot(QWidget *parent = nullptr);

    // The colour asked for; the shown colour gets there with Theme::smooth.
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor shownColor() const { return m_shown; }
    // The circle's width and height in pixels.
    int diameter() const { return m_diameter; }
    void setDiameter(int diameter);

    // The running colour change, for callers that want to finish it at once.
    QVariantAnimation &fade() { return m_fade; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PacedAnimation m_fade;
    QColor m_color;
    QColor m_shown;
    int m_diameter = 8;
};

} // namespace Orlicat
