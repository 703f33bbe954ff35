#include "Platform/Proc/DeadlineReader.h"

#include "Core/LeftWork.h"

#include <QLoggingCategory>
#include <QSet>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <pthread.h>

Q_LOGGING_CATEGORY(lcProcReads, "com.ketterby.Orlicat.processes")

namespace Orlicat {

namespace {

// One read handed to a worker; shared, so that an abandoned worker still has it to finish.
struct Job
{
    qint32 pid = 0;
    std::string name;
    std::optional<QByteArray> result;
    bool done = false;
};

} // namespace

// A thread that makes one read at a time. Its state is shared with the thread,
// which outlives the reader when a read never returns.
struct DeadlineReader::Worker
{
    ReadFunction read;
    std::mutex mutex;
    std::condition_variable wake;     // a job came, or the worker is to end
    std::condition_variable finished; // the job is done
    std::shared_ptr<Job> job;
    bool quit = false;
    bool left = false; // its reader stopped waiting for the read

    static void run(const std::shared_ptr<Worker> &worker)
    {
        ::pthread_setname_np(::pthread_self(), "proc-reader");
        std::unique_lock lock(worker->mutex);
        for (;;) {
            worker->wake.wait(lock, [&] { return worker->quit || (worker->job && !worker->job->done); });
            if (worker->quit)
                return;
            const std::shared_ptr<Job> job = worker->job;
            lock.unlock();
            std::optional<QByteArray> result = worker->read(job->pid, job->name.c_str());
            lock.lock();
            job->result = std::move(result);
            job->done = true;
            worker->finished.notify_all();
            if (worker->left)
                LeftWork::end();
        }
    }
};

struct DeadlineReader::Private
{
    ReadFunction read;
    std::chrono::milliseconds deadline;
    mutable std::mutex mutex; // guards the two below
    std::vector<std::shared_ptr<Worker>> idle;
    QSet<std::pair<qint32, quint64>> skipped;
};

DeadlineReader::DeadlineReader(SysRoot root, std::chrono::milliseconds deadline)
    : DeadlineReader(
        [root = std::move(root)](qint32 pid, const char *name) {
            return root.read(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
        },
        deadline)
{
}

DeadlineReader::DeadlineReader(ReadFunction read, std::chrono::milliseconds deadline)
    : d(std::make_unique<Private>())
{
    d->read = std::move(read);
    d->deadline = deadline;
}

DeadlineReader::~DeadlineReader()
{
    // Only idle workers are left here: each ends as soon as it is told.
    for (const std::shared_ptr<Worker> &worker : d->idle) {
        const std::lock_guard lock(worker->mutex);
        worker->quit = true;
        worker->wake.notify_all();
    }
}

std::shared_ptr<DeadlineReader::Worker> DeadlineReader::idleWorker()
{
    {
        const std::lock_guard lock(d->mutex);
        if (!d->idle.empty()) {
            std::shared_ptr<Worker> worker = std::move(d->idle.back());
            d->idle.pop_back();
            return worker;
        }
    }
    auto worker = std::make_shared<Worker>();
    worker->read = d->read;
    // Detached: a thread stuck in the kernel cannot be joined; it ends with its read or with the program.
    std::thread([worker] { Worker::run(worker); }).detach();
    return worker;
}

std::optional<QByteArray> DeadlineReader::read(qint32 pid, quint64 startTime, const char *name)
{
    if (isSkipped(pid, startTime))
        return std::nullopt;
    const std::shared_ptr<Worker> worker = idleWorker();
    const auto job = std::make_shared<Job>();
    job->pid = pid;
    job->name = name;
    std::unique_lock lock(worker->mutex);
    worker->job = job;
    worker->wake.notify_all();
    if (worker->finished.wait_for(lock, d->deadline, [&] { return job->done; })) {
        std::optional<QByteArray> result = std::move(job->result);
        worker->job.reset();
        lock.unlock();
        const std::lock_guard idleLock(d->mutex);
        d->idle.push_back(worker);
        return result;
    }
    // Left to its read: the worker ends once the read returns, if ever.
    worker->quit = true;
    worker->left = true;
    LeftWork::begin();
    lock.unlock();
    bool first = false;
    {
        const std::lock_guard skippedLock(d->mutex);
        first = !d->skipped.contains({pid, startTime});
        d->skipped.insert({pid, startTime});
    }
    if (first)
        qCWarning(lcProcReads).nospace() << "process " << pid << " did not answer a read of its " << name
                                         << " within " << d->deadline.count()
                                         << " ms (it waits in the kernel): it is no longer read";
    return std::nullopt;
}

bool DeadlineReader::isSkipped(qint32 pid, quint64 startTime) const
{
    const std::lock_guard lock(d->mutex);
    return d->skipped.contains({pid, startTime});
}

std::shared_ptr<DeadlineReader> DeadlineReader::system()
{
    // Never destroyed: readers may still use it while the program ends.
    static const auto *const reader = new std::shared_ptr<DeadlineReader>(std::make_shared<DeadlineReader>());
    return *reader;
}

std::shared_ptr<DeadlineReader> DeadlineReader::forRoot(const SysRoot &root)
{
    return root.isSystem() ? system() : std::make_shared<DeadlineReader>(root);
}

} // namespace Orlicat
