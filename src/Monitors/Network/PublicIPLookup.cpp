#include "Monitors/Network/PublicIPLookup.h"

#include "Core/AppInfo.h"
#include "Core/Clock.h"
#include "Core/Observable.h"
#include "Monitors/Network/SocketAddress.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QTimer>

#include <memory>

namespace Orlicat {

PublicIPLookup::PublicIPLookup(const Clock &clock, Options options, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_options(std::move(options))
{
}

PublicIPLookup::~PublicIPLookup() = default;

void PublicIPLookup::setEnabled(bool on, bool isConnected, std::optional<MeteredKind> metered)
{
    if (on == m_isEnabled)
        return;
    m_isEnabled = on;
    Q_EMIT isEnabledChanged();
    ++m_generation;
    clear();
    if (on)
        lookUp(Trigger::automatic, isConnected, metered, std::chrono::milliseconds(0));
}

void PublicIPLookup::refresh(bool isConnected, std::optional<MeteredKind> metered)
{
    if (!m_isEnabled || m_isChecking)
        return;
    ++m_generation;
    lookUp(Trigger::user, isConnected, metered, std::chrono::milliseconds(0));
}

void PublicIPLookup::connectionChanged(bool isConnected, std::optional<MeteredKind> metered)
{
    if (!m_isEnabled)
        return;
    ++m_generation;
    clear();
    lookUp(Trigger::automatic, isConnected, metered, m_options.connectionChangeDelay);
}

void PublicIPLookup::clear()
{
    setIPv4(std::nullopt);
    setIPv6(std::nullopt);
    setCheckedAt(std::nullopt);
    setFailed(false);
    setIsChecking(false);
    setWaitingForRequest(false);
}

void PublicIPLookup::lookUp(Trigger trigger, bool isConnected, std::optional<MeteredKind> metered,
                            std::chrono::milliseconds delay)
{
    if (!m_isEnabled || !isConnected || (trigger == Trigger::automatic && metered)) {
        // True exactly when a metered link held an automatic lookup back.
        setWaitingForRequest(m_isEnabled && isConnected);
        return;
    }
    setWaitingForRequest(false);
    setIsChecking(true);
    const int generation = m_generation;
    if (delay.count() <= 0) {
        fetchBoth(generation);
        return;
    }
    QTimer::singleShot(delay, this, [this, generation] {
        if (generation == m_generation)
            fetchBoth(generation);
    });
}

void PublicIPLookup::fetchBoth(int generation)
{
    // Both families at once; the answers are published together.
    struct Answers
    {
        int pending = 2;
        std::optional<QString> ipv4;
        std::optional<QString> ipv6;
    };
    auto answers = std::make_shared<Answers>();
    const auto arrived = [this, generation, answers] {
        if (--answers->pending > 0)
            return;
        if (generation != m_generation)
            return; // superseded: the newer lookup owns the state
        setIPv4(answers->ipv4);
        setIPv6(answers->ipv6);
        setCheckedAt(m_clock.now());
        setFailed(!answers->ipv4 && !answers->ipv6);
        setIsChecking(false);
    };
    address(m_options.ipv4URL, false, [answers, arrived](std::optional<QString> a) {
        answers->ipv4 = std::move(a);
        arrived();
    });
    address(m_options.ipv6URL, true, [answers, arrived](std::optional<QString> a) {
        answers->ipv6 = std::move(a);
        arrived();
    });
}

void PublicIPLookup::address(const QUrl &endpoint, bool ipv6, std::function<void(std::optional<QString>)> done)
{
    // The address is only ever asked for over HTTPS.
    if (endpoint.scheme() != QLatin1String("https")) {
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
    auto overLimit = [reply, body, tooLong] {
        *tooLong = true;
        reply->abort();
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, overLimit] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBodyBytes)
            overLimit();
    });
    connect(reply, &QIODevice::readyRead, reply, [reply, body, overLimit] {
        body->append(reply->read(maxBodyBytes + 1 - body->size()));
        if (body->size() > maxBodyBytes)
            overLimit();
    });

    auto deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(m_options.resourceTimeout);

    connect(reply, &QNetworkReply::finished, this, [reply, body, tooLong, ipv6, done = std::move(done)] {
        reply->deleteLater();
        if (*tooLong || reply->error() != QNetworkReply::NoError
            || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
            done(std::nullopt);
            return;
        }
        body->append(reply->read(maxBodyBytes + 1 - body->size()));
        done(parse(*body, ipv6));
    });
}

QNetworkAccessManager &PublicIPLookup::session()
{
    // One session for every request, made on first use; it has no cache, and
    // every request skips the cookie jar.
    if (!m_session)
        m_session = new QNetworkAccessManager(this);
    return *m_session;
}

std::optional<QString> PublicIPLookup::parse(const QByteArray &body, bool ipv6)
{
    if (body.size() > maxBodyBytes)
        return std::nullopt;
    QString text;
    {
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

QByteArray PublicIPLookup::userAgent()
{
    return "Orlicat/" + AppInfo::version().toUtf8() + " (Linux)";
}

void PublicIPLookup::setIPv4(const std::optional<QString> &value)
{
    assignIfChanged(m_ipv4, value, [this] { Q_EMIT ipv4Changed(); });
}

void PublicIPLookup::setIPv6(const std::optional<QString> &value)
{
    assignIfChanged(m_ipv6, value, [this] { Q_EMIT ipv6Changed(); });
}

void PublicIPLookup::setCheckedAt(const std::optional<QDateTime> &value)
{
    assignIfChanged(m_checkedAt, value, [this] { Q_EMIT checkedAtChanged(); });
}

void PublicIPLookup::setIsChecking(bool value)
{
    assignIfChanged(m_isChecking, value, [this] { Q_EMIT isCheckingChanged(); });
}

void PublicIPLookup::setFailed(bool value)
{
    assignIfChanged(m_failed, value, [this] { Q_EMIT failedChanged(); });
}

void PublicIPLookup::setWaitingForRequest(bool value)
{
    assignIfChanged(m_waitingForRequest, value, [this] { Q_EMIT waitingForRequestChanged(); });
}

} // namespace Orlicat
