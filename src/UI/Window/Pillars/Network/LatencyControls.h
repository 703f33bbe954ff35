#pragma once

#include "Readings/NetworkMonitorTypes.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <QWidget>

#include <optional>

namespace Orlicat {

class BatteryMonitor;
class ClampedText;
class FitLabel;
class MenuPicker;
class NetworkMonitor;
class ReadingsFeed;
struct NetworkReading;
class SymbolView;
class TextLinkButton;
class UserDefaults;
class ViewRefresh;

// The number of pings of a detailed test.
inline constexpr int detailedPingCount = 20;

// What the "Test now" link reads of the network monitor.
struct LatencyTestInputs
{
    bool isConnected = true;
    bool isMeasuring = false;
    std::optional<QDateTime> lastMeasuredAt;
    double pingInterval = 0; // the effective automatic interval; 0: on demand

    bool operator==(const LatencyTestInputs &) const = default;
};
// The link's state from `reading` when given (the beat's), else from the monitor.
LatencyTestInputs latencyTestInputs(const NetworkMonitor &network, const NetworkReading *reading = nullptr);

// What the "Test now" link shows.
struct LatencyTestButtonModel
{
    QString text;
    bool enabled = true;
    std::optional<QString> measured; // "Measured 14:05"; none: no time shown

    bool operator==(const LatencyTestButtonModel &) const = default;
};
LatencyTestButtonModel latencyTestButtonModel(const LatencyTestInputs &inputs, bool compact,
                                              const QTimeZone &zone = QTimeZone::systemTimeZone());

// One figure of the last detailed test: a caption over a value.
struct ResultFigure
{
    QString label;
    QString value;

    bool operator==(const ResultFigure &) const = default;
};
// Min, Average, Max, Jitter and Packet loss of a detailed test.
QList<ResultFigure> resultFigures(const LatencyTestResult &result);
// "1.1.1.1 · 19/20 · TCP · 14:05".
QString resultCaption(const LatencyTestResult &result, const QTimeZone &zone = QTimeZone::systemTimeZone());
// The note under the controls: the Power Saver interval, or what "Always on" costs; none otherwise.
std::optional<QString> latencyNote(double latencyInterval, bool powerSaver);

// What the control strip reads.
struct LatencyControlsInputs
{
    LatencyTestInputs test;
    std::optional<int> detailedProgress; // pings done; none: no detailed test runs
    std::optional<LatencyTestResult> detailedResult;
    double latencyInterval = 0;          // the setting; 0: on demand
    bool powerSaver = false;

    bool operator==(const LatencyControlsInputs &) const = default;
};

// What the control strip shows.
struct LatencyControlsModel
{
    LatencyTestButtonModel test;
    QString detailedText;
    bool detailedEnabled = true;
    int intervalIndex = 0; // the chosen entry of PreferenceOptions::latencyInterval(); -1: none of them
    std::optional<QString> note;
    QList<ResultFigure> figures; // empty: no result row
    QString resultCaption;

    bool operator==(const LatencyControlsModel &) const = default;
};
LatencyControlsModel latencyControlsModel(const LatencyControlsInputs &inputs,
                                          const QTimeZone &zone = QTimeZone::systemTimeZone());

// The "Test now" link, and in its full size the time of the last on-demand
// measurement beside it. Asks the network monitor for three probe cycles.
class LatencyTestButton final : public QWidget
{
    Q_OBJECT

public:
    // `network` none: the link does nothing; `defaults` none: no settings to follow;
    // `readings`: the beat's link state, else the monitor's.
    LatencyTestButton(NetworkMonitor *network, UserDefaults *defaults, bool compact,
                      const ReadingsFeed *readings = nullptr, QWidget *parent = nullptr);

    // Shows these inputs until the monitor next changes (gallery, tests).
    void setInputs(const LatencyTestInputs &inputs);
    const LatencyTestButtonModel &model() const { return m_model; }
    TextLinkButton *button() const { return m_button; }
    FitLabel *measuredLabel() const { return m_measured; }

private:
    void apply(const LatencyTestButtonModel &model);
    LatencyTestInputs read() const;

    NetworkMonitor *m_network;
    const ReadingsFeed *m_readings;
    bool m_compact;
    LatencyTestInputs m_inputs;
    LatencyTestButtonModel m_model;
    SymbolView *m_symbol;
    TextLinkButton *m_button;
    FitLabel *m_measured;
    ViewRefresh *m_refresh;
};

// The network page's latency strip: "Test now", the detailed test of 20
// pings, the automatic test interval, a note on Power Saver and the figures
// of the last detailed test.
class LatencyControls final : public QWidget
{
    Q_OBJECT

public:
    // What the strip reads and acts on; any may be none.
    struct Sources
    {
        NetworkMonitor *network = nullptr;
        UserDefaults *defaults = nullptr;
        BatteryMonitor *battery = nullptr;
        const ReadingsFeed *readings = nullptr; // the beat's link state; none: the monitor's
    };

    explicit LatencyControls(Sources sources, QWidget *parent = nullptr);

    // Shows these inputs until the monitor or the settings next change (gallery, tests).
    void setInputs(const LatencyControlsInputs &inputs);
    const LatencyControlsModel &model() const { return m_model; }

    LatencyTestButton *testButton() const { return m_test; }
    TextLinkButton *detailedButton() const { return m_detailed; }
    MenuPicker *intervalPicker() const { return m_interval; }
    ClampedText *noteLabel() const { return m_note; }
    QWidget *resultRow() const { return m_resultRow; }
    FitLabel *resultCaptionLabel() const { return m_caption; }

private:
    LatencyControlsInputs read() const;
    void apply(const LatencyControlsModel &model);

    Sources m_sources;
    LatencyControlsInputs m_inputs;
    LatencyControlsModel m_model;
    LatencyTestButton *m_test;
    SymbolView *m_detailedSymbol;
    TextLinkButton *m_detailed;
    MenuPicker *m_interval;
    ClampedText *m_note;
    QWidget *m_resultRow;
    QList<QPair<ClampedText *, FitLabel *>> m_figures;
    FitLabel *m_caption;
    ViewRefresh *m_refresh;
};

} // namespace Orlicat
