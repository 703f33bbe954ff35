/*
 * Provides what the pillar pages share: value formats, chart samples, limits, the header, the rows
 * of figures, the chart block and the scrolling frame. PillarPage reads the range and limits from
 * the settings before it builds its page, and signals inputsChanged when a later change of a
 * setting alters them. For the header, pageHeroModel() decides texts and colours and PageHero only
 * shows them. StatRow keeps its cells while the count and the columns stay the same and refills
 * them; otherwise it rebuilds the grid first.
 */
#include "UI/Window/Pillars/PageFrame.h"

#include "Core/Format.h"
#include "History/HistoryStore.h"
#include "Readings/ProcessRecords.h"
#include "Settings/SettingsDefault.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Popover/SectionBlocks.h"
#include "UI/Theme/AdviceLine.h"
#include "Kit/ClampedText.h"
#include "UI/Theme/Decorations.h"
#include "UI/Theme/FitLabel.h"
#include "Kit/Fonts.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Orlicat {

// The value is already in percent, not a share of one: 42 gives "42%".
QString percentFormat(double value)
{
    return Format::number(value, 0) + QStringLiteral("%");
}

QString bytesFormat(double bytes)
{
    // Charts pass finite amounts; anything else reads as nothing.
    return Format::bytes(std::isfinite(bytes) ? bytes : 0.0);
}

QList<Sample> chartSamples(HistoryStore &history, const QString &metric, const TimeSeries &memory, TimeRange range,
                           double scale, int maxPoints)
{
    switch (range) {
    case TimeRange::oneMinute:
    case TimeRange::fiveMinutes:
    case TimeRange::oneHour:
        return history.reads().window(metric, memory, range, scale, maxPoints);
    // Only these two ranges go on to the stored series; the shorter ones have returned above.
    case TimeRange::day:
    case TimeRange::week:
        break;
    }
    const auto stored = history.reads().storedSeries(metric, range, maxPoints);
    // Until the series has loaded, the chart shows the last hour from memory instead of staying
    // empty. The caller has to ask again later to get the stored samples.
    if (!stored->isLoaded())
        return history.reads().window(metric, memory, TimeRange::oneHour, scale, maxPoints);
    return stored->value();
}

// Text that names no known range is treated like a missing setting and gives five minutes.
TimeRange chartRange(const UserDefaults &defaults)
{
    return fromRaw<TimeRange>(defaults.stringValue(SettingsKey::timeRange).value_or(QString()))
        .value_or(TimeRange::fiveMinutes);
}

namespace {

// A missing key, text that isn't a number, and NaN or infinity all give the fallback. Zero and
// negative numbers count as set, which the Wi-Fi limit in dBm needs; no range is checked.
double limit(const UserDefaults &defaults, const QString &key, double fallback)
{
    const QVariant value = defaults.value(key);
    bool ok = false;
    const double number = value.isValid() ? value.toDouble(&ok) : 0;
    return ok && std::isfinite(number) ? number : fallback;
}

// This list must hold each key that chartRange() and pillarLimits() read. If one were left out, an
// open page would keep the old value until another listed key changes. The list is built on the
// first call and lives until the program ends, so returning a reference is fine.
const QStringList &pageKeys()
{
    static const QStringList keys{SettingsKey::timeRange,  SettingsKey::latencyLimit, SettingsKey::wifiSignalLimit,
                                  SettingsKey::cpuLimit,   SettingsKey::memoryLimit,  SettingsKey::swapLimit,
                                  SettingsKey::gpuLimit,   SettingsKey::batteryLowLimit};
    return keys;
}

} // namespace

// Apart from swap, the fallbacks repeat the defaults of PillarLimits in the header, so a changed
// default has to be changed in both places.
PillarLimits pillarLimits(const UserDefaults &defaults)
{
    PillarLimits limits;
    limits.latency = limit(defaults, SettingsKey::latencyLimit, 150);
    limits.wifiSignal = limit(defaults, SettingsKey::wifiSignalLimit, -75);
    limits.cpu = limit(defaults, SettingsKey::cpuLimit, 80);
    limits.memory = limit(defaults, SettingsKey::memoryLimit, 85);
    limits.swap = limit(defaults, SettingsKey::swapLimit, SettingsDefault::swapLimit());
    limits.gpu = limit(defaults, SettingsKey::gpuLimit, 90);
    limits.batteryLow = limit(defaults, SettingsKey::batteryLowLimit, 15);
    return limits;
}

