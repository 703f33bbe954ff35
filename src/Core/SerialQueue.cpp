#include "Core/SerialQueue.h"
#include "Core/SerialQueuePool.h"

#include "Core/LeftWork.h"
#include "Core/PostedWork.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <cerrno>

#include <fcntl.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcQueue, "com.ketterby.Orlicat.queue")

namespace Orlicat {

// What a queue's items and the thread running them share; it outlives the
// queue while an abandoned item still runs.
struct SerialQueue::State
{
    std::mutex lock;
    std::condition_variable drained;
    std::deque<std::function<void()>> items;
    bool scheduled = false; // a thread runs (or is about to run) the items
    bool running = false;   // an item has been taken and has not yet returned
    bool closed = false;    // the queue is being destroyed: later items are dropped
    bool left = false;      // abandoned by its owner while an item still ran
    std::shared_ptr<std::atomic_bool> abandoned;
    QString threadName;
    QByteArray kernelName;
    QObject *receiver = nullptr; // Thread::Own: runs the items on the queue's thread
    quint64 id = 0;              // never reused, unlike the address
};

namespace {

// The queue whose item the calling thread runs, and that queue's flag.
thread_local const SerialQueue::State *currentQueue = nullptr;
thread_local const std::atomic_bool *currentAbandoned = nullptr;
// Whether this thread may not wait for a queue.
thread_local bool waitsForbidden = false;
// The queue this thread was last named after.
thread_local quint64 namedAfter = 0;
std::atomic<quint64> lastQueueId = 0;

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

// The namespaces the process started in, kept from before main(): a thread
// may enter others for a while (tests reach a network lab this way).
struct StartNamespaces
{
    static ino_t inode(const char *path)
    {
        struct stat status {};
        return ::stat(path, &status) == 0 ? status.st_ino : 0;
    }
    const ino_t net = inode("/proc/thread-self/ns/net");
    const ino_t mnt = inode("/proc/thread-self/ns/mnt");
    const int netFd = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
};
const StartNamespaces startNamespaces;

// Whether the calling thread sees the network or the mounts through other
// namespaces than the process started in.
bool inOtherNamespaces()
{
    return StartNamespaces::inode("/proc/thread-self/ns/net") != startNamespaces.net
        || StartNamespaces::inode("/proc/thread-self/ns/mnt") != startNamespaces.mnt;
}

// Moves the calling thread back into the network namespace the process started in.
void enterStartNetwork()
{
    if (startNamespaces.netFd >= 0 && ::setns(startNamespaces.netFd, CLONE_NEWNET) != 0)
        qCWarning(lcQueue) << "a pooled thread stays in another network namespace";
}

// A wait where none may be: fatal for the test suite, said once per queue otherwise.
void reportForbiddenWait(const QString &label)
{
    if (qgetenv("ORLICAT_QUEUE_WAITS") == "fatal")
        qFatal("a thread that must not wait waited for the queue %s", qPrintable(label));
    static std::mutex lock;
    static QStringList said;
    const std::lock_guard locker(lock);
    if (said.contains(label))
        return;
    said.append(label);
    qCWarning(lcQueue) << "a thread that must not wait waited for the queue" << label;
}

// Whether a sync() item has run (or was dropped), for the caller waiting on it.
class Finished final
{
public:
    void mark()
    {
        const std::lock_guard lock(m_lock);
        m_done = true;
        m_finished.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(m_lock);
        m_finished.wait(lock, [this] { return m_done; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_finished;
    bool m_done = false;
};

// Runs the queue's items until none is left.
void drain(const std::shared_ptr<SerialQueue::State> &state)
{
    if (namedAfter != state->id) {
        namedAfter = state->id;
        prctl(PR_SET_NAME, state->kernelName.constData());
        QThread::currentThread()->setObjectName(state->threadName);
    }
    currentQueue = state.get();
    currentAbandoned = state->abandoned.get();
    for (;;) {
        std::function<void()> item;
        {
            const std::lock_guard lock(state->lock);
            state->running = false;
            if (state->items.empty()) {
                state->scheduled = false;
                if (std::exchange(state->left, false))
                    LeftWork::end();
                state->drained.notify_all();
                break;
            }
            item = std::move(state->items.front());
            state->items.pop_front();
            state->running = true;
        }
        item();
        item = nullptr; // what it holds goes before the next item starts (a sync() caller returns)
    }
    currentQueue = nullptr;
    if (!state->receiver)
        currentAbandoned = nullptr;
}

// The threads that pooled queues run on. A queue with work is handed to the
// thread that went idle last, or to a new thread when none is idle: so no
// queue ever waits for a thread, however many items block or sync() on other
// queues. The `keptIdle` threads that went idle last wait for work for good (a
// thread started and ended at every burst costs more than one that sleeps, and
// a new thread's id is a new entry in the process's task list); those that went
// idle before them end once idle for a while. Since work goes to the last one
// idle, the threads a steady load uses are the kept ones, and a burst's extra
// threads are the ones that end.
class QueuePool final
{
public:
    static constexpr size_t keptIdle = SerialQueuePool::keptIdle;

    static QueuePool &instance()
    {
        // Never destroyed: its threads may still run when the process ends.
        static QueuePool *const pool = new QueuePool;
        return *pool;
    }

    void run(std::shared_ptr<SerialQueue::State> state)
    {
        Job job;
        job.state = std::move(state);
        std::shared_ptr<Worker> idle;
        {
            const std::lock_guard lock(m_lock);
            idle = give(job);
        }
        // Woken once the lock is free: woken under it, the thread would run
        // at once only to sleep again until the lock is let go.
        if (idle)
            idle->wake.notify_one();
        else
            start(std::move(job));
    }

    SerialQueuePool::Counts counts()
    {
        const std::lock_guard lock(m_lock);
        return {m_started, m_threads, int(m_idle.size())};
    }

    void setSurplusIdleLife(std::chrono::milliseconds life)
    {
        std::vector<std::shared_ptr<Worker>> counting;
        {
            const std::lock_guard lock(m_lock);
            m_surplusIdleLife = life;
            std::copy_if(m_idle.begin(), m_idle.end(), std::back_inserter(counting),
                         [](const auto &idle) { return idle->timed; });
        }
        // Those already counting their life sleep until the old one ends:
        // woken, they measure it again against the new one.
        for (const auto &worker : counting)
            worker->wake.notify_one();
    }

private:
    // A queue to drain.
    struct Job
    {
        std::shared_ptr<SerialQueue::State> state;
        explicit operator bool() const { return bool(state); }
    };

    // Shared with whoever wakes it, which does so after letting the lock go.
    struct Worker
    {
        std::condition_variable wake;
        Job job;
        std::chrono::steady_clock::time_point idleSince;
        bool timed = false; // waits for work with a deadline
    };

    // Whether `worker` (idle) is beyond the kept ones: it went idle before the
    // last `keptIdle`. With the lock held.
    bool surplus(const Worker *worker) const
    {
        const auto at = std::find_if(m_idle.begin(), m_idle.end(), [worker](const auto &idle) { return idle.get() == worker; });
        return size_t(m_idle.end() - at) > keptIdle;
    }

    // Gives `job` to the thread that went idle last and returns it, for the
    // caller to wake; none when none is idle, and the caller is to start one
    // for it. Called with the lock held.
    std::shared_ptr<Worker> give(Job &job)
    {
        if (m_idle.empty()) {
            ++m_started;
            ++m_threads;
            return {};
        }
        std::shared_ptr<Worker> worker = std::move(m_idle.back());
        m_idle.pop_back();
        worker->job = std::move(job);
        return worker;
    }

    void start(Job job)
    {
        std::thread([this, job = std::move(job)]() mutable { work(std::move(job)); }).detach();
    }

    void work(Job job)
    {
        // Made by whichever thread posted: one inside another namespace must
        // not pass it on to the queues this thread serves later.
        if (inOtherNamespaces())
            enterStartNetwork();
        // Background work: woken, it waits for the waker's turn to end
        // instead of taking its processor (the main thread posts its reads
        // and goes on); its share of the processor is unchanged.
        const sched_param normal{};
        ::sched_setscheduler(0, SCHED_BATCH, &normal);
        const auto self = std::make_shared<Worker>();
        while (job) {
            drain(job.state);
            job = {};
            // Idle, it no longer works for that queue: a look at the process's
            // threads must not find the queue still there.
            prctl(PR_SET_NAME, "queues");
            namedAfter = 0;
            std::unique_lock lock(m_lock);
            self->idleSince = std::chrono::steady_clock::now();
            m_idle.push_back(self);
            // The thread this one pushes beyond the kept ones starts counting
            // its idle life; one already counting needs no wake-up.
            if (m_idle.size() > keptIdle) {
                const std::shared_ptr<Worker> pushedOut = m_idle[m_idle.size() - keptIdle - 1];
                if (!pushedOut->timed) {
                    pushedOut->timed = true; // woken once
                    lock.unlock();
                    pushedOut->wake.notify_one();
                    lock.lock();
                }
            }
            while (!self->job) {
                // A kept thread sleeps until there is work: no wake-up to find none.
                self->timed = surplus(self.get());
                if (!self->timed) {
                    self->wake.wait(lock);
                    continue;
                }
                const auto left = self->idleSince + m_surplusIdleLife - std::chrono::steady_clock::now();
                if (left > std::chrono::steady_clock::duration::zero()) {
                    self->wake.wait_for(lock, left);
                    continue;
                }
                std::erase(m_idle, self);
                --m_threads;
                return;
            }
            self->timed = false;
            job = std::move(self->job);
        }
    }

    std::mutex m_lock;
    std::vector<std::shared_ptr<Worker>> m_idle; // the last one went idle last
    std::chrono::milliseconds m_surplusIdleLife = SerialQueuePool::surplusIdleLife;
    int m_started = 0;
    int m_threads = 0;
};

// The threads of Thread::Own queues that went away while their last item
// still ran. Each is freed once it has ended, the next time a queue is left
// this way; until then the process holds it here rather than losing it.
class LeftThreads final
{
public:
    void add(QThread *thread, QObject *receiver)
    {
        const std::lock_guard lock(m_lock);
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
    std::mutex m_lock;
    std::vector<Left> m_threads;
};

LeftThreads &leftThreads()
{
    // Never destroyed: a thread may still be running when the process ends.
    static LeftThreads *const threads = new LeftThreads;
    return *threads;
}

// Receives what queues hand to the main thread. Never destroyed: work may be
// posted until the process ends.
WorkReceiver *mainThreadReceiver(const QCoreApplication &app)
{
    static WorkReceiver *const receiver = [&app] {
        auto *const made = new WorkReceiver;
        made->moveToThread(app.thread());
        return made;
    }();
    return receiver;
}

void quitThread(QObject *receiver)
{
    WorkReceiver::post(static_cast<WorkReceiver *>(receiver), [] { QThread::currentThread()->quit(); });
}

} // namespace

SerialQueue::SerialQueue(const QString &label, Priority priority, Thread thread)
    : m_label(label)
    , m_state(std::make_shared<State>())
{
    // The kernel keeps 15 characters of a thread's name: keep the distinctive end.
    const QString name = (label.startsWith(QLatin1String("me.orlicat.")) ? label.mid(11) : label).left(15);
    m_state->abandoned = m_abandoned;
    m_state->id = ++lastQueueId;
    m_state->threadName = name;
    m_state->kernelName = name.toUtf8().left(15);
    // Made inside other namespaces, the queue works there, as its own
    // thread inherits them; the pool's threads are in those the process started in.
    if (thread == Thread::Own || inOtherNamespaces()) {
        m_thread = new QThread;
        m_receiver = new WorkReceiver;
        m_thread->setObjectName(name);
        m_receiver->moveToThread(m_thread);
        m_state->receiver = m_receiver;
        // Its objects' own events run between items and may look at the flag
        // too. Posted before the start, this runs first, and what it holds
        // goes on that thread (a connection's closure would go with the
        // QThread, after a wait the thread sanitizer cannot see).
        WorkReceiver::post(static_cast<WorkReceiver *>(m_receiver),
                           [flag = m_abandoned] { currentAbandoned = flag.get(); });
        m_thread->start(threadPriority(priority));
    }
}

SerialQueue::~SerialQueue()
{
    if (*m_abandoned) {
        if (!join(std::chrono::steady_clock::now())) {
            // The item ends by itself; its thread then goes back to the pool
            // (or, of its own, is freed once it has ended).
            qCInfo(lcQueue) << "left running:" << m_label; // by design: destruction never waits
            {
                const std::lock_guard lock(m_state->lock);
                if (m_state->scheduled && !std::exchange(m_state->left, true))
                    LeftWork::begin();
            }
            if (m_thread) {
                quitThread(m_receiver);
                leftThreads().add(m_thread, m_receiver);
            }
            return;
        }
    } else {
        // Finish the work queued before this point; what it queues is dropped.
        std::unique_lock lock(m_state->lock);
        m_state->closed = true;
        if (currentQueue != m_state.get() && m_state->scheduled) {
            // A wait like sync()'s, reported like it, when an item is still
            // to run or to return: work that may block in the kernel belongs
            // on a queue its owner abandons instead.
            if (waitsForbidden && (m_state->running || !m_state->items.empty())) {
                lock.unlock();
                reportForbiddenWait(m_label);
                lock.lock();
            }
            m_state->drained.wait(lock, [this] { return !m_state->scheduled; });
        }
    }
    if (m_thread) {
        quitThread(m_receiver);
        m_thread->wait();
        delete m_receiver;
        delete m_thread;
    }
}

void SerialQueue::post(std::function<void()> item)
{
    {
        const std::lock_guard lock(m_state->lock);
        if (m_state->closed)
            return;
        m_state->items.push_back(std::move(item));
        if (m_state->scheduled)
            return;
        m_state->scheduled = true;
    }
    if (m_receiver)
        WorkReceiver::post(static_cast<WorkReceiver *>(m_receiver), [state = m_state] { drain(state); });
    else
        QueuePool::instance().run(m_state);
}

void SerialQueue::async(std::function<void()> work)
{
    if (*m_abandoned)
        return;
    // Work that was queued before the queue was abandoned is dropped unstarted.
    post([abandoned = m_abandoned, work = std::move(work)] {
        if (!*abandoned)
            work();
    });
}

void SerialQueue::forbidWaitsOnThisThread(bool forbidden)
{
    waitsForbidden = forbidden;
}

bool SerialQueue::waitsForbiddenOnThisThread()
{
    return waitsForbidden;
}

void SerialQueue::sync(const std::function<void()> &work)
{
    if (*m_abandoned)
        return;
    if (isCurrent()) {
        work();
        return;
    }
    if (waitsForbidden)
        reportForbiddenWait(m_label);
    // Marked once the item has run, or when it is dropped unrun.
    const auto finished = std::make_shared<Finished>();
    auto mark = std::shared_ptr<void>(nullptr, [finished](void *) { finished->mark(); });
    post([&work, mark = std::move(mark)] { work(); });
    finished->wait();
}

void SerialQueue::abandon()
{
    m_abandoned->store(true);
}

bool SerialQueue::join(std::chrono::steady_clock::time_point deadline)
{
    if (!*m_abandoned || isCurrent())
        return false;
    if (m_joined)
        return true;
    // Whoever waited once waited long enough: later calls only look.
    const auto until = m_waited ? std::chrono::steady_clock::now() : deadline;
    m_waited = true;
    std::unique_lock lock(m_state->lock);
    // A wait like sync()'s: where none may be, it is reported like it.
    if (waitsForbidden && m_state->scheduled && until > std::chrono::steady_clock::now()) {
        lock.unlock();
        reportForbiddenWait(m_label);
        lock.lock();
    }
    m_state->drained.wait_until(lock, until, [this] { return !m_state->scheduled; });
    m_joined = !m_state->scheduled;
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
    return currentQueue == m_state.get() || (m_thread && QThread::currentThread() == m_thread);
}

void SerialQueue::postToMainThread(std::function<void()> fn)
{
    if (const QCoreApplication *app = QCoreApplication::instance())
        WorkReceiver::post(mainThreadReceiver(*app), std::move(fn));
}

SerialQueuePool::Counts SerialQueuePool::counts()
{
    return QueuePool::instance().counts();
}

void SerialQueuePool::setSurplusIdleLife(std::chrono::milliseconds life)
{
    QueuePool::instance().setSurplusIdleLife(life);
}

} // namespace Orlicat
