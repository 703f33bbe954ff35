// The speed-test views: their texts and view models as tables, and the
// long-lived widgets following the centre, the link and Power Saver.

#include "UI/SpeedTest/SpeedTestModels.h"
#include "UI/SpeedTest/SpeedTestTexts.h"
#include "UI/SpeedTest/SpeedTestViews.h"

#include "Kit/ButtonStyles.h"
#include "fakes/SpeedTest/SpeedTestBench.h"
#include "support/TestSupport.h"

#include <QToolButton>

#include <gtest/gtest.h>

using namespace Orlicat;
using Phase = SpeedTestCenter::Phase;
using Failure = SpeedTestCenter::Failure;

namespace {

// The ordinary spaces on both sides belong to the separator. Splitting a text at this string
// removes them, so a space left in a piece is one inside that piece.
const QString resultDot = QStringLiteral(" \u00B7 ");
const QString powerSaverNote =
    QStringLiteral("Power Saver is on. The test still runs, and keeps the network busy for about 20 seconds.");
const QString rangeEstimate = QStringLiteral("from 25 MB to more than 1.0 GB of data, depending on the speed");
// A fixed time keeps the relative dates the same on any day the tests run. The tables pass it in;
// the widget tests take their time from the bench's clock.
const QDateTime now(QDate(2026, 5, 14), QTime(12, 34, 56), Qt::UTC);

// The tables are written in megabits per second while results hold bytes per second: 80 Mb/s
// becomes 80 * 1,000,000 / 8 = 10,000,000.
double bytesPerSecond(double megabits)
{
    return megabits * 1'000'000 / 8;
}

// A complete M-Lab result, `hoursAgo` before `now`; 30 hours gives 06:34:56 on the day before.
// Passing nullopt for `up` or `idle` leaves that figure out. The loaded latency, the place and the
// 640 MB are fixed, and several expected texts below depend on them.
SpeedTestResult mlab(int hoursAgo, double down, std::optional<double> up = 12, std::optional<double> idle = 18)
{
    SpeedTestResult r;
    r.date = now.addSecs(-3600 * hoursAgo);
    r.downloadBytesPerSecond = bytesPerSecond(down);
    if (up)
        r.uploadBytesPerSecond = bytesPerSecond(*up);
    r.idleLatencyMs = idle;
    r.loadedLatencyMs = 64;
    r.city = QStringLiteral("Frankfurt");
    r.country = QStringLiteral("DE");
    r.transferredBytes = 640'000'000LL;
    r.engine = SpeedTestEngine::mlab;
    return r;
}

// Inputs with no test under way, on a connected link that is not marked as metered. The phase
// keeps its default; running() builds on this and sets it.
SpeedTestInputs idle(QList<SpeedTestResult> results = {}, std::optional<Failure> failure = std::nullopt)
{
    SpeedTestInputs in;
    in.results = std::move(results);
    in.failure = failure;
    in.isConnected = true;
    in.now = now;
    return in;
}

// Two stored results come along on purpose: they let a test see that a running test hides the
// latest result and still lists the earlier one.
SpeedTestInputs running(Phase phase, double progress = 0, std::optional<double> liveRate = std::nullopt)
{
    SpeedTestInputs in = idle({mlab(1, 80), mlab(30, 60)});
    in.phase = phase;
    in.progress = progress;
    in.liveRate = liveRate;
    return in;
}

// Labels in the order shown, so that a comparison checks both which figures there are and their
// sequence.
QStringList figureLabels(const SpeedTestLatestModel &model)
{
    QStringList labels;
    for (const SpeedTestFigure &figure : model.figures)
        labels.append(figure.label);
    return labels;
}

} // namespace

