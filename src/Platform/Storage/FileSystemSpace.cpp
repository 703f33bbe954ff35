#include "Platform/Storage/FileSystemSpace.h"

#include <QFile>

#include <cerrno>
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

} // namespace Orlicat
