#pragma once

#include "Monitors/SpeedTest/NDT7Client.h"
#include "Monitors/SpeedTest/NDT7Step.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QSslConfiguration>
#include <QTimer>
#include <QWebSocket>

#include <optional>

namespace Orlicat {

// What every transfer needs to open its socket.
struct NDT7TransferSetup
{
    QString version;
    QSslConfiguration tls;
    NDT7Timing timing;
};

// One ndt7 transfer over its own WebSocket: opening it (wss, the ndt7
// subprotocol, messages up to 16 MiB), the watchdog, the server's
// measurements, throttled progress and the ways out. The download and the
// upload fill in what happens between.
class NDT7TransferRun : public NDT7Step
{
    Q_OBJECT

public:
    NDT7TransferRun(NDT7TransferSetup setup, NDT7Reports reports, QObject *parent = nullptr);
    ~NDT7TransferRun() override;

    void start(const QUrl &url);
    void cancel() override;

protected:
    // The socket is open and speaks ndt7.
    virtual void opened() {}
    virtual void binaryReceived(qint64 size) { Q_UNUSED(size) }
    // By default the text is kept as a measurement when it is one.
    virtual void textReceived(const QString &text);
    virtual void bytesWritten(qint64 count) { Q_UNUSED(count) }
    // The socket failed or closed, or the watchdog fired: end with what was
    // counted, or fail with `connection` when nothing was.
    virtual void socketEnded() = 0;

    // Seconds since the run was made, on a monotonic clock.
    double now() const;
    // Calls the progress report unless one was made less than the report
    // interval ago; `rate` is 0 until a byte and half a second were counted.
    void reportProgress(double now, double elapsed, qint64 bytes);
    // Keeps the text as a measurement when it is one and the last kept one
    // is at least the spacing old.
    void keepMeasurement(const QString &text, double now);

    // Closes normally (1000) and reports the transfer.
    void finish(qint64 bytes, double seconds);
    void fail();

    QWebSocket &socket() { return m_socket; }
    const NDT7Timing &timing() const { return m_setup.timing; }
    bool isDone() const { return m_done; }

private:
    void end();
    void keepNewestMeasurement();
    // Lets the socket finish its closing handshake, then goes; a peer that
    // never answers is cut off after the grace time.
    void retire();

    const NDT7TransferSetup m_setup;
    const NDT7Reports m_reports;
    QWebSocket m_socket;
    QTimer m_watchdog;
    QElapsedTimer m_clock;
    QList<NDT7Measurement> m_measurements;
    std::optional<double> m_lastKept;
    QString m_skipped; // the newest text passed over since the last kept one
    std::optional<double> m_lastReport;
    bool m_done = false;
};

// The download: counts the server's binary messages for 13 s from the first
// message of any kind.
class NDT7DownloadRun final : public NDT7TransferRun
{
    Q_OBJECT

public:
    using NDT7TransferRun::NDT7TransferRun;

private:
    void binaryReceived(qint64 size) override;
    void textReceived(const QString &text) override;
    void socketEnded() override;
    // Starts the clock at the first message and ends the transfer once its
    // time is up.
    void counted(double now);

    std::optional<double> m_clockStart;
    qint64 m_bytes = 0;
    double m_elapsed = 0;
};

// The upload: sends random binary messages one at a time, growing from 8 KiB,
// for 10 s from the first completed send, which itself is not counted.
class NDT7UploadRun final : public NDT7TransferRun
{
    Q_OBJECT

public:
    using NDT7TransferRun::NDT7TransferRun;

private:
    void opened() override;
    void bytesWritten(qint64 count) override;
    void socketEnded() override;
    void send();
    void sendCompleted();

    QByteArray m_payload; // 1 MiB of random bytes, drawn once
    std::optional<double> m_clockStart;
    qint64 m_size = NDT7::firstUploadMessageBytes;
    qint64 m_total = 0;
    double m_elapsed = 0;
    qint64 m_written = 0; // bytes the socket wrote since the last send began
    bool m_sending = false;
};

} // namespace Orlicat
