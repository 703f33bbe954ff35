// The speed-test views: the popover's strip and row, the window's panel and
// toolbar button in the centre's states, the Simple dashboard with its speed
// row, and the consent and metered-link questions.

#include "Gallery.h"

#include "Alerts/SilenceCenter.h"
#include "UI/Popover/SimpleDashboard.h"
#include "UI/SpeedTest/SpeedTestFlow.h"
#include "UI/SpeedTest/SpeedTestViews.h"
#include "UI/Theme/Dialogs.h"
#include "fakes/SpeedTest/SpeedTestBench.h"

#include <QMessageBox>
#include <QVBoxLayout>

using namespace Orlicat;

namespace {

using Phase = SpeedTestCenter::Phase;
using Failure = SpeedTestCenter::Failure;

// Shows the speed-test views without running a test over the network. Most entries compose a set
// of inputs from small helpers and give it to one view, which reads that same snapshot at each
// refresh. The dashboards are built on a bench whose stored results and running test the speed row
// draws from. The two questions come from the real start flow, with a recorder in place of the
// dialogs. This fixed time dates the sample results and serves as the current time of the composed
// inputs.
const QDateTime now(QDate(2026, 5, 14), QTime(12, 34, 56), Qt::UTC);

// Megabits here are decimal, and 8 bits make a byte: 94.3 becomes 11,787,500 bytes per second.
double bytesPerSecond(double megabits)
{
    return megabits * 1'000'000 / 8;
}

// The speeds are given in megabits per second and the latencies in milliseconds. The loaded
// latency can be left out and is then 48, so a result that should look slow under load has to
// state a larger one.
SpeedTestResult result(int hoursAgo, double down, double up, double idle, double loaded = 48)
{
    SpeedTestResult r;
    // Counted back from the fixed time: 26 hours before 12:34:56 on 14 May is 10:34:56 on 13 May.
    r.date = now.addSecs(-3600 * hoursAgo);
    r.downloadBytesPerSecond = bytesPerSecond(down);
    r.uploadBytesPerSecond = bytesPerSecond(up);
    r.idleLatencyMs = idle;
    r.loadedLatencyMs = loaded;
    r.city = QStringLiteral("Frankfurt am Main");
    r.country = QStringLiteral("DE");
    // The data used is made to grow with the download speed, in binary megabytes: a download of 10
    // gives 16 of them, or 16,777,216 bytes. The cast drops any fraction of a byte.
    r.transferredBytes = qint64(down * 1.6 * 1024 * 1024);
    r.engine = SpeedTestEngine::mlab;
    return r;
}

QList<SpeedTestResult> history()
{
    // Newest first, and the order matters, because the hotspot question takes the first entry as
    // the last test. The ages put one result on each of seven days, 14 May back to 8 May, and the
    // downloads from 9.46 to 120.4 give figures of different lengths. The newest has a loaded
    // latency of 212 against 14 when idle.
    return {result(1, 94.3, 18.7, 14, 212), result(26, 88.1, 17.9, 15), result(49, 9.46, 2.1, 38),
            result(73, 61.0, 12.4, 17), result(97, 120.4, 24.0, 12), result(121, 47.8, 9.8, 21),
            result(145, 52.2, 10.1, 19)};
}

// The phase, progress and rate are not set here and keep the defaults of the type. The connection
// is switched on explicitly, so that being offline is a change a view has to ask for.
SpeedTestInputs idle(QList<SpeedTestResult> results = {}, std::optional<Failure> failure = std::nullopt)
{
    SpeedTestInputs in;
    in.results = std::move(results);
    in.failure = failure;
    in.isConnected = true;
    in.now = now;
    return in;
}

// Starts from the idle inputs, so a running test still has its earlier results and a connection.
// The rate is optional because there is none while a server is being found.
SpeedTestInputs running(Phase phase, double progress, std::optional<double> rate, QList<SpeedTestResult> results = {})
{
    SpeedTestInputs in = idle(std::move(results));
    in.phase = phase;
    in.progress = progress;
    in.liveRate = rate;
    return in;
}

// Takes the inputs by value and returns the changed copy, so that the helpers can be nested around
// one another in a single expression.
SpeedTestInputs metered(SpeedTestInputs in, std::optional<MeteredKind> kind, bool powerSaver)
{
    in.meteredKind = kind;
    in.powerSaver = powerSaver;
    return in;
}

SpeedTestInputs offlineInputs(SpeedTestInputs in)
{
    in.isConnected = false;
    return in;
}

// A view showing fixed inputs.
template <typename View>
QWidget *fixed(const SpeedTestInputs &inputs)
{
    // The sources are left empty, because the reader set on the next line supplies everything the
    // view shows.
    auto *view = new View(SpeedTestSources{});
    // The copy in the lambda is needed: the inputs are a reference to a temporary of the caller,
    // gone once the view is returned.
    view->setReader([inputs] { return inputs; });
    view->refreshNow();
    return view;
}

// The Simple dashboard reading a centre on a bench, its Internet row carrying the speed row.
class DashboardStage final : public QObject
{
public:
    explicit DashboardStage(QObject *owner)
        : QObject(owner)
        , silence(bench.defaults, bench.clock.now())
    {
    }

