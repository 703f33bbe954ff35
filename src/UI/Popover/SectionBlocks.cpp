/*
 * Builds the shared pieces of a dashboard block and keeps their colours in step with the theme.
 * Constructors create the child widgets and layouts once; later calls push new text and colours
 * into them. Each widget here listens to paletteChanged of the shared ThemeState and recolours or
 * repaints itself. MetricSection joins the pieces: setModel stores a changed model and apply
 * copies it to the children, while setDetails and setChart swap in the caller's widgets and delete
 * the previous ones.
 */
#include "UI/Popover/SectionBlocks.h"

#include "UI/Theme/AdviceLine.h"
#include "UI/Theme/Decorations.h"
#include "UI/Theme/FitLabel.h"
#include "Kit/Fonts.h"
#include "Kit/Symbols.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace Orlicat {

SectionLabel::SectionLabel(const QString &text, QWidget *parent)
    : ClampedText(0, parent)
{
    setFont(styledFont(TextStyle::subheadline, QFont::DemiBold));
    setText(text);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &SectionLabel::applyPalette);
    applyPalette();
}

void SectionLabel::applyPalette()
{
    setColor(ThemeState::shared().palette().secondary);
}

DetailText::DetailText(int lines, QWidget *parent)
    : QWidget(parent)
    , m_lines(std::max(1, lines))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // One of the two children is made here and the other pointer stays null for good. The other
    // methods test m_single alone and take m_wrapped as present when it is null. A count of 0 or
    // less has become 1, so it lands in the single-line branch.
    if (m_lines == 1) {
        m_single = new FitLabel(QString(), this);
        m_single->setFont(styledFont(TextStyle::subheadline));
        layout->addWidget(m_single);
    } else {
        m_wrapped = new ClampedText(m_lines, this);
        m_wrapped->setFont(styledFont(TextStyle::subheadline));
        layout->addWidget(m_wrapped);
    }
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &DetailText::applyColor);
    applyColor();
}

QString DetailText::text() const
{
    return m_single ? m_single->text() : m_wrapped->text();
}

void DetailText::setText(const QString &text)
{
    if (m_single)
        m_single->setText(text);
    else
        m_wrapped->setText(text);
}

void DetailText::setColor(const QColor &color)
{
    // Kept as given, even when invalid, so that applyColor can look up the secondary colour again
    // after a palette change.
    m_color = color;
    applyColor();
}

void DetailText::applyColor()
{
    const QColor color = m_color.isValid() ? m_color : ThemeState::shared().palette().secondary;
    if (m_single)
        m_single->setColor(color);
    else
        m_wrapped->setColor(color);
}

EmptyChart::EmptyChart(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(tr("Collecting data"));
    // QWidget::update has several overloads; qOverload<> picks the one without arguments, which
    // repaints the whole widget.
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, qOverload<>(&QWidget::update));
}

void EmptyChart::paintEvent(QPaintEvent *)
{
    const Palette &palette = ThemeState::shared().palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QString label = tr("Collecting data");
    // Inside a MetricSection the chart is fixed at 56 pixels, below the limit of 120, so the
    // one-line form is drawn there.
    const bool full = showsDescription(height());
    const QFont font = styledFont(full ? TextStyle::headline : TextStyle::caption);
    const QFontMetricsF metrics(font);
    const qreal symbolHeight = full ? 26 : metrics.height() * 0.85;
    const qreal labelWidth = metrics.horizontalAdvance(label);
    painter.setFont(font);
    painter.setPen(palette.secondary);
    if (full) {
        const QString description = tr("The chart fills in as Orlicat records this metric.");
        const QFont small = styledFont(TextStyle::subheadline);
        // The height of 200 is just room for measuring; the wrapped text's real height comes back
        // in needed. The width must match the one used for drawing below, or the lines would break
        // elsewhere than measured.
        const QRectF descriptionBox(12, 0, width() - 24, 200);
        const QRectF needed = QFontMetricsF(small).boundingRect(descriptionBox, Qt::TextWordWrap | Qt::AlignHCenter,
                                                                description);
        // Symbol, gap, label, gap and description are centred as one stack. With a label 20 high
        // and a description 30 high the total is 26 + 8 + 20 + 4 + 30 = 88, so at a height of 120
        // the symbol starts at y = 16.
        const qreal total = symbolHeight + 8 + metrics.height() + 4 + needed.height();
        qreal y = (height() - total) / 2;
        Symbols::paint(painter, QStringLiteral("chart.xyaxis.line"), QRectF(0, y, width(), symbolHeight),
                       palette.secondary);
        y += symbolHeight + 8;
        painter.drawText(QRectF(0, y, width(), metrics.height()), Qt::AlignHCenter | Qt::AlignVCenter, label);
        y += metrics.height() + 4;
        painter.setFont(small);
        painter.drawText(QRectF(12, y, width() - 24, needed.height()), Qt::TextWordWrap | Qt::AlignHCenter,
                         description);
    } else {
        const qreal gap = 4;
        const qreal symbolWidth = symbolHeight * 14.0 / 12.0;
        const qreal total = symbolWidth + gap + labelWidth;
        const qreal x = (width() - total) / 2;
        const qreal y = (height() - metrics.height()) / 2;
        Symbols::paint(painter, QStringLiteral("chart.xyaxis.line"),
                       QRectF(x, y + (metrics.height() - symbolHeight) / 2, symbolWidth, symbolHeight),
                       palette.secondary);
        painter.drawText(QRectF(x + symbolWidth + gap, y, labelWidth + 2, metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, label);
    }
    painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), Theme::gridLine(palette));
}

