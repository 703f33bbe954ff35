// The popover: the Simple dashboard in its states (normal, warning with a
// quit button and a mute, critical with "Test now", offline, quiet hours),
// and the section building blocks.

#include "Gallery.h"
#include "PopoverStage.h"

#include "Alerts/SilenceCenter.h"
#include "Settings/SettingsDefault.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Popover/PopoverRoot.h"
#include "UI/Popover/SectionBlocks.h"
#include "UI/Popover/SimpleDashboard.h"
#include "Kit/ThemeState.h"
#include "fakes/FakeClock.h"

#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace Orlicat;
using Gallery::Stage;

namespace {

// Builds the popover's gallery views out of fixed sample data, so that nothing measured on the
// machine reaches the picture. Each dashboard view passes a lambda to one shared builder, which
// makes a fresh stage, fills in the everyday inputs, lets the lambda change stage or inputs, and
// only then creates the dashboard with a reader that keeps returning that snapshot. The section
// blocks skip the dashboard and fill their widgets directly. The area at the end ties each
// function to an identifier and a title. Every view has its own stage, so a mute in one does not
// show in another.
PillarStatus status(Pillar pillar, AlertLevel level, const QString &summary,
                    std::optional<QString> advice = std::nullopt, std::optional<AdviceAction> action = std::nullopt)
{
    PillarStatus s;
    s.pillar = pillar;
    s.level = level;
    s.summary = summary;
    s.advice = std::move(advice);
    s.action = std::move(action);
    return s;
}

// The order of the statuses matters, because the views below change them by position: 0 network, 1
// processor, 2 memory, 3 disk, 4 battery, 5 thermal. Moving or inserting a row here means
// correcting those indexes too.
SimpleDashboardInputs everydayInputs(const QDateTime &now)
{
    SimpleDashboardInputs in;
    in.now = now;
    in.connection = {true, QStringLiteral("Wi-Fi"), QStringLiteral("Casa Azul"), QStringLiteral("wlp2s0")};
    in.pingInterval = 5;
    in.worstLevel = AlertLevel::normal;
    in.overview = QStringLiteral("Everything looks fine.");
    in.statuses = {status(Pillar::network, AlertLevel::normal, QStringLiteral("18 ms · strong signal")),
                   status(Pillar::cpu, AlertLevel::normal, QStringLiteral("12% in use")),
                   status(Pillar::memory, AlertLevel::normal, QStringLiteral("Plenty free · 9.1 GB of 16 GB")),
                   status(Pillar::disk, AlertLevel::normal, QStringLiteral("212 GB free")),
                   status(Pillar::battery, AlertLevel::normal, QStringLiteral("84% · on battery")),
                   status(Pillar::thermal, AlertLevel::normal, QStringLiteral("Normal · CPU 52 °C"))};
    return in;
}

QWidget *popoverDashboard(const std::function<void(Stage &, SimpleDashboardInputs &)> &adjust)
{
    auto *holder = new QWidget;
    // The holder owns the stage because the dashboard is given pointers to the stage's settings,
    // silence centre and clock, which are still needed after this function returns.
    auto *stage = new Stage(holder);
    // The time comes from the stage's fake clock, so ages worked out from it stay the same on
    // every run.
    SimpleDashboardInputs inputs = everydayInputs(stage->clock.now());
    // Runs before the dashboard exists, so a mute or quiet hours set on the stage are already in
    // force when the view is constructed.
    adjust(*stage, inputs);
    auto *view = new SimpleDashboard(stage->sources(), PopoverActions{}, holder);
    // The lambda outlives this function, so it must hold the inputs by value; each later refresh
    // gets the same snapshot again.
    view->setReader([inputs] { return inputs; });
    view->refreshNow();
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    return holder;
}

QWidget *normal()
{
    return popoverDashboard([](Stage &, SimpleDashboardInputs &) {});
}

QWidget *warning()
{
    return popoverDashboard([](Stage &stage, SimpleDashboardInputs &in) {
        // The mute goes through the stage's settings and silence centre; the inputs have no part
        // in it.
        stage.mute();
        // Nothing here derives the worst level or the overview from the statuses, so a view that
        // changes a status has to set both to match.
        in.worstLevel = AlertLevel::warning;
        in.overview = QStringLiteral("Memory needs attention: Firefox is using 6.2 GB.");
        in.statuses[2] = status(Pillar::memory, AlertLevel::warning, QStringLiteral("Under pressure · swap 3.1 GB"),
                                QStringLiteral("Firefox is using the most memory. Quitting it frees about 6.2 GB."),
                                AdviceAction::quit({4242, 77, QStringLiteral("Firefox"), QStringLiteral("firefox")}));
        // The same VPN is given twice, once with its kind and once as the bare name; keep the two
        // lists in step.
        in.vpns = {QStringLiteral("Work · WireGuard")};
        in.vpnNames = {QStringLiteral("Work")};
        ProblemEvent event;
        event.title = QStringLiteral("Memory is under pressure");
        // Five minutes before the stage's 12:34:56, so the problem starts at 12:29:56.
        event.startedAt = in.now.addSecs(-300);
        event.level = AlertLevel::warning;
        in.lastEvent = event;
    });
}

QWidget *critical()
{
    return popoverDashboard([](Stage &, SimpleDashboardInputs &in) {
        in.worstLevel = AlertLevel::critical;
        in.overview = QStringLiteral("The internet connection is very slow: the problem is beyond your router.");
        // Zero stands for pings on demand, in place of the everyday 5; the last measurement is
        // then dated 90 seconds back, at 12:33:26.
        in.pingInterval = 0;
        in.lastMeasuredAt = in.now.addSecs(-90);
        in.statuses[0] = status(Pillar::network, AlertLevel::critical,
                                QStringLiteral("412 ms · 18% lost · the router answers in 3 ms"),
                                QStringLiteral("The slowdown is with your internet provider, not your Wi-Fi."));
        // Thermal is only a warning, so the worst level above still comes from the network row.
        in.statuses[5] = status(Pillar::thermal, AlertLevel::warning, QStringLiteral("Hot · CPU 91 °C · fan 4200 rpm"));
    });
}

QWidget *offline()
{
    return popoverDashboard([](Stage &, SimpleDashboardInputs &in) {
        // Only the flag changes: the network name and interface of the everyday inputs stay filled
        // in.
        in.connection.isConnected = false;
        in.showsTrends = false;
        in.worstLevel = AlertLevel::critical;
        in.overview = QStringLiteral("No internet connection.");
        in.statuses[0] = status(Pillar::network, AlertLevel::critical, QStringLiteral("No connection · Wi-Fi is off"),
                                QStringLiteral("Turn Wi-Fi on or plug in a cable."));
        // Removing the battery moves thermal from position 5 to 4, so any change by index to a
        // later row belongs before this line.
        in.statuses.removeAt(4); // no battery
    });
}

QWidget *quietHours()
{
    // The inputs stay as they are, because quiet hours live in the stage's settings. They run from
    // minute 0 to minute 1439, nearly the whole day, which includes 12:34, minute 754.
    return popoverDashboard([](Stage &stage, SimpleDashboardInputs &) { stage.quietHours(); });
}

QWidget *blocks()
{
    auto *holder = new QWidget;
    auto *stage = new Stage(holder);
    auto *plain = new MetricSection(stage->sources().processActions, stage->defaults);
    // The three empty values at the end leave out the advice, its button and the closing note, all
    // of which the second section fills in.
    plain->setModel({QStringLiteral("Processor"), QStringLiteral("12"), QStringLiteral("%"), AlertLevel::normal,
                     std::nullopt, std::nullopt, std::nullopt});
    auto *details = new QWidget;
    auto *lines = new QVBoxLayout(details);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(1);
    // The lines hold a middle dot, which is not ASCII, hence the conversion from UTF-8. User 8%
    // and system 4% add up to the 12% in the heading.
    for (const char *line : {"User 8% · System 4%", "Load 1.2 · 8 cores"}) {
        auto *text = new DetailText(1);
        text->setText(QString::fromUtf8(line));
        lines->addWidget(text);
    }
    plain->setDetails(details);

    auto *warned = new MetricSection(stage->sources().processActions, stage->defaults);
    // The value carries its own unit inside the sentence, so the separate unit is left empty.
    warned->setModel({QStringLiteral("Memory"), QStringLiteral("14.8 of 16 GB, nearly all in use"), std::nullopt,
                      AlertLevel::warning, QStringLiteral("Firefox is using the most memory."),
                      AdviceAction::quit({4242, 77, QStringLiteral("Firefox"), QStringLiteral("firefox")}),
                      QStringLiteral("Swap grew by 2.1 GB in the last hour.")});
    auto *orange = new DetailText(2);
    orange->setText(QStringLiteral("Pressure high · swap 3.1 GB · compressed 1.2 GB of memory"));
    // The orange is looked up once, in the palette current when the view is built.
    orange->setColor(ThemeState::shared().palette().orange);
    warned->setDetails(orange);

    auto *tall = new EmptyChart;
    // The caption further down names this height, so the two have to change together.
    tall->setFixedHeight(140);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(plain);
    layout->addWidget(warned);
    layout->addWidget(Gallery::captioned(QStringLiteral("EmptyChart, 140 px"), tall));
    return holder;
}

// The entries hand over functions, not finished widgets: this object is initialised before main,
// when there is no QApplication yet and a QWidget cannot be created.
const Gallery::Area popoverArea{
    QStringLiteral("popover"),
    QStringLiteral("Popover: Simple dashboard and blocks"),
    {
        {QStringLiteral("simple-normal"), QStringLiteral("Simple dashboard, everything normal"), normal},
        {QStringLiteral("simple-warning"), QStringLiteral("Memory warning with quit button, muted, VPN, last problem"),
         warning},
        {QStringLiteral("simple-critical"), QStringLiteral("Internet critical, pings on demand (Test now)"), critical},
        {QStringLiteral("simple-offline"), QStringLiteral("Offline, no battery, trend lines off"), offline},
        {QStringLiteral("simple-quiet-hours"), QStringLiteral("Quiet hours banner"), quietHours},
        {QStringLiteral("blocks"), QStringLiteral("Metric sections (normal, warning) and the tall empty chart"),
         blocks},
    }};

} // namespace
