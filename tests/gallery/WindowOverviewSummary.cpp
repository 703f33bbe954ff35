// The overview's cells with charts, levels and an odd count, and the weekly
// summary on a store whose event log holds a week of problems.

#include "Gallery.h"

#include "Alerts/AlertEngine.h"
#include "History/HistoryStore.h"
#include "History/Sqlite.h"
#include "Settings/SettingsDefault.h"
#include "Settings/UserDefaults.h"
#include "UI/Charts/PopoverCharts.h"
#include "UI/Charts/TrendChart.h"
#include "UI/Popover/StatusTexts.h"
#include "UI/Theme/CoreStrip.h"
#include "UI/Theme/Divider.h"
#include "UI/Theme/MemoryCompositionBar.h"
#include "Kit/ThemeState.h"
#include "UI/Window/OverviewPage.h"
#include "UI/Window/WeeklySummaryPage.h"
#include "fakes/FakeClock.h"
#include "support/HistoryStoreQueue.h"
#include "Monitors/Processes/ProcessControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cmath>

using namespace Orlicat;

namespace {

// Draws overview cells from computed waves and fixed figures, and the weekly summary from a
// history store on temporary files. Both take their time from this one fake clock, created on the
// first call and kept until the program ends, so widgets may go on using it. For the cells,
// waveSamples feeds trend, whose charts go into cells that cellRow lines up. For the summary, rows
// are written into the event log first, then the page is refreshed until it has loaded them.
const FakeClock &overviewClock()
{
    static const FakeClock fake(QDateTime(QDate(2026, 3, 10), QTime(15, 30), Qt::UTC));
    return fake;
}

// Samples lie 2.5 s apart and end 2.5 s before the present, so the default 120 fill exactly five
// minutes. The period is in samples per radian: 9 gives a cycle of about 57 samples, or 141 s. A
// smaller, faster ripple is added. The two together can swing by 1.3 times the swing, so base 60
// with swing 50 could reach −5, which the lower bound of 0 cuts off.
QList<Sample> waveSamples(double base, double swing, double period, int count = 120)
{
    QList<Sample> samples;
    const QDateTime end = overviewClock().now();
    for (int i = 0; i < count; ++i)
        samples.append({i, end.addMSecs(qint64(i - count) * 2500),
                        std::max(0.0, base + swing * std::sin(i / period) + swing * 0.3 * std::sin(i * 0.7))});
    return samples;
}

// Unpacks a chart model into the chart, so the cells show the limits, threshold and format that
// OverviewCells worked out. The range is five minutes, the span waveSamples covers by default.
TrendChart *trend(const OverviewTrend &model)
{
    auto *chart = new TrendChart(overviewClock());
    chart->setSeries(model.series, TimeRange::fiveMinutes, model.yMin, model.yMax, model.threshold, model.stacked,
                     model.binaryAxis, model.format());
    return chart;
}

QWidget *cellRow(const QList<OverviewCell *> &cells)
{
    auto *line = new QWidget;
    line->setFixedHeight(212);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        // Dividers go between cells, not before the first. All cells have the same stretch, and a
        // single cell takes the whole row.
        if (i > 0)
            layout->addWidget(new Divider(Qt::Vertical));
        layout->addWidget(cells[i], 1);
    }
    return line;
}

