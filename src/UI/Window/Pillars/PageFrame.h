#pragma once

#include "Alerts/AdviceAction.h"
#include "Alerts/Pillar.h"
#include "Alerts/PillarStatus.h"
#include "Core/TimeSeries.h"
#include "Settings/SettingsEnums.h"
#include "UI/Popover/ProcessActions.h"
#include "Kit/Palette.h"

#include <QColor>
#include <QList>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QGridLayout;
class QVBoxLayout;

namespace Orlicat {

class AdviceLine;
class AlertEdge;
class ClampedText;
class FitLabel;
class HistoryStore;
class UserDefaults;
struct ProcessUsage;

// The pages' value formats: "42%" and "512 MB" / "1.5 GB" (Format::bytes).
QString percentFormat(double value);
QString bytesFormat(double bytes);

// The most points a chart series holds.
inline constexpr int chartPoints = 180;

// The samples a pillar chart shows for a range: the in-memory series for
// the short ranges; the stored series for a day and a week, and until that
// has loaded the last hour from memory. Values are multiplied by `scale`.
QList<Sample> chartSamples(HistoryStore &history, const QString &metric, const TimeSeries &memory, TimeRange range,
                           double scale, int maxPoints = chartPoints);

// The chart range of the window (setting "timeRange"; "5m" when unset).
TimeRange chartRange(const UserDefaults &defaults);

// The limits the pillar pages compare against, each the setting's value or,
// when the key holds none, the fallback.
struct PillarLimits
{
    double latency = 150;       // ms
    double wifiSignal = -75;    // dBm
    double cpu = 80;            // percent
    double memory = 85;         // percent
    double swap = 50;           // percent of physical memory
    double gpu = 90;            // percent
    double batteryLow = 15;     // percent

    bool operator==(const PillarLimits &) const = default;
};
PillarLimits pillarLimits(const UserDefaults &defaults);
// Whether a change of this settings key changes what the frame hands its page.
bool isPillarPageKey(const QString &key);

// What the page header shows.
struct PageHeroModel
{
    QString value;
    std::optional<QString> unit;
    AlertLevel level = AlertLevel::normal;
    QColor valueColor;
    std::optional<QString> statusLine; // none: no trailing column
    QColor statusColor;
    std::optional<QString> advice;
    std::optional<AdviceAction> action;

    bool operator==(const PageHeroModel &) const = default;
};
PageHeroModel pageHeroModel(const QString &value, const std::optional<QString> &unit,
                            const std::optional<PillarStatus> &status, const Palette &palette);

// The header of a pillar page: the big figure and its unit, and beside it the
// status line, the advice and the advice's action, with the level's edge.
class PageHero final : public QWidget
{
    Q_OBJECT

public:
    PageHero(ProcessActions::Environment actions, UserDefaults &defaults, QWidget *parent = nullptr);

    void setModel(const PageHeroModel &model);
    const PageHeroModel &model() const { return m_model; }

    FitLabel *valueLabel() const { return m_value; }
    ClampedText *statusLabel() const { return m_status; }
    AdviceLine *adviceLine() const { return m_advice; }
    AdviceActionButton *actionButton() const { return m_action; }
    AlertEdge *edge() const { return m_edge; }

private:
    PageHeroModel m_model;
    FitLabel *m_value;
    ClampedText *m_unit;
    QWidget *m_trailing;
    ClampedText *m_status;
    AdviceLine *m_advice;
    AdviceActionButton *m_action;
    AlertEdge *m_edge;
};

// One figure of a row of figures; identified by its label.
struct Stat
{
    QString label;
    QString value;
    QColor color; // invalid: the primary colour
    std::optional<QString> detail;

    bool operator==(const Stat &) const = default;
};

// The figures cut into rows of at most five columns; the last row is
// filled with empty cells so that the columns stay aligned.
QList<QList<std::optional<Stat>>> statGrid(const QList<Stat> &stats, int maxColumns = 5);

// Rows of figures: caption, value and an optional detail per cell. A narrow
// page takes fewer columns, each at least `minimumCell` wide.
class StatRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumCell = 110;

    explicit StatRow(QWidget *parent = nullptr);

    // The columns that fit `width`, at most five.
    static int columnsFor(int width);
    int columns() const { return m_columns; }

    void setStats(const QList<Stat> &stats);
    const QList<Stat> &stats() const { return m_stats; }
    // The value label of the figure at `index` (for tests).
    FitLabel *valueLabel(int index) const;

private:
    struct Cell
    {
        QWidget *box;
        ClampedText *label;
        FitLabel *value;
        FitLabel *detail;
    };
    void rebuild(int cells, int columns);
    void apply();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<Stat> m_stats;
    int m_columns = 0;
    QGridLayout *m_grid;
    QList<Cell> m_cells;
    QList<QWidget *> m_fillers;
};

// A titled chart: the caption, the chart at a fixed height and a note.
class ChartBlock final : public QWidget
{
    Q_OBJECT

public:
    ChartBlock(const QString &title, int height, QWidget *content, QWidget *parent = nullptr);

    void setNote(const std::optional<QString> &note);
    QWidget *content() const { return m_content; }

private:
    QWidget *m_content;
    ClampedText *m_note;
};

// What the frame hands the page of a pillar.
struct PillarPageInputs
{
    Pillar pillar = Pillar::network;
    TimeRange range = TimeRange::fiveMinutes;
    PillarLimits limits;

    bool operator==(const PillarPageInputs &) const = default;
};

// The frame of a pillar section: the pillar's page in a vertical scroll
// area, its inputs kept up with the settings. The pages come from the
// window, one builder per pillar; a page reads `inputs()`, follows
// `inputsChanged` and reports a chosen process through `selectProcess`.
class PillarPage final : public QScrollArea
{
    Q_OBJECT

public:
    using Builder = std::function<QWidget *(PillarPage &frame)>;

    PillarPage(Pillar pillar, UserDefaults &defaults, const Builder &build, QWidget *parent = nullptr);

    const PillarPageInputs &inputs() const { return m_inputs; }
    QWidget *page() const { return widget(); }

    // A page calls this when the person picks a process.
    void selectProcess(const ProcessUsage &process);

Q_SIGNALS:
    void inputsChanged();
    // The window opens that process's page.
    void processSelected(const ProcessUsage &process);

private:
    void readSettings();

    UserDefaults &m_defaults;
    PillarPageInputs m_inputs;
};

} // namespace Orlicat
