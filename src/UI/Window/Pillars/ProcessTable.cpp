/*
 * Turns the ranked process list into a table model and keeps a painted table in step with it.
 * Readings, the highlighted process and two settings schedule a refresh, which gathers fresh
 * inputs, builds a whole new model and hands it to the table. Nothing is sorted here: a click on a
 * figure header writes the sort setting, and the setting's change signal brings the refresh. A
 * click on a row is answered from the list of rows kept at the last refresh, so that list and the
 * model have to be cut to the same length.
 */
#include "UI/Window/Pillars/ProcessTable.h"

#include "Core/DisplayText.h"
#include "Alerts/AlertEngine.h"
#include "Core/Format.h"
#include "Readings/ReadingsFeed.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Popover/SectionBlocks.h"
#include "Kit/ButtonStyles.h"
#include "Kit/Fonts.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"
#include "UI/Window/Pillars/ProcessFigures.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Orlicat {

namespace {

// What a process name needs to be read (an icon and a dozen characters).
constexpr int nameMinimumWidth = 150;

// A figure, or the quiet en dash where there is nothing to show.
TableCell figure(const std::optional<QString> &text, const Palette &palette, const QColor &color = {})
{
    // Only a missing text becomes the dash; an empty string that is present would be drawn as it
    // is.
    if (!text)
        return textCell(QStringLiteral("\u2013"), Theme::tertiary(palette));
    return textCell(*text, color);
}

// Zero gives none rather than a text, so that figure() draws the dash for an idle process instead
// of a zero rate.
std::optional<QString> rate(double bytesPerSecond)
{
    if (bytesPerSecond > 0)
        return Format::rate(bytesPerSecond);
    return std::nullopt;
}

} // namespace

// Column 0 holds the names, so a sort of value 2 lands on column 3, which processTableModel()
// fills with network. The order of the enumerators and the order of the figure columns there have
// to stay the same.
int sortColumn(ProcessSort sort)
{
    return 1 + int(sort);
}

// Searches sortColumn() backwards instead of subtracting, so a column that belongs to no sort,
// such as the names, gives none and a click on its header does nothing.
std::optional<ProcessSort> sortOfColumn(int column)
{
    for (const ProcessSort sort : allCases<ProcessSort>())
        if (sortColumn(sort) == column)
            return sort;
    return std::nullopt;
}

// Works only from its arguments, without touching the widget. The rows are taken in the order
// given, so the header marked as sorted is right only if the ranking behind inputs.rows used the
// same sort.
TableModel processTableModel(const ProcessTableInputs &inputs, const Palette &palette)
{
    TableModel model;
    const Qt::Alignment trailing = Qt::AlignTrailing | Qt::AlignVCenter;
    model.columns = {
        {QCoreApplication::translate("ProcessTable", "Name"), 0, Qt::AlignLeading | Qt::AlignVCenter, TextStyle::callout,
         Qt::ElideRight, nameMinimumWidth},
        {label(ProcessSort::cpu), 80, trailing, TextStyle::subheadline},
        {label(ProcessSort::memory), 100, trailing, TextStyle::subheadline},
        // In a narrow window the names keep their room: these give way first.
        {label(ProcessSort::network), 100, trailing, TextStyle::subheadline, Qt::ElideRight, 0, 3},
        {label(ProcessSort::disk), 100, trailing, TextStyle::subheadline, Qt::ElideRight, 0, 2},
        {label(ProcessSort::energy), 80, trailing, TextStyle::subheadline, Qt::ElideRight, 0, 1},
        {QString(), 20, trailing, TextStyle::subheadline},
    };
    model.sortColumn = sortColumn(inputs.sort);
    model.emptyText = emptyText(inputs.sort);

    // A limit of 5 with 3 rows gives 3, a negative limit gives 0, and no limit gives every row.
    // The loop below relies on this never passing the end of the list.
    const qsizetype count = inputs.limit ? std::min<qsizetype>(std::max(0, *inputs.limit), inputs.rows.size())
                                         : inputs.rows.size();
    for (qsizetype i = 0; i < count; ++i) {
        const ProcessUsage &p = inputs.rows.at(i);
        TableRow row;
        row.key = QString::number(p.id);
        row.toolTip = QCoreApplication::translate("ProcessTable", "Show process details");
        row.highlighted = inputs.highlightedPID && *inputs.highlightedPID == p.id;

        TableCell name = textCell(outsideName(p.name));
        name.icon = p.icon;
        // A process without an icon of its own gets a symbol, so the cell still has a picture.
        if (p.icon.isEmpty())
            name.symbol = QStringLiteral("gearshape");
        if (p.isUnresponsive) {
            name.note = QCoreApplication::translate("ProcessTable", "Not responding");
            name.noteColor = palette.orange;
        }
        // Stays none, and so a dash, unless one of the two directions has something to count; a
        // total of zero ends as a dash too, through rate().
        std::optional<QString> disk;
        if (p.diskRead || p.diskWrite)
            disk = rate(p.diskTotal());
        // Missing and zero power look the same in the table: both leave the dash.
        std::optional<QString> energy;
        if (p.energyWatts && *p.energyWatts > 0)
            energy = ProcessFigures::energyText(*p.energyWatts);
        TableCell chevron;
        chevron.symbol = QStringLiteral("chevron.right");
        chevron.symbolColor = Theme::tertiary(palette);
        // One cell for each entry of model.columns and in the same order, seven of both; a column
        // added there needs its cell here. Processor and memory are written out even at zero,
        // while the next three can fall back to the dash.
        row.cells = {
            name,
            textCell(ProcessFigures::cpuText(p.cpuPercent), ProcessFigures::cpuColor(p.cpuPercent, inputs.cpuLimit, palette)),
            textCell(ProcessFigures::memoryText(double(p.memoryBytes))),
            figure(rate(p.networkTotal()), palette),
            figure(disk, palette),
            figure(energy, palette),
            chevron,
        };
        model.rows.append(row);
    }
    return model;
}

