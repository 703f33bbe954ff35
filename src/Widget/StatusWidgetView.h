#pragma once

#include "Widget/StatusWidgetLayout.h"

#include <QPoint>
#include <QWidget>

namespace Orlicat {

// Paints one status widget layout and turns a click into the route it opens.
// A press that moves lets the window be dragged instead.
class StatusWidgetView final : public QWidget
{
    Q_OBJECT

public:
    explicit StatusWidgetView(QWidget *parent = nullptr);

    const StatusWidgetLayout &layout() const { return m_layout; }
    void setLayout(StatusWidgetLayout layout);

    QSize sizeHint() const override;

Q_SIGNALS:
    void routeActivated(const WidgetRoute &route);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    StatusWidgetLayout m_layout;
    std::optional<QPoint> m_pressedAt;
};

} // namespace Orlicat
