/*
 * Paints a table by hand in one widget: a header, a divider, and rows of equal height with icons,
 * text and notes. setModel stores the data, and the geometry is derived from it on demand.
 * tableColumnSpans turns columns and a width into positions for painting, header clicks and
 * tooltips, so they agree; rowRect and rowAt do the same for rows. Right to left, cells are laid
 * out as if left to right and mirrored last. Screen readers get a list of rows through the
 * accessible classes, whose press action ends in activateRow just as a mouse click does.
 */
#include "UI/Theme/PaintedTable.h"

#include "Kit/Symbols.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/AppIcons.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyle>
#include <QToolTip>

#include <cmath>
#include <utility>

namespace Orlicat {

namespace {

constexpr qreal iconSpacing = 8;
constexpr qreal noteSpacing = 8;
constexpr qreal chevronSpacing = 3;
constexpr qreal headerChevronHeight = 4;
constexpr int emptyPadding = 6;

int bodyTop()
{
    return PaintedTable::headerHeight + PaintedTable::dividerHeight;
}

QFont headerFont()
{
    return styledFont(TextStyle::caption, QFont::Medium);
}

// Places the pieces of a cell one after another from its leading edge (or so
// that they end at its trailing edge), mirrored inside `area` right to left.
class Run
{
public:
    // `trailingWidth`: the whole run's width when it ends at the trailing edge, else 0.
    Run(const QRectF &cell, qreal trailingWidth, const QRect &area, Qt::LayoutDirection direction)
        : m_x(trailingWidth > 0 ? cell.right() - trailingWidth : cell.left())
        , m_mirror(direction == Qt::RightToLeft ? qreal(area.left() + area.right() + 1) : -1)
    {
    }
    // The screen x of the next piece of `width`.
    qreal place(qreal width)
    {
        // m_x counts left to right whatever the direction; the mirrored piece must start at its
        // far edge, hence the minus `width`. With `area` from 10 to 210 the mirror sum is 10 + 209
        // + 1 = 220, so a 20-wide piece at 10 lands at 220 - 10 - 20 = 190 and ends at the right
        // edge.
        const qreal at = m_mirror < 0 ? m_x : m_mirror - m_x - width;
        m_x += width;
        return at;
    }
    void skip(qreal width) { m_x += width; }

private:
    qreal m_x;
    // The sum of the area's left and right edges, or -1 for left to right. QRect::right() is one
    // less than the edge, hence the 1 added in the constructor.
    qreal m_mirror;
};

// A row as screen readers see it: its spoken text and a press action.
class TableRowAccessible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // Holds a row number, not the row's data, so after setModel the same object speaks for
    // whatever row now has that number. The QPointer goes null when the table is deleted;
    // isValid() then turns false, as it does when the model gets too short for m_row.
    TableRowAccessible(PaintedTable *table, int row)
        : m_table(table)
        , m_row(row)
    {
    }

    bool isValid() const override { return m_table && m_row < m_table->model().rows.size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_table ? m_table->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_table.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        const TableRow &row = m_table->model().rows.at(m_row);
        if (t == QAccessible::Name)
            return spokenRow(row, m_table->model().columns);
        if (t == QAccessible::Description)
            return row.toolTip;
        return {};
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = m_table->rowRect(m_row);
        return QRect(m_table->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid() || !m_table->isVisible())
            state.invisible = true;
        state.selected = isValid() && m_table->model().rows.at(m_row).highlighted;
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        return isValid() && m_table->model().clickableRows ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && isValid())
            m_table->activateRow(m_row);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<PaintedTable> m_table;
    int m_row;
};

// The table as screen readers see it: a list of its rows.
class PaintedTableAccessible final : public QAccessibleWidget
{
public:
    explicit PaintedTableAccessible(PaintedTable *table)
        : QAccessibleWidget(table, QAccessible::List)
    {
    }

