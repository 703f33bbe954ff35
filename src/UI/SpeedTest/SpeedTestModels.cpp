/*
 * Turns one reading of the speed-test centre, the network link, Power Saver and the clock into
 * plain view models. `SpeedTestInputs::read` takes the live values once, and the functions in
 * `SpeedTestModels` work from that reading alone, so equal inputs give equal models that a view
 * can compare before it touches its widgets. The strip, row and panel share `progress` and
 * `notes`, and a running test takes precedence in them over results and failures. The code relies
 * on `results` being newest first: the first entry is the latest test, and the earlier ones start
 * at the second.
 */
#include "UI/SpeedTest/SpeedTestModels.h"

#include "Core/Clock.h"
#include "Monitors/Network/NetworkMonitor.h"
#include "Readings/SpeedVerdict.h"
#include "Platform/Power/PowerSaver.h"
#include "UI/SpeedTest/SpeedTestFlow.h"
#include "UI/SpeedTest/SpeedTestTexts.h"

#include <QCoreApplication>

#include <algorithm>

namespace Orlicat {

namespace {

using Phase = SpeedTestCenter::Phase;

const QString separator = QStringLiteral(" \u00B7 ");

// Tests whether a figure is present, not its size: a measured rate of 0 is still formatted as a
// rate, and an absent one becomes the dash.
QString rateOrMissing(const std::optional<double> &bytesPerSecond)
{
    return bytesPerSecond ? SpeedTestTexts::rate(*bytesPerSecond) : SpeedTestTexts::missing();
}

QString latencyOrMissing(const std::optional<double> &milliseconds)
{
    return milliseconds ? SpeedTestTexts::latency(*milliseconds) : SpeedTestTexts::missing();
}

// The newest result of the engine the interface runs (one without an engine counts as M-Lab).
std::optional<SpeedTestResult> latestOfEngine(const QList<SpeedTestResult> &results)
{
    // The search stops at the first match, which is the newest one because the list runs from
    // newest to oldest.
    const auto found = std::find_if(results.begin(), results.end(), [](const SpeedTestResult &result) {
        return result.effectiveEngine() == SpeedTestFlow::engine;
    });
    return found == results.end() ? std::nullopt : std::optional(*found);
}

} // namespace

// The emptiness check has to come first, since `QList::first` must not be called on an empty list.
std::optional<SpeedTestResult> SpeedTestInputs::latest() const
{
    return results.isEmpty() ? std::nullopt : std::optional(results.first());
}

// A null source leaves its fields at their defaults. Without a centre the inputs read as idle with
// no results; without a network they read as offline, which in turn disables the start buttons.
SpeedTestInputs SpeedTestInputs::read(const SpeedTestSources &sources)
{
    SpeedTestInputs in;
    if (const SpeedTestCenter *center = sources.center) {
        in.phase = center->phase();
        in.progress = center->progress();
        in.liveRate = center->liveRate();
        in.failure = center->failure();
        in.results = center->results();
    }
    if (const NetworkMonitor *network = sources.network) {
        in.isConnected = network->link().isConnected();
        in.meteredKind = network->link().meteredKind();
    }
    in.powerSaver = sources.powerSaver && sources.powerSaver->isPowerSaver();
    // One `now` is stored with the rest, so all dates formatted from these inputs are relative to
    // the same moment. Without a clock the system time in UTC stands in.
    in.now = sources.clock ? sources.clock->now() : QDateTime::currentDateTimeUtc();
    return in;
}

namespace SpeedTestModels {

SpeedTestProgressModel progress(const SpeedTestInputs &inputs)
{
    SpeedTestProgressModel model;
    model.text = SpeedTestTexts::progress(inputs.phase, inputs.liveRate);
    // While a server is being located no share is known, so the value is pinned to 0 and whatever
    // the centre reports as progress cannot make two such models differ. In the other phases the
    // value is held in range: 1.2 becomes 1.0 and -0.1 becomes 0.
    model.indeterminate = inputs.phase == Phase::locating;
    model.value = model.indeterminate ? 0 : std::clamp(inputs.progress, 0.0, 1.0);
    return model;
}

// Adds the metered note first and the Power Saver note second, so there are two lines at most.
// `SpeedTestNotes` makes exactly two labels for them; a third note here would need a third label
// there. An empty list hides that widget.
SpeedTestNotesModel notes(const SpeedTestInputs &inputs)
{
    SpeedTestNotesModel model;
    // The estimate is based on the newest result of the interface's own engine, not simply the
    // newest result, which may come from another engine. When there is none, `estimateText` gets
    // an empty optional.
    if (inputs.meteredKind) {
        //: %1 is "Hotspot" or "Low Data Mode"; %2 is an estimate such as "from 25 MB to more than 1.0 GB of data, depending on the speed"
        model.lines.append(QCoreApplication::translate("SpeedTestViews", "%1: a test uses %2.")
                               .arg(label(*inputs.meteredKind),
                                    SpeedTestPlan::estimateText(latestOfEngine(inputs.results), SpeedTestFlow::engine)));
    }
    if (inputs.powerSaver)
        model.lines.append(
            QCoreApplication::translate("SpeedTestViews", "Power Saver is on. The test still runs, and keeps the network busy for about 20 seconds."));
    return model;
}

// During a test the early return leaves the text and notes empty and `canStart` false, so just the
// progress line has content.
SpeedTestStripModel strip(const SpeedTestInputs &inputs)
{
    SpeedTestStripModel model;
    model.running = inputs.isRunning();
    if (model.running) {
        model.progress = progress(inputs);
        return model;
    }
    // A stored result outranks a failure here: after a failed test with an older result on hand,
    // the strip keeps showing that result, and the panel is where the failure appears.
    if (const std::optional<SpeedTestResult> latest = inputs.latest())
        model.text = SpeedTestTexts::strip(*latest, inputs.now);
    else if (inputs.failure)
        model.text = SpeedTestCenter::message(*inputs.failure);
    else
        model.text = QCoreApplication::translate("SpeedTestViews", "Speed not tested yet");
    model.canStart = inputs.isConnected;
    model.notes = notes(inputs);
    return model;
}

bool rowIsVisible(const SpeedTestInputs &inputs)
{
    return inputs.isRunning() || inputs.latest() || inputs.failure;
}

SpeedTestRowModel row(const SpeedTestInputs &inputs)
{
    SpeedTestRowModel model;
    model.running = inputs.isRunning();
    if (model.running) {
        model.progress = progress(inputs);
        return model;
    }
    const std::optional<SpeedTestResult> latest = inputs.latest();
    // A latest result need not have a verdict. Without one the row falls through to the failure,
    // or shows no lines at all when there is none.
    const std::optional<SpeedVerdictPhrase> verdict = latest ? phrase(*latest) : std::nullopt;
    if (verdict) {
        model.lines.append(verdict->headline);
        if (verdict->caveat)
            model.lines.append(*verdict->caveat);
        // Reading through `latest` is valid here because a verdict exists only when a latest
        // result does.
        if (latest->responsivenessRPM)
            model.lines.append(sentence(responsiveness(*latest->responsivenessRPM)));
        model.date = SpeedTestTexts::date(latest->date, inputs.now);
    } else if (inputs.failure) {
        model.lines.append(SpeedTestCenter::message(*inputs.failure));
    }
    // The wording follows the result, not the verdict: a result without a verdict still gives
    // "Test Again".
    model.button = latest ? QCoreApplication::translate("SpeedTestViews", "Test Again") : QCoreApplication::translate("SpeedTestViews", "Test Speed");
    model.canStart = inputs.isConnected;
    model.notes = notes(inputs);
    return model;
}

// Builds three or four figures, then the optional sentences, then one line of details. The panel
// has four figure widgets, so a fifth figure would not be shown.
SpeedTestLatestModel latest(const SpeedTestResult &result, const QDateTime &now)
{
    SpeedTestLatestModel model;
    model.figures = {{QCoreApplication::translate("SpeedTestViews", "Download"), rateOrMissing(result.downloadBytesPerSecond)},
                     {QCoreApplication::translate("SpeedTestViews", "Upload"), rateOrMissing(result.uploadBytesPerSecond)},
                     {QCoreApplication::translate("SpeedTestViews", "Latency"), latencyOrMissing(result.idleLatencyMs)}};
    // Latency under load appears as a figure only when there is no responsiveness figure;
    // otherwise the responsiveness sentence below takes its place.
    if (!result.responsivenessRPM)
        model.figures.append({QCoreApplication::translate("SpeedTestViews", "Under load"), latencyOrMissing(result.loadedLatencyMs)});
    // The full stop after the headline is added here, and a caveat follows after a space. The row
    // puts the same two parts on separate lines instead.
    if (const std::optional<SpeedVerdictPhrase> verdict = phrase(result))
        model.verdict = verdict->headline + QLatin1Char('.') +
                        (verdict->caveat ? QLatin1Char(' ') + *verdict->caveat : QString());
    // `SpeedTestTexts::responsiveness` gives a text only when `responsivenessRPM` is set, so the
    // dereference on the next line is covered by this check.
    if (const std::optional<QString> text = SpeedTestTexts::responsiveness(result))
        model.responsiveness = *text + QStringLiteral(". ") + sentence(responsiveness(*result.responsivenessRPM));
    QStringList details{SpeedTestTexts::date(result.date, now)};
    if (const std::optional<QString> place = result.place())
        //: %1 is a city and country, such as "Frankfurt, Germany"
        details.append(QCoreApplication::translate("SpeedTestViews", "M-Lab server in %1").arg(*place));
    // A result with 0 transferred bytes gets no data amount, rather than a claim that nothing was
    // used.
    if (result.transferredBytes >= 1)
        //: %1 is an amount of data, such as "640 MB"
        details.append(QCoreApplication::translate("SpeedTestViews", "%1 used").arg(SpeedTestPlan::sizeText(double(result.transferredBytes))));
    model.details = details.join(separator);
    return model;
}

// Index 0 is left out because it is the latest result, shown on its own. With seven results the
// rows come from indexes 1 to 5 and the seventh is dropped; with none or one the list stays empty.
// The limit of 5 matches the row widgets `SpeedTestBlock` creates.
QList<SpeedTestEarlierRow> earlier(const QList<SpeedTestResult> &results, const QDateTime &now)
{
    QList<SpeedTestEarlierRow> rows;
    for (qsizetype i = 1; i < results.size() && i <= 5; ++i) {
        const SpeedTestResult &result = results.at(i);
        SpeedTestEarlierRow row;
        row.id = result.id();
        row.date = SpeedTestTexts::date(result.date, now);
        row.download = result.downloadBytesPerSecond
                           ? QStringLiteral("\u2193 ") + SpeedTestTexts::rate(*result.downloadBytesPerSecond)
                           : SpeedTestTexts::missing();
        row.upload = result.uploadBytesPerSecond
                         ? QStringLiteral("\u2191 ") + SpeedTestTexts::rate(*result.uploadBytesPerSecond)
                         : SpeedTestTexts::missing();
        row.latency = latencyOrMissing(result.idleLatencyMs);
        // Taken before the row is appended, so the size is this row's own index: row 0 is striped,
        // row 1 is not, row 2 is again.
        row.striped = rows.size() % 2 == 0;
        rows.append(row);
    }
    return rows;
}

// Fills exactly one of three parts: the progress line, the latest result or the "not tested" text.
// Earlier tests and the privacy line are filled in all three cases, so during a run the newest
// stored result is not on the panel while the older ones stay.
SpeedTestPanelModel panel(const SpeedTestInputs &inputs)
{
    SpeedTestPanelModel model;
    model.running = inputs.isRunning();
    if (model.running)
        model.progress = progress(inputs);
    else if (!inputs.results.isEmpty())
        model.latest = latest(inputs.results.first(), inputs.now);
    else
        model.notTested = QCoreApplication::translate("SpeedTestViews", "Not tested yet. Test Speed, in the toolbar, measures download, upload and "
                                     "latency in about 20 seconds.");
    // Outside a run `notes` is set even when it holds no lines; during a run it stays empty, as
    // does the failure of a previous attempt.
    if (!model.running) {
        if (inputs.failure)
            model.failure = SpeedTestCenter::message(*inputs.failure);
        model.notes = notes(inputs);
    }
    model.earlier = earlier(inputs.results, inputs.now);
    model.privacy =
        QCoreApplication::translate("SpeedTestViews", "Tests run on M-Lab servers. M-Lab publishes each result, with your IP address, as open data.");
    return model;
}

QString offlineNote()
{
    return QCoreApplication::translate("SpeedTestViews", "A speed test needs a connection to the internet.");
}

// The running case comes first and ignores the connection, so a test can still be cancelled after
// the link has dropped. Starting, in contrast, needs a connection, and offline the help text gives
// the reason.
SpeedTestToolbarModel toolbar(const SpeedTestInputs &inputs)
{
    SpeedTestToolbarModel model;
    if (inputs.isRunning()) {
        model.title = QCoreApplication::translate("SpeedTestViews", "Cancel Speed Test");
        model.symbol = QStringLiteral("stop.circle");
        model.help = model.title;
        model.enabled = true;
        model.cancels = true;
        return model;
    }
    model.title = QCoreApplication::translate("SpeedTestViews", "Test Speed");
    model.symbol = QStringLiteral("gauge.with.dots.needle.67percent");
    model.help = inputs.isConnected ? QCoreApplication::translate("SpeedTestViews", "Test download and upload speed with M-Lab")
                                    : offlineNote();
    model.enabled = inputs.isConnected;
    return model;
}

} // namespace SpeedTestModels
} // namespace Orlicat
