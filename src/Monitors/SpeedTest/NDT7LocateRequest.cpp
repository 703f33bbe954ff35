/*
 * Sends one GET to the locate service and turns however it ends into a single call on m_reports.
 * Normal completion, network errors and the deadline all meet in finished(), because aborting a
 * reply makes it emit that signal too. Only cancel() bypasses it, by disconnecting first. Both
 * ways out schedule the object's own deletion, so an owner must not keep a plain pointer to it
 * afterwards.
 */
#include "Monitors/SpeedTest/NDT7LocateRequest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace Orlicat {

NDT7LocateRequest::NDT7LocateRequest(NDT7Reports reports, std::chrono::milliseconds timeout, QObject *parent)
    : NDT7Step(parent)
    , m_reports(std::move(reports))
    , m_timeout(timeout)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        // Set before the abort, which can run finished() before it returns; finished() needs the
        // flag to tell a timeout from other aborted requests.
        m_timedOut = true;
        if (m_reply)
            m_reply->abort();
    });
}

void NDT7LocateRequest::start(QNetworkAccessManager &network, const QUrl &locateURL, const QString &version,
                              const QSslConfiguration &tls)
{
    // The service's path with exactly the two metadata items as its query.
    QUrl url = locateURL;
    // A null string removes the query altogether. A query that was present but empty would count
    // as one empty item and put a stray "&" in front of the metadata.
    url.setQuery(QString());
    url = NDT7::withClientMetadata(url, version);

    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    request.setHeader(QNetworkRequest::UserAgentHeader, NDT7::userAgent(version));
    request.setSslConfiguration(tls);
    // This limit starts again whenever data moves, so a slowly trickling reply could outlast it;
    // m_deadline bounds the request as a whole.
    request.setTransferTimeout(int(m_timeout.count()));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);

    m_reply = network.get(request);
    m_reply->setParent(this);
    connect(m_reply, &QNetworkReply::finished, this, &NDT7LocateRequest::finished);
    m_deadline.start(m_timeout);
}

void NDT7LocateRequest::cancel()
{
    m_deadline.stop();
    if (m_reply) {
        // Must come before abort(), whose finished signal would otherwise report a failure for a
        // cancelled step.
        m_reply->disconnect(this);
        m_reply->abort();
    }
    deleteLater();
}

void NDT7LocateRequest::finished()
{
    m_deadline.stop();
    QNetworkReply *reply = m_reply;
    // Deletion waits for the event loop, so the reply can still be read in the rest of this
    // method.
    deleteLater(); // the reply with it

    // An HTTP status of its own is an answer; a failure below HTTP (no route,
    // refused, TLS, cut off mid-body, timed out) is a loading error.
    const QNetworkReply::NetworkError error = reply->error();
    // Qt reports HTTP error statuses as errors in these two ranges. A 404 or 503 therefore passes
    // the next check and reaches the switch, where it is reported with its code.
    const bool statusError = (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
    if (m_timedOut || (error != QNetworkReply::NoError && !statusError)) {
        m_reports.failed({NDT7Failure::Kind::loading, 0, m_timedOut ? QStringLiteral("timed out") : reply->errorString()});
        return;
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        m_reports.failed({NDT7Failure::Kind::locate, 0, {}});
        return;
    }
    switch (const int code = status.toInt()) {
    case 200:
        // An unreadable body and one without usable servers both give an empty list, and so the
        // same failure. Otherwise the service's first usable choice is taken.
        if (const QList<NDT7Server> servers = NDT7::parseLocate(reply->readAll()); !servers.isEmpty())
            m_reports.located(servers.first());
        else
            m_reports.failed({NDT7Failure::Kind::noServer, 0, {}});
        return;
    case 204:
        m_reports.failed({NDT7Failure::Kind::noServer, 0, {}});
        return;
    default:
        m_reports.failed({NDT7Failure::Kind::locate, code, {}});
        return;
    }
}

} // namespace Orlicat
