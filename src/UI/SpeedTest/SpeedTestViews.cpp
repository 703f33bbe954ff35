/*
 * Shows the speed test in four forms: a compact strip, a dashboard row, a full panel and a toolbar
 * button. They share `SpeedTestView`, which listens to the sources, schedules a refresh when one
 * changes, then reads fresh inputs and hands them to the view's `apply`. There a model is built
 * and compared through `adopt`, and the widgets are updated only if it is accepted. Clicks travel
 * the other way, through `begin` and `cancel` to the start flow and the centre. Widgets are
 * created once in the constructors and later shown, hidden and refilled.
 */
#include "UI/SpeedTest/SpeedTestViews.h"

#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/SpeedTest/NDT7.h"
#include "Platform/Power/PowerSaver.h"
#include "UI/Popover/SectionBlocks.h"
#include "UI/Preferences/PreferenceBlocks.h"
#include "Kit/ButtonStyles.h"
#include "Kit/ClampedText.h"
#include "UI/Theme/Decorations.h"
#include "UI/Theme/FitLabel.h"
#include "Kit/Fonts.h"
#include "Kit/SymbolDrawing.h"
#include "UI/Theme/SymbolView.h"
#include "Kit/Symbols.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Orlicat {

namespace {

const Palette &currentPalette()
{
    return ThemeState::shared().palette();
}

// Installs the layout on `owner`, and a widget can hold just one, so call this once per widget.
// Margins start at zero; a caller that wants others sets them afterwards.
QVBoxLayout *column(QWidget *owner, int spacing)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The label is created without a parent. The layout it is added to gives it one, and with that an
// owner.
WrappingLabel *wrapping(TextStyle style, std::optional<QFont::Weight> weight = std::nullopt)
{
    auto *label = new WrappingLabel;
    label->setFont(styledFont(style, weight));
    return label;
}

TextLinkButton *link(const QString &text, TextStyle style)
{
    auto *button = new TextLinkButton(text, true);
    button->setFont(styledFont(style));
    return button;
}

void drawGauge(QPainter &p)
{
    // A dial open at the bottom, with dots for its marks and the needle at two thirds.
    SymbolDrawing::stroke(p, 1.3);
    // The circle is centred on (8, 8) of a 16 by 16 field. Its edge runs from 0.8 to 15.2, which
    // leaves room for half the stroke width on either side.
    const QRectF dial(0.8, 0.8, 14.4, 14.4);
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. Starting at -40
    // and sweeping 260 ends at 220, so the gap of 100 degrees is centred on 270, the bottom.
    p.drawArc(dial, -40 * 16, 260 * 16);
    const QPointF centre = dial.center();
    SymbolDrawing::fill(p);
    // Five dots, 45 degrees apart. The sine is negated because y grows downwards in Qt; without
    // the minus sign the dots would be mirrored to the lower half.
    for (const double degrees : {210.0, 165.0, 120.0, 75.0, 30.0}) {
        const double radians = degrees * std::numbers::pi / 180;
        p.drawEllipse(centre + QPointF(4.6 * std::cos(radians), -4.6 * std::sin(radians)), 0.75, 0.75);
    }
    SymbolDrawing::stroke(p, 1.4);
    const double needle = 60 * std::numbers::pi / 180;
    p.drawLine(centre, centre + QPointF(5.0 * std::cos(needle), -5.0 * std::sin(needle)));
    SymbolDrawing::fill(p);
    p.drawEllipse(centre, 1.4, 1.4);
}

void drawStopCircle(QPainter &p)
{
    SymbolDrawing::stroke(p, 1.3);
    p.drawEllipse(QRectF(0.8, 0.8, 14.4, 14.4));
    SymbolDrawing::fill(p);
    // The square spans 5.2 to 10.8 both ways, so it shares the circle's centre at (8, 8).
    p.drawRoundedRect(QRectF(5.2, 5.2, 5.6, 5.6), 1.0, 1.0);
}

} // namespace