// Rates keep one decimal below 10 Mb/s, judged on the unrounded rate.
TEST(SpeedTestTexts, RatesLatenciesAndSizes)
{
    // 9.96 is the telling case: it is below 10, so it keeps its decimal and rounds to "10.0",
    // while 10.4 is above and becomes "10". Judging after rounding would print "10" for both.
    // 1234.4 checks the thousands separator.
    const struct
    {
        double megabits;
        const char *text;
    } rates[] = {{9.46, "9.5 Mb/s"}, {45.2, "45 Mb/s"}, {9.96, "10.0 Mb/s"}, {10.4, "10 Mb/s"}, {0.04, "0.0 Mb/s"},
                 {1234.4, "1,234 Mb/s"}};
    for (const auto &c : rates)
        EXPECT_EQ(SpeedTestTexts::rate(bytesPerSecond(c.megabits)), QString::fromUtf8(c.text)) << c.megabits;
    EXPECT_EQ(SpeedTestTexts::latency(23.6), QStringLiteral("24 ms"));

    // The unit of a size is also chosen before rounding. 1,000,000,000 bytes are "1.0 GB"; one
    // byte less is still counted in megabytes and rounds up to "1,000 MB".
    SpeedTestResult exactly = mlab(1, 50);
    exactly.transferredBytes = 1'000'000'000LL;
    EXPECT_TRUE(SpeedTestModels::latest(exactly, now).details.endsWith(QStringLiteral("1.0 GB used")));
    exactly.transferredBytes -= 1;
    EXPECT_TRUE(SpeedTestModels::latest(exactly, now).details.endsWith(QStringLiteral("1,000 MB used")))
        << SpeedTestModels::latest(exactly, now).details.toStdString();
}

TEST(SpeedTestTexts, ProgressNamesThePhaseAndTheLiveRate)
{
    // Idle has no text even when a rate is passed, so a leftover rate cannot show after a test.
    EXPECT_EQ(SpeedTestTexts::progress(Phase::idle, 1e6), QString());
    // A missing rate drops the separator too, so the line does not end in a dangling dot.
    EXPECT_EQ(SpeedTestTexts::progress(Phase::locating, std::nullopt), QStringLiteral("Finding a test server\u2026"));
    EXPECT_EQ(SpeedTestTexts::progress(Phase::download, std::nullopt), QStringLiteral("Measuring download\u2026"));
    EXPECT_EQ(SpeedTestTexts::progress(Phase::download, bytesPerSecond(45.2)),
              QStringLiteral("Measuring download\u2026") + resultDot + QStringLiteral("45 Mb/s"));
    EXPECT_EQ(SpeedTestTexts::progress(Phase::upload, bytesPerSecond(9.46)),
              QStringLiteral("Measuring upload\u2026") + resultDot + QStringLiteral("9.5 Mb/s"));
}

// The strip's line wraps only at its separators: no ordinary space or hyphen inside a piece.
TEST(SpeedTestTexts, StripTextBreaksOnlyAtSeparators)
{
    // 30 hours ago falls on the previous day, and 9.46 Mb/s keeps a decimal, so the pieces hold a
    // date, a whole rate and a fractional one.
    SpeedTestResult result = mlab(30, 45.2, 9.46);
    EXPECT_EQ(SpeedTestTexts::speeds(result), QStringLiteral("\u2193 45 Mb/s") + resultDot + QStringLiteral("\u2191 9.5 Mb/s"));
    const QString strip = SpeedTestTexts::strip(result, now);
    const QStringList pieces = strip.split(resultDot);
    ASSERT_EQ(pieces.size(), 3);
    // The strip replaces spaces with no-break spaces (U+00A0) and hyphens with no-break hyphens
    // (U+2011). Turning both back must give the plain date text, which shows that nothing else was
    // changed.
    EXPECT_EQ(QString(pieces.at(0)).replace(QChar(0x00A0), QLatin1Char(' ')).replace(QChar(0x2011), QLatin1Char('-')),
              SpeedTestTexts::date(result.date, now));
    EXPECT_EQ(pieces.at(1), QStringLiteral("Speed\u00A0\u2193\u00A045\u00A0Mb/s"));
    for (const QString &piece : pieces) {
        EXPECT_FALSE(piece.contains(QLatin1Char(' '))) << piece.toStdString();
        EXPECT_FALSE(piece.contains(QLatin1Char('-'))) << piece.toStdString();
    }

    // Without an upload rate its piece goes together with its separator: date and download remain,
    // with no dash in place of the upload.
    result.uploadBytesPerSecond.reset();
    EXPECT_EQ(SpeedTestTexts::strip(result, now).split(resultDot).size(), 2);
}

