/*
 * Lets the person start latency tests and shows their state and figures. Both widgets work the
 * same way: read() collects inputs from the monitors and settings, the model functions turn them
 * into texts and flags, and apply() writes those to the child widgets. Change signals schedule
 * m_refresh, which reads and applies again, while a click starts a test and then does the same
 * directly. The strip contains a LatencyTestButton that follows the monitor by itself, so the
 * strip's apply() leaves that button alone.
 */
#include "UI/Window/Pillars/Network/LatencyControls.h"

#include "Core/Format.h"
#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/System/BatteryMonitor.h"
#include "Readings/ReadingsFeed.h"
#include "Settings/SamplingPlan.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Popover/SectionBlocks.h"
#include "UI/Preferences/GroupModels.h"
#include "Kit/ButtonStyles.h"
#include "Kit/ClampedText.h"
#include "UI/Theme/FitLabel.h"
#include "UI/Theme/FlowLayout.h"
#include "Kit/Fonts.h"
#include "UI/Theme/MenuPicker.h"
#include "Kit/SymbolDrawing.h"
#include "UI/Theme/SymbolView.h"
#include "Kit/Symbols.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QtMath>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

namespace Orlicat {

namespace {

// The moment is moved into the given zone before its time is taken: 12:05 UTC reads as 14:05 in a
// zone two hours ahead, in a locale with a 24-hour clock.
QString shortTime(const QDateTime &date, const QTimeZone &zone)
{
    return QLocale().toString(date.toTimeZone(zone).time(), QLocale::ShortFormat);
}

// A missing value becomes a dash, which keeps it apart from a measured value that rounds to 0.
QString milliseconds(const std::optional<double> &value)
{
    return value ? Format::number(*value, 0) + QStringLiteral(" ms") : QStringLiteral("—");
}

void drawWaveform(QPainter &p)
{
    // A heartbeat trace: flat, a sharp peak and a dip, flat again.
    SymbolDrawing::stroke(p, 1.3);
    // The points lie within the 16 by 12 box registered in addLatencySymbols(); a changed shape
    // has to stay inside it or the box must change too.
    p.drawPolyline(QList<QPointF>{{0.8, 6.5}, {4.0, 6.5}, {5.6, 3.5}, {7.4, 11.2}, {9.4, 0.9}, {11.0, 8.2},
                                  {12.0, 6.5}, {15.2, 6.5}});
}

void addLatencySymbols()
{
    // A function-local static is initialised once, so the symbol is registered a single time
    // however many strips are created.
    static const bool added = [] {
        Symbols::add(QStringLiteral("waveform.path.ecg"), {QSizeF(16, 12), drawWaveform});
        return true;
    }();
    Q_UNUSED(added);
}

// A link's symbol follows the link: the accent colour, dimmed with it when disabled.
void tintSymbol(SymbolView *symbol, bool enabled)
{
    // The accent colour is read at the time of the call and not followed, so each apply() has to
    // tint the symbol again.
    QColor color = ThemeState::shared().palette().accent;
    if (!enabled)
        color.setAlphaF(0.4);
    symbol->setColor(color);
}

// A symbol and a link button side by side, spaced like one control.
QWidget *symbolLink(SymbolView *symbol, TextLinkButton *button)
{
    // The layout makes the symbol and the button children of this box. The box itself has no
    // parent yet, so the caller must put it into a layout.
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(symbol, 0, Qt::AlignVCenter);
    row->addWidget(button, 0, Qt::AlignVCenter);
    return box;
}

} // namespace

LatencyTestInputs latencyTestInputs(const NetworkMonitor &network, const NetworkReading *reading)
{
    // Measuring and the interval are the action's and the settings' own, followed live.
    return {reading ? reading->isConnected : network.link().isConnected(), network.pings().isMeasuring(), network.pings().lastMeasuredAt(), network.pingSchedule().interval()};
}

LatencyTestButtonModel latencyTestButtonModel(const LatencyTestInputs &inputs, bool compact, const QTimeZone &zone)
{
    LatencyTestButtonModel model;
    model.text = inputs.isMeasuring ? QCoreApplication::translate("LatencyControls", "Testing…") : QCoreApplication::translate("LatencyControls", "Test now");
    // A running measurement and a missing connection each disable the link, but only the
    // measurement changes its text: offline it still reads "Test now".
    model.enabled = !inputs.isMeasuring && inputs.isConnected;
    // The time needs the full size, an interval of exactly 0 and an earlier measurement. With an
    // interval of 5 it stays out, even after a test started by hand.
    if (!compact && inputs.pingInterval == 0 && inputs.lastMeasuredAt)
        model.measured = QCoreApplication::translate("LatencyControls", "Measured %1").arg(shortTime(*inputs.lastMeasuredAt, zone));
    return model;
}

QList<ResultFigure> resultFigures(const LatencyTestResult &result)
{
    // With nothing sent the loss counts as 0, which avoids a division by zero. With 20 sent and 19
    // received it is 1 / 20 * 100 = 5. The cast comes before the division, which would otherwise
    // cut the fraction to 0.
    const double loss = result.sent > 0 ? double(result.sent - result.received) / result.sent * 100 : 0;
    return {{QCoreApplication::translate("LatencyControls", "Min"), milliseconds(result.minMs)},
            {QCoreApplication::translate("LatencyControls", "Average"), milliseconds(result.averageMs)},
            {QCoreApplication::translate("LatencyControls", "Max"), milliseconds(result.maxMs)},
            {QCoreApplication::translate("LatencyControls", "Jitter"), milliseconds(result.jitterMs)},
            {QCoreApplication::translate("LatencyControls", "Packet loss"), Format::number(loss, 1) + QLatin1Char('%')}};
}

QString resultCaption(const LatencyTestResult &result, const QTimeZone &zone)
{
    QStringList parts{result.host, QStringLiteral("%1/%2").arg(result.received).arg(result.sent)};
    // Only TCP is named. With another method the caption goes from the count straight to the time.
    if (result.method == LatencyMethod::tcp)
        parts.append(QStringLiteral("TCP"));
    parts.append(shortTime(result.date, zone));
    return parts.join(QStringLiteral(" · "));
}

std::optional<QString> latencyNote(double latencyInterval, bool powerSaver)
{
    // The plan is built just to learn which ping interval would result from the setting and Power
    // Saver. The note appears only if that interval is longer than the chosen one, and it names
    // the plan's value.
    const SamplingPlan plan(1, latencyInterval, powerSaver);
    if (plan.ping > latencyInterval)
        return QCoreApplication::translate("LatencyControls", "While Power Saver is on, automatic tests run every %1 s.").arg(Format::number(plan.ping, 0));
    // This comes second on purpose: if the plan has stretched an interval of 1, pings no longer go
    // out every second and this sentence would be wrong.
    if (latencyInterval == 1)
        return QCoreApplication::translate("LatencyControls", "Always on sends one ping per second to every target while Orlicat is running.");
    return std::nullopt;
}

LatencyControlsModel latencyControlsModel(const LatencyControlsInputs &inputs, const QTimeZone &zone)
{
    LatencyControlsModel model;
    model.test = latencyTestButtonModel(inputs.test, false, zone);
    // The test is whether a progress exists, not its value, so a run with no pings done yet
    // already reads "Testing 0/20…". In the other text, Qt replaces %n with the count and picks
    // the plural form by it.
    model.detailedText = inputs.detailedProgress
        ? QCoreApplication::translate("LatencyControls", "Testing %1/%2…").arg(*inputs.detailedProgress).arg(detailedPingCount)
        : QCoreApplication::translate("LatencyControls", "Detailed test (%n pings)", nullptr, detailedPingCount);
    // The two tests do not block each other here: a running "Test now" leaves this link enabled,
    // and a detailed test leaves "Test now" enabled.
    model.detailedEnabled = !inputs.detailedProgress && inputs.test.isConnected;
    const QList<ChoiceEntry> choices = PreferenceOptions::latencyInterval();
    model.intervalIndex = -1;
    for (int i = 0; i < choices.size(); ++i) {
        if (choices.at(i).value.toDouble() == inputs.latencyInterval)
            model.intervalIndex = i;
    }
    model.note = latencyNote(inputs.latencyInterval, inputs.powerSaver);
    // Figures and caption are filled together. Without a result the figures stay empty, and
    // apply() takes that as the sign to hide the row.
    if (inputs.detailedResult) {
        model.figures = resultFigures(*inputs.detailedResult);
        model.resultCaption = resultCaption(*inputs.detailedResult, zone);
    }
    return model;
}

LatencyTestButton::LatencyTestButton(NetworkMonitor *network, UserDefaults *defaults, bool compact,
                                     const ReadingsFeed *readings, QWidget *parent)
    : QWidget(parent)
    , m_network(network)
    , m_readings(readings)
    , m_compact(compact)
    , m_symbol(new SymbolView(QStringLiteral("speedometer"), compact ? 10 : 11))
    , m_button(new TextLinkButton(QString(), true))
    , m_measured(new FitLabel)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(symbolLink(m_symbol, m_button), 0, Qt::AlignVCenter);
    row->addWidget(m_measured, 0, Qt::AlignVCenter);
    m_button->setFont(styledFont(compact ? TextStyle::caption : TextStyle::subheadline));
    m_measured->setFont(styledFont(TextStyle::subheadline));
    m_measured->hide();
    m_inputs = read();