    ~PaintedTableAccessible() override
    {
        // The row interfaces were registered with QAccessible, which keeps them until told
        // otherwise, so they have to be deleted along with the table's own.
        for (const QAccessible::Id id : std::as_const(m_rows))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(table()->model().rows.size()); }

    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // A row's interface is made on first request and found again by its id, so a screen reader
        // keeps meeting the same object. Entries past the end outlive a shrinking model and serve
        // again if it grows.
        if (const auto found = m_rows.constFind(index); found != m_rows.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto *row = new TableRowAccessible(table(), index);
        m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Finds only rows that child() has already made. One left over from a longer model counts
        // as absent.
        for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key() < childCount() ? it.key() : -1;
        }
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const int row = table()->rowAt(table()->mapFromGlobal(QPoint(x, y)));
        return row < 0 ? nullptr : child(row);
    }

private:
    PaintedTable *table() const { return static_cast<PaintedTable *>(widget()); }

    mutable QHash<int, QAccessible::Id> m_rows;
};

QAccessibleInterface *tableFactory(const QString &, QObject *object)
{
    if (auto *table = qobject_cast<PaintedTable *>(object))
        return new PaintedTableAccessible(table);
    // Null lets Qt try the next factory, so other widgets keep their usual interfaces.
    return nullptr;
}

} // namespace

// Fixed columns take their width and flexible ones (width 0 or less) share the rest evenly. While
// the rest is below the sum of minimumWidth, fixed columns are hidden one by one, lowest positive
// hideOrder first. Take a width of 300, a flexible column of minimum 120 and fixed ones of 80
// (order 0), 60 (order 2) and 70 (order 1): 300 - 210 = 90 is too little, so the 70 goes, and the
// flexible column gets 300 - 140 = 160.
QList<QPair<qreal, qreal>> tableColumnSpans(const QList<TableColumn> &columns, qreal width)
{
    qreal fixed = 0;
    qreal wanted = 0;
    int flexible = 0;
    for (const TableColumn &column : columns) {
        if (column.width > 0) {
            fixed += column.width;
        } else {
            ++flexible;
            wanted += column.minimumWidth;
        }
    }
    QList<bool> hidden(columns.size(), false);
    while (width - fixed < wanted) {
        qsizetype next = -1;
        for (qsizetype index = 0; index < columns.size(); ++index) {
            const TableColumn &column = columns.at(index);
            // An order of 0 or less protects a column from hiding. The comparison is strict, so of
            // equal orders the earlier column goes first.
            if (column.width > 0 && column.hideOrder > 0 && !hidden.at(index)
                && (next < 0 || column.hideOrder < columns.at(next).hideOrder))
                next = index;
        }
        // Nothing more may be hidden, so the flexible columns make do with less than they want,
        // down to 0.
        if (next < 0)
            break;
        hidden[next] = true;
        fixed -= columns.at(next).width;
    }
    const qreal share = flexible > 0 ? std::max(0.0, width - fixed) / flexible : 0;
    QList<QPair<qreal, qreal>> spans;
    qreal x = 0;
    for (qsizetype index = 0; index < columns.size(); ++index) {
        const TableColumn &column = columns.at(index);
        // A hidden column keeps an entry of width 0, so spans and columns share their indices;
        // painting skips it and no point falls inside it.
        const qreal w = hidden.at(index) ? 0 : column.width > 0 ? column.width : share;
        spans.append({x, w});
        x += w;
    }
    return spans;
}

// A ready-made text wins. Otherwise the cells are joined, each but the first led by its column's
// title, and blank ones are left out: under Name, CPU and State, the cells Mail, 3% and an empty
// one give "Mail, CPU 3%".
QString spokenRow(const TableRow &row, const QList<TableColumn> &columns)
{
    if (!row.spoken.isEmpty())
        return row.spoken;
    QStringList parts;
    for (qsizetype index = 0; index < row.cells.size(); ++index) {
        const TableCell &cell = row.cells.at(index);
        QString text = cell.text;
        if (!cell.note.isEmpty())
            text += QLatin1Char(' ') + cell.note;
        if (text.isEmpty())
            continue;
        const QString title = index < columns.size() ? columns.at(index).title : QString();
        parts.append(title.isEmpty() || index == 0 ? text : title + QLatin1Char(' ') + text);
    }
    return parts.join(QStringLiteral(", "));
}

