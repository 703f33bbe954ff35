#pragma once

#include "Core/AbandonableQueue.h"
#include "Core/PostedWork.h"
#include "Monitors/SpeedTest/NDT7.h"

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

namespace Orlicat {

class NDT7Worker;

// How long each part of an ndt7 test may take. The defaults are the
// protocol's; tests shorten them.
struct NDT7Timing
{
    std::chrono::milliseconds download{13'000};   // from the first message
    std::chrono::milliseconds upload{10'000};     // from the first completed send
    std::chrono::milliseconds watchdog{23'000};   // from opening a socket
    std::chrono::milliseconds report{250};        // between progress reports
    std::chrono::milliseconds measurements{250};  // between kept server measurements
    std::chrono::milliseconds locate{60'000};     // the locate request, idle and in all
    std::chrono::milliseconds closeGrace{2'000};  // for the server to answer a close
};

// Where an ndt7 client looks for servers and whom it trusts.
struct NDT7Options
{
    QUrl locateURL = NDT7::locateURL();
    // Trusted besides the system's authorities (a test's own server).
    QList<QSslCertificate> trustedCertificates;
    NDT7Timing timing;
};

// The steps of one M-Lab speed test as the speed-test centre drives them:
// each step's outcome arrives as one signal on the owner's thread.
class AbstractNDT7Client : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~AbstractNDT7Client() override = default;

    // Asks the locate service for the nearest server: located() or failed().
    virtual void locate() = 0;
    // One transfer each: progress() while it runs, then transferred() or failed().
    virtual void download(const NDT7Server &server) = 0;
    virtual void upload(const NDT7Server &server) = 0;
    // Ends the running step at once; it reports nothing more.
    virtual void cancel() = 0;

Q_SIGNALS:
    void located(const Orlicat::NDT7Server &server);
    void transferred(const Orlicat::NDT7Transfer &transfer);
    // Seconds since the transfer's clock started, and the mean rate so far in
    // bytes per second (0 for the first half second); at most four a second.
    void progress(double seconds, double bytesPerSecond);
    void failed(const Orlicat::NDT7Failure &failure);
};

// One M-Lab speed test's network work: finds the nearest server, then
// measures the download and the upload over WebSockets (wss only, the
// server's certificate always checked). The work runs on a thread of its own
// ("me.orlicat.ndt7"); each step's outcome arrives as one signal on the
// thread that owns the client. One step at a time; a new step ends the last.
class NDT7Client final : public AbstractNDT7Client
{
    Q_OBJECT

public:
    using Failure = NDT7Failure;
    using Options = NDT7Options;

    // `version` names the application in the client metadata and User-Agent.
    explicit NDT7Client(const QString &version, Options options = {}, QObject *parent = nullptr);
    ~NDT7Client() override;

    void locate() override;
    void download(const NDT7Server &server) override;
    void upload(const NDT7Server &server) override;
    // Closes the running step's socket with 1001 (going away).
    void cancel() override;

private:
    // The client as its worker's reports reach it: none once it is gone.
    struct Link;

    // Posts `deliver` back to the client's thread, dropped there when the
    // step it belongs to has ended meanwhile, and at once when the client is gone.
    template <typename Deliver>
    static void post(Link &link, quint64 step, Deliver deliver);
    quint64 begin();

    // Made, used and deleted on m_queue's thread only; the slot is shared with the queued work.
    const std::shared_ptr<NDT7Worker *> m_worker = std::make_shared<NDT7Worker *>(nullptr);
    const std::shared_ptr<Link> m_link;
    // Left behind when the client goes: the worker ends with the queue's thread.
    AbandonableQueue m_queue;
    quint64 m_step = 0;             // owner's thread
    // On the owner's thread: runs what the worker posts back. What it holds
    // when the client goes is dropped unrun.
    WorkReceiver m_receiver;
};

} // namespace Orlicat
