#include "Monitors/SpeedTest/NDT7TransferRun.h"

#include "Core/Logging.h"

#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QWebSocketHandshakeOptions>

#include <chrono>

namespace Orlicat {
namespace {

double inSeconds(std::chrono::milliseconds duration)
{
    return std::chrono::duration<double>(duration).count();
}

// The rate the progress shows: nothing until a byte and half a second count.
double meanRate(qint64 bytes, double elapsed)
{
    return bytes >= 1 && elapsed >= 0.5 ? double(bytes) / elapsed : 0.0;
}

} // namespace

NDT7TransferRun::NDT7TransferRun(NDT7TransferSetup setup, NDT7Reports reports, QObject *parent)
    : NDT7Step(parent)
    , m_setup(std::move(setup))
    , m_reports(std::move(reports))
{
    m_clock.start();
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, [this] {
        qCInfo(lcSpeedTest) << "ndt7: the server stalled; closing the transfer";
        m_socket.close(QWebSocketProtocol::CloseCodeGoingAway);
        if (!m_done)
            socketEnded();
    });

    m_socket.setMaxAllowedIncomingMessageSize(NDT7::maxMessageBytes);
    m_socket.setMaxAllowedIncomingFrameSize(NDT7::maxMessageBytes);
    connect(&m_socket, &QWebSocket::connected, this, [this] {
        if (m_done)
            return;
        if (m_socket.subprotocol() != QLatin1String(NDT7::subprotocol)) {
            qCInfo(lcSpeedTest) << "ndt7: the server did not agree to the ndt7 subprotocol";
            fail();
            return;
        }
        opened();
    });
    connect(&m_socket, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray &message) {
        if (!m_done)
            binaryReceived(message.size());
    });
    connect(&m_socket, &QWebSocket::textMessageReceived, this, [this](const QString &message) {
        if (!m_done)
            textReceived(message);
    });
    connect(&m_socket, &QWebSocket::bytesWritten, this, [this](qint64 count) {
        if (!m_done)
            bytesWritten(count);
    });
    connect(&m_socket, &QWebSocket::disconnected, this, [this] {
        if (!m_done)
            socketEnded();
    });
    connect(&m_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            [this](QAbstractSocket::SocketError) {
                if (m_done)
                    return;
                qCInfo(lcSpeedTest).noquote() << "ndt7: socket failed:" << m_socket.errorString();
                socketEnded();
            });
}

NDT7TransferRun::~NDT7TransferRun()
{
    // The socket still reports while it is torn down, when the part of this
    // run that would handle it is gone already.
    m_done = true;
    m_socket.disconnect(this);
}

void NDT7TransferRun::start(const QUrl &url)
{
    // Only TLS with a checked certificate; the locate reply gives nothing else.
    if (url.scheme() != QLatin1String("wss")) {
        fail();
        return;
    }
    QNetworkRequest request(NDT7::withClientMetadata(url, m_setup.version));
    request.setHeader(QNetworkRequest::UserAgentHeader, NDT7::userAgent(m_setup.version));
    QWebSocketHandshakeOptions options;
    options.setSubprotocols({QString::fromLatin1(NDT7::subprotocol)});
    m_socket.setSslConfiguration(m_setup.tls);
    m_watchdog.start(m_setup.timing.watchdog);
    m_socket.open(request, options);
}

void NDT7TransferRun::cancel()
{
    if (m_done)
        return;
    m_done = true;
    m_watchdog.stop();
    // The step ends here; the socket may still take the grace time to say so.
    m_socket.close(QWebSocketProtocol::CloseCodeGoingAway);
    retire();
}

void NDT7TransferRun::textReceived(const QString &text)
{
    keepMeasurement(text, now());
}

double NDT7TransferRun::now() const
{
    return double(m_clock.nsecsElapsed()) / 1e9;
}

void NDT7TransferRun::reportProgress(double now, double elapsed, qint64 bytes)
{
    if (m_lastReport && now - *m_lastReport < inSeconds(m_setup.timing.report))
        return;
    m_lastReport = now;
    m_reports.progress(elapsed, meanRate(bytes, elapsed));
}