    m_refresh = new ViewRefresh(this, [this] {
        m_inputs = read();
        apply(latencyTestButtonModel(m_inputs, m_compact));
    });
    connect(m_button, &QAbstractButton::clicked, this, [this] {
        if (!m_network)
            return;
        m_network->pings().send(3, true);
        // Disabled at once, so that a second quick press cannot start a second run.
        m_inputs = read();
        apply(latencyTestButtonModel(m_inputs, m_compact));
    });
    // The signal followed must match the source read() uses: with a feed the connection comes from
    // its current reading, so the feed's change is followed; without one the link's own signal
    // takes its place below.
    if (m_readings)
        connect(m_readings, &ReadingsFeed::changed, m_refresh, &ViewRefresh::schedule);
    if (m_network) {
        if (!m_readings)
            connect(&m_network->link(), &NetworkLink::isConnectedChanged, m_refresh, &ViewRefresh::schedule);
        connect(&m_network->link(), &NetworkLink::meteredKindChanged, m_refresh, &ViewRefresh::schedule);
        // The braces deduce one type for both entries, so only signals of the same class and
        // signature can join this loop.
        for (const auto signal : {&PingRounds::isMeasuringChanged, &PingRounds::lastMeasuredAtChanged})
            connect(&m_network->pings(), signal, m_refresh, &ViewRefresh::schedule);
        connect(&m_network->pingSchedule(), &PingSchedule::pausesOnMeteredChanged, m_refresh, &ViewRefresh::schedule);
    }
    // The effective interval changes when the settings are applied again, which the
    // application queues on this signal before the refresh below is queued.
    if (defaults)
        connect(&defaults->announcer(), &SettingsAnnouncer::settingsChanged, m_refresh, &ViewRefresh::schedule);
    apply(latencyTestButtonModel(m_inputs, m_compact));
}

