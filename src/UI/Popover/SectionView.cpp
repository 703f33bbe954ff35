/*
 * Keeps a dashboard block in step with a reader that produces its model. A call to schedule, a
 * palette change or a signal from a stored series leads to refresh, which runs the reader, follows
 * the series it read and hands the model to apply. There the new model is compared with the one
 * shown: detail lines are rebuilt when their shapes differ and the chart when its kind does, then
 * the contents are written into the widgets. The casts in applyLine and applyChart rely on those
 * rebuilds having come first. MiddleElidedLabel serves as the first half of a pair line.
 */
#include "UI/Popover/SectionView.h"

#include "Core/Format.h"
#include "Core/Clock.h"
#include "History/HistoryStore.h"
#include "UI/Charts/PopoverCharts.h"
#include "Kit/ButtonStyles.h"
#include "UI/Theme/CoreStrip.h"
#include "UI/Theme/FitLabel.h"
#include "Kit/Fonts.h"
#include "UI/Theme/MemoryCompositionBar.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace Orlicat {

MiddleElidedLabel::MiddleElidedLabel(QWidget *parent)
    : QWidget(parent)
{
    setFont(styledFont(TextStyle::subheadline));
    // Never wider than its text, so what follows it stays close.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void MiddleElidedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // The accessible name holds the full text, also when the drawn text is cut.
    setAccessibleName(text);
    // The size hint depends on the text, so the layout has to ask for it again; a colour change
    // needs just a repaint.
    updateGeometry();
    update();
}

void MiddleElidedLabel::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QString MiddleElidedLabel::elided() const
{
    return fontMetrics().elidedText(m_text, Qt::ElideMiddle, width());
}

QSize MiddleElidedLabel::sizeHint() const
{
    // One pixel more than the measured width, so that text given its full hint is not cut over
    // rounding.
    return {fontMetrics().horizontalAdvance(m_text) + 1, fontMetrics().height()};
}

QSize MiddleElidedLabel::minimumSizeHint() const
{
    // Room for one wide letter on either side of the ellipsis: a layout short of space may shrink
    // the label this far.
    return {fontMetrics().horizontalAdvance(QStringLiteral("W…W")), fontMetrics().height()};
}

void MiddleElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeading | Qt::AlignVCenter, elided());
}