// The static initialiser runs on the first call only, so any number of views can call this and the
// symbols are registered once. The names must match those used in `SpeedTestModels::toolbar` and
// `SpeedTestRow`.
void addSpeedTestSymbols()
{
    static const bool added = [] {
        Symbols::add(QStringLiteral("gauge.with.dots.needle.67percent"), {QSizeF(16, 14.6), drawGauge});
        Symbols::add(QStringLiteral("stop.circle"), {QSizeF(16, 16), drawStopCircle});
        return true;
    }();
    Q_UNUSED(added);
}

// -- Progress bar ------------------------------------------------------------

SpeedTestProgressBar::SpeedTestProgressBar(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_slide.setStartValue(0.0);
    m_slide.setEndValue(1.0);
    m_slide.setDuration(1400);
    // A loop count of -1 repeats until stopped, so `updateSliding` has to end the animation; it
    // never finishes by itself.
    m_slide.setLoopCount(-1);
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_phase = value.toDouble();
        update();
    });
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, qOverload<>(&QWidget::update));
}

// Unchanged values return early and cost no repaint. The new state is stored before
// `updateSliding` is called, because that method decides from `m_indeterminate`.
void SpeedTestProgressBar::setProgress(bool indeterminate, double value)
{
    if (indeterminate == m_indeterminate && value == m_value)
        return;
    m_indeterminate = indeterminate;
    m_value = value;
    updateSliding();
    update();
}

bool SpeedTestProgressBar::isSliding() const
{
    return m_slide.state() == QAbstractAnimation::Running;
}

// Keeps one rule: the animation runs exactly while the bar is indeterminate and visible. It is
// called wherever either condition can change, from `setProgress` and from the show and hide
// events, so a hidden bar does not keep a timer busy.
void SpeedTestProgressBar::updateSliding()
{
    const bool slide = m_indeterminate && isVisible();
    if (slide && !isSliding())
        m_slide.start();
    else if (!slide && isSliding())
        m_slide.stop();
}

// A bar that became indeterminate while hidden did not start sliding then; it starts here.
void SpeedTestProgressBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateSliding();
}

void SpeedTestProgressBar::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateSliding();
}

void SpeedTestProgressBar::paintEvent(QPaintEvent *)
{
    const Palette &palette = currentPalette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The track is `barHeight` tall and centred vertically, whatever height the layout gives the
    // widget.
    const QRectF track(0, (height() - barHeight) / 2.0, width(), barHeight);
    const qreal radius = barHeight / 2.0;
    painter.setBrush(Theme::track(palette));
    painter.drawRoundedRect(track, radius, radius);
    QRectF filled = track;
    if (m_indeterminate) {
        // A third of the track slides across and out of sight.
        const qreal segment = track.width() / 3;
        // The segment starts just left of the track and ends just right of it. On a 300 pixel
        // track it is 100 wide, and its left edge goes from -100 at phase 0 through 100 at 0.5 to
        // 300 at 1. `setLeft` keeps the right edge and so changes the width, which is why the
        // width is set after it; the intersection then cuts off what lies outside the track.
        filled.setLeft(track.left() - segment + m_phase * (track.width() + segment));
        filled.setWidth(segment);
        filled = filled.intersected(track);
    } else {
        filled.setWidth(track.width() * std::clamp(m_value, 0.0, 1.0));
    }
    // Nothing is left to fill at a value of 0, or at the ends of the slide, where the segment is
    // entirely off the track.
    if (filled.width() <= 0)
        return;
    // Clipping to the track's own shape keeps a very short fill, or a segment cut at the edge,
    // within the rounded ends.
    QPainterPath clip;
    clip.addRoundedRect(track, radius, radius);
    painter.setClipPath(clip);
    painter.setBrush(palette.accent);
    painter.drawRoundedRect(filled, radius, radius);
}

// -- Progress line -----------------------------------------------------------

