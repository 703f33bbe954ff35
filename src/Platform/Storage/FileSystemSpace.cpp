#include "Platform/Storage/FileSystemSpace.h"

#include "Core/ConcurrentQueue.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <utility>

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

// Questions under way; at most a few wait on file systems that do not answer.
std::atomic<int> asking = 0;
constexpr int maxAsking = 4;

// Each question beside the others: a file system that does not answer holds
// only its own.
ConcurrentQueue &questions()
{
    static ConcurrentQueue *const queue = new ConcurrentQueue(QStringLiteral("me.orlicat.space-guard"));
    return *queue;
}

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
    if (!source || asking.load() >= maxAsking)
        return std::nullopt;
    ++asking;
    try {
        return questions()
            .within(wait, [](const std::shared_ptr<const FileSystemSpaceSource> &source, const QString &path) {
                std::optional<FileSystemSpace> space = source->space(path);
                --asking;
                return space;
            }, std::move(source), path)
            .value_or(std::nullopt);
    } catch (const std::system_error &) {
        // No thread to ask on.
        --asking;
        return std::nullopt;
    }
}

} // namespace Orlicat
