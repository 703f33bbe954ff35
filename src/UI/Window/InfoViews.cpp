#include "UI/Window/InfoViews.h"

#include "UI/Popover/SectionBlocks.h"
#include "Kit/Fonts.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSet>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace Orlicat {

namespace {

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
}

// A value as the fact lists show it: callout, selectable, wrapping, never
// rich text. Its natural size is one line: a wrapping QLabel would otherwise
// ask for the height of a guessed narrow width and leave a gap under short values.
class ValueLabel final : public QLabel
{
public:
    explicit ValueLabel(const QString &text)
        : QLabel(text)
    {
        setTextFormat(Qt::PlainText);
        setFont(styledFont(TextStyle::callout));
        setWordWrap(true);
        setAlignment(Qt::AlignLeading | Qt::AlignTop);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text()) + 2, metrics.height()};
    }
    QSize minimumSizeHint() const override { return {40, QFontMetrics(font()).height()}; }
};

// A fact list's value on one line: a value wider than its room is cut with
// an ellipsis and shows its whole text in a tooltip. Its natural width is the
// whole text's.
class ElidedValueLabel final : public QLabel
{
public:
    explicit ElidedValueLabel(const QString &text)
    {
        setTextFormat(Qt::PlainText);
        setFont(styledFont(TextStyle::callout));
        setAlignment(Qt::AlignLeading | Qt::AlignTop);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        setFullText(text);
    }

    QString fullText() const { return m_full; }
    void setFullText(const QString &text)
    {
        if (text == m_full)
            return;
        m_full = text;
        updateGeometry();
        fit();
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(m_full) + 2, metrics.height()};
    }
    QSize minimumSizeHint() const override { return {40, QFontMetrics(font()).height()}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        fit();
    }
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            fit();
    }

private:
    void fit()
    {
        const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, contentsRect().width());
        if (shown != QLabel::text())
            setText(shown);
        const QString tip = shown == m_full ? QString() : m_full;
        if (toolTip() != tip)
            setToolTip(tip);
    }

    QString m_full;
};

} // namespace

QLabel *infoValueLabel(const QString &text)
{
    return new ValueLabel(text);
}

GridDivider::GridDivider(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
    , m_orientation(orientation)
{
    if (orientation == Qt::Horizontal)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, qOverload<>(&QWidget::update));
}

QSize GridDivider::sizeHint() const
{
    return {1, 1};
}

void GridDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::separator(ThemeState::shared().palette()));
}

InfoRow::InfoRow(const QString &label, QWidget *value, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(label, this))
    , m_value(value)
{
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(styledFont(TextStyle::callout));
    m_label->setFixedWidth(labelWidth);
    m_label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_label, 0, Qt::AlignTop);
    value->setParent(this);
    layout->addWidget(value, 1, Qt::AlignTop);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &InfoRow::applyPalette);
    applyPalette();
}

QString InfoRow::label() const
{
    return m_label->text();
}

void InfoRow::setLabel(const QString &label)
{
    if (m_label->text() != label)
        m_label->setText(label);
}

void InfoRow::applyPalette()
{
    setTextColor(m_label, ThemeState::shared().palette().secondary);
}

InfoGroup::InfoGroup(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(new SectionLabel(title, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 14, 20, 14);
    layout->setSpacing(0);
    layout->addWidget(m_title);
    layout->addSpacing(2 + 6); // two under the title, then the lines' spacing
    // The lines and then the extras, 6 apart.
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(6);
    m_rows->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_rows);
    layout->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &InfoGroup::applyPalette);
}

QString InfoGroup::title() const
{
    return m_title->text();
}

void InfoGroup::setTitle(const QString &title)
{
    if (m_title->text() != title)
        m_title->setText(title);
}

void InfoGroup::setItems(const QList<InfoItem> &items)
{
    if (items == m_items)
        return;
    while (m_rowViews.size() > items.size())
        delete m_rowViews.takeLast();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i == m_rowViews.size()) {
            auto *row = new InfoRow(items[i].label, new ElidedValueLabel(items[i].value), this);
            m_rows->insertWidget(int(m_rowViews.size()), row);
            m_rowViews.append(row);
            continue;
        }
        m_rowViews[i]->setLabel(items[i].label);
        static_cast<ElidedValueLabel *>(m_rowViews[i]->value())->setFullText(items[i].value);
    }
    m_items = items;
    applyPalette();
}