QWidget *cells()
{
    // Read once, so the charts and bars below share the colours of the theme in force when the
    // cells are built.
    const Palette palette = ThemeState::shared().palette();
    OverviewNetworkInputs network;
    network.isConnected = true;
    network.hasTarget = true;
    network.latencyMs = 23.6;
    network.method = LatencyMethod::tcp;
    network.lossPercent = 5;
    network.download = 2.4 * 1048576;
    network.upload = 180 * 1024;
    auto *networkCell = new OverviewCell(
        Pillar::network, trend(OverviewCells::networkChart(waveSamples(30, 12, 9), {}, {}, AlertLevel::normal, 150, palette)));
    networkCell->setFigures(OverviewCells::network(network), AlertLevel::normal, QStringLiteral("Network"));

    // Built by hand because it stacks two series, where the other line charts come from a ready
    // model. The peaks are at most 17.2 and 49.5, so the stack stays within the fixed axis of 0 to
    // 100.
    auto *cpuCell = new OverviewCell(Pillar::cpu, [&] {
        auto *chart = new TrendChart(overviewClock());
        chart->setSeries({{QStringLiteral("System"), waveSamples(12, 4, 7), QColor(142, 142, 147)},
                          {QStringLiteral("User"), waveSamples(30, 15, 11), palette.accent}},
                         TimeRange::fiveMinutes, 0, 100, std::nullopt, true, false, OverviewTrend{}.format());
        return chart;
    }());
    auto *cores = new CoreStrip;
    cores->setUsage({0.42, 0.9, 0.3, 0.55, 0.12, 0.75, 0.2, 0.6}, 80);
    cpuCell->setCorner(cores);
    // The total is the sum of its parts, 0.31 + 0.12 = 0.43.
    cpuCell->setFigures(OverviewCells::cpu(0.43, 0.31, 0.12), AlertLevel::normal, QStringLiteral("Processor"));

    auto *memoryChart = new QWidget;
    auto *stack = new QVBoxLayout(memoryChart);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    auto *composition = new MemoryCompositionBar;
    const double gib = 1024.0 * 1024 * 1024;
    // 7.1, 2.2 and 1.4 GiB add up to the 10.7 GiB used in the cell's figures, and the remaining
    // 5.3 GiB bring it to the total of 16. Change these numbers together.
    composition->setComposition(StatusTexts::memorySegments(std::uint64_t(7.1 * gib), std::uint64_t(2.2 * gib),
                                                            std::uint64_t(1.4 * gib), std::uint64_t(5.3 * gib), palette),
                                4, gib);
    stack->addWidget(composition);
    // The stretch of 1 gives the chart the height that the composition bar leaves over.
    stack->addWidget(trend(OverviewCells::percentChart(QStringLiteral("Pressure"), waveSamples(62, 8, 15), AlertLevel::warning,
                                                       std::nullopt, palette)),
                     1);
    auto *memoryCell = new OverviewCell(Pillar::memory, memoryChart);
    memoryCell->setFigures(OverviewCells::memory(std::uint64_t(10.7 * gib), std::uint64_t(16 * gib),
                                                 MemoryPressure::warning, std::uint64_t(0.5 * gib)),
                           AlertLevel::warning, QStringLiteral("Memory"));

    auto *bars = new MirroredBarChart(overviewClock());
    // 60 samples cover the last 150 s, so the older half of the five minutes has no data.
    bars->setRates(waveSamples(120, 80, 5, 60), waveSamples(60, 50, 4, 60), TimeRange::fiveMinutes, 3);
    auto *diskCell = new OverviewCell(Pillar::disk, bars);
    diskCell->setFigures(OverviewCells::disk(148, 63, QStringLiteral("System"), 1'800'000'000, 2311),
                         AlertLevel::critical, QStringLiteral("Disk"));

    auto *batteryCell = new OverviewCell(
        Pillar::battery,
        trend(OverviewCells::percentChart(QStringLiteral("Battery"), waveSamples(70, 5, 40), AlertLevel::normal, 15, palette)));
    batteryCell->setFigures(OverviewCells::battery(68, QStringLiteral("412 cycles · Health 91%"),
                                                   batteryStateText(QStringLiteral("On battery"), true)),
                            AlertLevel::normal, QStringLiteral("Battery"));

    auto *grid = new QWidget;
    auto *column = new QVBoxLayout(grid);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Five cells in rows of two leave the battery alone in the last row. Each row is followed by a
    // divider, the last one included.
    for (const auto &cellsOfRow : QList<QList<OverviewCell *>>{{networkCell, cpuCell}, {memoryCell, diskCell}, {batteryCell}}) {
        column->addWidget(cellRow(cellsOfRow));
        column->addWidget(new Divider);
    }
    return grid;
}

// A store of its own with a week of problems, living as long as the page.
QWidget *summary(bool withProblems)
{
    // Shared by all calls and removed when the program ends. The counter gives every call a folder
    // of its own, so a quiet summary cannot pick up the rows written for another.
    static QTemporaryDir folder;
    static int count = 0;
    // A folder per store: the companion databases are placed beside the history.
    const QString name = QStringLiteral("summary-%1").arg(++count);
    QDir(folder.path()).mkpath(name);
    const QDir dir(QDir(folder.path()).filePath(name));
    // Collects settings, store and alert engine under one parent, which is handed to the page
    // further down.
    auto *holder = new QObject;
    auto *defaults = new UserDefaults(dir.filePath(QStringLiteral("settings.json")), overviewClock(), holder);
    SettingsDefault::registerDefaults(*defaults);
    auto *store = new HistoryStore(dir.filePath(QStringLiteral("history.sqlite")),
                                   dir.filePath(QStringLiteral("processes.sqlite")), std::nullopt, std::nullopt,
                                   *defaults, overviewClock(), holder);
    auto *alerts = new AlertEngine(*defaults, overviewClock(), overviewClock().now().addDays(-1),
                                  ProcessControl::terminationCheck());
    alerts->setParent(holder);
    PillarStatuses statuses;
    // Publishes one status for each of six pillars with nothing but the pillar set, so the page
    // has current states to go with the log.
    for (const Pillar pillar : {Pillar::network, Pillar::cpu, Pillar::memory, Pillar::disk, Pillar::battery,
                                Pillar::thermal}) {
        PillarStatus status;
        status.pillar = pillar;
        statuses.insert(pillar, status);
    }
    alerts->publish(statuses);

    if (withProblems) {
        // The insert can be prepared only if the events table exists in the file, so the store's
        // own queue has to finish before a second connection opens it.
        EventStoreQueue::of(store->events()).waitUntilIdle();
        sqlite3 *raw = nullptr;
        sqlite3_open(dir.filePath(QStringLiteral("events.sqlite")).toUtf8().constData(), &raw);
        SqliteConnection db(raw);
        auto insert = Sqlite::prepare(db.get(),
                                      "INSERT INTO events(pillar, level, started, ended, seen, warning_s, critical_s, "
                                      "title, message, delivery) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Two rows concern the processor, so four problems fall into three areas. The oldest is
        // 120 hours old, five days, and so within the week.
        const struct
        {
            const char *pillar;
            int level;
            int hoursAgo;
            double warning;
            double critical;
            const char *title;
            const char *message;
        } rows[] = {
            {"network", 2, 30, 120, 540, "No internet connection", "The router answers, but nothing beyond it does.",},
            {"cpu", 1, 50, 1500, 0, "The processor is busy", "clang++ has used the processor for a while."},
            {"cpu", 1, 75, 600, 0, "The processor is busy", "firefox has used the processor for a while."},
            {"memory", 1, 120, 300, 0, "Memory is nearly full", "Memory pressure is high."},
        };
        for (const auto &r : rows) {
            const qint64 started = overviewClock().now().toSecsSinceEpoch() - r.hoursAgo * 3600;
            // A statement that has been stepped must be reset before new values can be bound.
            // Resetting keeps the old values, so all ten are bound again for each row.
            sqlite3_reset(insert.get());
            Sqlite::bindText(insert.get(), 1, QString::fromLatin1(r.pillar));
            sqlite3_bind_int(insert.get(), 2, r.level);
            sqlite3_bind_int64(insert.get(), 3, started);
            // The end is the start plus both phases: the network problem starts 30 hours back, at
            // 09:30 the day before, and ends after 120 + 540 = 660 s, at 09:41. The seen time is
            // the same as the end.
            sqlite3_bind_int64(insert.get(), 4, started + qint64(r.warning + r.critical));
            sqlite3_bind_int64(insert.get(), 5, started + qint64(r.warning + r.critical));
            sqlite3_bind_double(insert.get(), 6, r.warning);
            sqlite3_bind_double(insert.get(), 7, r.critical);
            Sqlite::bindText(insert.get(), 8, QString::fromUtf8(r.title));
            Sqlite::bindText(insert.get(), 9, QString::fromUtf8(r.message));
            Sqlite::bindText(insert.get(), 10, QStringLiteral("delivered"));
            sqlite3_step(insert.get());
        }
        // The limit is thirty days, far beyond the age of the rows just written.
        store->events().prune(overviewClock().now(), 30 * 86400); // the log changed: read it again
    }

    auto *page = new SummaryPage(*store, *alerts, defaults, overviewClock(), [](Pillar) {});
    holder->setParent(page);
    // Loading needs several steps: the store's queue runs dry, pending events are delivered to
    // this thread, and the page reads again. With problems the loop also waits for a worst moment,
    // because the page may count as loaded before it has one. The quiet page has none to wait for
    // and stops once loaded. After 500 rounds the page is returned as it is, so the gallery cannot
    // hang here.
    for (int i = 0; i < 500 && !(page->shown().isLoaded && (!withProblems || page->shown().worst)); ++i) {
        HistoryStoreQueue::of(*store).waitUntilIdle();
        QCoreApplication::processEvents();
        page->refreshNow();
    }
    page->setFixedHeight(560);
    return page;
}

// Both summary entries share one builder, and the flag decides whether the log gets its rows.
const Gallery::Area windowOverviewSummaryArea{QStringLiteral("window-overview-summary"), QStringLiteral("Window: overview cells and weekly summary"), {
    {QStringLiteral("cells"), QStringLiteral("Overview cells: TCP latency, cores, memory at warning, disk critical, battery alone"),
     cells, 760, Gallery::Surface::window},
    {QStringLiteral("summary"), QStringLiteral("Weekly summary with a worst moment and problems in three areas"),
     [] { return summary(true); }, 760, Gallery::Surface::window},
    {QStringLiteral("summary-quiet"), QStringLiteral("Weekly summary of a quiet first week"),
     [] { return summary(false); }, 760, Gallery::Surface::window},
}};

} // namespace
