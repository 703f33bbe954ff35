/*
 * Lets a person trace the route to a target and says at which hop the delay starts. Data runs one
 * way: read() merges the monitor's targets and gateway with the state of the run into m_inputs,
 * tracerouteModel() and hopTableModel() turn those into texts and rows, and apply() puts them into
 * the widgets. Signals of the run and the monitor go through m_refresh, which repeats read() and
 * apply(), while start(), cancel() and setInputs() apply at once. The free functions hold the
 * wording and the choice of cases and touch no widget.
 */
#include "UI/Window/Pillars/Network/TracerouteBlock.h"

#include "Core/DisplayText.h"
#include "Core/Clock.h"
#include "Core/Format.h"
#include "Monitors/Network/NetworkMonitor.h"
#include "Settings/SettingsDefault.h"
#include "Settings/UserDefaults.h"
#include "UI/Popover/SectionBlocks.h"
#include "Kit/ButtonStyles.h"
#include "Kit/ClampedText.h"
#include "UI/Theme/FitLabel.h"
#include "Kit/Fonts.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace Orlicat {

namespace {

// A small spinning arc, turning only while it is on screen.
class Spinner final : public QWidget
{
public:
    explicit Spinner(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(12, 12);
        m_timer.setInterval(80);
        // Twelve steps of 30° make one turn, so a turn takes 12 × 80 = 960 ms; the modulo keeps
        // the angle between 0 and 330.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 30) % 360;
            update();
        });
    }

protected:
    // The timer is started only here, so a hidden spinner causes no wakeups. The angle is kept,
    // and the arc goes on from where it stopped.
    void showEvent(QShowEvent *) override { m_timer.start(); }
    void hideEvent(QHideEvent *) override { m_timer.stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette &palette = ThemeState::shared().palette();
        // The pen reaches 0.8 px outside the ellipse; the inset of 1.5 px keeps the stroke from
        // being cut at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        painter.setPen(QPen(Theme::track(palette), 1.6));
        painter.drawEllipse(box);
        painter.setPen(QPen(palette.secondary, 1.6, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise when positive. The
        // negated start makes the arc turn clockwise as m_angle grows.
        painter.drawArc(box, -m_angle * 16, 100 * 16);
    }

private:
    QTimer m_timer;
    int m_angle = 0;
};

} // namespace

// Only whether a list has entries is checked, not the text of its first one. An empty host can
// therefore come back, and read() catches that.
QString tracerouteTarget(const QList<PingTarget> &targets, const QStringList &configured)
{
    if (!targets.isEmpty())
        return targets.first().host;
    if (!configured.isEmpty())
        return configured.first();
    return QString::fromLatin1(SettingsDefault::defaultPingTarget);
}

// The order of the tests matters: the later ones dereference the address, and the router is tested
// before the name so that a router with a name is still shown as the router.
QString label(const Traceroute::Hop &hop, const std::optional<QString> &gateway)
{
    if (!hop.address)
        return QCoreApplication::translate("TracerouteBlock", "No answer");
    if (gateway && *hop.address == *gateway)
        return QCoreApplication::translate("TracerouteBlock", "Your router (%1)").arg(*hop.address);
    if (hop.name)
        return QStringLiteral("%1 (%2)").arg(outsideName(*hop.name), *hop.address);
    return *hop.address;
}

// The number of decimals is chosen from the unrounded time: 9.96 still takes one decimal, while
// exactly 10 takes none.
std::optional<QString> hopLatency(const Traceroute::Hop &hop)
{
    const std::optional<double> best = hop.best();
    if (!best)
        return std::nullopt;
    return Format::number(*best, *best < 10 ? 1 : 0) + QStringLiteral(" ms");
}

// A jump is looked for first, so it is reported even when the target never answered. The texts
// name runTarget, the host that was traced, because the page's target may have changed since.
std::optional<QString> summary(const TracerouteInputs &inputs)
{
    if (inputs.state != TracerouteRun::State::finished)
        return std::nullopt;
    if (const std::optional<Traceroute::Jump> jump = Traceroute::jump(inputs.hops)) {
        const QString from = Format::number(jump->fromMs, 0);
        const QString to = Format::number(jump->toMs, 0);
        // Two empty optionals compare equal. Without the test for a known gateway, a hop without
        // an address would be taken for the router.
        if (inputs.gateway && jump->hop.address == inputs.gateway)
            return QCoreApplication::translate("TracerouteBlock", "The delay starts at your router (%1 → %2 ms): the problem is on your local network, "
                        "such as the Wi-Fi.")
                .arg(from, to);
        return QCoreApplication::translate("TracerouteBlock", "The delay starts at hop %1 (%2 → %3 ms), after your router: it's on the way to %4, not on "
                    "your network.")
            .arg(QString::number(jump->hop.ttl), from, to, inputs.runTarget);
    }
    // The test for an empty list must stay in front, as constLast() needs an element. A finished
    // run without hops falls through to the last sentence.
    if (!inputs.hops.isEmpty() && inputs.hops.constLast().reachedTarget)
        return QCoreApplication::translate("TracerouteBlock", "No hop adds a big delay: the time grows little by little along the way.");
    return QCoreApplication::translate("TracerouteBlock", "%1 didn't answer the last probes; the route shows how far they got.").arg(inputs.runTarget);
}