LatencyTestInputs LatencyTestButton::read() const
{
    // Without a monitor the last inputs are handed back: the defaults, or those given to
    // setInputs(), which then survive every refresh. The defaults count as connected, so the link
    // looks enabled although a click does nothing.
    if (!m_network)
        return m_inputs;
    return latencyTestInputs(*m_network, m_readings ? &m_readings->current().network : nullptr);
}

void LatencyTestButton::setInputs(const LatencyTestInputs &inputs)
{
    m_inputs = inputs;
    // Nothing is written to the monitor. If there is one, the next refresh replaces these inputs
    // with what read() finds.
    apply(latencyTestButtonModel(m_inputs, m_compact));
}

void LatencyTestButton::apply(const LatencyTestButtonModel &model)
{
    m_model = model;
    m_button->setText(model.text);
    m_button->setEnabled(model.enabled);
    tintSymbol(m_symbol, model.enabled);
    // The label is emptied as well as hidden, so no old time remains in it.
    m_measured->setText(model.measured.value_or(QString()));
    m_measured->setColor(ThemeState::shared().palette().secondary);
    m_measured->setVisible(model.measured.has_value());
}

LatencyControls::LatencyControls(Sources sources, QWidget *parent)
    : QWidget(parent)
    , m_sources(sources)
    , m_test(new LatencyTestButton(sources.network, sources.defaults, false, sources.readings))
    , m_detailedSymbol(new SymbolView(QStringLiteral("waveform.path.ecg"), 11))
    , m_detailed(new TextLinkButton(QString(), true))
    , m_interval(new MenuPicker(QCoreApplication::translate("LatencyControls", "Automatic test")))
    , m_note(new ClampedText(0))
    , m_resultRow(new QWidget)
    , m_caption(new FitLabel)
{
    addLatencySymbols();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 10, 20, 10);
    column->setSpacing(10);

    // The tests at the leading edge, the interval at the trailing one; in a
    // narrow window they go onto lines of their own rather than shrink.
    auto *controlsRow = new QWidget;
    auto *controls = new FlowLayout(controlsRow, Qt::AlignJustify);
    controls->setSpacing(16);
    controls->addWidget(m_test);
    m_detailed->setFont(styledFont(TextStyle::callout));
    controls->addWidget(symbolLink(m_detailedSymbol, m_detailed));
    auto *intervalBox = new QWidget;
    auto *interval = new QHBoxLayout(intervalBox);
    interval->setContentsMargins(0, 0, 0, 0);
    interval->setSpacing(16);
    auto *intervalCaption = new FitLabel(QCoreApplication::translate("LatencyControls", "Automatic test"));
    intervalCaption->setFont(styledFont(TextStyle::subheadline));
    // apply() finds the caption by this name because no member points to it. If the two names
    // differ, the caption silently keeps its default colour.
    intervalCaption->setObjectName(QStringLiteral("intervalCaption"));
    interval->addWidget(intervalCaption, 0, Qt::AlignVCenter);
    QStringList labels;
    // The labels keep the order of latencyInterval(), so an index in the picker is also an index
    // into that list. Both the model and the handler below depend on it.
    for (const ChoiceEntry &choice : PreferenceOptions::latencyInterval())
        labels.append(choice.label);
    m_interval->setOptions(labels);
    m_interval->setFixedWidth(150);
    interval->addWidget(m_interval, 0, Qt::AlignVCenter);
    controls->addWidget(intervalBox);
    column->addWidget(controlsRow);

    m_note->setFont(styledFont(TextStyle::subheadline));
    column->addWidget(m_note);

    auto *result = new QHBoxLayout(m_resultRow);
    result->setContentsMargins(0, 0, 0, 0);
    result->setSpacing(18);
    // Five slots for the five entries of resultFigures(). They are built empty and filled by
    // apply(); a sixth figure would not show until this count is raised.
    for (int i = 0; i < 5; ++i) {
        auto *figure = new QWidget;
        auto *stack = new QVBoxLayout(figure);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(2);
        auto *label = new SectionLabel;
        auto *value = new FitLabel;
        value->setFont(styledFont(TextStyle::body));
        stack->addWidget(label);
        stack->addWidget(value);
        result->addWidget(figure, 0, Qt::AlignVCenter);
        m_figures.append({label, value});
    }
    result->addStretch(1);
    m_caption->setFont(styledFont(TextStyle::subheadline));
    result->addWidget(m_caption, 0, Qt::AlignVCenter);
    column->addWidget(m_resultRow);

    m_inputs = read();
    m_refresh = new ViewRefresh(this, [this] {
        m_inputs = read();
        apply(latencyControlsModel(m_inputs));
    });
    connect(m_detailed, &QAbstractButton::clicked, this, [this] {
        if (!m_sources.network)
            return;
        m_sources.network->latencyTest().run(detailedPingCount);
        // Read directly instead of waiting for m_refresh, so that the link shows at once what the
        // start of the run has changed.
        m_inputs = read();
        apply(latencyControlsModel(m_inputs));
    });
    // The handler only stores the setting. The strip is brought up to date by the settings' change
    // signal, which schedules a refresh. The index is checked first, since a value outside the
    // list, such as -1, has no choice to store.
    connect(m_interval, &MenuPicker::activated, this, [this](int index) {
        const QList<ChoiceEntry> choices = PreferenceOptions::latencyInterval();
        if (m_sources.defaults && index >= 0 && index < choices.size())
            m_sources.defaults->setValue(SettingsKey::latencyInterval, choices.at(index).value.toDouble());
    });
    if (const ReadingsFeed *readings = m_sources.readings)
        connect(readings, &ReadingsFeed::changed, m_refresh, &ViewRefresh::schedule);
    if (NetworkMonitor *network = m_sources.network) {
        // As in LatencyTestButton, the link's signal is needed only when no feed supplies the
        // connection state.
        if (!m_sources.readings)
            connect(&network->link(), &NetworkLink::isConnectedChanged, m_refresh, &ViewRefresh::schedule);
        for (const auto signal : {&PingRounds::isMeasuringChanged, &PingRounds::lastMeasuredAtChanged})
            connect(&network->pings(), signal, m_refresh, &ViewRefresh::schedule);
        for (const auto signal : {&DetailedLatencyTest::progressChanged, &DetailedLatencyTest::resultChanged})
            connect(&network->latencyTest(), signal, m_refresh, &ViewRefresh::schedule);
    }
    if (UserDefaults *defaults = m_sources.defaults) {
        // The signal carries the key that changed, and other keys are ignored. Using m_refresh as
        // the context ends the connection when that object is destroyed, so the lambda cannot run
        // without it.
        connect(defaults, &UserDefaults::changed, m_refresh, [this](const QString &key) {
            if (key == SettingsKey::latencyInterval)
                m_refresh->schedule();
        });
    }
    // Power Saver is followed live: the note changes while the page stays open.
    if (BatteryMonitor *battery = m_sources.battery)
        connect(battery, &BatteryMonitor::isLowPowerModeChanged, m_refresh, &ViewRefresh::schedule);
    apply(latencyControlsModel(m_inputs));
}

