#include "Monitors/SpeedTest/NDT7Client.h"

#include "Monitors/SpeedTest/NDT7Worker.h"

#include <utility>

Q_LOGGING_CATEGORY(lcSpeedTest, "com.ketterby.Orlicat.speedtest")

namespace Orlicat {

NDT7Client::NDT7Client(const QString &version, Options options, QObject *parent)
    : AbstractNDT7Client(parent)
    , m_queue(QStringLiteral("me.orlicat.ndt7"), SerialQueue::Priority::Default, SerialQueue::Thread::Own)
{
    // The worker's network objects must be made on the thread they work on:
    // the queue's first task, which every step runs after.
    m_queue.async([worker = m_worker, version, options] { *worker = new NDT7Worker(version, options); });
}

NDT7Client::~NDT7Client()
{
    ++m_step;
    // Deleting the worker closes whatever is still open; the queue's
    // destructor then waits for that, which takes no network round trip.
    m_queue.async([worker = m_worker] { delete std::exchange(*worker, nullptr); });
}

template <typename Deliver>
void NDT7Client::post(quint64 step, Deliver deliver)
{
    // Runs on the worker's thread. The destructor joins that thread before
    // this object goes, and Qt drops calls queued for a deleted receiver.
    QMetaObject::invokeMethod(
        this,
        [this, step, deliver = std::move(deliver)] {
            if (m_step == step)
                deliver(*this);
        },
        Qt::QueuedConnection);
}

quint64 NDT7Client::begin()
{
    return ++m_step;
}

namespace {

// Reports of one step, each posted back to the client's thread.
template <typename Post>
NDT7Reports reportsPostedBy(Post post)
{
    NDT7Reports reports;
    reports.located = [post](const NDT7Server &server) {
        post([server](NDT7Client &client) { Q_EMIT client.located(server); });
    };
    reports.transferred = [post](const NDT7Transfer &transfer) {
        post([transfer](NDT7Client &client) { Q_EMIT client.transferred(transfer); });
    };
    reports.progress = [post](double seconds, double rate) {
        post([seconds, rate](NDT7Client &client) { Q_EMIT client.progress(seconds, rate); });
    };
    reports.failed = [post](const NDT7Failure &failure) {
        post([failure](NDT7Client &client) { Q_EMIT client.failed(failure); });
    };
    return reports;
}

} // namespace

void NDT7Client::locate()
{
    const NDT7Reports reports = reportsPostedBy([this, step = begin()](auto deliver) { post(step, deliver); });
    m_queue.async([worker = m_worker, reports] { (*worker)->locate(reports); });
}

void NDT7Client::download(const NDT7Server &server)
{
    const NDT7Reports reports = reportsPostedBy([this, step = begin()](auto deliver) { post(step, deliver); });
    m_queue.async([worker = m_worker, server, reports] { (*worker)->download(server, reports); });
}

void NDT7Client::upload(const NDT7Server &server)
{
    const NDT7Reports reports = reportsPostedBy([this, step = begin()](auto deliver) { post(step, deliver); });
    m_queue.async([worker = m_worker, server, reports] { (*worker)->upload(server, reports); });
}

void NDT7Client::cancel()
{
    begin();
    m_queue.async([worker = m_worker] { (*worker)->cancel(); });
}

} // namespace Orlicat