SpeedTestProgressLine::SpeedTestProgressLine(bool compact, QWidget *parent)
    : QWidget(parent)
    , m_text(new FitLabel)
    , m_cancel(link(QCoreApplication::translate("SpeedTestViews", "Cancel"),
                    compact ? TextStyle::subheadline : TextStyle::callout))
    , m_bar(new SpeedTestProgressBar)
{
    // The compact form differs only in text size. The line does not cancel anything itself: a
    // click on the button is passed on as `cancelRequested`, which
    // `SpeedTestView::connectControls` ties to the centre.
    setObjectName(QStringLiteral("speedTestProgress"));
    m_text->setFont(styledFont(compact ? TextStyle::subheadline : TextStyle::callout));
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(m_text, 1);
    line->addSpacing(8);
    line->addWidget(m_cancel, 0, Qt::AlignVCenter);
    auto *layout = column(this, 4);
    layout->addLayout(line);
    layout->addWidget(m_bar);
    connect(m_cancel, &QAbstractButton::clicked, this, &SpeedTestProgressLine::cancelRequested);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &SpeedTestProgressLine::applyPalette);
    applyPalette();
}

void SpeedTestProgressLine::apply(const SpeedTestProgressModel &model)
{
    m_text->setText(model.text);
    m_bar->setProgress(model.indeterminate, model.value);
    // The bar is only drawn, so the progress text also serves as its name for assistive tools.
    m_bar->setAccessibleName(model.text);
}

void SpeedTestProgressLine::applyPalette()
{
    m_text->setColor(currentPalette().secondary);
}

// -- Notes -------------------------------------------------------------------

SpeedTestNotes::SpeedTestNotes(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("speedTestNotes"));
    auto *layout = column(this, 4);
    // Two labels match the two notes that `SpeedTestModels::notes` can produce. They and the
    // widget itself start hidden, so an owner need not hide the notes before the first `apply`.
    for (int i = 0; i < 2; ++i) {
        WrappingLabel *line = wrapping(TextStyle::subheadline);
        line->hide();
        layout->addWidget(line);
        m_lines.append(line);
    }
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &SpeedTestNotes::applyPalette);
    applyPalette();
    hide();
}

// Line i of the model goes to label i. Labels beyond the model's lines are emptied as well as
// hidden, so no old note lingers in them, and with no lines the whole widget is hidden and takes
// no space in its layout.
void SpeedTestNotes::apply(const SpeedTestNotesModel &model)
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const bool shown = i < model.lines.size();
        m_lines.at(i)->setText(shown ? model.lines.at(i) : QString());
        m_lines.at(i)->setVisible(shown);
    }
    setVisible(!model.lines.isEmpty());
}

// Uses `isHidden`, which reflects the label's own flag. `isVisible` would also be false whenever
// the window is not on screen, and the list would then come out empty.
QStringList SpeedTestNotes::shownLines() const
{
    QStringList lines;
    for (const WrappingLabel *line : m_lines) {
        if (!line->isHidden())
            lines.append(line->text());
    }
    return lines;
}

void SpeedTestNotes::applyPalette()
{
    for (WrappingLabel *line : m_lines)
        line->setColor(currentPalette().secondary);
}

// -- Shared view -------------------------------------------------------------

