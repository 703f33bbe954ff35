#pragma once

#include "Monitors/SpeedTest/NDT7Client.h"

#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QElapsedTimer>

#include <chrono>
#include <functional>
#include <optional>
#include <memory>
#include <vector>

namespace Orlicat::NDT7Test {

// The test's own certificate for 127.0.0.1, which only the client under test
// is told to trust.
QSslConfiguration serverTls();
QList<QSslCertificate> trustedCertificates();

// A locate service on 127.0.0.1 over HTTPS: answers every request with the
// set status and body (or never, when stalled) and keeps the requests' head.
class LocateResponder
{
public:
    LocateResponder();

    QUrl url() const;
    int status = 200;
    QByteArray body;
    QByteArray extraHeaders; // whole lines, each ending in "\r\n"
    bool stall = false;
    // Sends the body a byte at a time this often, instead of at once.
    std::optional<std::chrono::milliseconds> trickle;
    // Without a length the body ends when the server closes the connection.
    bool sendsLength = true;
    QList<QByteArray> requests; // request line and headers of each

private:
    QSslServer m_server;
};

// An ndt7 server on 127.0.0.1 over wss, doing what the test sets for each
// transfer; keeps what it saw.
class TestServer
{
public:
    enum class Download {
        stream,   // binary messages as fast as the client takes them, measurements between
        textOnly, // measurements only
        stall,    // accepts and sends nothing
        fewThenClose, // five binary messages, then closes
        closeAtOnce,  // closes right after the handshake
    };

    explicit TestServer(const QStringList &subprotocols = {QString::fromLatin1(NDT7::subprotocol)});

    QUrl url(const QString &path) const; // with an access token in its query
    // A locate reply that names this server.
    QByteArray locateReply() const;
    NDT7Server server() const;

    Download download = Download::stream;
    std::chrono::milliseconds measurementInterval{100};
    // Measurements written together on each tick; the i-th carries RTT 2000 + i µs.
    int measurementBurst = 1;
    qint64 downloadMessageBytes = 65536;

    // What was seen.
    QList<QUrl> requestURLs;
    QList<QByteArray> userAgents;
    QList<qint64> uploadMessageSizes;
    int connections = 0;
    int disconnections = 0;
    std::optional<QWebSocketProtocol::CloseCode> lastCloseCode;

private:
    struct Session
    {
        QPointer<QWebSocket> socket;
        std::unique_ptr<QTimer> feed;
        std::unique_ptr<QTimer> measurements;
        qint64 sent = 0;
        qint64 written = 0; // what the socket handed to the system, TLS included
        qint64 received = 0;
        bool upload = false;
        QElapsedTimer clock;
    };
    void accept(QWebSocket *socket);
    void feed(Session &session);
    void measure(Session &session);

    QWebSocketServer m_server;
    std::vector<std::unique_ptr<Session>> m_sessions;
};

// Options for a client that trusts the test's server and finds it through
// `locate`, with the protocol's durations shortened.
NDT7Options clientOptions(const QUrl &locate);

// What a client reported, in order.
struct Recorder
{
    explicit Recorder(NDT7Client &client);

    std::optional<NDT7Server> located;
    std::optional<NDT7Transfer> transfer;
    std::optional<NDT7Failure> failure;
    QList<std::pair<double, double>> progress;
    int reports = 0;

    bool done() const { return located || transfer || failure; }
    void reset() { *this = Recorder(); }

private:
    Recorder() = default;
};

} // namespace Orlicat::NDT7Test