ProcessTable::ProcessTable(const ReadingsFeed &readings, AlertEngine &alerts, UserDefaults &defaults,
                           std::optional<int> limit, bool showsAll, QWidget *parent)
    : QWidget(parent)
    , m_readings(readings)
    , m_alerts(alerts)
    , m_defaults(defaults)
    , m_limit(limit)
    , m_table(new PaintedTable)
    , m_refresh(new ViewRefresh(this, [this] { refresh(); }))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (showsAll) {
        auto *caption = new QHBoxLayout;
        caption->setContentsMargins(0, 0, 0, 8);
        caption->addWidget(new SectionLabel(QCoreApplication::translate("ProcessTable", "Processes")), 1);
        // Made only when the caption is wanted; otherwise m_showAll stays null and showAllButton()
        // returns null.
        m_showAll = new TextLinkButton(QCoreApplication::translate("ProcessTable", "Show all"), true);
        m_showAll->setFont(styledFont(TextStyle::subheadline));
        caption->addWidget(m_showAll);
        column->addLayout(caption);
        connect(m_showAll, &QAbstractButton::clicked, this, &ProcessTable::showAllRequested);
    }
    column->addWidget(m_table);
    column->addStretch(1);

    // The index refers to the model last set, and m_shownRows holds the same rows in the same
    // order. The range check covers an index outside them.
    connect(m_table, &PaintedTable::rowClicked, this, [this](int row, const QString &) {
        if (row >= 0 && row < m_shownRows.size())
            Q_EMIT processSelected(m_shownRows.at(row));
    });
    connect(m_table, &PaintedTable::headerClicked, this, [this](int column) {
        if (const auto sort = sortOfColumn(column))
            chooseSort(*sort);
    });
    connect(&readings, &ReadingsFeed::changed, m_refresh, &ViewRefresh::schedule);
    connect(&alerts, &AlertEngine::highlightedPIDChanged, m_refresh, &ViewRefresh::schedule);
    // Other settings don't affect the table, so their changes cost no refresh.
    connect(&defaults, &UserDefaults::changed, this, [this](const QString &key) {
        if (key == SettingsKey::processSort || key == SettingsKey::cpuLimit)
            m_refresh->schedule();
    });
    // Fills the table for the first time, since the signals above only tell of later changes.
    m_refresh->schedule();
}

// Writes only the setting. The table follows through UserDefaults::changed, as it would if the
// setting were changed elsewhere.
void ProcessTable::chooseSort(ProcessSort sort)
{
    // Every ranking is descending: the current header keeps the setting as it is.
    if (inputs().sort == sort)
        return;
    m_defaults.setValue(SettingsKey::processSort, rawValue(sort));
}

ProcessTableInputs ProcessTable::inputs() const
{
    ProcessTableInputs inputs;
    inputs.rows = m_readings.current().processes.topProcesses;
    // A setting that is missing or holds an unknown text falls back to the processor ranking.
    inputs.sort = fromRaw<ProcessSort>(m_defaults.stringValue(SettingsKey::processSort).value_or(QString()))
                      .value_or(ProcessSort::cpu);
    const QVariant limit = m_defaults.value(SettingsKey::cpuLimit);
    // The 80 stands in only when nothing is stored; a stored value is taken as it is, even 0.
    inputs.cpuLimit = limit.isValid() ? m_defaults.doubleValue(SettingsKey::cpuLimit) : 80;
    inputs.highlightedPID = m_alerts.highlightedPID();
    inputs.limit = m_limit;
    return inputs;
}

void ProcessTable::refresh()
{
    const ProcessTableInputs current = inputs();
    // Cut by the same rule as in processTableModel(), with a negative limit as 0. If the two
    // differed, a click could open the page of another process.
    m_shownRows = current.limit ? current.rows.mid(0, std::max(0, *current.limit)) : current.rows;
    m_table->setModel(processTableModel(current, ThemeState::shared().palette()));
}

} // namespace Orlicat