PaintedTable::PaintedTable(QWidget *parent)
    : QWidget(parent)
{
    // The factory serves the whole process, so it is installed once, when the first table is made.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(tableFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setMouseTracking(true);
    // Cells and header text stay inside these margins while rowRect spans the full width, so the
    // stripes reach past the text by `bleed` on both sides.
    setContentsMargins(bleed, 0, bleed, 0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, qOverload<>(&QWidget::update));
    // A file's icon, read off the event loop, replaces the empty one kept meanwhile.
    connect(&AppIcons::shared(), &AppIcons::loaded, this, [this](const QString &path) {
        const qsizetype before = m_icons.size();
        // Keys are the path, an @ and the pixel ratio, so this drops the icon at every ratio; the
        // repaint then asks AppIcons again.
        m_icons.removeIf([&path](const auto &kept) { return kept.key().startsWith(path + QLatin1Char('@')); });
        if (m_icons.size() != before)
            update();
    });
}

void PaintedTable::setModel(const TableModel &model)
{
    if (model == m_model)
        return;
    // contentHeight reads only the number of rows and the empty text, so new values alone cause a
    // repaint but no new layout. The comparison has to come before m_model is overwritten.
    const bool heightChanges = model.rows.size() != m_model.rows.size() || model.emptyText != m_model.emptyText;
    m_model = model;
    // The hovered row may be gone from the new model; -1 also brings back the arrow cursor.
    if (m_hovered >= m_model.rows.size())
        setHovered(-1);
    if (heightChanges)
        updateGeometry();
    update();
}

int PaintedTable::contentHeight() const
{
    if (m_model.rows.isEmpty()) {
        const int line = m_model.emptyText.isEmpty()
                             ? 0
                             : int(std::ceil(QFontMetricsF(styledFont(TextStyle::subheadline)).height())) + 2 * emptyPadding;
        return bodyTop() + line;
    }
    return bodyTop() + int(m_model.rows.size()) * rowHeight;
}

QSize PaintedTable::sizeHint() const
{
    int fixed = 0;
    // A flexible column has no width of its own and counts as 120 here: fixed ones of 80 and 60
    // with one flexible ask for 260 plus the margins.
    for (const TableColumn &column : m_model.columns)
        fixed += column.width > 0 ? column.width : 120;
    return {fixed + 2 * bleed, contentHeight()};
}

QSize PaintedTable::minimumSizeHint() const
{
    // Only the margins are required, so a layout may squeeze the table and leave tableColumnSpans
    // to hide columns.
    return {2 * bleed, contentHeight()};
}

QRect PaintedTable::rowRect(int row) const
{
    if (row < 0 || row >= m_model.rows.size())
        return {};
    return {0, bodyTop() + row * rowHeight, width(), rowHeight};
}

int PaintedTable::rowAt(const QPoint &point) const
{
    // The check on y has to precede the division: integer division rounds toward zero, so a point
    // just above the body would come out as row 0.
    if (point.y() < bodyTop() || point.x() < 0 || point.x() >= width())
        return -1;
    const int row = (point.y() - bodyTop()) / rowHeight;
    return row < m_model.rows.size() ? row : -1;
}

int PaintedTable::headerColumnAt(const QPoint &point) const
{
    if (point.y() < 0 || point.y() >= headerHeight)
        return -1;
    const QRect area = contentsRect();
    const QList<QPair<qreal, qreal>> spans = tableColumnSpans(m_model.columns, area.width());
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // Distance from the leading edge, as the spans measure it: right to left in an area from 10 to
    // 210, a point at 200 is 210 - 200 = 10 in.
    const qreal x = rightToLeft ? area.right() + 1 - point.x() : point.x() - area.left();
    for (qsizetype index = 0; index < spans.size(); ++index) {
        if (x >= spans.at(index).first && x < spans.at(index).first + spans.at(index).second)
            return m_model.columns.at(index).title.isEmpty() ? -1 : int(index);
    }
    return -1;
}

// Mouse clicks and the accessible press action both end here, so this one check of clickableRows
// and the range covers both.
void PaintedTable::activateRow(int row)
{
    if (!m_model.clickableRows || row < 0 || row >= m_model.rows.size())
        return;
    Q_EMIT rowClicked(row, m_model.rows.at(row).key);
}

