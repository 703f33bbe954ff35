/*
 * Takes a speed test through locating, download and upload, and combines the outcomes into one
 * result. Each client signal is judged by m_step, which decides whether it starts the next
 * transfer, finishes the run or is ignored. A failure while locating or downloading fails the run,
 * but a failed upload still leads to a result if the download was good enough.
 */
#include "Monitors/SpeedTest/NDT7TestRun.h"

#include "Core/Clock.h"
#include "Monitors/SpeedTest/NDT7Client.h"
#include "Monitors/SpeedTest/SpeedMath.h"

namespace Orlicat {

NDT7TestRun::NDT7TestRun(std::unique_ptr<AbstractNDT7Client> client, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_client(std::move(client))
    , m_clock(clock)
{
    AbstractNDT7Client *c = m_client.get();
    connect(c, &AbstractNDT7Client::located, this, &NDT7TestRun::located);
    connect(c, &AbstractNDT7Client::transferred, this, &NDT7TestRun::transferred);
    connect(c, &AbstractNDT7Client::failed, this, &NDT7TestRun::clientFailed);
    connect(c, &AbstractNDT7Client::progress, this, [this](double seconds, double rate) {
        // The client reports only for the step in flight, so the step names the transfer.
        if (m_step == Step::download || m_step == Step::upload)
            Q_EMIT progress(seconds, rate);
    });
}

NDT7TestRun::~NDT7TestRun() = default;

void NDT7TestRun::start()
{
    m_client->locate();
}

void NDT7TestRun::cancel()
{
    // Changed before the client is told, so a signal it still delivers finds the run ended and is
    // dropped.
    m_step = Step::ended;
    m_client->cancel();
}

void NDT7TestRun::located(const NDT7Server &server)
{
    if (m_step != Step::locating)
        return;
    m_server = server;
    // The step moves on before the transfer is started, so that whatever the client reports for it
    // is taken as the download's.
    m_step = Step::download;
    Q_EMIT downloadStarted();
    m_client->download(server);
}

void NDT7TestRun::transferred(const NDT7Transfer &transfer)
{
    if (m_step == Step::download) {
        m_download = transfer;
        m_step = Step::upload;
        Q_EMIT uploadStarted();
        // m_server is set here, since the download step is entered only through located().
        m_client->upload(*m_server);
    } else if (m_step == Step::upload) {
        uploaded(transfer);
    }
}

void NDT7TestRun::clientFailed(const NDT7Failure &failure)
{
    if (m_step == Step::ended)
        return;
    if (m_step == Step::upload) {
        // The download is already in hand, so the run finishes without an upload instead of
        // failing.
        uploaded(std::nullopt);
    } else {
        m_step = Step::ended;
        Q_EMIT failed(failure);
    }
}

void NDT7TestRun::uploaded(const std::optional<NDT7Transfer> &upload)
{
    m_step = Step::ended;
    const NDT7Transfer &download = *m_download;
    // Judged only now, after the upload has ended. 5,000,000 bytes in 0.4 s fail the run; in 2 s
    // they give 2,500,000 bytes per second. The check also keeps the division below away from
    // zero.
    if (download.bytes < 1 || download.seconds < 0.5) {
        Q_EMIT failed(NDT7Failure{NDT7Failure::Kind::connection, 0, {}});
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
    Q_EMIT succeeded(result);
}

} // namespace Orlicat