    // The bench must stay declared before the silence centre, which is constructed from its
    // settings and clock. Members are created in the order they are declared.
    SpeedTestBench bench;
    SilenceCenter silence;
};

// No level is set, so the rows keep the default one; these dashboards are about the speed row.
PillarStatus speedStatus(Pillar pillar, const QString &summary)
{
    PillarStatus s;
    s.pillar = pillar;
    s.summary = summary;
    return s;
}

QWidget *speedTestDashboard(const std::function<void(SpeedTestBench &)> &prepare)
{
    auto *holder = new QWidget;
    // The stage is on the heap and owned by the holder, since the sources below keep the addresses
    // of its members after this function has returned.
    auto *stage = new DashboardStage(holder);
    SpeedTestBench &bench = stage->bench;
    // Comes before the inputs are read further down; results stored or a test started later would
    // not be in the snapshot.
    prepare(bench);
    PopoverSources sources;
    sources.silence = {&bench.defaults, &stage->silence, &bench.clock};
    sources.defaults = &bench.defaults;
    sources.clock = &bench.clock;
    sources.processActions = ProcessActions::Environment::system(nullptr);
    sources.speedTests = {&bench.center, &bench.network, &bench.powerSaver, &bench.clock, {}};
    // Reads the state of the bench first and then replaces only the connection, interval, overview
    // and statuses with sample values. Whatever else was read stays in the inputs.
    SimpleDashboardInputs in = SimpleDashboardInputs::read(sources, false);
    in.connection = {true, QStringLiteral("Wi-Fi"), QStringLiteral("Casa Azul"), QStringLiteral("wlp2s0")};
    in.pingInterval = 5;
    in.overview = QStringLiteral("Everything looks fine.");
    in.statuses = {speedStatus(Pillar::network, QStringLiteral("18 ms · strong signal")),
                   speedStatus(Pillar::cpu, QStringLiteral("12% in use")),
                   speedStatus(Pillar::memory, QStringLiteral("Plenty free · 9.1 GB of 16 GB"))};
    auto *view = new SimpleDashboard(sources, PopoverActions{}, holder);
    view->setReader([in] { return in; });
    view->refreshNow();
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    return holder;
}

QWidget *dashboardWithResult()
{
    return speedTestDashboard([](SpeedTestBench &bench) { bench.store(history()); });
}

QWidget *dashboardRunning()
{
    return speedTestDashboard([](SpeedTestBench &bench) {
        // The results are stored before the test is started, so the running test has a history
        // behind it.
        bench.store(history());
        // The rate is converted as elsewhere: 87.2 megabits become 10,900,000 bytes per second.
        bench.runToDownload(6, bytesPerSecond(87.2));
    });
}

// The questions the start flow asks, as their boxes: the M-Lab consent, then the hotspot confirmation.
QWidget *question(int index)
{
    // Stands in for the dialogs while the flow asks its questions. Only the alerts are kept; the
    // other kinds are ignored. No callback is ever called, so the flow gets no answer and goes no
    // further than asking.
    struct Recorder final : DialogPresenter
    {
        void confirm(const ConfirmationRequest &, QObject *, std::function<void(bool)>) override {}
        void ask(const AlertRequest &request, QObject *, std::function<void(std::optional<int>)>) override
        {
            asked.append(request);
        }
        void askText(const TextRequest &, QObject *, std::function<void(std::optional<QString>)>) override {}
        void chooseFile(const FileRequest &, QObject *, std::function<void(std::optional<QString>)>) override {}
        void chooseFolder(const FolderRequest &, QObject *, std::function<void(std::optional<QString>)>) override {}
        QList<AlertRequest> asked;
    } recorder;
    // Declared after the recorder and therefore destroyed before it, so the recorder is never left
    // installed once it is gone.
    DialogPresenter::Scoped installed(recorder);
    SpeedTestBench bench;
    // Both questions are asked whichever is wanted, and their order gives the index: 0 is the
    // consent, 1 the hotspot confirmation.
    SpeedTestFlow::askMLabConsent(bench.defaults, nullptr, {});
    SpeedTestFlow::confirmMetered(MeteredKind::hotspot, history().first(), nullptr, {});
    // For an index with no recorded question, value() returns a default request, so the result
    // would be an empty box and no failed assertion.
    return makeAlertBox(recorder.asked.value(index));
}

// Each lambda composes its inputs when it is called, so every view starts from fresh copies and no
// state passes from one entry to the next.
const Gallery::Area speedTestArea{
    QStringLiteral("speed-test"),
    QStringLiteral("Speed tests: strip, row, panel, toolbar button and questions"),
    {
        {QStringLiteral("strip-untested"), QStringLiteral("Strip, never tested"),
         [] { return fixed<SpeedTestStrip>(idle()); }},
        {QStringLiteral("strip-result"), QStringLiteral("Strip, the latest result"),
         [] { return fixed<SpeedTestStrip>(idle(history())); }},
        {QStringLiteral("strip-failed"), QStringLiteral("Strip, the last test failed"),
         [] { return fixed<SpeedTestStrip>(idle({}, Failure::noServer)); }},
        {QStringLiteral("strip-download"), QStringLiteral("Strip, measuring the download"),
         [] { return fixed<SpeedTestStrip>(running(Phase::download, 0.34, bytesPerSecond(87.2))); }},
        {QStringLiteral("strip-locating"), QStringLiteral("Strip, finding a server (sliding bar)"),
         [] { return fixed<SpeedTestStrip>(running(Phase::locating, 0, std::nullopt)); }},
        {QStringLiteral("strip-hotspot"), QStringLiteral("Strip on a hotspot with Power Saver on"),
         [] { return fixed<SpeedTestStrip>(metered(idle(history()), MeteredKind::hotspot, true)); }},
        {QStringLiteral("strip-offline"), QStringLiteral("Strip, offline: Test Speed disabled"),
         [] { return fixed<SpeedTestStrip>(offlineInputs(idle(history()))); }},
        {QStringLiteral("row-result"), QStringLiteral("Row, verdict with a caveat"),
         [] { return fixed<SpeedTestRow>(idle(history())); }},
        {QStringLiteral("row-failed"), QStringLiteral("Row, the first test failed"),
         [] { return fixed<SpeedTestRow>(idle({}, Failure::connection)); }},
        {QStringLiteral("row-upload"), QStringLiteral("Row, measuring the upload"),
         [] { return fixed<SpeedTestRow>(running(Phase::upload, 0.78, bytesPerSecond(18.3), history())); }},
        {QStringLiteral("row-low-data"), QStringLiteral("Row in Low Data Mode"),
         [] { return fixed<SpeedTestRow>(metered(idle(history()), MeteredKind::lowData, false)); }},
        {QStringLiteral("dashboard-result"), QStringLiteral("Simple dashboard with the speed row"),
         dashboardWithResult},
        {QStringLiteral("dashboard-running"), QStringLiteral("Simple dashboard while a test runs"),
         dashboardRunning},
        {QStringLiteral("panel-empty"), QStringLiteral("Panel, never tested"), [] { return fixed<SpeedTestBlock>(idle()); },
         640, Gallery::Surface::window},
        {QStringLiteral("panel-untested"), QStringLiteral("Panel, never tested, the last try failed"),
         [] { return fixed<SpeedTestBlock>(metered(idle({}, Failure::noServer), std::nullopt, true)); }, 640,
         Gallery::Surface::window},
        {QStringLiteral("panel-results"), QStringLiteral("Panel with seven results"),
         [] { return fixed<SpeedTestBlock>(idle(history())); }, 640, Gallery::Surface::window},
        {QStringLiteral("panel-running"), QStringLiteral("Panel while a test runs, on a hotspot"),
         [] {
             // Read from the inside out: a download at 42% with its history, then marked as
             // running over a hotspot with the power saver off.
             return fixed<SpeedTestBlock>(
                 metered(running(Phase::download, 0.42, bytesPerSecond(61.5), history()), MeteredKind::hotspot, false));
         },
         640, Gallery::Surface::window},
        {QStringLiteral("panel-slow"), QStringLiteral("Panel, a slow result with one earlier test"),
         [] {
             // The newest result is dated at the fixed time itself, with 2.4 down and a loaded
             // latency of 380 against 64 idle. The earlier one, 30 hours older, is just under 10,
             // close to where rounding would add a digit.
             return fixed<SpeedTestBlock>(
                 metered(idle({result(0, 2.4, 0.6, 64, 380), result(30, 9.96, 1.2, 41)}), MeteredKind::lowData, false));
         },
         640, Gallery::Surface::window},
        {QStringLiteral("toolbar-idle"), QStringLiteral("Toolbar button, idle"),
         [] { return fixed<SpeedTestToolbarButton>(idle()); }, 0},
        {QStringLiteral("toolbar-running"), QStringLiteral("Toolbar button while a test runs"),
         [] { return fixed<SpeedTestToolbarButton>(running(Phase::upload, 0.6, std::nullopt)); }, 0},
        {QStringLiteral("toolbar-offline"), QStringLiteral("Toolbar button, offline"),
         [] { return fixed<SpeedTestToolbarButton>(offlineInputs(idle())); }, 0},
        {QStringLiteral("consent"), QStringLiteral("The M-Lab consent before the first test"), [] { return question(0); },
         0, Gallery::Surface::own},
        {QStringLiteral("hotspot"), QStringLiteral("The confirmation on a hotspot, with the last test's data"),
         [] { return question(1); }, 0, Gallery::Surface::own},
    }};

} // namespace
