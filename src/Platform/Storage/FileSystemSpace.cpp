#include "Platform/Storage/FileSystemSpace.h"

#include "Core/LeftWork.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>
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
    // Shared with the thread, which may outlive this call.
    struct Answer
    {
        std::mutex mutex;
        std::condition_variable ready;
        bool done = false;
        bool left = false; // the caller stopped waiting
        std::optional<FileSystemSpace> space;
    };
    auto answer = std::make_shared<Answer>();
    ++waitingThreads;
    try {
        std::thread([answer, source = std::move(source), path] {
            auto space = source->space(path);
            --waitingThreads;
            const std::lock_guard lock(answer->mutex);
            answer->space = space;
            answer->done = true;
            answer->ready.notify_all();
            if (answer->left)
                LeftWork::end();
        }).detach();
    } catch (const std::system_error &) {
        --waitingThreads;
        return std::nullopt;
    }
    std::unique_lock lock(answer->mutex);
    if (!answer->ready.wait_for(lock, wait, [&answer] { return answer->done; })) {
        answer->left = true;
        LeftWork::begin();
        return std::nullopt;
    }
    return answer->space;
}

} // namespace Orlicat