SpeedTestView::SpeedTestView(SpeedTestSources sources, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_refresh(new ViewRefresh(this, [this] { apply(m_read()); }))
{
    // Runs in the base class so that the symbols are registered before a subclass builds its
    // members, such as the gauge icon in `SpeedTestRow`.
    addSpeedTestSymbols();
    // The refresh callback looks up `m_read` when it runs, so `setReader` can swap the source of
    // the inputs later without touching the connections.
    m_read = [this] { return SpeedTestInputs::read(m_sources); };
    // The signals schedule a refresh and their values are not used; the refresh reads all inputs
    // anew. Looping over the signals in one list works because they share one type; a signal with
    // a different signature needs its own `connect`.
    if (SpeedTestCenter *center = m_sources.center) {
        for (auto signal : {&SpeedTestCenter::phaseChanged, &SpeedTestCenter::progressChanged,
                            &SpeedTestCenter::liveRateChanged, &SpeedTestCenter::failureChanged,
                            &SpeedTestCenter::latestChanged})
            connect(center, signal, m_refresh, &ViewRefresh::schedule);
    }
    if (NetworkMonitor *network = m_sources.network) {
        for (auto signal : {&NetworkLink::isConnectedChanged, &NetworkLink::meteredKindChanged})
            connect(&network->link(), signal, m_refresh, &ViewRefresh::schedule);
    }
    if (PowerSaverSource *powerSaver = m_sources.powerSaver)
        connect(powerSaver, &PowerSaverSource::changed, m_refresh, &ViewRefresh::schedule);
}

// Schedules a refresh at once, as no signal announces that the reader itself has changed.
void SpeedTestView::setReader(std::function<SpeedTestInputs()> read)
{
    m_read = std::move(read);
    m_refresh->schedule();
}

// Schedules before flushing, so a refresh is requested even when no source has reported a change.
void SpeedTestView::refreshNow()
{
    m_refresh->schedule();
    m_refresh->flush();
}

// Calling an empty `std::function` would throw, so a view built without a start flow ignores the
// click.
void SpeedTestView::begin()
{
    if (m_sources.begin)
        m_sources.begin();
}

void SpeedTestView::cancel()
{
    if (m_sources.center)
        m_sources.center->cancel();
}

// `start` may be null: the panel has no start button of its own, and the toolbar button handles
// its clicks itself.
void SpeedTestView::connectControls(SpeedTestProgressLine *progress, QAbstractButton *start)
{
    connect(progress, &SpeedTestProgressLine::cancelRequested, this, &SpeedTestView::cancel);
    if (start)
        connect(start, &QAbstractButton::clicked, this, &SpeedTestView::begin);
}

// Swaps the progress line with the idle content. `idle` may be null when the caller controls its
// other parts itself, as the panel does. The progress model is applied even when no test runs; it
// is then a default one, marked indeterminate, but the hidden bar does not animate.
void SpeedTestView::showRunning(SpeedTestProgressLine *progress, QWidget *idle, bool running,
                                const SpeedTestProgressModel &model)
{
    progress->setVisible(running);
    if (idle)
        idle->setVisible(!running);
    progress->apply(model);
}

// -- Compact views -----------------------------------------------------------

CompactSpeedTestView::CompactSpeedTestView(SpeedTestSources sources, const QString &startText, QWidget *parent)
    : SpeedTestView(std::move(sources), parent)
    , m_progress(new SpeedTestProgressLine(true))
    , m_idle(new QWidget)
    , m_start(link(startText, TextStyle::subheadline))
    , m_notes(new SpeedTestNotes)
{
    // The progress line, idle box, start button and notes exist without a parent at this point. A
    // subclass has to put each of them into its own layouts, which gives them an owner.
    connectControls(m_progress, m_start);
}

// Handles what the strip and the row have in common. `canStart` is also false while a test runs,
// so the offline tooltip is set then too, on a button that both views hide during a test.
void CompactSpeedTestView::applyControls(bool running, const SpeedTestProgressModel &progress, bool canStart,
                                         const SpeedTestNotesModel &notes)
{
    showRunning(m_progress, m_idle, running, progress);
    m_start->setEnabled(canStart);
    // A greyed-out button says why.
    m_start->setToolTip(canStart ? QString() : SpeedTestModels::offlineNote());
    m_notes->apply(notes);
}

// -- Strip -------------------------------------------------------------------

SpeedTestStrip::SpeedTestStrip(SpeedTestSources sources, QWidget *parent)
    : CompactSpeedTestView(std::move(sources), QCoreApplication::translate("SpeedTestViews", "Test Speed"), parent)
    , m_text(new ClampedText(2))
{
    setObjectName(QStringLiteral("speedTestStrip"));
    m_text->setFont(styledFont(TextStyle::subheadline));
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(m_text, 1);
    line->addSpacing(8);
    line->addWidget(startButton(), 0, Qt::AlignVCenter);
    // The text, the start button and the notes all sit in the idle box, so `showRunning` hides
    // them together and the progress line takes their place.
    auto *idle = column(idleBox(), 4);
    idle->addLayout(line);
    idle->addWidget(notes());

    auto *layout = column(this, 4);
    layout->setContentsMargins(14, 0, 14, 10);
    layout->addWidget(progressLine());
    layout->addWidget(idleBox());
    // Hidden until the first `apply` says a test is running; otherwise an empty progress line
    // would show beside the idle content.
    progressLine()->hide();

    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &SpeedTestStrip::applyPalette);
    applyPalette();
}

