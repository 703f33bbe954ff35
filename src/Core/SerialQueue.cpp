#include "Core/SerialQueue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QMutex>
#include <QThread>

#include <vector>

Q_LOGGING_CATEGORY(lcQueue, "com.ketterby.Orlicat.queue")

namespace Orlicat {
namespace {

QThread::Priority threadPriority(SerialQueue::Priority priority)
{
    switch (priority) {
    case SerialQueue::Priority::Utility:
        return QThread::LowPriority;
    case SerialQueue::Priority::Default:
        return QThread::NormalPriority;
    case SerialQueue::Priority::UserInitiated:
        return QThread::HighPriority;
    }
    return QThread::NormalPriority;
}

// The flag of the queue whose thread this is.
thread_local const std::atomic_bool *currentAbandoned = nullptr;

// The threads of queues that went away while their last item still ran. Each
// is freed once it has ended, the next time a queue is left this way; until
// then the process holds it here rather than losing it.
class LeftThreads final
{
public:
    void add(QThread *thread, QObject *receiver)
    {
        const QMutexLocker lock(&m_lock);
        std::erase_if(m_threads, [](const Left &left) {
            if (!left.thread->isFinished())
                return false;
            left.thread->wait();
            delete left.receiver;
            delete left.thread;
            return true;
        });
        m_threads.push_back({thread, receiver});
    }

private:
    struct Left
    {
        QThread *thread;
        QObject *receiver;
    };
    QMutex m_lock;
    std::vector<Left> m_threads;
};

LeftThreads &leftThreads()
{
    // Never destroyed: a thread may still be running when the process ends.
    static LeftThreads *const threads = new LeftThreads;
    return *threads;
}

} // namespace

SerialQueue::SerialQueue(const QString &label, Priority priority)
    : m_label(label)
    , m_thread(new QThread)
    , m_receiver(new QObject)
{
    // The kernel keeps 15 characters of a thread's name: keep the distinctive end.
    const QString name = label.startsWith(QLatin1String("me.orlicat.")) ? label.mid(11) : label;
    m_thread->setObjectName(name.left(15));
    m_receiver->moveToThread(m_thread);
    QObject::connect(m_thread, &QThread::started, [flag = m_abandoned] { currentAbandoned = flag.get(); });
    m_thread->start(threadPriority(priority));
}

SerialQueue::~SerialQueue()
{
    if (*m_abandoned) {
        if (!join(std::chrono::steady_clock::now())) {
            // The thread ends after its last item; it is freed once it has.
            qCInfo(lcQueue) << "left running:" << m_label; // by design: destruction never waits
            leftThreads().add(m_thread, m_receiver);
            return;
        }
    } else {
        // Quit only after the work queued before this point has run.
        QMetaObject::invokeMethod(m_receiver, [] { QThread::currentThread()->quit(); }, Qt::QueuedConnection);
        m_thread->wait();
    }
    delete m_receiver;
    delete m_thread;
}

void SerialQueue::async(std::function<void()> work)
{
    if (*m_abandoned)
        return;
    // Work that was queued before the queue was abandoned is dropped unstarted.
    QMetaObject::invokeMethod(
        m_receiver,
        [abandoned = m_abandoned, work = std::move(work)] {
            if (!*abandoned)
                work();
        },
        Qt::QueuedConnection);
}

void SerialQueue::sync(const std::function<void()> &work)
{
    if (*m_abandoned)
        return;
    if (isCurrent()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(m_receiver, work, Qt::BlockingQueuedConnection);
}

void SerialQueue::abandon()
{
    if (m_abandoned->exchange(true))
        return;
    QMetaObject::invokeMethod(m_receiver, [] { QThread::currentThread()->quit(); }, Qt::QueuedConnection);
}

bool SerialQueue::join(std::chrono::steady_clock::time_point deadline)
{
    if (!*m_abandoned || isCurrent())
        return false;
    if (m_joined)
        return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Whoever waited once waited long enough: later calls only look.
    const qint64 wait = m_waited ? 0 : std::max<qint64>(left.count(), 0);
    m_waited = true;
    m_joined = m_thread->wait(QDeadlineTimer(wait));
    return m_joined;
}

bool SerialQueue::abandon(std::chrono::milliseconds wait)
{
    abandon();
    return join(std::chrono::steady_clock::now() + wait);
}

void SerialQueue::waitUntilIdle()
{
    sync([] {});
}

bool SerialQueue::isCurrentAbandoned()
{
    return currentAbandoned && *currentAbandoned;
}

bool SerialQueue::isCurrent() const
{
    return QThread::currentThread() == m_thread;
}

void SerialQueue::postToMainThread(std::function<void()> fn)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

} // namespace Orlicat
