/*
 * Runs the two servers an ndt7 client talks to, a locate service over HTTPS and a WebSocket server
 * over TLS, both on the loopback address with one certificate from the fixtures. A test sets the
 * public fields, points the client at url() or clientOptions(), and afterwards reads what the
 * servers and the Recorder kept. TestServer::locateReply() links the two: used as the responder's
 * body, it sends the client on to the TestServer. Everything is driven by signals and timers, so
 * an event loop must run for anything to be answered.
 */
#include "fakes/SpeedTest/NDT7TestServers.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslKey>
#include <QSslSocket>

namespace Orlicat::NDT7Test {
namespace {

QByteArray fixture(const QString &name)
{
    QFile file(TestSupport::fixturePath(QStringLiteral("ndt7-tls/") + name));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

QSslConfiguration serverTls()
{
    // The key must belong to the certificate and be an elliptic-curve one, as it is loaded with
    // QSsl::Ec. VerifyNone means that clients are not asked for a certificate of their own.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(fixture(QStringLiteral("cert.pem"))));
    tls.setPrivateKey(QSslKey(fixture(QStringLiteral("key.pem")), QSsl::Ec));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    return tls;
}

QList<QSslCertificate> trustedCertificates()
{
    // This is the same file that serverTls() presents, so replacing the fixture changes both sides
    // together.
    return {QSslCertificate(fixture(QStringLiteral("cert.pem")))};
}

// The locate service.

LocateResponder::LocateResponder()
{
    m_server.setSslConfiguration(serverTls());
    // With no port given the system picks a free one, which url() reads back; parallel tests do
    // not collide.
    m_server.listen(QHostAddress::LocalHost);
    // QSslServer announces a connection here once its TLS handshake is done, so the sockets are
    // ready for plain HTTP text.
    QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, &m_server, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // One buffer for each connection, shared with the handler so that it lasts between
            // reads: a request head may arrive in several pieces.
            auto head = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
                head->append(socket->readAll());
                if (!head->contains("\r\n\r\n"))
                    return;
                requests.append(head->left(head->indexOf("\r\n\r\n")));
                // Emptied for the next request on a connection kept alive. The head is recorded
                // before the stall check, so a stalled request still shows up in the list.
                head->clear();
                if (stall)
                    return;
                QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) + " Test\r\n";
                reply += "Content-Type: application/json\r\n" + extraHeaders;
                if (sendsLength)
                    reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
                // The header has to agree with how the body ends: by its length on a connection
                // that stays open, or by closing it.
                reply += sendsLength ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
                if (!trickle) {
                    socket->write(reply + body);
                    // The close waits until the pending bytes are written, so the body is not cut
                    // short.
                    if (!sendsLength)
                        socket->disconnectFromHost();
                    return;
                }
                socket->write(reply);
                auto *timer = new QTimer(socket);
                auto sent = std::make_shared<qsizetype>(0);
                // One byte goes out per tick, and the tick after the last byte ends the reply: a
                // 3-byte body takes four ticks. The body is read anew each time, so a test should
                // leave it alone until the reply is complete.
                QObject::connect(timer, &QTimer::timeout, socket, [this, socket, timer, sent] {
                    if (*sent >= body.size()) {
                        timer->stop();
                        if (!sendsLength)
                            socket->disconnectFromHost();
                        return;
                    }
                    socket->write(body.mid((*sent)++, 1));
                });
                timer->start(*trickle);
            });
        }
    });
}

QUrl LocateResponder::url() const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1/v2/nearest/ndt/ndt7").arg(m_server.serverPort()));
}

// The ndt7 server.

TestServer::TestServer(const QStringList &subprotocols)
    : m_server(QStringLiteral("ndt7 test"), QWebSocketServer::SecureMode)
{
    m_server.setSslConfiguration(serverTls());
    m_server.setSupportedSubprotocols(subprotocols);
    m_server.listen(QHostAddress::LocalHost);
    QObject::connect(&m_server, &QWebSocketServer::newConnection, &m_server, [this] {
        while (QWebSocket *socket = m_server.nextPendingConnection())
            accept(socket);
    });
}