void PaintedTable::setHovered(int row)
{
    if (row == m_hovered)
        return;
    // Only the row left and the row entered are repainted. For -1 rowRect is empty, and update()
    // then does nothing.
    const QRect before = rowRect(m_hovered);
    m_hovered = row;
    update(before);
    update(rowRect(row));
    setCursor(row >= 0 && m_model.clickableRows ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void PaintedTable::mouseMoveEvent(QMouseEvent *event)
{
    setHovered(m_model.clickableRows ? rowAt(event->position().toPoint()) : -1);
    QWidget::mouseMoveEvent(event);
}

void PaintedTable::leaveEvent(QEvent *event)
{
    setHovered(-1);
    QWidget::leaveEvent(event);
}

void PaintedTable::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // A press only records what lies under it; the release decides. At most one of the two is set,
    // since header hits stop at headerHeight and rows start below the divider.
    m_pressedRow = rowAt(event->position().toPoint());
    m_pressedHeader = headerColumnAt(event->position().toPoint());
    event->accept();
}

void PaintedTable::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    // The press is over before anyone hears of the click: a row's handler may
    // delete this table with its page, so nothing here touches it afterwards.
    const int pressedRow = std::exchange(m_pressedRow, -1);
    const int pressedHeader = std::exchange(m_pressedHeader, -1);
    event->accept();
    // A click is a press and a release on the same row or header.
    if (pressedRow >= 0 && rowAt(at) == pressedRow)
        activateRow(pressedRow);
    else if (pressedHeader >= 0 && headerColumnAt(at) == pressedHeader)
        Q_EMIT headerClicked(pressedHeader);
}

bool PaintedTable::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto *help = static_cast<QHelpEvent *>(event);
    const int row = rowAt(help->pos());
    if (row < 0) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // The cell's own tooltip, else the row's, else the cell's whole text when it is cut.
    const TableRow &data = m_model.rows.at(row);
    const QRect area = contentsRect();
    const QList<QPair<qreal, qreal>> spans = tableColumnSpans(m_model.columns, area.width());
    const qreal x = layoutDirection() == Qt::RightToLeft ? area.right() + 1 - help->pos().x() : help->pos().x() - area.left();
    QString tip = data.toolTip;
    for (qsizetype index = 0; index < spans.size() && index < data.cells.size(); ++index) {
        if (x < spans.at(index).first || x >= spans.at(index).first + spans.at(index).second)
            continue;
        const TableCell &cell = data.cells.at(index);
        if (!cell.toolTip.isEmpty())
            tip = cell.toolTip;
        else if (tip.isEmpty() && cellText(cell, m_model.columns.at(index), spans.at(index).second) != cell.text)
            tip = cell.text;
    }
    // Passing the row's rectangle makes Qt hide the tooltip once the pointer leaves the row.
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, this, rowRect(row));
    return true;
}

QPixmap PaintedTable::iconPixmap(const QString &icon)
{
    if (icon.isEmpty())
        return {};
    const qreal ratio = devicePixelRatioF();
    // The ratio belongs to the key so that a table moved to a screen of another scale fetches a
    // fitting pixmap instead of reusing the old one.
    const QString key = icon + QLatin1Char('@') + QString::number(ratio);
    if (const auto found = m_icons.constFind(key); found != m_icons.constEnd())
        return *found;
    const QIcon source = AppIcons::icon(icon);
    const QPixmap pixmap = source.isNull() ? QPixmap() : source.pixmap(QSize(iconSize, iconSize), ratio);
    // An empty result is kept too, so repaints don't ask again; the `loaded` handler in the
    // constructor removes it when the icon arrives.
    m_icons.insert(key, pixmap);
    return pixmap;
}