bool isPillarPageKey(const QString &key)
{
    return pageKeys().contains(key);
}

// Without a status the level is normal and statusLine stays none, which makes PageHero hide its
// trailing column. A status without a header line shows its full message when the level isn't
// normal.
PageHeroModel pageHeroModel(const QString &value, const std::optional<QString> &unit,
                            const std::optional<PillarStatus> &status, const Palette &palette)
{
    PageHeroModel model;
    model.value = value;
    model.unit = unit;
    model.level = status ? status->level : AlertLevel::normal;
    model.valueColor = Theme::headlineColor(model.level, palette);
    if (status) {
        // Beside the page's live figure, a sentence without its own, which may be older.
        if (status->level == AlertLevel::normal)
            model.statusLine = status->summary;
        else
            model.statusLine = status->headerLine.isEmpty() ? status->message : status->headerLine;
        // A normal status is set in the quieter secondary colour; any other takes the same colour
        // as the figure.
        model.statusColor = status->level == AlertLevel::normal ? palette.secondary
                                                                : Theme::headlineColor(status->level, palette);
        model.advice = status->advice;
        model.action = status->action;
    }
    return model;
}

PageHero::PageHero(ProcessActions::Environment actions, UserDefaults &defaults, QWidget *parent)
    : QWidget(parent)
    , m_value(new FitLabel)
    , m_unit(new ClampedText(1))
    , m_trailing(new QWidget)
    , m_status(new ClampedText(2))
    , m_advice(new AdviceLine)
    , m_action(new AdviceActionButton(std::move(actions), defaults))
    , m_edge(alertEdge(this, AlertLevel::normal))
{
    m_value->setFont(pixelFont(34, QFont::Bold));
    m_unit->setFont(styledFont(TextStyle::body));
    m_status->setFont(styledFont(TextStyle::callout));
    m_status->setAlignment(Qt::AlignTrailing);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 16, 20, 16);
    row->setSpacing(12);
    // The figure and its unit, the unit lifted to sit near the figure's baseline.
    auto *leadingBox = new QWidget;
    auto *leading = new QHBoxLayout(leadingBox);
    leading->setContentsMargins(0, 0, 0, 0);
    leading->setSpacing(5);
    // The Maximum policy keeps the figure from growing beyond its text, so the unit stays right
    // beside it and the stretch at the end takes the spare width.
    m_value->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    leading->addWidget(m_value, 0, Qt::AlignBottom);
    auto *unitBox = new QWidget;
    auto *unitColumn = new QVBoxLayout(unitBox);
    unitColumn->setContentsMargins(0, 0, 0, 6);
    m_unit->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    unitColumn->addWidget(m_unit);
    leading->addWidget(unitBox, 0, Qt::AlignBottom);
    leading->addStretch(1);
    row->addWidget(leadingBox, 1, Qt::AlignTop);
    row->addSpacing(16);

    auto *trailing = new QVBoxLayout(m_trailing);
    trailing->setContentsMargins(0, 0, 0, 0);
    trailing->setSpacing(4);
    trailing->addWidget(m_status);
    trailing->addWidget(m_advice, 0, Qt::AlignTrailing);
    trailing->addWidget(m_action, 0, Qt::AlignTrailing);
    // Both halves have the same stretch, but this one stops at 360 px; on a wide page the rest
    // goes to the figure.
    m_trailing->setMaximumWidth(360);
    row->addWidget(m_trailing, 1, Qt::AlignTop);
    // Applying the default model hides the unit, the status column and the advice until the page
    // sets a real one.
    setModel(m_model);
}