void InfoGroup::addExtra(QWidget *extra)
{
    extra->setParent(this);
    m_rows->addWidget(extra);
}

QStringList InfoGroup::valueTexts() const
{
    QStringList texts;
    for (const InfoRow *row : m_rowViews)
        texts.append(static_cast<const ElidedValueLabel *>(row->value())->fullText());
    return texts;
}

void InfoGroup::applyPalette()
{
    const QColor primary = ThemeState::shared().palette().primary;
    for (InfoRow *row : std::as_const(m_rowViews))
        setTextColor(static_cast<QLabel *>(row->value()), primary);
}

GroupGrid::GroupGrid(QWidget *parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(0);
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(2, 1);
}

void GroupGrid::setChildren(const QList<QWidget *> &children)
{
    // Out of the old cells first, so that removing the cells removes nothing
    // else. Moving a widget hides it: remember which ones were hidden on purpose.
    QSet<QWidget *> hidden;
    for (QWidget *child : m_children + children) {
        if (child->isHidden() && child->parentWidget())
            hidden.insert(child);
        child->setParent(this);
    }
    for (QWidget *piece : std::as_const(m_furniture))
        delete piece;
    m_furniture.clear();
    while (m_grid->count() > 0)
        delete m_grid->takeAt(0);
    for (QWidget *old : std::as_const(m_children)) {
        if (!children.contains(old))
            old->deleteLater();
    }

    m_children = children;
    for (QWidget *child : children)
        child->setHidden(hidden.contains(child));
    if (testAttribute(Qt::WA_Resized))
        m_columns = columnsFor(width());
    place();
}

int GroupGrid::columnsFor(int width) const
{
    int needed = 0;
    for (const QWidget *child : m_children) {
        if (!child->isHidden())
            needed = std::max(needed, std::min(child->sizeHint().width(), comfortableWidth));
    }
    // Back to two columns only with a scroll bar's width to spare: one column
    // is taller and may bring the scroll bar that makes two too narrow again.
    if (m_columns == 1)
        needed += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return (width - 1) / 2 >= needed ? 2 : 1;
}

void GroupGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Placed after the resize, never inside it: showing the new cells lays
    // out the page again, which would resize this grid while it resizes.
    if (columnsFor(width()) != m_columns && !m_placePending) {
        m_placePending = true;
        QTimer::singleShot(0, this, [this] {
            m_placePending = false;
            const int columns = columnsFor(width());
            if (columns == m_columns)
                return;
            m_columns = columns;
            place();
        });
    }
}

void GroupGrid::place()
{
    // Out of the old cells first, so that removing the cells removes nothing else.
    QSet<QWidget *> hidden;
    for (QWidget *child : std::as_const(m_children)) {
        if (child->isHidden())
            hidden.insert(child);
        child->setParent(this);
    }
    for (QWidget *piece : std::as_const(m_furniture))
        delete piece;
    m_furniture.clear();
    while (m_grid->count() > 0)
        delete m_grid->takeAt(0);

    for (qsizetype i = 0; i < m_children.size(); i += m_columns) {
        const int row = int(i / m_columns) * 2;
        // Each child sits in a cell of its own, so that a hidden child keeps
        // its half of the row and its partner does not spread.
        const auto cell = [this, &hidden](QWidget *child) {
            auto *box = new QWidget(this);
            auto *layout = new QVBoxLayout(box);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            layout->addWidget(child);
            layout->addStretch(1);
            child->setHidden(hidden.contains(child));
            box->show();
            m_furniture.append(box);
            return box;
        };
        if (m_columns == 1) {
            m_grid->addWidget(cell(m_children[i]), row, 0, 1, 3);
        } else {
            m_grid->addWidget(cell(m_children[i]), row, 0);
            if (i + 1 < m_children.size()) {
                auto *divider = new GridDivider(Qt::Vertical, this);
                m_furniture.append(divider);
                divider->show();
                m_grid->addWidget(divider, row, 1);
                m_grid->addWidget(cell(m_children[i + 1]), row, 2);
            }
        }
        auto *rule = new GridDivider(Qt::Horizontal, this);
        m_furniture.append(rule);
        rule->show();
        m_grid->addWidget(rule, row + 1, 0, 1, 3);
    }
}

int GroupGrid::rowCount() const
{
    return int((m_children.size() + m_columns - 1) / m_columns);
}

} // namespace Orlicat