// When `adopt` declines the new model the widgets are left alone, so a refresh that changes
// nothing shown here costs no layout or repaint.
void SpeedTestStrip::apply(const SpeedTestInputs &inputs)
{
    if (!adopt(m_model, m_applied, SpeedTestModels::strip(inputs)))
        return;
    applyControls(m_model.running, m_model.progress, m_model.canStart, m_model.notes);
    m_text->setText(m_model.text);
    m_text->setAccessibleName(m_model.text);
}

void SpeedTestStrip::applyPalette()
{
    m_text->setColor(currentPalette().secondary);
}

// -- Row ---------------------------------------------------------------------

SpeedTestRow::SpeedTestRow(SpeedTestSources sources, QWidget *parent)
    : CompactSpeedTestView(std::move(sources), QString(), parent)
    , m_icon(new SymbolView(QStringLiteral("gauge.with.dots.needle.67percent"), 14))
    , m_title(new FitLabel(QCoreApplication::translate("SpeedTestViews", "Speed")))
    , m_lines(wrapping(TextStyle::subheadline))
    , m_date(new FitLabel)
{
    // The base class gets an empty button text here because the wording depends on the result;
    // `apply` takes it from the model.
    setObjectName(QStringLiteral("speedTestRow"));
    m_title->setFont(styledFont(TextStyle::callout, QFont::DemiBold));
    m_date->setFont(styledFont(TextStyle::subheadline));

    // The box is wider than the symbol, 20 against 14, and the symbol is centred in it.
    auto *iconBox = new QWidget;
    iconBox->setFixedWidth(20);
    auto *iconLayout = column(iconBox, 0);
    iconLayout->addWidget(m_icon, 0, Qt::AlignCenter);

    auto *idle = column(idleBox(), 2);
    idle->addWidget(m_lines);
    idle->addWidget(m_date);
    idle->addSpacing(2);
    idle->addWidget(notes());

    // The title stays in place while the progress line and the idle box below it trade places.
    auto *text = new QVBoxLayout;
    text->setSpacing(4);
    text->addWidget(m_title);
    text->addWidget(progressLine());
    text->addWidget(idleBox());

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 9, 14, 9);
    layout->setSpacing(10);
    layout->addWidget(iconBox, 0, Qt::AlignVCenter);
    layout->addLayout(text, 1);
    // Unlike in the strip, the button is outside the idle box, so `showRunning` does not hide it.
    // `apply` does that through `button`, which is empty while a test runs.
    layout->addWidget(startButton(), 0, Qt::AlignVCenter);
    progressLine()->hide();

    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &SpeedTestRow::applyPalette);
    applyPalette();
}

void SpeedTestRow::apply(const SpeedTestInputs &inputs)
{
    if (!adopt(m_model, m_applied, SpeedTestModels::row(inputs)))
        return;
    applyControls(m_model.running, m_model.progress, m_model.canStart, m_model.notes);
    // The verdict lines share one label, separated by line breaks. For the accessible description
    // below they are joined with spaces, so they read as one text.
    m_lines->setText(m_model.lines.join(QLatin1Char('\n')));
    m_lines->setVisible(!m_model.lines.isEmpty());
    m_date->setText(m_model.date.value_or(QString()));
    m_date->setVisible(m_model.date.has_value());
    // Hidden during a test, when the model has no button; "Cancel" in the progress line is then
    // the control to use.
    startButton()->setVisible(m_model.button.has_value());
    startButton()->setText(m_model.button.value_or(QString()));
    setAccessibleName(m_title->text());
    setAccessibleDescription(m_model.running ? m_model.progress.text : m_model.lines.join(QLatin1Char(' ')));
}