TEST(SpeedTestTexts, ResponsivenessLevelsAndThePublicAddressLine)
{
    // Both limits belong to the upper level: 800 is High and 799 Medium, 200 is Medium and 199
    // Low.
    const struct
    {
        double rpm;
        const char *text;
    } levels[] = {{800, "Responsiveness: High (800 RPM)"},
                  {799, "Responsiveness: Medium (799 RPM)"},
                  {200, "Responsiveness: Medium (200 RPM)"},
                  {199, "Responsiveness: Low (199 RPM)"}};
    for (const auto &c : levels) {
        SpeedTestResult result = mlab(1, 50);
        result.responsivenessRPM = c.rpm;
        EXPECT_EQ(SpeedTestTexts::responsiveness(result), QString::fromUtf8(c.text));
    }
    // mlab() sets no responsiveness, and then there is no line at all rather than one with an
    // empty figure.
    EXPECT_EQ(SpeedTestTexts::responsiveness(mlab(1, 50)), std::nullopt);

    // enabled, an address known, checking, waiting for a request, failed
    using SpeedTestTexts::publicIPStatus;
    // The flags overlap, so these rows fix their precedence: switched off comes first, then a
    // known address, then checking, waiting and failed. With all five true the known address wins
    // and no status is needed.
    EXPECT_EQ(publicIPStatus(false, false, true, false, false), std::nullopt);
    EXPECT_EQ(publicIPStatus(true, true, true, true, true), std::nullopt);
    EXPECT_EQ(publicIPStatus(true, false, true, true, true), QStringLiteral("Checking\u2026"));
    EXPECT_EQ(publicIPStatus(true, false, false, true, true), QStringLiteral("Not checked on this connection"));
    EXPECT_EQ(publicIPStatus(true, false, false, false, true), QStringLiteral("Couldn't check"));
    EXPECT_EQ(publicIPStatus(true, false, false, false, false), std::nullopt);
}