namespace {

// The key that decides whether a line's widget can be reused.
std::pair<DetailLine::Kind, int> shapeOf(const DetailLine &line)
{
    // A DetailText fixes its line limit when it is made, so text going from one line to two needs
    // a new widget. For the other kinds the limit is set to 0 and plays no part in the comparison.
    return {line.kind, line.kind == DetailLine::Kind::text ? line.lines : 0};
}

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

// The clock is held by reference and also passed to the charts, so it must outlive this view. The
// history may be null; the charts then get null loads.
PillarSectionView::PillarSectionView(ProcessActions::Environment actions, UserDefaults &defaults,
                                     const Clock &clock, HistoryStore *history, QWidget *parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_history(history)
    , m_frame(new MetricSection(std::move(actions), defaults))
    , m_details(new QWidget)
    , m_detailLayout(new QVBoxLayout(m_details))
    , m_refresh(new ViewRefresh(this, [this] { refresh(); }))
{
    m_detailLayout->setContentsMargins(0, 0, 0, 0);
    m_detailLayout->setSpacing(3);
    // The frame now owns m_details, and with it the layout that rebuildLines fills. It must not be
    // replaced through the frame, since m_detailLayout would be left dangling.
    m_frame->setDetails(m_details);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    // Line colours that fall back to the palette are worked out in applyLine, so a theme change
    // has to run a whole refresh.
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, m_refresh, &ViewRefresh::schedule);
}

PillarSectionView::~PillarSectionView() = default;

void PillarSectionView::setReader(Reader read)
{
    // An empty reader is allowed: refresh then returns at once and the last model stays on show.
    m_read = std::move(read);
    m_refresh->schedule();
}

void PillarSectionView::schedule()
{
    m_refresh->schedule();
}

void PillarSectionView::refreshNow()
{
    // Asks for a refresh before flushing, so the call does not depend on one being due already.
    m_refresh->schedule();
    m_refresh->flush();
}

void PillarSectionView::refresh()
{
    if (!m_read)
        return;
    // The time is taken once per refresh, so all the series the reader asks for start from the
    // same moment.
    SectionSeries series(m_history, m_clock.now());
    const SectionModel next = m_read(series);
    // The stored series read this time are the ones to follow; the others are let go.
    for (const auto &entry : series.entries()) {
        // Entries are compared by pointer. One that was already followed keeps its connections;
        // connecting it again would schedule twice for each signal.
        if (!m_entries.contains(entry)) {
            connect(entry.get(), &StoredSeriesNotifier::valueChanged, m_refresh, &ViewRefresh::schedule);
            connect(entry.get(), &StoredSeriesNotifier::isLoadedChanged, m_refresh, &ViewRefresh::schedule);
        }
    }
    // If A and B were followed and this read used B and C, then C has been connected above, A is
    // disconnected here and B is left alone. Just the connections to m_refresh are cut, so other
    // listeners of a series keep theirs.
    for (const auto &entry : std::as_const(m_entries)) {
        if (!series.entries().contains(entry))
            disconnect(entry.get(), nullptr, m_refresh, nullptr);
    }
    // Has to follow both loops, which need the old list to tell new entries from dropped ones. The
    // assignment also gives up this view's share in the dropped ones.
    m_entries = series.entries();
    apply(next);
}

void PillarSectionView::apply(const SectionModel &model)
{
    const Palette &palette = ThemeState::shared().palette();
    m_frame->setModel(model.frame);
    QList<std::pair<DetailLine::Kind, int>> shapes, shown;
    for (const DetailLine &line : model.details)
        shapes.append(shapeOf(line));
    // m_model still holds the model shown before, which is why it is assigned at the end of this
    // method and not earlier.
    for (const DetailLine &line : std::as_const(m_model.details))
        shown.append(shapeOf(line));
    if (!m_applied || shapes != shown)
        rebuildLines(model.details);
    // Indexing is valid because m_lines has one widget per detail, in the same order: either just
    // rebuilt or kept from a list of equal shapes.
    for (qsizetype i = 0; i < model.details.size(); ++i)
        applyLine(m_lines.at(i), model.details.at(i), palette);
    // The kind is unset until the first chart is built, so the first call gets past this test and
    // applyChart finds a widget of the right class.
    if (!m_chartKind || *m_chartKind != model.chart.kind)
        rebuildChart(model.chart);
    applyChart(model.chart);
    m_model = model;
    m_applied = true;
    setAccessibleName(model.frame.title);
}

void PillarSectionView::rebuildLines(const QList<DetailLine> &lines)
{
    // Deleting a widget also takes it out of the layout. The list is cleared next so that no
    // dangling pointers remain; an empty list of lines ends here with no widgets.
    qDeleteAll(m_lines);
    m_lines.clear();
    for (const DetailLine &line : lines) {
        QWidget *widget = nullptr;
        switch (line.kind) {
        case DetailLine::Kind::text:
            widget = new DetailText(line.lines);
            break;
        case DetailLine::Kind::caption: {
            auto *label = new FitLabel;
            label->setFont(styledFont(TextStyle::caption));
            widget = label;
            break;
        }
        case DetailLine::Kind::pair: {
            widget = new QWidget;
            auto *row = new QHBoxLayout(widget);
            row->setContentsMargins(0, 0, 0, 0);
            auto *first = new MiddleElidedLabel;
            // applyLine finds the two halves of the pair by these object names, so they must match
            // there.
            first->setObjectName(QStringLiteral("first"));
            auto *second = new QLabel;
            second->setObjectName(QStringLiteral("second"));
            second->setTextFormat(Qt::PlainText);
            second->setFont(styledFont(TextStyle::subheadline));
            // The second part keeps its full width. When space is short the first part, which may
            // shrink, is the one that gets cut in the middle.
            second->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            row->addWidget(first, 0, Qt::AlignVCenter);
            row->addWidget(second, 0, Qt::AlignVCenter);
            row->addStretch(1);
            break;
        }
        case DetailLine::Kind::latencyTest: {
            widget = new QWidget;
            auto *row = new QHBoxLayout(widget);
            row->setContentsMargins(0, 0, 0, 0);
            auto *button = new TextLinkButton(QString(), true);
            button->setFont(styledFont(TextStyle::caption));
            // The function is looked up at the click, so setLatencyTest may be called before or
            // after this line is built. The test matters because calling an empty std::function
            // throws.
            connect(button, &QAbstractButton::clicked, this, [this] {
                if (m_testLatency)
                    m_testLatency();
            });
            row->addWidget(button);
            row->addStretch(1);
            break;
        }
        case DetailLine::Kind::coreStrip: {
            widget = new QWidget;
            auto *column = new QVBoxLayout(widget);
            column->setContentsMargins(0, 3, 0, 0);
            column->addWidget(new CoreStrip);
            break;
        }
        }
        m_detailLayout->addWidget(widget);
        m_lines.append(widget);
    }
}

// Fills a widget that rebuildLines made for the same kind of line; the casts and the child lookups
// are unchecked and depend on that. A new kind needs a case in both methods.
void PillarSectionView::applyLine(QWidget *widget, const DetailLine &line, const Palette &palette)
{
    const QColor color = line.color.isValid() ? line.color : palette.secondary;
    switch (line.kind) {
    case DetailLine::Kind::text: {
        auto *text = static_cast<DetailText *>(widget);
        text->setText(line.text);
        // Passes the line's own colour, even if invalid: DetailText finds the fallback itself and
        // keeps following the theme.
        text->setColor(line.color);
        break;
    }
    case DetailLine::Kind::caption: {
        auto *label = static_cast<FitLabel *>(widget);
        label->setText(line.text);
        label->setColor(color);
        break;
    }
    case DetailLine::Kind::pair: {
        auto *first = widget->findChild<MiddleElidedLabel *>(QStringLiteral("first"));
        auto *second = widget->findChild<QLabel *>(QStringLiteral("second"));
        first->setText(line.text);
        first->setColor(color);
        second->setText(line.trailing);
        // The trailing colour falls back to the line's colour and then to the secondary one. A red
        // line without a trailing colour is red throughout.
        setTextColor(second, line.trailingColor.isValid() ? line.trailingColor : color);
        static_cast<QHBoxLayout *>(widget->layout())->setSpacing(line.spacing);
        widget->setAccessibleName(line.text + line.trailing);
        break;
    }
    case DetailLine::Kind::latencyTest: {
        auto *button = widget->findChild<TextLinkButton *>();
        button->setText(line.text);
        button->setEnabled(line.enabled);
        break;
    }
    case DetailLine::Kind::coreStrip:
        widget->findChild<CoreStrip *>()->setUsage(line.cores, line.limit);
        break;
    }
}

void PillarSectionView::rebuildChart(const SectionChart &chart)
{
    // Null without a history, and passed on to the charts as such.
    ChartLoads *loads = m_history ? &m_history->reads().loads() : nullptr;
    QWidget *widget = nullptr;
    switch (chart.kind) {
    case SectionChart::Kind::none:
        // A blank widget takes the slot, so m_chart is not null for this kind either.
        widget = new QWidget;
        break;
    case SectionChart::Kind::line: {
        auto *line = new LineSeriesChart(m_clock);
        line->setChartLoads(loads);
        widget = line;
        break;
    }
    case SectionChart::Kind::stacked: {
        auto *stacked = new CPUStackedChart(m_clock);
        stacked->setChartLoads(loads);
        widget = stacked;
        break;
    }
    case SectionChart::Kind::mirrored: {
        auto *bars = new MirroredBarChart(m_clock);
        bars->setChartLoads(loads);
        widget = bars;
        break;
    }
    case SectionChart::Kind::memory: {
        widget = new QWidget;
        auto *column = new QVBoxLayout(widget);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        auto *bar = new MemoryCompositionBar;
        auto *pressure = new LineSeriesChart(m_clock);
        pressure->setChartLoads(loads);
        // The frame sets the height of the outer widget alone, to 56. With 16 here and a gap of 6,
        // at most 34 pixels are left for the bar above.
        pressure->setFixedHeight(16);
        // The chart classes carry no meta-object of their own: found by name.
        bar->setObjectName(QStringLiteral("composition"));
        pressure->setObjectName(QStringLiteral("pressure"));
        column->addWidget(bar);
        column->addWidget(pressure);
        column->addStretch(1);
        break;
    }
    }
    // The frame deletes the previous chart here, so m_chart dangles until the next line. The kind
    // is recorded along with it, since applyChart picks its cast by kind.
    m_frame->setChart(widget);
    m_chart = widget;
    m_chartKind = chart.kind;
}

// Writes the data into the existing chart, on each refresh and not just after a rebuild. The kind
// given must be the one last built, which apply sees to.
void PillarSectionView::applyChart(const SectionChart &chart)
{
    switch (chart.kind) {
    case SectionChart::Kind::none:
        break;
    case SectionChart::Kind::line:
        static_cast<LineSeriesChart *>(m_chart)->setSeries(chart.first, chart.range, chart.yMax, chart.threshold,
                                                            chart.color, chart.showsAxis);
        break;
    case SectionChart::Kind::stacked:
        static_cast<CPUStackedChart *>(m_chart)->setLoad(chart.first, chart.second, chart.range, chart.color);
        break;
    case SectionChart::Kind::mirrored:
        static_cast<MirroredBarChart *>(m_chart)->setRates(chart.first, chart.second, chart.range, 2);
        break;
    case SectionChart::Kind::memory:
        // The lookup yields a plain QWidget; the name given in rebuildChart is what tells its real
        // class, so name and cast have to change together.
        static_cast<MemoryCompositionBar *>(m_chart->findChild<QWidget *>(QStringLiteral("composition")))
            ->setComposition(chart.segments, 2, Format::gigabyte);
        static_cast<LineSeriesChart *>(m_chart->findChild<QWidget *>(QStringLiteral("pressure")))->setSeries(chart.first, chart.range, chart.yMax, chart.threshold,
                                                            chart.color, chart.showsAxis);
        break;
    }
}

} // namespace Orlicat