LatencyControlsInputs LatencyControls::read() const
{
    // Starting from the last inputs means that a source which is none leaves its fields as they
    // were, including values given to setInputs().
    LatencyControlsInputs in = m_inputs;
    if (const NetworkMonitor *network = m_sources.network) {
        in.test = latencyTestInputs(*network, m_sources.readings ? &m_sources.readings->current().network : nullptr);
        in.detailedProgress = network->latencyTest().progress();
        in.detailedResult = network->latencyTest().result();
    }
    if (const UserDefaults *defaults = m_sources.defaults)
        in.latencyInterval = defaults->doubleValue(SettingsKey::latencyInterval); // 0 when unset
    if (const BatteryMonitor *battery = m_sources.battery)
        in.powerSaver = battery->isLowPowerMode();
    return in;
}

void LatencyControls::setInputs(const LatencyControlsInputs &inputs)
{
    m_inputs = inputs;
    // Passed on separately because apply() below does not touch the test button.
    m_test->setInputs(inputs.test);
    apply(latencyControlsModel(m_inputs));
}

void LatencyControls::apply(const LatencyControlsModel &model)
{
    m_model = model;
    const Palette &palette = ThemeState::shared().palette();
    m_detailed->setText(model.detailedText);
    m_detailed->setEnabled(model.detailedEnabled);
    tintSymbol(m_detailedSymbol, model.detailedEnabled);
    if (auto *caption = findChild<FitLabel *>(QStringLiteral("intervalCaption")))
        caption->setColor(palette.secondary);
    // An index of -1 is passed on when the stored interval is not among the choices, so no entry
    // is claimed as the current one.
    m_interval->setCurrentIndex(model.intervalIndex);
    m_note->setText(model.note.value_or(QString()));
    m_note->setColor(palette.secondary);
    m_note->setVisible(model.note.has_value());
    // When the row hides, the loop below does not run and the old figures stay in their labels,
    // unseen until a new result overwrites them.
    m_resultRow->setVisible(!model.figures.isEmpty());
    // Both lengths are checked, so a change in the number of slots or of figures cannot read past
    // either list.
    for (int i = 0; i < m_figures.size() && i < model.figures.size(); ++i) {
        ClampedText *label = m_figures[i].first;
        // The text must be set before its width is measured. An advance of 41.3 is rounded up to
        // 42 and gives a minimum width of 44.
        label->setText(model.figures.at(i).label);
        // A caption is one word over a short figure: it keeps its width instead of wrapping.
        label->setMinimumWidth(qCeil(QFontMetricsF(label->font()).horizontalAdvance(label->text())) + 2);
        m_figures[i].second->setText(model.figures.at(i).value);
    }
    m_caption->setText(model.resultCaption);
    m_caption->setColor(palette.secondary);
}

} // namespace Orlicat