void SpeedTestRow::applyPalette()
{
    const Palette &palette = currentPalette();
    m_icon->setColor(palette.secondary);
    m_title->setColor(palette.primary);
    m_lines->setColor(palette.secondary);
    m_date->setColor(palette.secondary);
}

// -- Panel -------------------------------------------------------------------

// One large figure: its caption over the value.
class SpeedTestBlock::Figure final : public QWidget
{
public:
    Figure()
        : m_label(new SectionLabel)
        , m_value(new FitLabel)
    {
        m_value->setFont(styledFont(TextStyle::title3, QFont::DemiBold));
        auto *layout = column(this, 2);
        layout->addWidget(m_label);
        layout->addWidget(m_value);
    }

    // The colour is set here and not on a palette change. The block's `applyPalette` therefore
    // clears `m_applied`, so that its next `apply` comes through here again.
    void apply(const SpeedTestFigure &figure)
    {
        m_label->setText(figure.label);
        m_value->setText(figure.value);
        m_value->setColor(currentPalette().primary);
        setAccessibleName(figure.label + QStringLiteral(", ") + figure.value);
    }

private:
    SectionLabel *m_label;
    FitLabel *m_value;
};

// One earlier test: date, download, upload, latency.
class SpeedTestBlock::EarlierRow final : public QWidget
{
public:
    EarlierRow()
    {
        setFixedHeight(20);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        // A width of 0 marks the date cell, which stretches over the remaining space. The other
        // three are fixed and aligned to the trailing edge, so the figures of different rows stand
        // in straight columns.
        for (const int width : {0, 110, 110, 70}) {
            auto *cell = new FitLabel;
            cell->setFont(styledFont(TextStyle::callout));
            if (width > 0) {
                cell->setFixedWidth(width);
                cell->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
            }
            layout->addWidget(cell, width > 0 ? 0 : 1);
            m_cells.append(cell);
        }
        m_stripe = alternateRow(this, false);
    }

    void apply(const SpeedTestEarlierRow &row)
    {
        // The order must match the cells made in the constructor: date, download, upload, latency.
        // The loop runs over the cells, so this list must not be shorter than the four of them.
        const QStringList texts{row.date, row.download, row.upload, row.latency};
        for (qsizetype i = 0; i < m_cells.size(); ++i) {
            m_cells.at(i)->setText(texts.at(i));
            m_cells.at(i)->setColor(currentPalette().primary);
        }
        m_stripe->setOn(row.striped);
        setAccessibleName(texts.join(QStringLiteral(", ")));
    }

    bool isStriped() const { return m_stripe->isOn(); }

private:
    QList<FitLabel *> m_cells;
    AlternateRow *m_stripe;
};