QUrl TestServer::url(const QString &path) const
{
    // The query is added after arg() has run, because its "%2B" would otherwise be taken for the
    // placeholder %2. The encoded plus sign lets a test check that the token reaches the server
    // unaltered.
    return QUrl(QStringLiteral("wss://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path)
                + QStringLiteral("?access_token=a%2Bb&x=1"));
}

QByteArray TestServer::locateReply() const
{
    // The client has to connect through these URLs, which carry the real port; the hostname below
    // is just a label under a reserved example domain.
    const QJsonObject urls{{QStringLiteral("wss:///ndt/v7/download"), url(QStringLiteral("/ndt/v7/download")).toString()},
                           {QStringLiteral("wss:///ndt/v7/upload"), url(QStringLiteral("/ndt/v7/upload")).toString()}};
    const QJsonObject result{{QStringLiteral("machine"), QStringLiteral("mlab1-test")},
                             {QStringLiteral("hostname"), QStringLiteral("ndt-mlab1-test.example")},
                             {QStringLiteral("location"),
                              QJsonObject{{QStringLiteral("city"), QStringLiteral("Lisbon")},
                                          {QStringLiteral("country"), QStringLiteral("PT")}}},
                             {QStringLiteral("urls"), urls}};
    return QJsonDocument(QJsonObject{{QStringLiteral("results"), QJsonArray{result}}}).toJson();
}

NDT7Server TestServer::server() const
{
    // Goes through the client's own parser, so it yields the same server that a located client
    // would report.
    return NDT7::parseLocate(locateReply()).value(0);
}

void TestServer::accept(QWebSocket *socket)
{
    ++connections;
    requestURLs.append(socket->requestUrl());
    userAgents.append(socket->request().rawHeader("User-Agent"));
    socket->setParent(&m_server);
    // Twice the protocol's limit, so a message somewhat too large still arrives and its size is
    // recorded, instead of the socket refusing it.
    socket->setMaxAllowedIncomingMessageSize(NDT7::maxMessageBytes * 2);

    // Sessions live on the heap because the handlers below keep references to them: the vector may
    // move its pointers as it grows, but not the sessions. None is removed while the server lives.
    auto session = std::make_unique<Session>();
    Session &s = *session;
    s.socket = socket;
    s.clock.start();
    m_sessions.push_back(std::move(session));

    QObject::connect(socket, &QWebSocket::disconnected, socket, [this, socket] {
        ++disconnections;
        lastCloseCode = socket->closeCode();
    });
    QObject::connect(socket, &QWebSocket::bytesWritten, socket, [&s](qint64 count) { s.written += count; });
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket, [this, &s](const QByteArray &message) {
        uploadMessageSizes.append(message.size());
        s.received += message.size();
    });

    // The path decides the direction. The download modes do not affect uploads, which always get
    // measurements.
    const bool upload = socket->requestUrl().path().endsWith(QLatin1String("/upload"));
    if (!upload && download == Download::closeAtOnce) {
        socket->close();
        return;
    }
    // The connection stays open and silent: neither timer has been made yet.
    if (!upload && download == Download::stall)
        return;

    // Measurements, as a server reports them, on both transfers.
    s.upload = upload;
    s.measurements = std::make_unique<QTimer>();
    s.measurements->setInterval(measurementInterval);
    QObject::connect(s.measurements.get(), &QTimer::timeout, socket, [this, &s] { measure(s); });
    s.measurements->start();

    if (upload || download == Download::textOnly)
        return;
    s.feed = std::make_unique<QTimer>();
    s.feed->setInterval(1);
    // The socket is the context object, so ticks no longer reach feed() once it has been
    // destroyed.
    QObject::connect(s.feed.get(), &QTimer::timeout, socket, [this, &s] { feed(s); });
    s.feed->start();
}

void TestServer::measure(Session &s)
{
    if (!s.socket)
        return;
    // Microseconds: 1.5 s is reported as 1,500,000.
    const qint64 elapsed = s.clock.nsecsElapsed() / 1000;
    // An upload reports what has arrived, a download what was given to the socket, which may be
    // ahead of what the client has received.
    const qint64 bytes = s.upload ? s.received : s.sent;
    for (int i = 0; i < measurementBurst; ++i) {
        const QJsonObject message{
            {QStringLiteral("AppInfo"),
             QJsonObject{{QStringLiteral("ElapsedTime"), elapsed}, {QStringLiteral("NumBytes"), bytes}}},
            {QStringLiteral("TCPInfo"),
             QJsonObject{{QStringLiteral("ElapsedTime"), elapsed},
                         {QStringLiteral("MinRTT"), 900},
                         {QStringLiteral("RTT"), 2000 + i},
                         {QStringLiteral("BytesReceived"), bytes}}},
            {QStringLiteral("Origin"), QStringLiteral("server")},
            {QStringLiteral("Test"), s.upload ? QStringLiteral("upload") : QStringLiteral("download")}};
        s.socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    }
}

void TestServer::feed(Session &s)
{
    const QByteArray payload(downloadMessageBytes, 'x');
    // Keep a little queued, never a flood the client cannot take.
    while (s.socket && s.socket->state() == QAbstractSocket::ConnectedState
           && s.sent - s.written < 4 * downloadMessageBytes) {
        // Five messages are 327,680 bytes by default. The check comes before sending, so the close
        // follows the fifth message and no sixth is sent.
        if (download == Download::fewThenClose && s.sent >= 5 * downloadMessageBytes) {
            s.feed->stop();
            s.socket->close();
            return;
        }
        s.sent += s.socket->sendBinaryMessage(payload);
    }
}

NDT7Options clientOptions(const QUrl &locate)
{
    // Fields not set here keep the defaults of NDT7Options.
    NDT7Options options;
    options.locateURL = locate;
    options.trustedCertificates = trustedCertificates();
    options.timing.download = std::chrono::milliseconds(1500);
    options.timing.upload = std::chrono::milliseconds(1500);
    options.timing.watchdog = std::chrono::milliseconds(10'000);
    options.timing.locate = std::chrono::milliseconds(5000);
    options.timing.closeGrace = std::chrono::milliseconds(500);
    return options;
}

// The handlers hold this recorder's address, so it must stay in place for as long as the client
// can emit; a copy would receive nothing. reset() assigns in place and so keeps the connections. A
// later outcome of the same kind replaces the earlier one, while progress accumulates.
Recorder::Recorder(NDT7Client &client)
{
    QObject::connect(&client, &NDT7Client::located, &client, [this](const NDT7Server &server) {
        ++reports;
        located = server;
    });
    QObject::connect(&client, &NDT7Client::transferred, &client, [this](const NDT7Transfer &t) {
        ++reports;
        transfer = t;
    });
    QObject::connect(&client, &NDT7Client::failed, &client, [this](const NDT7Failure &f) {
        ++reports;
        failure = f;
    });
    QObject::connect(&client, &NDT7Client::progress, &client, [this](double seconds, double rate) {
        ++reports;
        progress.append({seconds, rate});
    });
}

} // namespace Orlicat::NDT7Test
