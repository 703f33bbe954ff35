#pragma once

#include <QLayout>
#include <QList>

namespace Orlicat {

// Lays its widgets out in a line at their preferred sizes and starts a new
// line where the next one would not fit, so that nothing is ever squeezed
// under its size or drawn over its neighbour. Lines keep to the leading or
// the trailing edge, or (Qt::AlignJustify) to the leading one with a line's
// last item at the trailing edge; the height follows the width.
class FlowLayout final : public QLayout
{
public:
    explicit FlowLayout(QWidget *parent = nullptr, Qt::Alignment lines = Qt::AlignLeading);
    ~FlowLayout() override;

    void insertWidget(int index, QWidget *widget);

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // One line of everything.
    QSize sizeHint() const override;
    // The widest item.
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in `rect` when `apply`; the height used.
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    Qt::Alignment m_lines;
};

} // namespace Orlicat