MetricSection::MetricSection(ProcessActions::Environment actions, UserDefaults &defaults, QWidget *parent)
    : QWidget(parent)
    , m_title(new SectionLabel)
    , m_value(new FitLabel)
    , m_unit(new QLabel)
    , m_left(new QVBoxLayout)
    , m_chartSlot(new QVBoxLayout)
    , m_note(new ClampedText(0))
    , m_advice(new AdviceLine)
    , m_action(new AdviceActionButton(std::move(actions), defaults))
    , m_edge(nullptr)
{
    m_value->setFont(styledFont(TextStyle::title, QFont::Bold));
    // m_unit is declared as a plain QWidget but is created as a QLabel above, which is what makes
    // this cast and the one in apply valid.
    auto *unit = static_cast<QLabel *>(m_unit);
    unit->setTextFormat(Qt::PlainText);
    unit->setFont(styledFont(TextStyle::subheadline));
    m_note->setFont(styledFont(TextStyle::subheadline));

    auto *valueLine = new QHBoxLayout;
    valueLine->setSpacing(4);
    // Our labels report no baseline: the unit sits on the value's baseline by
    // standing on the bottom, raised by the difference of the two descents.
    valueLine->addWidget(m_value, 0, Qt::AlignBottom);
    valueLine->addWidget(m_unit, 0, Qt::AlignBottom);
    // With descents of 6 and 3 the unit gets a bottom margin of 3. A negative difference is held
    // at 0 below, leaving the unit on the bottom.
    const int raise = QFontMetrics(styledFont(TextStyle::title, QFont::Bold)).descent()
                      - QFontMetrics(styledFont(TextStyle::subheadline)).descent();
    unit->setContentsMargins(0, 0, 0, std::max(0, raise));
    valueLine->addStretch(1);

    auto *leftColumn = new QWidget;
    leftColumn->setFixedWidth(columnWidth);
    m_left->setParent(nullptr);
    leftColumn->setLayout(m_left);
    m_left->setContentsMargins(0, 0, 0, 0);
    m_left->setSpacing(3);
    m_left->addWidget(m_title);
    m_left->addLayout(valueLine);
    // The stretch is item 2 of the column until setDetails puts the detail widget in front of it.
    // Adding an item above it would shift the index used there.
    m_left->addStretch(1);

    auto *chartColumn = new QWidget;
    chartColumn->setLayout(m_chartSlot);
    m_chartSlot->setContentsMargins(0, 4, 0, 0);
    chartColumn->setFixedHeight(chartHeight + 4);

    auto *columns = new QHBoxLayout;
    columns->setSpacing(12);
    columns->addWidget(leftColumn, 0, Qt::AlignTop);
    columns->addWidget(chartColumn, 1, Qt::AlignTop);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(14, 10, 14, 10);
    stack->setSpacing(6);
    stack->addLayout(columns);
    stack->addWidget(m_note);
    stack->addWidget(m_advice);
    stack->addWidget(m_action);
    // Must be set before the first apply, which writes the level through m_edge.
    m_edge = alertEdge(this, AlertLevel::normal);

    // Fills the slot until the caller sets a chart, which deletes this one.
    setChart(new EmptyChart);
    // Goes to apply directly, because setModel returns early for an equal model and would leave
    // the old colours in place.
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, [this] { apply(true); });
    apply(true);
}

void MetricSection::setModel(const Model &model)
{
    if (model == m_model)
        return;
    m_model = model;
    apply(false);
}

void MetricSection::setDetails(QWidget *details)
{
    // Without this test, passing the current widget again would delete it and then insert the
    // dangling pointer.
    if (m_details == details)
        return;
    delete m_details;
    m_details = details;
    // Index 2 comes after the title and the value line and before the stretch, so the details sit
    // right under the value. Null just leaves that place empty.
    if (details)
        m_left->insertWidget(2, details);
}

void MetricSection::setChart(QWidget *chart)
{
    if (m_chart == chart)
        return;
    delete m_chart;
    m_chart = chart;
    if (chart) {
        // Overrides whatever height the caller's widget had, to fit the column, which is this
        // height plus the 4 pixel top margin.
        chart->setFixedHeight(chartHeight);
        m_chartSlot->addWidget(chart);
    }
}

void MetricSection::apply(bool)
{
    const Palette &palette = ThemeState::shared().palette();
    m_title->setText(m_model.title);
    m_value->setText(m_model.value);
    m_value->setColor(Theme::headlineColor(m_model.level, palette));
    auto *unit = static_cast<QLabel *>(m_unit);
    // A missing optional clears the text and hides the label; a present but empty string keeps it
    // visible. Note and advice follow the same rule.
    unit->setText(m_model.unit.value_or(QString()));
    unit->setVisible(m_model.unit.has_value());
    QPalette unitPalette = unit->palette();
    unitPalette.setColor(QPalette::WindowText, palette.secondary);
    unit->setPalette(unitPalette);
    m_note->setText(m_model.note.value_or(QString()));
    m_note->setColor(palette.secondary);
    m_note->setVisible(m_model.note.has_value());
    m_advice->setText(m_model.advice.value_or(QString()));
    m_advice->setVisible(m_model.advice.has_value());
    m_action->setAction(m_model.action);
    m_edge->setLevel(m_model.level);
}

} // namespace Orlicat