SpeedTestBlock::SpeedTestBlock(SpeedTestSources sources, QWidget *parent)
    : SpeedTestView(std::move(sources), parent)
    , m_progress(new SpeedTestProgressLine(false))
    , m_latest(new QWidget)
    , m_verdict(wrapping(TextStyle::callout))
    , m_responsiveness(wrapping(TextStyle::callout))
    , m_details(wrapping(TextStyle::subheadline))
    , m_notTested(wrapping(TextStyle::callout))
    , m_failure(wrapping(TextStyle::callout))
    , m_notes(new SpeedTestNotes)
    , m_earlier(new QWidget)
    , m_earlierTitle(new FitLabel(QCoreApplication::translate("SpeedTestViews", "Earlier tests")))
    , m_privacy(wrapping(TextStyle::caption))
    , m_privacyLink(link(QCoreApplication::translate("SpeedTestViews", "Privacy Policy"), TextStyle::caption))
{
    setObjectName(QStringLiteral("speedTestBlock"));

    // The latest result: figures, verdict, responsiveness, details.
    auto *figures = new QHBoxLayout;
    figures->setContentsMargins(0, 0, 0, 0);
    figures->setSpacing(18);
    // Four figures are the most `SpeedTestModels::latest` returns. They are created once, and
    // `applyLatest` hides those it does not need.
    for (int i = 0; i < 4; ++i) {
        auto *figure = new Figure;
        figures->addWidget(figure, 0, Qt::AlignTop);
        m_figures.append(figure);
    }
    figures->addStretch(1);
    auto *latest = column(m_latest, 8);
    latest->addLayout(figures);
    latest->addWidget(m_verdict);
    latest->addWidget(m_responsiveness);
    latest->addWidget(m_details);

    // Earlier tests: a caption at the bottom of 28 pixels, then the rows.
    m_earlierTitle->setFont(styledFont(TextStyle::subheadline, QFont::DemiBold));
    auto *titleBox = new QWidget;
    titleBox->setFixedHeight(28);
    auto *titleLayout = column(titleBox, 0);
    titleLayout->addStretch(1);
    titleLayout->addWidget(m_earlierTitle);
    auto *earlier = column(m_earlier, 0);
    earlier->addWidget(titleBox);
    // Five rows match the limit in `SpeedTestModels::earlier`. If that limit grew, the additional
    // tests would be dropped without notice until more rows are made here.
    for (int i = 0; i < 5; ++i) {
        auto *row = new EarlierRow;
        earlier->addWidget(row);
        m_rows.append(row);
    }

    auto *privacy = new QHBoxLayout;
    privacy->setContentsMargins(0, 0, 0, 0);
    privacy->setSpacing(6);
    privacy->addWidget(m_privacy, 1, Qt::AlignTop);
    privacy->addWidget(m_privacyLink, 0, Qt::AlignTop);

    auto *layout = column(this, 10);
    layout->setContentsMargins(20, 12, 20, 12);
    layout->addWidget(new SectionLabel(QCoreApplication::translate("SpeedTestViews", "Speed test")));
    layout->addWidget(m_progress);
    layout->addWidget(m_latest);
    layout->addWidget(m_notTested);
    layout->addWidget(m_failure);
    layout->addWidget(m_notes);
    layout->addWidget(m_earlier);
    layout->addLayout(privacy);
    layout->addStretch(1);
    // The notes are not in this list because `SpeedTestNotes` hides itself when it is constructed.
    const QList<QWidget *> hiddenAtFirst{m_progress, m_latest, m_notTested, m_failure, m_earlier};
    for (QWidget *hidden : hiddenAtFirst)
        hidden->hide();

    // Passes no start button: the panel can cancel a test, but leaves starting one to the toolbar.
    connectControls(m_progress, nullptr);
    connect(m_privacyLink, &QAbstractButton::clicked, this, [] { FormLinks::open(NDT7::privacyURL()); });
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &SpeedTestBlock::applyPalette);
    applyPalette();
}

// Checks the container as well as the row. Before the first `apply` the rows themselves are not
// flagged hidden, only `m_earlier` is, and without the second test all five would be reported.
QList<QWidget *> SpeedTestBlock::earlierRows() const
{
    QList<QWidget *> shown;
    for (EarlierRow *row : m_rows) {
        if (!row->isHidden() && !m_earlier->isHidden())
            shown.append(row);
    }
    return shown;
}

void SpeedTestBlock::apply(const SpeedTestInputs &inputs)
{
    if (!adopt(m_model, m_applied, SpeedTestModels::panel(inputs)))
        return;
    // The null idle widget means the sections below are shown or hidden one by one, each following
    // its own optional in the model.
    showRunning(m_progress, nullptr, m_model.running, m_model.progress);
    m_latest->setVisible(m_model.latest.has_value());
    // Without a latest result the old figures stay in their hidden widgets; they are overwritten
    // when a result appears again.
    if (m_model.latest)
        applyLatest(*m_model.latest);
    m_notTested->setVisible(m_model.notTested.has_value());
    m_notTested->setText(m_model.notTested.value_or(QString()));
    m_failure->setVisible(m_model.failure.has_value());
    m_failure->setText(m_model.failure.value_or(QString()));
    // During a test the model has no notes, and the empty default passed instead hides the notes
    // widget.
    m_notes->apply(m_model.notes.value_or(SpeedTestNotesModel()));
    m_earlier->setVisible(!m_model.earlier.isEmpty());
    // Rows without a model entry are hidden but not cleared. With two earlier tests, rows 0 and 1
    // are filled and rows 2 to 4 are hidden.
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const bool shown = i < m_model.earlier.size();
        m_rows.at(i)->setVisible(shown);
        if (shown)
            m_rows.at(i)->apply(m_model.earlier.at(i));
    }
    m_privacy->setText(m_model.privacy);
}

