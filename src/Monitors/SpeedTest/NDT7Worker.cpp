/*
 * Runs the locate, download and upload steps of a test one at a time. Each entry point cancels the
 * step in m_current, makes the next one as a child of this object and starts it. Outcomes go from
 * the step straight to the caller's reports, so nothing is kept here between steps but the network
 * manager.
 */
#include "Monitors/SpeedTest/NDT7Worker.h"

#include "Monitors/SpeedTest/NDT7LocateRequest.h"
#include "Monitors/SpeedTest/NDT7TransferRun.h"

#include <QNetworkAccessManager>

namespace Orlicat {
namespace {

// The system's authorities plus the caller's own; peers are always checked.
QSslConfiguration tlsConfiguration(const QList<QSslCertificate> &trusted)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!trusted.isEmpty())
        tls.addCaCertificates(trusted);
    return tls;
}

} // namespace

NDT7Worker::NDT7Worker(const QString &version, const NDT7Client::Options &options)
    : m_version(version)
    , m_options(options)
    , m_tls(tlsConfiguration(options.trustedCertificates))
{
}

void NDT7Worker::locate(const NDT7Reports &reports)
{
    cancel();
    // Made on the first locate, not in the constructor, so it belongs to the thread that runs the
    // steps.
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
        m_network->setAutoDeleteReplies(false);
    }
    auto *request = new NDT7LocateRequest(reports, m_options.timing.locate, this);
    m_current = request;
    request->start(*m_network, m_options.locateURL, m_version, m_tls);
}

void NDT7Worker::download(const NDT7Server &server, const NDT7Reports &reports)
{
    transfer<NDT7DownloadRun>(server.downloadURL, reports);
}

void NDT7Worker::upload(const NDT7Server &server, const NDT7Reports &reports)
{
    transfer<NDT7UploadRun>(server.uploadURL, reports);
}

template <typename Run>
void NDT7Worker::transfer(const QUrl &url, const NDT7Reports &reports)
{
    cancel();
    auto *run = new Run(NDT7TransferSetup{m_version, m_tls, m_options.timing}, reports, this);
    // Set before start(): a URL that is not wss fails inside that call, and its report may already
    // ask for another step, which this line would then overwrite.
    m_current = run;
    run->start(url);
}

void NDT7Worker::cancel()
{
    if (m_current)
        m_current->cancel();
    // Only forgotten, not deleted: a cancelled transfer deletes itself once its socket has closed.
    m_current = nullptr;
}

} // namespace Orlicat