QString PaintedTable::cellText(const TableCell &cell, const TableColumn &column, qreal width) const
{
    // The note is kept whole and the text gives way to it: a 120-wide cell with a 30-wide note and
    // no image leaves 120 - 30 - 8 = 82. Room for an icon is taken off even while its pixmap is
    // empty, so the cut doesn't change when it arrives. event() compares the result with the
    // cell's text to learn whether it was cut.
    qreal room = width;
    if (!cell.icon.isEmpty() || !cell.symbol.isEmpty())
        room -= iconSize + iconSpacing;
    if (!cell.note.isEmpty())
        room -= QFontMetricsF(styledFont(TextStyle::caption)).horizontalAdvance(cell.note) + noteSpacing;
    return QFontMetricsF(styledFont(column.style)).elidedText(cell.text, column.elide, std::max(0.0, room));
}

void PaintedTable::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (event->rect().top() < bodyTop())
        paintHeader(painter);
    if (m_model.rows.isEmpty()) {
        if (m_model.emptyText.isEmpty())
            return;
        const QRect area = contentsRect();
        const QFont font = styledFont(TextStyle::subheadline);
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(ThemeState::shared().palette().secondary);
        const QRectF line(area.left(), bodyTop() + emptyPadding, area.width(), metrics.height());
        painter.drawText(line, int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeading)) | Qt::AlignVCenter,
                         metrics.elidedText(m_model.emptyText, Qt::ElideRight, area.width()));
        return;
    }
    // Paints only the rows that the exposed rectangle touches. Were rows 20 high, a rectangle from
    // 45 to 130 below bodyTop() would cover rows 45 / 20 = 2 to 130 / 20 = 6. The limits handle
    // one that starts in the header, where the offset is negative, and one that reaches past the
    // last row.
    const int first = std::max(0, (event->rect().top() - bodyTop()) / rowHeight);
    const int last = std::min(int(m_model.rows.size()) - 1, (event->rect().bottom() - bodyTop()) / rowHeight);
    for (int row = first; row <= last; ++row)
        paintRow(painter, row);
}