// An M-Lab result shows four figures; one with a responsiveness figure three
// and a responsiveness line; details name the server and the data used.
TEST(SpeedTestPanel, LatestResultFiguresVerdictAndDetails)
{
    // The idle latency of 18 ms and the loaded one of 64 ms come from mlab(). At 64 ms the verdict
    // has no sentence about lagging calls, unlike the 250 ms case below.
    const SpeedTestLatestModel plain = SpeedTestModels::latest(mlab(1, 80, 12), now);
    EXPECT_EQ(figureLabels(plain), (QStringList{QStringLiteral("Download"), QStringLiteral("Upload"),
                                                QStringLiteral("Latency"), QStringLiteral("Under load")}));
    EXPECT_EQ(plain.figures.at(0).value, QStringLiteral("80 Mb/s"));
    EXPECT_EQ(plain.figures.at(3).value, QStringLiteral("64 ms"));
    EXPECT_EQ(plain.verdict, QStringLiteral("Good for video calls and 4K streaming."));
    EXPECT_EQ(plain.responsiveness, std::nullopt);
    EXPECT_EQ(plain.details, SpeedTestTexts::date(now.addSecs(-3600), now) + resultDot +
                                 QStringLiteral("M-Lab server in Frankfurt, Germany") + resultDot +
                                 QStringLiteral("640 MB used"));

    // A result of the other engine: it has a responsiveness figure, but no place and no recorded
    // data.
    SpeedTestResult tool = mlab(1, 80, 12);
    tool.engine = SpeedTestEngine::networkQuality;
    tool.responsivenessRPM = 1200;
    // This value is no longer listed as a figure once there is a responsiveness line, yet it still
    // counts: it adds the sentence about lagging calls to the verdict.
    tool.loadedLatencyMs = 250;
    tool.city.reset();
    tool.country.reset();
    tool.transferredBytes = 0;
    const SpeedTestLatestModel withRPM = SpeedTestModels::latest(tool, now);
    EXPECT_EQ(figureLabels(withRPM),
              (QStringList{QStringLiteral("Download"), QStringLiteral("Upload"), QStringLiteral("Latency")}));
    EXPECT_EQ(withRPM.verdict, QStringLiteral("Good for video calls and 4K streaming. Calls may lag while something "
                                              "else is downloading."));
    EXPECT_EQ(withRPM.responsiveness, QStringLiteral("Responsiveness: High (1,200 RPM). Calls stay responsive even "
                                                     "while downloading."));
    // With no place and zero bytes both of those parts are left out, so the date stands alone
    // without separators.
    EXPECT_EQ(withRPM.details, SpeedTestTexts::date(tool.date, now));

    // No download rate: no verdict, the missing figures as dashes.
    SpeedTestResult empty;
    // Only the date is set; the figures stay unset and must still keep their places as dashes.
    empty.date = now;
    const SpeedTestLatestModel dashes = SpeedTestModels::latest(empty, now);
    EXPECT_EQ(dashes.verdict, std::nullopt);
    for (const SpeedTestFigure &figure : dashes.figures)
        EXPECT_EQ(figure.value, QStringLiteral("\u2014"));
}

// Earlier tests: the second to the sixth result, the first, third and fifth row striped.
TEST(SpeedTestPanel, EarlierTestsAreTheSecondToTheSixth)
{
    // The first result is the latest and has its own place in the panel, so a single result leaves
    // nothing to list here.
    EXPECT_TRUE(SpeedTestModels::earlier({mlab(1, 80)}, now).isEmpty());

    QList<SpeedTestResult> seven;
    // Newest first, a day apart, at 10 to 16 Mb/s. The third result (i == 2) has no upload; as the
    // list skips the first result, it ends up in row 1.
    for (int i = 0; i < 7; ++i)
        seven.append(mlab(i * 24 + 1, 10 + i, i == 2 ? std::nullopt : std::optional<double>(5)));
    const QList<SpeedTestEarlierRow> rows = SpeedTestModels::earlier(seven, now);
    ASSERT_EQ(rows.size(), 5);
    // Row i shows result i + 1, so row 0 is the 11 Mb/s test. Five rows reach as far as index 5,
    // and the seventh result at index 6 is dropped. The date serves as the row's id.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows.at(i).id, seven.at(i + 1).date);
        EXPECT_EQ(rows.at(i).striped, i % 2 == 0) << i;
    }
    EXPECT_EQ(rows.at(0).download, QStringLiteral("\u2193 11 Mb/s"));
    EXPECT_EQ(rows.at(0).upload, QStringLiteral("\u2191 5.0 Mb/s"));
    EXPECT_EQ(rows.at(1).upload, QStringLiteral("\u2014"));
    EXPECT_EQ(rows.at(0).latency, QStringLiteral("18 ms"));
}

