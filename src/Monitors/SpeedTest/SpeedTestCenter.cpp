#include "Monitors/SpeedTest/SpeedTestCenter.h"

#include "Core/AppInfo.h"
#include "Core/Clock.h"
#include "Core/Observable.h"
#include "Monitors/SpeedTest/NDT7Client.h"
#include "Monitors/SpeedTest/SpeedMath.h"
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
    return {};
}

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

SpeedTestCenter::~SpeedTestCenter() = default;

bool SpeedTestCenter::offers(SpeedTestEngine engine) const
{
    return engine == SpeedTestEngine::mlab && bool(m_engines.makeClient);
}

SpeedTestCenter::Start SpeedTestCenter::start(SpeedTestEngine, std::optional<MeteredKind> metered,
                                              bool meteredConfirmed)
{
    if (m_phase != Phase::idle)
        return Start::busy;
    if (metered && !meteredConfirmed)
        return Start::needsConfirmation;

    m_startedOnMetered = metered;
    setFailure(std::nullopt);
    setLiveRate(std::nullopt);
    setProgress(0);
    setPhase(Phase::locating);
    const qint64 id = ++m_runID;
    m_server.reset();
    m_download.reset();
    // The phase shows before any of the run's work begins.
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            if (isCurrent(id))
                runNDT7(id);
        },
        Qt::QueuedConnection);
    return Start::started;
}

void SpeedTestCenter::cancel()
{
    if (m_client)
        m_client->cancel();
    ++m_runID;
    finish();
}

void SpeedTestCenter::connectionChanged(std::optional<MeteredKind> metered)
{
    if (m_phase == Phase::idle || m_startedOnMetered || !metered)
        return;
    cancel();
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
    const auto found = std::find_if(results.begin(), results.end(), [engine](const SpeedTestResult &result) {
        return result.effectiveEngine() == engine;
    });
    return found == results.end() ? std::nullopt : std::optional(*found);
}

void SpeedTestCenter::runNDT7(qint64 id)
{
    if (!m_engines.makeClient) {
        finish(id, Failure::other);
        return;
    }
    m_client = m_engines.makeClient();
    AbstractNDT7Client *client = m_client.get();
    connect(client, &AbstractNDT7Client::located, this, [this, id](const NDT7Server &server) { located(id, server); });
    connect(client, &AbstractNDT7Client::transferred, this,
            [this, id](const NDT7Transfer &transfer) { transferred(id, transfer); });
    connect(client, &AbstractNDT7Client::failed, this, [this, id](const NDT7Failure &failure) { failed(id, failure); });
    connect(client, &AbstractNDT7Client::progress, this, [this, id](double seconds, double rate) {
        // The client reports only for the step in flight, so the phase names the transfer.
        if (isCurrent(id) && (m_phase == Phase::download || m_phase == Phase::upload))
            report(m_phase, seconds, rate);
    });
    client->locate();
}

void SpeedTestCenter::located(qint64 id, const NDT7Server &server)
{
    if (!isCurrent(id) || m_phase != Phase::locating)
        return;
    m_server = server;
    setPhase(Phase::download);
    m_client->download(server);
}

void SpeedTestCenter::transferred(qint64 id, const NDT7Transfer &transfer)
{
    if (!isCurrent(id))
        return;
    if (m_phase == Phase::download) {
        m_download = transfer;
        setPhase(Phase::upload);
        setLiveRate(std::nullopt);
        m_client->upload(*m_server);
    } else if (m_phase == Phase::upload) {
        uploaded(id, transfer);
    }
}

void SpeedTestCenter::failed(qint64 id, const NDT7Failure &failure)
{
    if (!isCurrent(id))
        return;
    if (m_phase == Phase::upload)
        uploaded(id, std::nullopt);
    else
        finish(id, failureOf(failure));
}

void SpeedTestCenter::uploaded(qint64 id, const std::optional<NDT7Transfer> &upload)
{
    const NDT7Transfer &download = *m_download;
    if (download.bytes < 1 || download.seconds < 0.5) {
        finish(id, Failure::connection);
        return;
    }
    const SpeedMath::Latency latency = SpeedMath::latency(download.measurements);
    SpeedTestResult result;
    result.date = m_clock.now();
    result.downloadBytesPerSecond = double(download.bytes) / download.seconds;
    if (upload)
        result.uploadBytesPerSecond = SpeedMath::uploadRate(upload->measurements);
    result.idleLatencyMs = latency.idle;
    result.loadedLatencyMs = latency.loaded;
    result.server = m_server->hostname;
    result.city = m_server->city;
    result.country = m_server->country;
    result.transferredBytes = download.bytes + (upload ? upload->bytes : 0);
    result.engine = SpeedTestEngine::mlab;
    store(result);
    finish(id, std::nullopt);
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
    const double share = std::isfinite(seconds) ? std::clamp(seconds / 10, 0.0, 1.0) : 0.0;
    setProgress(phase == Phase::download ? 0.5 * share : 0.5 + 0.5 * share);
    setLiveRate(rate);
}

void SpeedTestCenter::finish(qint64 id, std::optional<Failure> failure)
{
    if (!isCurrent(id))
        return;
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

void SpeedTestCenter::dropTask()
{
    if (m_client) {
        // Its signal may be the one being delivered now: it goes once that returns.
        m_client->disconnect(this);
        m_client->setParent(this);
        m_client.release()->deleteLater();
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