TableModel hopTableModel(const QList<Traceroute::Hop> &hops, const std::optional<QString> &gateway,
                         const Palette &palette)
{
    TableModel model;
    model.clickableRows = false;
    model.columns = {{QStringLiteral("#"), 30, Qt::AlignLeading | Qt::AlignVCenter, TextStyle::subheadline},
                     // A long name is cut in its middle so that the address stays in view.
                     {QCoreApplication::translate("TracerouteBlock", "Router"), 0, Qt::AlignLeading | Qt::AlignVCenter, TextStyle::subheadline, Qt::ElideMiddle},
                     {QCoreApplication::translate("TracerouteBlock", "Latency"), 90, Qt::AlignTrailing | Qt::AlignVCenter, TextStyle::subheadline}};
    const QColor tertiary = Theme::tertiary(palette);
    for (const Traceroute::Hop &hop : hops) {
        TableRow row;
        // The key is the hop's number, not its address, since a hop that didn't answer has no
        // address.
        row.key = QString::number(hop.ttl);
        const std::optional<QString> latency = hopLatency(hop);
        // Address and latency are dimmed separately, each only when it is missing itself.
        row.cells = {textCell(QString::number(hop.ttl), palette.secondary),
                     textCell(label(hop, gateway), hop.address ? QColor() : tertiary),
                     textCell(latency.value_or(QStringLiteral("–")), latency ? QColor() : tertiary)};
        model.rows.append(row);
    }
    return model;
}

// The description names the target of the next trace, the failure the host of the last one; the
// two differ when the ping targets change in between.
TracerouteModel tracerouteModel(const TracerouteInputs &inputs)
{
    TracerouteModel model;
    model.description =
        QCoreApplication::translate("TracerouteBlock", "Shows the path your data takes to %1, one router at a time, and where the delay starts.")
            .arg(inputs.target);
    model.running = inputs.state == TracerouteRun::State::running;
    // The wording follows the hops, not the state: a run that failed before its first hop still
    // offers "Trace route".
    model.buttonText = inputs.hops.isEmpty() ? QCoreApplication::translate("TracerouteBlock", "Trace route") : QCoreApplication::translate("TracerouteBlock", "Trace again");
    if (inputs.state == TracerouteRun::State::failed)
        model.failure = QCoreApplication::translate("TracerouteBlock", "Orlicat couldn't trace the route to %1. Check the connection and try again.")
                            .arg(inputs.runTarget);
    // The table depends on the hops alone, so it appears while the trace is still running and also
    // stays beside a failure that came after some hops.
    model.showsTable = !inputs.hops.isEmpty();
    model.summary = summary(inputs);
    return model;
}

// With a monitor the run uses the monitor's probes, otherwise it is built from the clock alone; a
// missing clock is replaced by the system's. The widgets are created without a parent and get one
// when the layouts below take them in.
TracerouteBlock::TracerouteBlock(Sources sources, QWidget *parent)
    : QWidget(parent)
    , m_sources(sources)
    , m_run(sources.network
                ? std::make_unique<TracerouteRun>(sources.clock ? *sources.clock : Clock::system(),
                                                  sources.network->probes())
                : std::make_unique<TracerouteRun>(sources.clock ? *sources.clock : Clock::system()))
    , m_description(new ClampedText(0))
    , m_runningRow(new QWidget)
    , m_cancel(new TextLinkButton(QCoreApplication::translate("TracerouteBlock", "Cancel"), true))
    , m_trace(new TextLinkButton(QString(), true))
    , m_failure(new ClampedText(0))
    , m_table(new PaintedTable)
    , m_summary(new ClampedText(0))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 12);
    column->setSpacing(8);
    column->addWidget(new SectionLabel(QCoreApplication::translate("TracerouteBlock", "Route to the internet")));
    m_description->setFont(styledFont(TextStyle::subheadline));
    column->addWidget(m_description);

    auto *controls = new QHBoxLayout;
    controls->setSpacing(10);
    auto *running = new QHBoxLayout(m_runningRow);
    running->setContentsMargins(0, 0, 0, 0);
    running->setSpacing(10);
    running->addWidget(new Spinner, 0, Qt::AlignVCenter);
    auto *tracing = new FitLabel(QCoreApplication::translate("TracerouteBlock", "Tracing…"));
    // No member points to this label; apply() finds it by this name to colour it, so the two
    // strings must stay equal.
    tracing->setObjectName(QStringLiteral("tracing"));
    tracing->setFont(styledFont(TextStyle::subheadline));
    running->addWidget(tracing, 0, Qt::AlignVCenter);
    m_cancel->setFont(styledFont(TextStyle::subheadline));
    running->addWidget(m_cancel, 0, Qt::AlignVCenter);
    controls->addWidget(m_runningRow, 0, Qt::AlignVCenter);
    m_trace->setFont(styledFont(TextStyle::subheadline));
    controls->addWidget(m_trace, 0, Qt::AlignVCenter);
    controls->addStretch(1);
    column->addLayout(controls);

    m_failure->setFont(styledFont(TextStyle::subheadline));
    column->addWidget(m_failure);
    column->addWidget(m_table);
    m_summary->setFont(styledFont(TextStyle::callout));
    column->addWidget(m_summary);

    // apply() shows m_inputs, so they have to be filled before the first call at the end of the
    // constructor.
    m_inputs = read();
    m_refresh = new ViewRefresh(this, [this] {
        m_inputs = read();
        apply();
    });
    connect(m_trace, &QAbstractButton::clicked, this, &TracerouteBlock::start);
    connect(m_cancel, &QAbstractButton::clicked, this, &TracerouteBlock::cancel);
    // The three signals share one signature, which lets a single loop connect them.
    for (const auto signal : {&TracerouteRun::stateChanged, &TracerouteRun::targetChanged, &TracerouteRun::hopsChanged})
        connect(m_run.get(), signal, m_refresh, &ViewRefresh::schedule);
    // Without a monitor only the run's own signals cause a refresh.
    if (NetworkMonitor *network = m_sources.network) {
        connect(&network->pings(), &PingRounds::targetsChanged, m_refresh, &ViewRefresh::schedule);
        connect(&network->detailsReader(), &NetworkDetailsReader::detailsChanged, m_refresh, &ViewRefresh::schedule);
    }
    apply();
}