// What each view shows in the centre's four states.
TEST(SpeedTestViews, TheFourCentreStates)
{
    // The states are running, never tested, failed without a result, and failed with stored
    // results. The last one shows how each view chooses between an old result and a new failure.
    const SpeedTestInputs runningState = running(Phase::download, 0.3, bytesPerSecond(45));
    const SpeedTestInputs none = idle();
    const SpeedTestInputs failed = idle({}, Failure::noServer);
    const SpeedTestInputs results = idle({mlab(1, 80), mlab(30, 60)}, Failure::connection);
    const QString failedText = SpeedTestCenter::message(Failure::noServer);

    // Panel.
    SpeedTestPanelModel panel = SpeedTestModels::panel(runningState);
    EXPECT_TRUE(panel.running);
    EXPECT_EQ(panel.progress.text, QStringLiteral("Measuring download\u2026") + resultDot + QStringLiteral("45 Mb/s"));
    EXPECT_FALSE(panel.progress.indeterminate);
    EXPECT_DOUBLE_EQ(panel.progress.value, 0.3);
    // While a test runs the progress takes the place of the latest result, the failure and the
    // notes, although results are stored.
    EXPECT_FALSE(panel.latest || panel.notTested || panel.failure || panel.notes);
    // The earlier list stays during a run and still leaves out the newest result, so two stored
    // results give one row.
    EXPECT_EQ(panel.earlier.size(), 1);
    EXPECT_FALSE(panel.privacy.isEmpty());

    panel = SpeedTestModels::panel(none);
    EXPECT_TRUE(panel.notTested && !panel.failure && panel.notes && !panel.latest && panel.earlier.isEmpty());
    panel = SpeedTestModels::panel(failed);
    EXPECT_TRUE(panel.notTested && panel.failure == failedText && panel.notes);
    // The panel has room for both: the stored result stays and the failure appears with it.
    panel = SpeedTestModels::panel(results);
    EXPECT_TRUE(panel.latest && !panel.notTested && panel.notes);
    EXPECT_EQ(panel.failure, SpeedTestCenter::message(Failure::connection));
    EXPECT_EQ(panel.earlier.size(), 1);

    // Toolbar button.
    EXPECT_EQ(SpeedTestModels::toolbar(runningState).title, QStringLiteral("Cancel Speed Test"));
    EXPECT_TRUE(SpeedTestModels::toolbar(runningState).cancels);
    // Neither a failure nor a stored result changes the toolbar button, unlike the row's button,
    // which becomes "Test Again" once there is a result.
    for (const SpeedTestInputs &in : {none, failed, results}) {
        const SpeedTestToolbarModel button = SpeedTestModels::toolbar(in);
        EXPECT_EQ(button.title, QStringLiteral("Test Speed"));
        EXPECT_EQ(button.help, QStringLiteral("Test download and upload speed with M-Lab"));
        EXPECT_FALSE(button.cancels);
    }

    // Strip.
    EXPECT_TRUE(SpeedTestModels::strip(runningState).running);
    EXPECT_EQ(SpeedTestModels::strip(none).text, QStringLiteral("Speed not tested yet"));
    EXPECT_EQ(SpeedTestModels::strip(failed).text, failedText);
    // The strip has a single line, so a stored result wins over the newer failure; the failure
    // shows there only when no result is stored.
    EXPECT_EQ(SpeedTestModels::strip(results).text, SpeedTestTexts::strip(results.results.first(), now));

    // Row.
    EXPECT_TRUE(SpeedTestModels::rowIsVisible(runningState));
    // The row is hidden only in this state; a failure alone is enough to bring it up.
    EXPECT_FALSE(SpeedTestModels::rowIsVisible(none));
    EXPECT_TRUE(SpeedTestModels::rowIsVisible(failed));
    EXPECT_TRUE(SpeedTestModels::rowIsVisible(results));
    const SpeedTestRowModel runningRow = SpeedTestModels::row(runningState);
    EXPECT_TRUE(runningRow.running);
    // No start button while running; cancelling is left to the progress line.
    EXPECT_EQ(runningRow.button, std::nullopt);
    const SpeedTestRowModel failedRow = SpeedTestModels::row(failed);
    EXPECT_EQ(failedRow.lines, QStringList{failedText});
    EXPECT_EQ(failedRow.button, QStringLiteral("Test Speed"));
    const SpeedTestRowModel resultRow = SpeedTestModels::row(results);
    // The row's verdict is the panel's without the closing full stop. The connection failure in
    // these inputs is not shown, because the verdict takes precedence.
    EXPECT_EQ(resultRow.lines, QStringList{QStringLiteral("Good for video calls and 4K streaming")});
    EXPECT_EQ(resultRow.date, SpeedTestTexts::date(results.results.first().date, now));
    EXPECT_EQ(resultRow.button, QStringLiteral("Test Again"));

    // A latest result without a verdict gives way to the failure.
    SpeedTestResult noDownload = mlab(1, 80);
    // The verdict is derived from the download rate, so removing that rate leaves a stored result
    // with nothing to say.
    noDownload.downloadBytesPerSecond.reset();
    EXPECT_EQ(SpeedTestModels::row(idle({noDownload}, Failure::other)).lines,
              QStringList{SpeedTestCenter::message(Failure::other)});
    // With neither verdict nor failure the lines are empty; the row does not make up a
    // placeholder.
    EXPECT_TRUE(SpeedTestModels::row(idle({noDownload})).lines.isEmpty());
}

