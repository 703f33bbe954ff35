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

using Clock = std::chrono::steady_clock;

// The reads handed to a worker at once; shared, so that an abandoned worker
// still has them to finish.
struct Batch
{
    std::vector<qint32> pids;
    std::string name;
    std::vector<std::optional<QByteArray>> results;
    size_t taken = 0; // reads begun
    size_t done = 0;  // reads returned
    Clock::time_point since; // when the read after the last returned one began, or could have
};

} // namespace

// A thread that makes one read at a time. Its state is shared with the thread,
// which outlives the reader when a read never returns.
struct DeadlineReader::Worker
{
    ReadFunction read;
    std::mutex mutex;
    std::condition_variable wake;     // reads came, or the worker is to end
    std::condition_variable finished; // the reads are done
    std::shared_ptr<Batch> batch;
    bool quit = false;
    bool left = false; // its reader stopped waiting for the read

    static void run(const std::shared_ptr<Worker> &worker)
    {
        ::pthread_setname_np(::pthread_self(), "proc-reader");
        std::unique_lock lock(worker->mutex);
        for (;;) {
            worker->wake.wait(lock, [&] {
                return worker->quit || (worker->batch && worker->batch->taken < worker->batch->pids.size());
            });
            if (worker->quit) {
                // Left, whether its read came back or had not begun: counted once either way.
                if (worker->left)
                    LeftWork::end();
                return;
            }
            const std::shared_ptr<Batch> batch = worker->batch;
            const size_t index = batch->taken++;
            batch->since = Clock::now();
            lock.unlock();
            std::optional<QByteArray> result = worker->read(batch->pids[index], batch->name.c_str());
            lock.lock();
            batch->results[index] = std::move(result);
            ++batch->done;
            batch->since = Clock::now();
            // Woken once, when all are read: the reader waits on a timer meanwhile.
            if (batch->done == batch->pids.size())
                worker->finished.notify_all();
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
    return readEach({Process{pid, startTime}}, name).front();
}

std::vector<std::optional<QByteArray>> DeadlineReader::readEach(const std::vector<Process> &processes,
                                                                 const char *name)
{
    std::vector<std::optional<QByteArray>> results(processes.size());
    std::vector<size_t> pending; // indexes into `processes` still to read
    {
        const std::lock_guard lock(d->mutex);
        for (size_t i = 0; i < processes.size(); ++i)
            if (!d->skipped.contains({processes[i].pid, processes[i].startTime}))
                pending.push_back(i);
    }
    while (!pending.empty()) {
        const std::shared_ptr<Worker> worker = idleWorker();
        const auto batch = std::make_shared<Batch>();
        batch->name = name;
        for (const size_t i : pending)
            batch->pids.push_back(processes[i].pid);
        batch->results.resize(pending.size());
        batch->since = Clock::now();
        std::unique_lock lock(worker->mutex);
        worker->batch = batch;
        worker->wake.notify_all();
        const auto allDone = [&] { return batch->done == batch->pids.size(); };
        // Each read gets the deadline from when it began: wait for the one under way.
        bool stuck = false;
        while (!allDone()) {
            const size_t current = batch->done;
            if (worker->finished.wait_until(lock, batch->since + d->deadline, allDone))
                break;
            if (batch->done != current || Clock::now() < batch->since + d->deadline)
                continue;
            // A worker the machine has not run yet is not a process that does not answer.
            if (batch->taken == batch->done) {
                batch->since = Clock::now();
                continue;
            }
            stuck = true;
            break;
        }
        const size_t returned = batch->done;
        for (size_t j = 0; j < returned; ++j)
            results[pending[j]] = std::move(batch->results[j]);
        if (!stuck) {
            worker->batch.reset();
            lock.unlock();
            const std::lock_guard idleLock(d->mutex);
            d->idle.push_back(worker);
            break;
        }
        // Left to its read: the worker ends once the read returns, if ever;
        // the reads after it go to another worker.
        worker->quit = true;
        worker->left = true;
        LeftWork::begin();
        lock.unlock();
        const Process late = processes[pending[returned]];
        pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(returned) + 1);
        bool first = false;
        {
            const std::lock_guard skippedLock(d->mutex);
            first = !d->skipped.contains({late.pid, late.startTime});
            d->skipped.insert({late.pid, late.startTime});
        }
        if (first)
            qCWarning(lcProcReads).nospace() << "process " << late.pid << " did not answer a read of its " << name
                                             << " within " << d->deadline.count()
                                             << " ms (it waits in the kernel): it is no longer read";
    }
    return results;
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