TracerouteBlock::~TracerouteBlock() = default;

// Starts from a copy of the current inputs, so whatever no source supplies keeps its value. With a
// monitor the target and gateway are replaced each time, and the gateway becomes none when the
// monitor knows none.
TracerouteInputs TracerouteBlock::read() const
{
    TracerouteInputs in = m_inputs;
    if (const NetworkMonitor *network = m_sources.network) {
        in.target = tracerouteTarget(network->pings().targets(), m_sources.defaults
                                                             ? SettingsDefault::currentPingTargets(*m_sources.defaults)
                                                             : QStringList());
        in.gateway = network->detailsReader().details().gateway;
    }
    // Covers both a block without a monitor and a first host that is empty; two empty lists lead
    // to the built-in target.
    if (in.target.isEmpty())
        in.target = tracerouteTarget({}, {});
    // An idle run has nothing to show yet: the inputs set from outside stand.
    if (m_run->state() != TracerouteRun::State::idle) {
        // State, host and hops are taken together so that the table and the sentence below it
        // describe the same run.
        in.state = m_run->state();
        in.runTarget = m_run->target();
        in.hops = m_run->hops();
    }
    return in;
}

void TracerouteBlock::start()
{
    // The target is read anew here, so the trace goes to the present first target even if a
    // refresh is still pending.
    m_run->start(read().target);
    // Starting empties the table at once, before the first new hop.
    m_inputs = read();
    apply();
}

void TracerouteBlock::cancel()
{
    m_run->cancel();
    m_inputs = read();
    apply();
}

// With a monitor, the target and gateway given here last until the next read(); the state, host
// and hops stand for as long as the run is idle.
void TracerouteBlock::setInputs(const TracerouteInputs &inputs)
{
    m_inputs = inputs;
    apply();
}

// Needs m_inputs to be up to date, as it reads no source itself. The palette is fetched on each
// call, so colours are current whenever the block is applied.
void TracerouteBlock::apply()
{
    const Palette &palette = ThemeState::shared().palette();
    m_model = tracerouteModel(m_inputs);
    m_description->setText(m_model.description);
    m_description->setColor(palette.secondary);
    m_runningRow->setVisible(m_model.running);
    if (auto *tracing = m_runningRow->findChild<FitLabel *>(QStringLiteral("tracing")))
        tracing->setColor(palette.secondary);
    // The trace button and the running row exclude each other, so either "Trace route" or "Cancel"
    // is offered.
    m_trace->setVisible(!m_model.running);
    m_trace->setText(m_model.buttonText);
    m_failure->setText(m_model.failure.value_or(QString()));
    m_failure->setColor(palette.secondary);
    m_failure->setVisible(m_model.failure.has_value());
    m_table->setVisible(m_model.showsTable);
    // The model is set even while the table is hidden, so rows of an earlier run don't remain in
    // it.
    m_table->setModel(hopTableModel(m_inputs.hops, m_inputs.gateway, palette));
    m_summary->setText(m_model.summary.value_or(QString()));
    m_summary->setVisible(m_model.summary.has_value());
}

} // namespace Orlicat
