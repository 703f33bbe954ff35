#pragma once

#include "Monitors/Network/Traceroute.h"
#include "Monitors/Network/TracerouteRun.h"
#include "UI/Theme/PaintedTable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

namespace Orlicat {

class ClampedText;
class Clock;
class NetworkMonitor;
struct PingTarget;
class SectionLabel;
class TextLinkButton;
class UserDefaults;
class ViewRefresh;
struct Palette;

// Where the page traces to: the first ping target, else the first configured
// one, else the built-in default target.
QString tracerouteTarget(const QList<PingTarget> &targets, const QStringList &configured);

// What the block reads of its run and the page.
struct TracerouteInputs
{
    QString target;                 // where "Trace route" traces to
    std::optional<QString> gateway; // the router's address
    TracerouteRun::State state = TracerouteRun::State::idle;
    QString runTarget;              // the host of the current or last trace
    QList<Traceroute::Hop> hops;

    bool operator==(const TracerouteInputs &) const = default;
};

// The display name of a hop: "No answer", "Your router (192.168.1.1)",
// "name (address)" or the address.
QString label(const Traceroute::Hop &hop, const std::optional<QString> &gateway);
// "4.2 ms" below 10 ms, "42 ms" above; none without an answer.
std::optional<QString> hopLatency(const Traceroute::Hop &hop);
// The sentence under the table: where the delay starts; none until the trace finished.
std::optional<QString> summary(const TracerouteInputs &inputs);
// The hop table's rows.
TableModel hopTableModel(const QList<Traceroute::Hop> &hops, const std::optional<QString> &gateway,
                         const Palette &palette);

// What the block shows.
struct TracerouteModel
{
    QString description;
    bool running = false;
    QString buttonText;                 // when not running
    std::optional<QString> failure;
    bool showsTable = false;
    std::optional<QString> summary;

    bool operator==(const TracerouteModel &) const = default;
};
TracerouteModel tracerouteModel(const TracerouteInputs &inputs);

// The route to the internet one router at a time, and where the delay starts.
// Owns one traceroute run for as long as it lives.
class TracerouteBlock final : public QWidget
{
    Q_OBJECT

public:
    // What the block reads: the ping targets and gateway, the configured
    // targets, and the clock of the run; any may be none.
    struct Sources
    {
        NetworkMonitor *network = nullptr;
        UserDefaults *defaults = nullptr;
        const Clock *clock = nullptr;
    };

    explicit TracerouteBlock(Sources sources, QWidget *parent = nullptr);
    ~TracerouteBlock() override;

    // Starts a trace to the target; a start while a trace runs does nothing.
    void start();
    void cancel();

    TracerouteRun &run() const { return *m_run; }
    // Shows these inputs until the run or the monitor next change (gallery, tests).
    void setInputs(const TracerouteInputs &inputs);
    const TracerouteInputs &inputs() const { return m_inputs; }
    const TracerouteModel &model() const { return m_model; }

    TextLinkButton *traceButton() const { return m_trace; }
    TextLinkButton *cancelButton() const { return m_cancel; }
    ClampedText *failureLabel() const { return m_failure; }
    PaintedTable *table() const { return m_table; }
    ClampedText *summaryLabel() const { return m_summary; }

private:
    TracerouteInputs read() const;
    void apply();

    Sources m_sources;
    std::unique_ptr<TracerouteRun> m_run;
    TracerouteInputs m_inputs;
    TracerouteModel m_model;
    ClampedText *m_description;
    QWidget *m_runningRow;
    TextLinkButton *m_cancel;
    TextLinkButton *m_trace;
    ClampedText *m_failure;
    PaintedTable *m_table;
    ClampedText *m_summary;
    ViewRefresh *m_refresh;
};

} // namespace Orlicat
