#include "Platform/Storage/FileSystemSpace.h"

#include "Core/LeftWork.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include <pthread.h>
#include <sys/statvfs.h>

namespace Orlicat {
namespace {

// A product of two block counts that does not fit 64 bits saturates.
std::uint64_t bytes(std::uint64_t blocks, std::uint64_t blockSize)
{
    std::uint64_t product = 0;
    if (__builtin_mul_overflow(blocks, blockSize, &product))
        return UINT64_MAX;
    return product;
}

// Threads still waiting on a file system that did not answer in time.
std::atomic<int> waitingThreads = 0;
constexpr int maxWaitingThreads = 4;

// A thread that asks one file system at a time and, answered in time, waits
// for the next question: asking every few seconds starts no thread. One its
// caller stopped waiting for ends once the file system answers, if ever.
struct Asker
{
    std::mutex mutex;
    std::condition_variable changed;
    std::shared_ptr<const FileSystemSpaceSource> source;
    QString path;
    bool asked = false;   // a question waits for the thread
    bool done = false;    // its answer is in
    bool left = false;    // the caller stopped waiting
    bool ended = false;   // another thread waits for questions already
    std::optional<FileSystemSpace> space;

    static void run(const std::shared_ptr<Asker> &asker)
    {
        ::pthread_setname_np(::pthread_self(), "space-guard");
        std::unique_lock lock(asker->mutex);
        for (;;) {
            asker->changed.wait(lock, [&] { return asker->asked || asker->ended; });
            if (asker->ended)
                return;
            asker->asked = false;
            const auto source = std::move(asker->source);
            const QString path = asker->path;
            lock.unlock();
            auto space = source->space(path);
            lock.lock();
            asker->space = space;
            asker->done = true;
            asker->changed.notify_all();
            if (asker->left) {
                --waitingThreads;
                LeftWork::end();
                return;
            }
        }
    }
};

// The thread that waits for a question (none: it is asking, or none yet).
std::mutex idleLock;
std::shared_ptr<Asker> idleAsker;

} // namespace

std::optional<FileSystemSpace> StatvfsSpaceSource::space(const QString &path) const
{
    struct statvfs stats {};
    int result = 0;
    do {
        result = ::statvfs(QFile::encodeName(path).constData(), &stats);
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        return std::nullopt;
    // f_frsize is the unit of the block counts; f_bsize is only the preferred I/O size.
    const std::uint64_t unit = stats.f_frsize ? stats.f_frsize : stats.f_bsize;
    return FileSystemSpace{bytes(stats.f_blocks, unit), bytes(stats.f_bavail, unit)};
}

std::optional<FileSystemSpace> spaceWithin(std::shared_ptr<const FileSystemSpaceSource> source, const QString &path,
                                           std::chrono::milliseconds wait)
{
    if (!source || waitingThreads.load() >= maxWaitingThreads)
        return std::nullopt;
    std::shared_ptr<Asker> asker;
    {
        const std::lock_guard lock(idleLock);
        asker = std::exchange(idleAsker, nullptr);
    }
    if (!asker) {
        asker = std::make_shared<Asker>();
        try {
            // Detached: a thread stuck in the kernel cannot be joined.
            std::thread([asker] { Asker::run(asker); }).detach();
        } catch (const std::system_error &) {
            return std::nullopt;
        }
    }
    std::unique_lock lock(asker->mutex);
    asker->source = std::move(source);
    asker->path = path;
    asker->done = false;
    asker->asked = true;
    asker->changed.notify_all();
    if (!asker->changed.wait_for(lock, wait, [&asker] { return asker->done; })) {
        asker->left = true;
        ++waitingThreads;
        LeftWork::begin();
        return std::nullopt;
    }
    std::optional<FileSystemSpace> space = asker->space;
    lock.unlock();
    const std::lock_guard idle(idleLock);
    if (!idleAsker) {
        idleAsker = std::move(asker);
    } else {
        const std::lock_guard end(asker->mutex);
        asker->ended = true;
        asker->changed.notify_all();
    }
    return space;
}

} // namespace Orlicat