// Finding a server shows a sliding bar; offline every start is disabled and says why, a running test's
// Cancel is not.
TEST(SpeedTestViews, ProgressBarAndOfflineStarts)
{
    // The progress of 0.7 is given in both phases to show that the phase alone decides: locating
    // ignores the number, upload displays it.
    EXPECT_TRUE(SpeedTestModels::progress(running(Phase::locating, 0.7)).indeterminate);
    EXPECT_FALSE(SpeedTestModels::progress(running(Phase::upload, 0.7)).indeterminate);
    EXPECT_DOUBLE_EQ(SpeedTestModels::progress(running(Phase::upload, 0.7)).value, 0.7);

    // A stored result is included so that the strip and the row have content and only the missing
    // link can disable their start.
    SpeedTestInputs offline = idle({mlab(1, 80)});
    offline.isConnected = false;
    EXPECT_FALSE(SpeedTestModels::strip(offline).canStart);
    EXPECT_FALSE(SpeedTestModels::row(offline).canStart);
    EXPECT_FALSE(SpeedTestModels::toolbar(offline).enabled);
    // A greyed-out button says why.
    EXPECT_EQ(SpeedTestModels::toolbar(offline).help, QStringLiteral("A speed test needs a connection to the internet."));
    EXPECT_EQ(SpeedTestModels::toolbar(idle({mlab(1, 80)})).help,
              QStringLiteral("Test download and upload speed with M-Lab"));
    // The same button now cancels, and cancelling needs no connection; disabling it would leave no
    // way to stop the test from the toolbar.
    SpeedTestInputs offlineRunning = running(Phase::download);
    offlineRunning.isConnected = false;
    EXPECT_TRUE(SpeedTestModels::toolbar(offlineRunning).enabled);
}

// The metered note names the kind and the estimate; Power Saver adds its own line.
TEST(SpeedTestViews, NotesOnMeteredLinksAndPowerSaver)
{
    // An ordinary link with Power Saver off gives no lines. The steps below change these same
    // inputs, so the metered kind and the result carry over.
    SpeedTestInputs in = idle();
    EXPECT_TRUE(SpeedTestModels::notes(in).lines.isEmpty());
    in.meteredKind = MeteredKind::hotspot;
    EXPECT_EQ(SpeedTestModels::notes(in).lines, QStringList{QStringLiteral("Hotspot: a test uses ") + rangeEstimate +
                                                            QLatin1Char('.')});
    in.meteredKind = MeteredKind::lowData;
    // The stored result turns the range into its own size: the 640,000,000 bytes of mlab() read as
    // "about 640 MB".
    in.results = {mlab(1, 80)};
    in.powerSaver = true;
    // The order matters in this comparison: the metered line comes first and the Power Saver line
    // second.
    EXPECT_EQ(SpeedTestModels::notes(in).lines,
              (QStringList{QStringLiteral("Low Data Mode: a test uses about 640 MB of data, like the last test."),
                           powerSaverNote}));
}