void NDT7TransferRun::keepMeasurement(const QString &text, double now)
{
    // A server may send measurements no more often than every quarter second;
    // texts in between are not even parsed, which keeps a flood cheap.
    if (m_lastKept && now - *m_lastKept < inSeconds(m_setup.timing.measurements)) {
        m_skipped = text;
        return;
    }
    if (const std::optional<NDT7Measurement> measurement = NDT7::parseMeasurement(text)) {
        m_measurements.append(*measurement);
        m_lastKept = now;
        m_skipped.clear();
    }
}

void NDT7TransferRun::keepNewestMeasurement()
{
    // Texts that queued up behind a busy socket arrive together, and the
    // throttle would keep the oldest of them; the newest one is what the
    // server measured last, so it takes the place of the last kept one.
    if (m_skipped.isEmpty() || m_measurements.isEmpty())
        return;
    if (const std::optional<NDT7Measurement> measurement = NDT7::parseMeasurement(m_skipped))
        m_measurements.last() = *measurement;
    m_skipped.clear();
}

void NDT7TransferRun::finish(qint64 bytes, double seconds)
{
    keepNewestMeasurement();
    end();
    m_reports.transferred({bytes, seconds, m_measurements});
}

void NDT7TransferRun::fail()
{
    end();
    m_reports.failed({NDT7Failure::Kind::connection, 0, {}});
}

void NDT7TransferRun::end()
{
    m_done = true;
    m_watchdog.stop();
    m_socket.close(QWebSocketProtocol::CloseCodeNormal);
    retire();
}

void NDT7TransferRun::retire()
{
    if (m_socket.state() == QAbstractSocket::UnconnectedState) {
        deleteLater();
        return;
    }
    connect(&m_socket, &QWebSocket::disconnected, this, &QObject::deleteLater);
    QTimer::singleShot(m_setup.timing.closeGrace, this, [this] {
        m_socket.abort();
        deleteLater();
    });
}

// The download.

void NDT7DownloadRun::binaryReceived(qint64 size)
{
    const double t = now();
    if (!m_clockStart)
        m_clockStart = t;
    m_bytes += size;
    counted(t);
}

void NDT7DownloadRun::textReceived(const QString &text)
{
    const double t = now();
    if (!m_clockStart)
        m_clockStart = t;
    keepMeasurement(text, t);
    counted(t);
}

void NDT7DownloadRun::counted(double now)
{
    m_elapsed = now - *m_clockStart;
    reportProgress(now, m_elapsed, m_bytes);
    if (m_elapsed >= inSeconds(timing().download))
        finish(m_bytes, m_elapsed);
}

void NDT7DownloadRun::socketEnded()
{
    if (m_clockStart)
        finish(m_bytes, m_elapsed);
    else
        fail();
}

// The upload.

void NDT7UploadRun::opened()
{
    m_payload.resize(NDT7::maxUploadMessageBytes);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(m_payload.data()),
                                          m_payload.size() / qsizetype(sizeof(quint32)));
    send();
}

void NDT7UploadRun::send()
{
    m_written = 0;
    m_sending = true;
    const qint64 queued = socket().sendBinaryMessage(QByteArray::fromRawData(m_payload.constData(), m_size));
    if (queued != m_size && !isDone())
        socketEnded();
}

void NDT7UploadRun::bytesWritten(qint64 count)
{
    // The socket reports what it handed to the system, TLS records and frame
    // headers included, so a message is out once that covers its payload and
    // nothing of it waits in the socket any more.
    m_written += count;
    if (m_sending && m_written >= m_size && socket().bytesToWrite() == 0) {
        m_sending = false;
        sendCompleted();
    }
}

void NDT7UploadRun::sendCompleted()
{
    const double t = now();
    if (!m_clockStart) {
        // The first message only starts the clock.
        m_clockStart = t;
        send();
        return;
    }
    m_total += m_size;
    m_elapsed = t - *m_clockStart;
    m_size = NDT7::nextUploadSize(m_size, m_total);
    reportProgress(t, m_elapsed, m_total);
    if (m_elapsed >= inSeconds(timing().upload)) {
        finish(m_total, m_elapsed);
        return;
    }
    send();
}

void NDT7UploadRun::socketEnded()
{
    if (m_clockStart)
        finish(m_total, m_elapsed);
    else
        fail();
}

} // namespace Orlicat