void PaintedTable::paintHeader(QPainter &painter)
{
    const Palette &palette = ThemeState::shared().palette();
    const QRect area = contentsRect();
    const QList<QPair<qreal, qreal>> spans = tableColumnSpans(m_model.columns, area.width());
    const QFont font = headerFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    for (qsizetype index = 0; index < spans.size(); ++index) {
        const TableColumn &column = m_model.columns.at(index);
        if (column.title.isEmpty() || spans.at(index).second <= 0)
            continue;
        const bool sorted = index == m_model.sortColumn;
        const QColor color = sorted ? palette.primary : palette.secondary;
        const QRectF cell(area.left() + spans.at(index).first, 0, spans.at(index).second, headerHeight);
        // The chevron keeps a shape of 9 by 5.5, so at height 4 it is about 6.5 wide and takes 9.5
        // with its gap. In a 60-wide trailing column with a 30-wide title, the run starts at 60 -
        // 39.5 = 20.5 and the title at 30, ending at the edge.
        const qreal chevronWidth = headerChevronHeight * 9 / 5.5;
        const qreal lead = sorted ? chevronWidth + chevronSpacing : 0;
        const QString title = metrics.elidedText(column.title, Qt::ElideRight, std::max(0.0, cell.width() - lead));
        const qreal textWidth = metrics.horizontalAdvance(title);
        // The chevron leads the title; the pair sits at the column's alignment.
        Run run(cell, (column.alignment & Qt::AlignTrailing) ? lead + textWidth : 0, area, layoutDirection());
        if (sorted) {
            const qreal at = run.place(chevronWidth);
            Symbols::paint(painter, QStringLiteral("chevron.down"),
                           QRectF(at, cell.center().y() - headerChevronHeight / 2, chevronWidth, headerChevronHeight), color);
            run.skip(chevronSpacing);
        }
        painter.setPen(color);
        // The box is a pixel wider than the measured text, so that a fractional width isn't
        // clipped.
        painter.drawText(QRectF(run.place(textWidth), 0, textWidth + 1, headerHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         title);
    }
    painter.fillRect(QRectF(area.left(), headerHeight, area.width(), dividerHeight), Theme::separator(palette));
}

void PaintedTable::paintRow(QPainter &painter, int row)
{
    const Palette &palette = ThemeState::shared().palette();
    const TableRow &data = m_model.rows.at(row);
    const QRectF bounds = rowRect(row);

    // Stripe, then the hover or highlight fill over it.
    QPainterPath shape;
    shape.addRoundedRect(bounds, cornerRadius, cornerRadius);
    if (row % 2 == 0)
        painter.fillPath(shape, Theme::alternateRow(palette));
    if (data.highlighted) {
        QColor accent = palette.accent;
        // Mostly transparent, so the stripe still shows through. A highlighted row takes no hover
        // fill.
        accent.setAlphaF(0.18f);
        painter.fillPath(shape, accent);
    } else if (row == m_hovered && m_model.clickableRows) {
        painter.fillPath(shape, Theme::hover(palette));
    }

    const QRect area = contentsRect();
    const QList<QPair<qreal, qreal>> spans = tableColumnSpans(m_model.columns, area.width());
    for (qsizetype index = 0; index < spans.size() && index < data.cells.size(); ++index) {
        if (spans.at(index).second <= 0)
            continue;
        const TableColumn &column = m_model.columns.at(index);
        const TableCell &cell = data.cells.at(index);
        const QRectF box(area.left() + spans.at(index).first, bounds.top(), spans.at(index).second, bounds.height());
        const QFont font = styledFont(column.style);
        const QFont noteFont = styledFont(TextStyle::caption);
        const QString text = cellText(cell, column, box.width());
        const qreal textWidth = QFontMetricsF(font).horizontalAdvance(text);
        const qreal noteWidth = cell.note.isEmpty() ? 0 : QFontMetricsF(noteFont).horizontalAdvance(cell.note) + noteSpacing;

        // The leading image: the icon, else the symbol (alone at its own size).
        const QPixmap icon = iconPixmap(cell.icon);
        // A cell with both an icon and a symbol shows the symbol for as long as iconPixmap returns
        // an empty pixmap.
        const bool hasImage = !icon.isNull() || !cell.symbol.isEmpty();
        const qreal imageWidth = !hasImage ? 0 : (text.isEmpty() && icon.isNull() ? iconSize / 2.0 : iconSize);
        // Has to add up exactly what is placed below, gaps included, or a trailing run would miss
        // the cell's edge.
        const qreal contentWidth = imageWidth + (hasImage && !text.isEmpty() ? iconSpacing : 0) + textWidth + noteWidth;
        Run run(box, (column.alignment & Qt::AlignTrailing) ? contentWidth : 0, area, layoutDirection());
        if (hasImage) {
            const QRectF imageBox(run.place(imageWidth), box.center().y() - iconSize / 2.0, imageWidth, iconSize);
            if (!icon.isNull()) {
                painter.drawPixmap(imageBox.topLeft(), icon);
            } else {
                const std::optional<Symbol> symbol = Symbols::find(cell.symbol);
                // A symbol lower than iconSize keeps its own height and is centred; one that isn't
                // found gets a box of the full iconSize.
                const qreal height = symbol ? std::min<qreal>(iconSize, symbol->size.height()) : iconSize;
                const QRectF symbolBox(imageBox.left(), box.center().y() - height / 2, imageBox.width(), height);
                Symbols::paint(painter, cell.symbol, symbolBox,
                               cell.symbolColor.isValid() ? cell.symbolColor : palette.secondary);
            }
            if (!text.isEmpty())
                run.skip(iconSpacing);
        }
        if (!text.isEmpty()) {
            painter.setFont(font);
            painter.setPen(cell.color.isValid() ? cell.color : palette.primary);
            painter.drawText(QRectF(run.place(textWidth), box.top(), textWidth + 1, box.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, text);
        }
        if (!cell.note.isEmpty()) {
            run.skip(noteSpacing);
            painter.setFont(noteFont);
            painter.setPen(cell.noteColor.isValid() ? cell.noteColor : palette.secondary);
            // noteWidth includes the gap that was just skipped, so it comes off again here.
            const qreal width = noteWidth - noteSpacing;
            painter.drawText(QRectF(run.place(width), box.top(), width + 1, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
                             cell.note);
        }
    }
}

} // namespace Orlicat
