#pragma once

#include <QWidget>

namespace Orlicat {

// A one-pixel line in the separator colour across (or, vertical, down) its space.
class Divider final : public QWidget
{
    Q_OBJECT

public:
    explicit Divider(Qt::Orientation orientation = Qt::Horizontal, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Orlicat
