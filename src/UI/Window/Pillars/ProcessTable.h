#pragma once

#include "Readings/ProcessRecords.h"
#include "Settings/SettingsEnums.h"
#include "UI/Theme/PaintedTable.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace Orlicat {

class AlertEngine;
class PaintedTable;
class ReadingsFeed;
class TextLinkButton;
class UserDefaults;
class ViewRefresh;
struct Palette;

// What the process table shows.
struct ProcessTableInputs
{
    QList<ProcessUsage> rows; // ranked by the monitor
    ProcessSort sort = ProcessSort::cpu;
    double cpuLimit = 80;
    std::optional<qint32> highlightedPID;
    std::optional<int> limit; // none: every ranked row
};

// The column of each sort's header (the name column comes first).
int sortColumn(ProcessSort sort);
std::optional<ProcessSort> sortOfColumn(int column);

// The rows, columns and texts of the process table.
TableModel processTableModel(const ProcessTableInputs &inputs, const Palette &palette);

// The heaviest processes as the beat ranks them: name, processor,
// memory, network, disk and energy, each figure header choosing the ranking
// (setting "processSort"). A row click asks for that process's page.
class ProcessTable final : public QWidget
{
    Q_OBJECT

public:
    // `limit`: the most rows shown (none: all); `showsAll`: the caption row
    // with the "Show all" link, as the overview has it.
    ProcessTable(const ReadingsFeed &readings, AlertEngine &alerts, UserDefaults &defaults,
                 std::optional<int> limit = std::nullopt, bool showsAll = false, QWidget *parent = nullptr);

    PaintedTable *table() const { return m_table; }
    TextLinkButton *showAllButton() const { return m_showAll; }
    ViewRefresh &refresher() { return *m_refresh; }

    // What a click on a figure header does.
    void chooseSort(ProcessSort sort);

Q_SIGNALS:
    void processSelected(const ProcessUsage &process);
    void showAllRequested();

private:
    ProcessTableInputs inputs() const;
    void refresh();

    const ReadingsFeed &m_readings;
    AlertEngine &m_alerts;
    UserDefaults &m_defaults;
    std::optional<int> m_limit;
    PaintedTable *m_table;
    TextLinkButton *m_showAll = nullptr;
    ViewRefresh *m_refresh;
    QList<ProcessUsage> m_shownRows;
};

} // namespace Orlicat
