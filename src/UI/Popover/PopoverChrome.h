#pragma once

#include <QWidget>

namespace Orlicat {

// A hairline in the separator colour, starting `inset` pixels in; horizontal
// by default, or a vertical rule of the given height.
class PopoverDivider final : public QWidget
{
    Q_OBJECT

public:
    explicit PopoverDivider(int inset, QWidget *parent = nullptr);
    // A vertical rule `height` pixels high.
    static PopoverDivider *vertical(int height, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_inset;
    bool m_vertical = false;
};

} // namespace Orlicat
