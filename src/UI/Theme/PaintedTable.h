#pragma once

#include "Kit/Fonts.h"

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

namespace Orlicat {

// One column of a painted table.
struct TableColumn
{
    QString title;       // empty: a column without a header (a disclosure column)
    int width = 0;       // pixels; 0 shares the width the fixed columns leave
    Qt::Alignment alignment = Qt::AlignLeading;
    TextStyle style = TextStyle::subheadline; // the cells' font
    Qt::TextElideMode elide = Qt::ElideRight;  // where a cut text loses its characters
    int minimumWidth = 0; // a shared column: the room it keeps while columns that may hide give way
    int hideOrder = 0;    // a fixed column: 0 always shows; else hidden, lowest first, to give that room


    bool operator==(const TableColumn &) const = default;
};

// One cell: a text with, optionally, an icon before it and a note after it.
struct TableCell
{
    QString text;
    QColor color;     // invalid: the primary colour
    QString icon;       // a theme icon name or an image file, drawn 16 × 16 before the text
    QString symbol;     // one of our symbols, drawn where there is no icon ("chevron.right")
    QColor symbolColor; // invalid: the secondary colour
    QString note;     // a second, smaller text after the first ("Not responding")
    QColor noteColor; // invalid: the secondary colour
    QString toolTip;  // empty: the row's tooltip, else the whole text when it is cut

    bool operator==(const TableCell &) const = default;
};

// A cell of text alone, in `color` (invalid: the primary colour).
inline TableCell textCell(const QString &text, const QColor &color = {})
{
    TableCell cell;
    cell.text = text;
    cell.color = color;
    return cell;
}

// One row, identified by `key` (a process, an event).
struct TableRow
{
    QString key;
    QList<TableCell> cells;
    QString toolTip;   // shown over the row, and read as its description
    QString spoken;    // read by screen readers; empty: the cells with their column titles
    bool highlighted = false;

    bool operator==(const TableRow &) const = default;
};

// Everything a painted table shows.
struct TableModel
{
    QList<TableColumn> columns;
    QList<TableRow> rows;
    int sortColumn = -1;    // that header in the primary colour with a chevron; -1: none
    QString emptyText;      // shown under the header while there are no rows
    bool clickableRows = true;

    bool operator==(const TableModel &) const = default;
};

// The x and width of each column inside `width`: fixed columns keep their
// width, the others share what is left (never less than 0). Where that leaves
// the shared columns less than their minimum, the fixed columns that may hide
// do so (width 0), lowest order first, until the minimum fits.
QList<QPair<qreal, qreal>> tableColumnSpans(const QList<TableColumn> &columns, qreal width);

// What a screen reader reads for a row: its own text, else each cell's text
// after its column's title, joined by ", ".
QString spokenRow(const TableRow &row, const QList<TableColumn> &columns);

// A table drawn in one widget, for the process and event lists: a 28-pixel
// header in the caption font over a divider, 20-pixel rows with every second
// row striped (the first one included), a hover fill, the accent fill on a
// highlighted row, tooltips and clicks. The fills reach `bleed` pixels beyond
// the columns on both sides (the widget's horizontal margins). Its height is
// that of all its rows; a host that needs scrolling puts it in a scroll area.
class PaintedTable final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int headerHeight = 28;
    static constexpr int dividerHeight = 1;
    static constexpr int rowHeight = 20;
    static constexpr int bleed = 8;
    static constexpr int iconSize = 16;
    static constexpr qreal cornerRadius = 5;

    explicit PaintedTable(QWidget *parent = nullptr);

    // Shows `model`; repaints only when it differs from the one shown.
    void setModel(const TableModel &model);
    const TableModel &model() const { return m_model; }

    // The row under a point, or -1.
    int rowAt(const QPoint &point) const;
    // The header column under a point, or -1.
    int headerColumnAt(const QPoint &point) const;
    QRect rowRect(int row) const;
    int hoveredRow() const { return m_hovered; }
    // What a click on the row does; also how screen readers press it.
    void activateRow(int row);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void rowClicked(int row, const QString &key);
    void headerClicked(int column);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int contentHeight() const;
    void setHovered(int row);
    QPixmap iconPixmap(const QString &icon);
    void paintHeader(QPainter &painter);
    void paintRow(QPainter &painter, int row);
    // The text a cell shows in `width`, cut with an ellipsis when needed.
    QString cellText(const TableCell &cell, const TableColumn &column, qreal width) const;

    TableModel m_model;
    int m_hovered = -1;
    int m_pressedRow = -1;
    int m_pressedHeader = -1;
    QHash<QString, QPixmap> m_icons;
};

} // namespace Orlicat
