#pragma once

#include "UI/Window/InfoItem.h"

#include <QList>
#include <QWidget>

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace Orlicat {

class SectionLabel;

// A thin line in the separator colour, across (horizontal) or down (vertical).
class GridDivider final : public QWidget
{
    Q_OBJECT

public:
    explicit GridDivider(Qt::Orientation orientation, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation;
};

// A fact's value: callout, selectable, wrapping, plain text.
QLabel *infoValueLabel(const QString &text);

// A fact line: the label in a 150-pixel column, then the value view.
class InfoRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int labelWidth = 150;

    InfoRow(const QString &label, QWidget *value, QWidget *parent = nullptr);

    QString label() const;
    void setLabel(const QString &label);
    QWidget *value() const { return m_value; }

private:
    void applyPalette();

    QLabel *m_label;
    QWidget *m_value;
};

// A titled list of fact lines, identifiers shown; views given as extras
// follow the lines. Only the rows whose item changed are touched.
class InfoGroup final : public QWidget
{
    Q_OBJECT

public:
    explicit InfoGroup(const QString &title = {}, QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);
    const QList<InfoItem> &items() const { return m_items; }
    void setItems(const QList<InfoItem> &items);
    // Shown after the lines, in the order added.
    void addExtra(QWidget *extra);

    // The value text of each row, in order; for tests.
    QStringList valueTexts() const;

private:
    void applyPalette();

    SectionLabel *m_title;
    QVBoxLayout *m_rows;
    QList<InfoItem> m_items;
    QList<InfoRow *> m_rowViews;
};

// Children two per row, a vertical divider between the two and a horizontal
// one under every row. A hidden child keeps its cell, with no height. Too
// narrow for a child's text in half its width, it shows one child per row.
class GroupGrid final : public QWidget
{
    Q_OBJECT

public:
    // A half narrower than this, or than a child's natural width when that is
    // less, would cut text a whole row shows.
    static constexpr int comfortableWidth = 400;

    explicit GroupGrid(QWidget *parent = nullptr);

    // Lays out `children` afresh; the grid takes them.
    void setChildren(const QList<QWidget *> &children);
    const QList<QWidget *> &children() const { return m_children; }
    int columnCount() const { return m_columns; }
    int rowCount() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int columnsFor(int width) const;
    void place();

    QGridLayout *m_grid;
    QList<QWidget *> m_children;
    QList<QWidget *> m_furniture; // cells and dividers of the current layout
    int m_columns = 2;
    bool m_placePending = false;
};

} // namespace Orlicat
