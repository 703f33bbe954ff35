/*
 * Fetches a small text body over HTTPS and accepts it only when it is one literal address of the
 * family asked for. fetch() collects the body in a buffer shared by the reply's handlers. Too much
 * data, a passed deadline and network errors all end in the finished handler, which calls `done`
 * with nothing; otherwise parse() judges the body.
 */
#include "Monitors/Network/PublicAddressFetcher.h"

#include "Core/AppInfo.h"
#include "Monitors/Network/PublicIPLookup.h"
#include "Monitors/Network/SocketAddress.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QTimer>

#include <memory>

namespace Orlicat {

PublicAddressFetcher::PublicAddressFetcher(const PublicIPLookupOptions &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
{
}

void PublicAddressFetcher::fetch(const QUrl &endpoint, bool ipv6, std::function<void(std::optional<QString>)> done)
{
    // The address is only ever asked for over HTTPS.
    if (endpoint.scheme() != QLatin1String("https")) {
        // Queued, so that `done` does not run inside fetch() here either.
        QMetaObject::invokeMethod(this, [done] { done(std::nullopt); }, Qt::QueuedConnection);
        return;
    }

    QNetworkRequest request(endpoint);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_options.trustedCertificates.isEmpty())
        tls.addCaCertificates(m_options.trustedCertificates);
    request.setSslConfiguration(tls);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    request.setTransferTimeout(int((ipv6 ? m_options.ipv6Timeout : m_options.ipv4Timeout).count()));
    // A redirect is no answer; it could lead off HTTPS.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // A cached answer could name the address of an earlier connection.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);

    QNetworkReply *reply = session().get(request);
    reply->setParent(this);

    // The body is read as it comes and cut off past the limit, so an endless
    // or oversized answer costs no more than a few bytes of memory.
    auto body = std::make_shared<QByteArray>();
    auto tooLong = std::make_shared<bool>(false);
    // abort() makes the reply emit finished(), so the flag has to be set before it.
    auto overLimit = [reply, body, tooLong] {
        *tooLong = true;
        reply->abort();
    };
    // A declared length over the limit ends the request before the body is read; without the
    // header the count in readyRead decides.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, overLimit] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBodyBytes)
            overLimit();
    });
    connect(reply, &QIODevice::readyRead, reply, [reply, body, overLimit] {
        // Asks for one byte past the limit at most: with 60 bytes held it reads up to 5 more, and
        // a total of 65 proves the body too long.
        body->append(reply->read(maxBodyBytes + 1 - body->size()));
        if (body->size() > maxBodyBytes)
            overLimit();
    });

    // The transfer timeout starts over as bytes arrive, so a trickling answer could outlast it;
    // this timer bounds the whole request and goes with the reply.
    auto deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(m_options.resourceTimeout);

    connect(reply, &QNetworkReply::finished, this, [reply, body, tooLong, ipv6, done = std::move(done)] {
        reply->deleteLater();
        // With manual redirects a 302 can finish without an error, so the status is checked as
        // well.
        if (*tooLong || reply->error() != QNetworkReply::NoError
            || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
            done(std::nullopt);
            return;
        }
        // Takes what is still unread; parse() refuses the body if this carries it past the limit.
        body->append(reply->read(maxBodyBytes + 1 - body->size()));
        done(parse(*body, ipv6));
    });
}

QNetworkAccessManager &PublicAddressFetcher::session()
{
    // One session for every request, made on first use; it has no cache, and
    // every request skips the cookie jar.
    if (!m_session)
        m_session = new QNetworkAccessManager(this);
    return *m_session;
}

std::optional<QString> PublicAddressFetcher::parse(const QByteArray &body, bool ipv6)
{
    if (body.size() > maxBodyBytes)
        return std::nullopt;
    QString text;
    {
        // Stateless makes a sequence cut off at the end of the body an error too, rather than one
        // held back for more input.
        auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = decoder.decode(body);
        if (decoder.hasError())
            return std::nullopt;
    }
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const std::optional<SocketAddress> address = SocketAddress::fromLiteral(text);
    if (!address || address->isIPv6() != ipv6)
        return std::nullopt;
    return text;
}

QByteArray PublicAddressFetcher::userAgent()
{
    return "Orlicat/" + AppInfo::version().toUtf8() + " (Linux)";
}

} // namespace Orlicat
