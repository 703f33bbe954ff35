#pragma once

#include "UI/Window/Pillars/CPUPageModel.h"

#include <QWidget>

namespace Orlicat {

// The processor page's per-core columns: a bar filled from the bottom in the
// core's colour over the empty track, and the core's figure under it; every
// column an equal share of the width.
class CoreBars final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal spacing = 6;     // between columns
    static constexpr qreal labelGap = 4;    // between a bar and its figure
    static constexpr qreal radius = 2;

    explicit CoreBars(QWidget *parent = nullptr);

    void setBars(const QList<CoreBar> &bars);
    const QList<CoreBar> &bars() const { return m_bars; }

    // Where column `index` of `count` lies in a width, for drawing and tests.
    static QRectF columnRect(int index, int count, QSizeF size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<CoreBar> m_bars;
};

} // namespace Orlicat
