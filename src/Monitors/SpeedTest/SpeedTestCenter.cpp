/*
 * Drives a speed test from request to stored result. start() shows the locating phase and queues
 * run(), which makes an NDT7TestRun and turns its signals into phase, progress, live rate and
 * outcome. Each start and each cancel raises m_runID, and handlers that carry an older id do
 * nothing. Success, failure and cancellation all pass through finish(), which returns to idle and
 * lets go of the run.
 */
#include "Monitors/SpeedTest/SpeedTestCenter.h"

#include "Core/AppInfo.h"
#include "Core/Clock.h"
#include "Core/Observable.h"
#include "Monitors/SpeedTest/NDT7Client.h"
#include "Monitors/SpeedTest/NDT7TestRun.h"
#include "Monitors/SpeedTest/SpeedTestResultSink.h"

#include <algorithm>
#include <cmath>

namespace Orlicat {

SpeedTestCenter::Engines SpeedTestCenter::Engines::system()
{
    Engines engines;
    engines.makeClient = [] { return std::make_unique<NDT7Client>(AppInfo::version()); };
    return engines;
}

QString SpeedTestCenter::message(Failure failure)
{
    switch (failure) {
    case Failure::noServer:
        return tr("M-Lab has no test server available right now. Try again in a few minutes.");
    case Failure::connection:
        return tr("Couldn't reach the test server. Check the connection and try again.");
    case Failure::other:
        return tr("The speed test didn't finish. Try again.");
    case Failure::metered:
        return tr("Test stopped: the connection became a hotspot or switched to Low Data Mode, and the test uses "
                  "a lot of data.");
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler that
    // checks enum switches can point out a missing case.
    return {};
}

// A failed locate step counts as having no server, and a kind not listed here ends as other.
SpeedTestCenter::Failure failureOf(const NDT7Failure &failure)
{
    switch (failure.kind) {
    case NDT7Failure::Kind::noServer:
    case NDT7Failure::Kind::locate:
        return SpeedTestCenter::Failure::noServer;
    case NDT7Failure::Kind::connection:
    case NDT7Failure::Kind::loading:
        return SpeedTestCenter::Failure::connection;
    }
    return SpeedTestCenter::Failure::other;
}

SpeedTestCenter::SpeedTestCenter(const Clock &clock, Engines engines, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_engines(std::move(engines))
{
}

// Defined here because the header only declares NDT7TestRun, and the unique_ptr needs the full
// type to delete it.
SpeedTestCenter::~SpeedTestCenter() = default;

bool SpeedTestCenter::offers(SpeedTestEngine engine) const
{
    return engine == SpeedTestEngine::mlab && bool(m_engines.makeClient);
}

SpeedTestCenter::Start SpeedTestCenter::start(SpeedTestEngine, std::optional<MeteredKind> metered,
                                              bool meteredConfirmed)
{
    // Both refusals come before any state changes, so the failure of the last test stays on show
    // after them.
    if (m_phase != Phase::idle)
        return Start::busy;
    if (metered && !meteredConfirmed)
        return Start::needsConfirmation;

    // Kept for the whole run: connectionChanged() leaves a test alone that began on a metered
    // link.
    m_startedOnMetered = metered;
    setFailure(std::nullopt);
    setLiveRate(std::nullopt);
    setProgress(0);
    setPhase(Phase::locating);
    // The queued call carries this id. If start() takes 5 and a cancel follows at once, the id
    // becomes 6 and the call for 5 does nothing.
    const qint64 id = ++m_runID;
    // The phase shows before any of the run's work begins.
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            if (isCurrent(id))
                run(id);
        },
        Qt::QueuedConnection);
    return Start::started;
}

void SpeedTestCenter::cancel()
{
    if (m_run)
        m_run->cancel();
    // Raised even when there is no m_run yet, since a queued run() may still be waiting.
    ++m_runID;
    finish();
}

void SpeedTestCenter::connectionChanged(std::optional<MeteredKind> metered)
{
    if (m_phase == Phase::idle || m_startedOnMetered || !metered)
        return;
    cancel();
    // Has to follow cancel(), which emits the change to idle but leaves m_failure as it is.
    setFailure(Failure::metered);
}

QList<SpeedTestResult> SpeedTestCenter::results() const
{
    return m_store ? m_store->results() : QList<SpeedTestResult>();
}

std::optional<SpeedTestResult> SpeedTestCenter::latest() const
{
    if (!m_store || m_store->results().isEmpty())
        return std::nullopt;
    return m_store->results().first();
}

std::optional<SpeedTestResult> SpeedTestCenter::latest(SpeedTestEngine engine) const
{
    if (!m_store)
        return std::nullopt;
    const QList<SpeedTestResult> &results = m_store->results();
    // The results are newest first, so the first match is the newest one of this engine.
    const auto found = std::find_if(results.begin(), results.end(), [engine](const SpeedTestResult &result) {
        return result.effectiveEngine() == engine;
    });
    return found == results.end() ? std::nullopt : std::optional(*found);
}

void SpeedTestCenter::run(qint64 id)
{
    // Calling an empty std::function would throw, so such a test ends with a failure instead.
    if (!m_engines.makeClient) {
        finish(id, Failure::other);
        return;
    }
    m_run = std::make_unique<NDT7TestRun>(m_engines.makeClient(), m_clock);
    NDT7TestRun *run = m_run.get();
    connect(run, &NDT7TestRun::downloadStarted, this, [this, id] {
        if (isCurrent(id))
            setPhase(Phase::download);
    });
    connect(run, &NDT7TestRun::uploadStarted, this, [this, id] {
        if (!isCurrent(id))
            return;
        setPhase(Phase::upload);
        // Clears the download's last rate, which would otherwise stand under the upload until its
        // first progress report.
        setLiveRate(std::nullopt);
    });
    connect(run, &NDT7TestRun::progress, this, [this, id](double seconds, double rate) {
        if (isCurrent(id))
            report(m_phase, seconds, rate);
    });
    connect(run, &NDT7TestRun::succeeded, this, [this, id](const SpeedTestResult &result) {
        if (!isCurrent(id))
            return;
        // Stored before the phase returns to idle, so whoever reacts to idle already finds the
        // result in latest().
        store(result);
        finish(id, std::nullopt);
    });
    connect(run, &NDT7TestRun::failed, this,
            [this, id](const NDT7Failure &failure) { finish(id, failureOf(failure)); });
    // Started only after the connections are made, so a signal sent from within start() is not
    // lost.
    run->start();
}

void SpeedTestCenter::store(const SpeedTestResult &result)
{
    if (!m_store)
        return;
    m_store->add(result);
    Q_EMIT latestChanged();
}

void SpeedTestCenter::report(Phase phase, double seconds, double rate)
{
    if (phase != m_phase)
        return;
    // Each transfer fills half the bar over ten seconds: 5 s of download give 0.25 and 5 s of
    // upload give 0.75. A longer transfer stays at the end of its half. The finite check comes
    // first because clamp would let a NaN through.
    const double share = std::isfinite(seconds) ? std::clamp(seconds / 10, 0.0, 1.0) : 0.0;
    setProgress(phase == Phase::download ? 0.5 * share : 0.5 + 0.5 * share);
    setLiveRate(rate);
}

void SpeedTestCenter::finish(qint64 id, std::optional<Failure> failure)
{
    if (!isCurrent(id))
        return;
    // Set while the phase is still running, so listeners to the change to idle can already read
    // why the test ended.
    setFailure(failure);
    finish();
}

void SpeedTestCenter::finish()
{
    setPhase(Phase::idle);
    setProgress(0);
    setLiveRate(std::nullopt);
    dropTask();
}

// Does nothing when a test is cancelled before run() made its object.
void SpeedTestCenter::dropTask()
{
    if (m_run) {
        // Its signal may be the one being delivered now: it goes once that returns.
        m_run->disconnect(this);
        // As a child the run is still deleted with this object if the deferred delete never gets
        // its turn.
        m_run->setParent(this);
        m_run.release()->deleteLater();
    }
}

void SpeedTestCenter::setPhase(Phase phase)
{
    assignIfChanged(m_phase, phase, [this] { Q_EMIT phaseChanged(); });
}

void SpeedTestCenter::setProgress(double progress)
{
    assignIfChanged(m_progress, progress, [this] { Q_EMIT progressChanged(); });
}

void SpeedTestCenter::setLiveRate(std::optional<double> rate)
{
    assignIfChanged(m_liveRate, rate, [this] { Q_EMIT liveRateChanged(); });
}

void SpeedTestCenter::setFailure(std::optional<Failure> failure)
{
    assignIfChanged(m_failure, failure, [this] { Q_EMIT failureChanged(); });
}

} // namespace Orlicat