void PageHero::setModel(const PageHeroModel &model)
{
    m_model = model;
    m_value->setText(model.value);
    m_value->setColor(model.valueColor);
    m_unit->setText(model.unit.value_or(QString()));
    m_unit->setColor(ThemeState::shared().palette().secondary);
    m_unit->setVisible(model.unit.has_value());
    // Hides the whole column: advice and action aren't seen either when there is no status line,
    // even if the model holds them.
    m_trailing->setVisible(model.statusLine.has_value());
    m_status->setText(model.statusLine.value_or(QString()));
    m_status->setColor(model.statusColor);
    m_advice->setText(model.advice.value_or(QString()));
    m_advice->setVisible(model.advice.has_value());
    m_action->setAction(model.action);
    m_edge->setLevel(model.level);
}

// Seven figures with five columns give one full row and one of two figures and three empty cells;
// three figures give a single row of three, without empty cells.
QList<QList<std::optional<Stat>>> statGrid(const QList<Stat> &stats, int maxColumns)
{
    QList<QList<std::optional<Stat>>> rows;
    if (stats.isEmpty())
        return rows;
    // The inner clamp brings a maximum of 0 or less up to 1. The loop advances by this number, so
    // at zero it would never end.
    const qsizetype columns = std::clamp<qsizetype>(stats.size(), 1, std::clamp(maxColumns, 1, 5));
    for (qsizetype i = 0; i < stats.size(); i += columns) {
        QList<std::optional<Stat>> row;
        for (qsizetype j = i; j < i + columns; ++j)
            row.append(j < stats.size() ? std::optional<Stat>(stats.at(j)) : std::nullopt);
        rows.append(row);
    }
    return rows;
}

// columnsFor() counts with the same side margins of 20 and spacing of 12; change them in both
// places.
StatRow::StatRow(QWidget *parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(20, 12, 20, 12);
    m_grid->setHorizontalSpacing(12);
    m_grid->setVerticalSpacing(12);
}

int StatRow::columnsFor(int width)
{
    // Not laid out yet: as many as the figures want.
    if (width <= 0)
        return 5;
    const QMargins margins(20, 12, 20, 12);
    const int room = width - margins.left() - margins.right();
    // n cells need n × 110 + (n − 1) × 12 px, so adding one gap to the room allows a plain
    // division. A width of 400 leaves 360, and 372 / 122 gives 3 columns, which take 354 px.
    return std::clamp((room + 12) / (minimumCell + 12), 1, 5);
}

void StatRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int columns = int(std::clamp<qsizetype>(m_stats.size(), 1, columnsFor(width())));
    // Most resizes leave the number of columns as it is and need no new widgets. After a rebuild
    // the labels are blank, so apply() has to follow.
    if (!m_stats.isEmpty() && columns != m_columns) {
        rebuild(int(m_stats.size()), columns);
        apply();
    }
}

// Gives null for an index outside the cells. The pointer is valid only until the next rebuild,
// which deletes the labels.
FitLabel *StatRow::valueLabel(int index) const
{
    return index >= 0 && index < m_cells.size() ? m_cells.at(index).value : nullptr;
}

void StatRow::rebuild(int cells, int columns)
{
    // Deleting a box also deletes the labels inside it and takes it out of the grid. The stored
    // pointers dangle from here until the lists are cleared below.
    for (const Cell &cell : std::as_const(m_cells))
        delete cell.box;
    qDeleteAll(m_fillers);
    m_cells.clear();
    m_fillers.clear();
    m_columns = columns;
    // Goes over all five columns, not just those in use: after a change from five to three,
    // columns 3 and 4 would otherwise keep their stretch and take up width while empty.
    for (int c = 0; c < 5; ++c)
        m_grid->setColumnStretch(c, c < columns ? 1 : 0);
    // Rounds up: seven cells in five columns give (7 + 4) / 5 = 2 rows, so ten boxes, the last
    // three of them fillers. Zero columns give no rows, which avoids a division by zero.
    const int rows = columns > 0 ? (cells + columns - 1) / columns : 0;
    for (int i = 0; i < rows * columns; ++i) {
        auto *box = new QWidget(this);
        if (i >= cells) {
            // An empty cell of the same width keeps the columns aligned.
            m_fillers.append(box);
            m_grid->addWidget(box, i / columns, i % columns, Qt::AlignTop);
            continue;
        }
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(3);
        Cell cell{box, new SectionLabel, new FitLabel, new FitLabel};
        cell.value->setFont(styledFont(TextStyle::body));
        cell.detail->setFont(styledFont(TextStyle::caption));
        column->addWidget(cell.label);
        column->addWidget(cell.value);
        column->addWidget(cell.detail);
        m_grid->addWidget(box, i / columns, i % columns, Qt::AlignTop);
        m_cells.append(cell);
    }
}

