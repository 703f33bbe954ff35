#include "Monitors/SpeedTest/NDT7Client.h"

#include "Monitors/SpeedTest/NDT7Worker.h"

#include <QThread>

#include <mutex>
#include <utility>

Q_LOGGING_CATEGORY(lcSpeedTest, "com.ketterby.Orlicat.speedtest")

namespace Orlicat {

struct NDT7Client::Link
{
    std::mutex lock;
    NDT7Client *client = nullptr;
};

NDT7Client::NDT7Client(const QString &version, Options options, QObject *parent)
    : AbstractNDT7Client(parent)
    , m_link(std::make_shared<Link>())
    , m_queue(QStringLiteral("me.orlicat.ndt7"), SerialQueue::Priority::Default, SerialQueue::Thread::Own)
{
    m_link->client = this;
    // A thread of its own, with an event loop: the locate request, the
    // WebSocket and its TLS, and the step's timers do their I/O from the loop
    // of the thread they live on, which the pool's threads do not run; on the
    // main thread a transfer at full rate would measure the views' work too.
    // The worker's network objects must be made on the thread they work on:
    // the queue's first task, which every step runs after. It goes when that
    // thread ends, whether the client waited for it or left it behind.
    m_queue.async(m_worker, [](NDT7Worker *&worker, const QString &version, const Options &options) {
        worker = new NDT7Worker(version, options);
        QObject::connect(QThread::currentThread(), &QThread::finished, worker, &QObject::deleteLater);
    }, version, options);
}

NDT7Client::~NDT7Client()
{
    ++m_step;
    {
        const std::lock_guard lock(m_link->lock);
        m_link->client = nullptr;
    }
    // Nothing more starts; the queue's thread ends after the running item,
    // and the worker with it, closing whatever is still open.
    m_queue.abandon();
}

template <typename Deliver>
void NDT7Client::post(Link &link, quint64 step, Deliver deliver)
{
    // Runs on the worker's thread. Under the link's lock the client is either
    // there (and what its receiver holds is dropped once it is deleted) or gone.
    const std::lock_guard lock(link.lock);
    if (!link.client)
        return;
    WorkReceiver::post(&link.client->m_receiver, [client = link.client, step, deliver = std::move(deliver)] {
        if (client->m_step == step)
            deliver(*client);
    });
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
    const NDT7Reports reports = reportsPostedBy(
        [link = m_link, step = begin()](auto deliver) { post(*link, step, std::move(deliver)); });
    m_queue.async(m_worker, [](NDT7Worker *worker, const NDT7Reports &reports) { worker->locate(reports); }, reports);
}

void NDT7Client::download(const NDT7Server &server)
{
    const NDT7Reports reports = reportsPostedBy(
        [link = m_link, step = begin()](auto deliver) { post(*link, step, std::move(deliver)); });
    m_queue.async(
        m_worker,
        [](NDT7Worker *worker, const NDT7Server &server, const NDT7Reports &reports) { worker->download(server, reports); },
        server, reports);
}

void NDT7Client::upload(const NDT7Server &server)
{
    const NDT7Reports reports = reportsPostedBy(
        [link = m_link, step = begin()](auto deliver) { post(*link, step, std::move(deliver)); });
    m_queue.async(
        m_worker,
        [](NDT7Worker *worker, const NDT7Server &server, const NDT7Reports &reports) { worker->upload(server, reports); },
        server, reports);
}

void NDT7Client::cancel()
{
    begin();
    m_queue.async(m_worker, [](NDT7Worker *worker) { worker->cancel(); });
}

} // namespace Orlicat
