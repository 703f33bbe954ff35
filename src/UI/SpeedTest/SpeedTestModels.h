#pragma once

#include "Readings/MeteredSession.h"
#include "Monitors/SpeedTest/SpeedTestCenter.h"
#include "Readings/SpeedTestResult.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Orlicat {

class Clock;
class NetworkMonitor;
class PowerSaverSource;

// The objects the speed-test views read and the start they offer; any pointer may be null.
struct SpeedTestSources
{
    SpeedTestCenter *center = nullptr;
    NetworkMonitor *network = nullptr;
    PowerSaverSource *powerSaver = nullptr;
    const Clock *clock = nullptr;
    // The start flow; none: the start buttons do nothing.
    std::function<void()> begin;
};

// Everything the speed-test views show, read at one moment.
struct SpeedTestInputs
{
    SpeedTestCenter::Phase phase = SpeedTestCenter::Phase::idle;
    double progress = 0;
    std::optional<double> liveRate;
    std::optional<SpeedTestCenter::Failure> failure;
    QList<SpeedTestResult> results; // newest first
    bool isConnected = false;
    std::optional<MeteredKind> meteredKind;
    bool powerSaver = false;
    QDateTime now;

    bool isRunning() const { return phase != SpeedTestCenter::Phase::idle; }
    std::optional<SpeedTestResult> latest() const;

    static SpeedTestInputs read(const SpeedTestSources &sources);
    bool operator==(const SpeedTestInputs &) const = default;
};

// The progress line: its text and bar.
struct SpeedTestProgressModel
{
    QString text;
    bool indeterminate = true; // finding a server: no share known
    double value = 0;          // 0 to 1

    bool operator==(const SpeedTestProgressModel &) const = default;
};

// The notes on a metered link and on Power Saver, each its own line.
struct SpeedTestNotesModel
{
    QStringList lines;

    bool operator==(const SpeedTestNotesModel &) const = default;
};

// The compact strip under the dashboard's network block.
struct SpeedTestStripModel
{
    bool running = false;
    SpeedTestProgressModel progress;
    QString text;
    bool canStart = false;
    SpeedTestNotesModel notes;

    bool operator==(const SpeedTestStripModel &) const = default;
};

// The Simple dashboard's row.
struct SpeedTestRowModel
{
    bool running = false;
    SpeedTestProgressModel progress;
    QStringList lines;          // verdict lines or the failure
    std::optional<QString> date; // the result's date, last
    std::optional<QString> button; // "Test Speed" or "Test Again"; none while running
    bool canStart = false;
    SpeedTestNotesModel notes;

    bool operator==(const SpeedTestRowModel &) const = default;
};

// One large figure of the panel.
struct SpeedTestFigure
{
    QString label;
    QString value;

    bool operator==(const SpeedTestFigure &) const = default;
};

// The panel's latest result.
struct SpeedTestLatestModel
{
    QList<SpeedTestFigure> figures;
    std::optional<QString> verdict;
    std::optional<QString> responsiveness;
    QString details;

    bool operator==(const SpeedTestLatestModel &) const = default;
};

// One row of the panel's earlier tests.
struct SpeedTestEarlierRow
{
    QDateTime id;
    QString date;
    QString download;
    QString upload;
    QString latency;
    bool striped = false;

    bool operator==(const SpeedTestEarlierRow &) const = default;
};

// The full panel of the window's network page.
struct SpeedTestPanelModel
{
    bool running = false;
    SpeedTestProgressModel progress;
    std::optional<SpeedTestLatestModel> latest;
    std::optional<QString> notTested;
    std::optional<QString> failure;
    std::optional<SpeedTestNotesModel> notes; // none while a test runs
    QList<SpeedTestEarlierRow> earlier;
    QString privacy;

    bool operator==(const SpeedTestPanelModel &) const = default;
};

// The window's toolbar button.
struct SpeedTestToolbarModel
{
    QString title;
    QString symbol;
    QString help;
    bool enabled = false;
    bool cancels = false; // the button stops the running test

    bool operator==(const SpeedTestToolbarModel &) const = default;
};

// The view models of the speed-test views, pure functions of their inputs.
namespace SpeedTestModels {

SpeedTestProgressModel progress(const SpeedTestInputs &inputs);
SpeedTestNotesModel notes(const SpeedTestInputs &inputs);
SpeedTestStripModel strip(const SpeedTestInputs &inputs);
// Whether the Simple dashboard shows the row: a test runs, or there is a result or a failure to show.
bool rowIsVisible(const SpeedTestInputs &inputs);
SpeedTestRowModel row(const SpeedTestInputs &inputs);
SpeedTestLatestModel latest(const SpeedTestResult &result, const QDateTime &now);
QList<SpeedTestEarlierRow> earlier(const QList<SpeedTestResult> &results, const QDateTime &now);
SpeedTestPanelModel panel(const SpeedTestInputs &inputs);
SpeedTestToolbarModel toolbar(const SpeedTestInputs &inputs);
// Why the start buttons are greyed out while offline.
QString offlineNote();

} // namespace SpeedTestModels
} // namespace Orlicat