void StatRow::setStats(const QList<Stat> &stats)
{
    // Before the first layout the width tells nothing yet.
    const int laidOut = testAttribute(Qt::WA_Resized) ? width() : 0;
    const int columns = int(std::clamp<qsizetype>(stats.size(), 1, columnsFor(laidOut)));
    // Compares with the old figures, so m_stats may be replaced only afterwards. An empty list
    // rebuilds with zero columns, which removes the old cells.
    if (stats.size() != m_stats.size() || (!stats.isEmpty() && columns != m_columns))
        rebuild(int(stats.size()), stats.isEmpty() ? 0 : columns);
    m_stats = stats;
    apply();
}

// Relies on one cell per figure in the same order, so a change in their number must go through
// rebuild() first.
void StatRow::apply()
{
    const QList<Stat> &stats = m_stats;
    const Palette &palette = ThemeState::shared().palette();
    for (qsizetype i = 0; i < stats.size(); ++i) {
        const Stat &stat = stats.at(i);
        const Cell &cell = m_cells.at(i);
        cell.label->setText(stat.label);
        cell.value->setText(stat.value);
        cell.value->setColor(stat.color);
        cell.detail->setText(stat.detail.value_or(QString()));
        cell.detail->setColor(palette.secondary);
        cell.detail->setVisible(stat.detail.has_value());
    }
}

// The content must not be null. The layout makes it a child of this block, which then deletes it.
ChartBlock::ChartBlock(const QString &title, int height, QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_note(new WrappingLabel)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 12);
    column->setSpacing(8);
    column->addWidget(new SectionLabel(title));
    content->setFixedHeight(height);
    column->addWidget(content);
    m_note->setFont(styledFont(TextStyle::subheadline));
    m_note->setColor(ThemeState::shared().palette().secondary);
    m_note->setVisible(false);
    column->addWidget(m_note);
}

// A hidden note takes no room in the layout, so a chart without one leaves no gap below.
void ChartBlock::setNote(const std::optional<QString> &note)
{
    m_note->setText(note.value_or(QString()));
    m_note->setVisible(note.has_value());
}

PillarPage::PillarPage(Pillar pillar, UserDefaults &defaults, const Builder &build, QWidget *parent)
    : QScrollArea(parent)
    , m_defaults(defaults)
{
    m_inputs.pillar = pillar;
    // Must run before the builder, which may read inputs() straight away. Nothing is connected
    // yet, so a signal sent from here reaches no one.
    readSettings();
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A scroll bar that is always there keeps the page's width the same when its height changes,
    // so the figures don't jump between column counts.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The scroll area takes ownership of the page it is given. Without a builder page() returns
    // null.
    if (build)
        setWidget(build(*this));
    // The frame is the context object, so the connection ends with it. The settings are held by
    // reference and must outlive the frame.
    connect(&defaults, &UserDefaults::changed, this, [this](const QString &key) {
        if (isPillarPageKey(key))
            readSettings();
    });
}

void PillarPage::selectProcess(const ProcessUsage &process)
{
    Q_EMIT processSelected(process);
}

void PillarPage::readSettings()
{
    // Starting from a copy keeps the pillar, which no setting holds.
    PillarPageInputs next = m_inputs;
    next.range = chartRange(m_defaults);
    next.limits = pillarLimits(m_defaults);
    // A setting rewritten with the same value, or one that falls back to the same limit, doesn't
    // disturb the page.
    if (next == m_inputs)
        return;
    // Stored before the signal, because listeners read the new values through inputs().
    m_inputs = next;
    Q_EMIT inputsChanged();
}

} // namespace Orlicat