// Shows as many figures as the model holds: with a responsiveness figure there are three and the
// fourth widget is hidden; without one, latency under load fills it.
void SpeedTestBlock::applyLatest(const SpeedTestLatestModel &model)
{
    for (qsizetype i = 0; i < m_figures.size(); ++i) {
        const bool shown = i < model.figures.size();
        m_figures.at(i)->setVisible(shown);
        if (shown)
            m_figures.at(i)->apply(model.figures.at(i));
    }
    m_verdict->setVisible(model.verdict.has_value());
    m_verdict->setText(model.verdict.value_or(QString()));
    m_responsiveness->setVisible(model.responsiveness.has_value());
    m_responsiveness->setText(model.responsiveness.value_or(QString()));
    m_details->setText(model.details);
}

void SpeedTestBlock::applyPalette()
{
    const Palette &palette = currentPalette();
    m_verdict->setColor(palette.primary);
    m_responsiveness->setColor(palette.primary);
    for (WrappingLabel *label : {m_details, m_notTested, m_failure, m_privacy})
        label->setColor(palette.secondary);
    m_earlierTitle->setColor(palette.secondary);
    // The figures and rows take the new colours at the next apply.
    m_applied = false;
}

// -- Toolbar button ----------------------------------------------------------

SpeedTestToolbarButton::SpeedTestToolbarButton(SpeedTestSources sources, QWidget *parent)
    : SpeedTestView(std::move(sources), parent)
    , m_button(new QToolButton)
{
    setObjectName(QStringLiteral("speedTestToolbarButton"));
    m_button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_button->setAutoRaise(true);
    auto *layout = column(this, 0);
    layout->addWidget(m_button);
    // One button serves both actions. The choice is made at the click from the last applied model,
    // so it matches the title the button shows at that moment.
    connect(m_button, &QToolButton::clicked, this, [this] {
        if (m_model.cancels)
            cancel();
        else
            begin();
    });
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &SpeedTestToolbarButton::applyIcon);
}

// The icon comes last because `applyIcon` reads the symbol from `m_model`, which by then is the
// new model.
void SpeedTestToolbarButton::apply(const SpeedTestInputs &inputs)
{
    if (!adopt(m_model, m_applied, SpeedTestModels::toolbar(inputs)))
        return;
    m_button->setText(m_model.title);
    m_button->setToolTip(m_model.help);
    m_button->setAccessibleName(m_model.title);
    m_button->setAccessibleDescription(m_model.help);
    m_button->setEnabled(m_model.enabled);
    applyIcon();
}

void SpeedTestToolbarButton::applyIcon()
{
    // Before the first `apply` there is no symbol yet, and a palette change can already arrive in
    // that time.
    if (m_model.symbol.isEmpty())
        return;
    QIcon icon;
    // Renders the icon at 16 and at 32 pixels, so it stays sharp on screens with a scale of 2.
    // With the device pixel ratio set before the painter opens, both passes draw in the same 16 by
    // 16 coordinates.
    for (const qreal scale : {1.0, 2.0}) {
        QPixmap pixmap(QSize(16, 16) * scale);
        pixmap.setDevicePixelRatio(scale);
        // A new pixmap has undefined contents, so it must be cleared before the symbol is painted.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        Symbols::paint(painter, m_model.symbol, QRectF(0, 0, 16, 16), currentPalette().primary);
        // Painting has to end before the pixmap is handed to the icon, because a pixmap should not
        // be copied while a painter is active on it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    m_button->setIcon(icon);
    m_button->setIconSize(QSize(16, 16));
}

} // namespace Orlicat