// A shown panel follows Power Saver as it changes, without being opened again.
TEST(SpeedTestViews, PowerSaverNoteFollowsTheProfileLive)
{
    // The bench comes before the block because the block receives pointers into it and must be
    // destroyed first.
    SpeedTestBench bench;
    // The last source is left empty: it is the callback that starts a test, and nothing is clicked
    // here.
    SpeedTestBlock block({&bench.center, &bench.network, &bench.powerSaver, &bench.clock, {}});
    block.show();
    EXPECT_TRUE(block.notes()->shownLines().isEmpty());

    bench.powerSaver.set(true);
    // The change reaches the widget through the event loop, so the test waits for it instead of
    // checking at once.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return block.notes()->shownLines() == QStringList{powerSaverNote}; }));
    EXPECT_TRUE(block.notes()->isVisible());
    bench.powerSaver.set(false);
    // isHidden() tells that the notes themselves were hidden, whereas isVisible() would also be
    // false if just a parent were not shown.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return block.notes()->isHidden(); }));
}

// The views follow a test through the centre; their buttons start through the
// flow and cancel through the centre.
TEST(SpeedTestViews, WidgetsFollowATestAndItsButtons)
{
    SpeedTestBench bench;
    int begins = 0;
    // The start callback only counts. The clicks below therefore leave the centre idle, and all
    // three buttons can be pressed one after another.
    const SpeedTestSources sources{&bench.center, &bench.network, &bench.powerSaver, &bench.clock, [&] { ++begins; }};
    SpeedTestStrip strip(sources);
    SpeedTestRow row(sources);
    SpeedTestToolbarButton button(sources);
    // The casts give the braced list one element type; three different widget classes could not be
    // deduced as a list.
    for (QWidget *view : {static_cast<QWidget *>(&strip), static_cast<QWidget *>(&row), static_cast<QWidget *>(&button)})
        view->show();
    EXPECT_EQ(strip.shown().text, QStringLiteral("Speed not tested yet"));
    strip.startButton()->click();
    row.startButton()->click();
    button.button()->click();
    EXPECT_EQ(begins, 3);

    // The bench takes the centre to the download phase directly, since the counted clicks started
    // nothing.
    bench.runToDownload(4, bytesPerSecond(45));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return strip.progressLine()->isVisible() && row.progressLine()->isVisible(); }));
    // The live rate may arrive after the progress line has appeared, so the text is waited for
    // separately.
    EXPECT_TRUE(TestSupport::spinUntil([&] {
        return strip.shown().progress.text == QStringLiteral("Measuring download\u2026") + resultDot + QStringLiteral("45 Mb/s");
    }));
    EXPECT_FALSE(row.startButton()->isVisible());
    EXPECT_TRUE(TestSupport::spinUntil([&] { return button.shown().cancels; }));

    // One Cancel ends the test for all the views: it is pressed in the row, and the strip must
    // drop its progress line as well.
    row.progressLine()->cancelButton()->click();
    // No wait is needed here, because the click reaches the centre directly; the views are what
    // follow later.
    EXPECT_TRUE(bench.center.isIdle());
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !strip.progressLine()->isVisible() && row.startButton()->isVisible(); }));

    // Offline: the start buttons are disabled.
    bench.setLink(false);
    EXPECT_TRUE(TestSupport::spinUntil([&] {
        return !strip.startButton()->isEnabled() && !row.startButton()->isEnabled() && !button.button()->isEnabled();
    }));

    // A failure, then a stored result.
    bench.setLink(true);
    bench.failToLocate();
    EXPECT_TRUE(TestSupport::spinUntil(
        [&] { return strip.shown().text == SpeedTestCenter::message(Failure::noServer); }));
    // A stored result changes the row's button to "Test Again", although the failure before it was
    // never cleared by a new test.
    bench.store({mlab(0, 80)});
    EXPECT_TRUE(TestSupport::spinUntil([&] { return row.shown().button == QStringLiteral("Test Again"); }));
}
