#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace Orlicat {

// Size and free space of one mounted file system, in bytes.
struct FileSystemSpace
{
    std::uint64_t totalBytes = 0;
    std::uint64_t availableBytes = 0; // free for unprivileged users

    bool operator==(const FileSystemSpace &) const = default;
};

// Answers the space of the file system mounted at a path.
class FileSystemSpaceSource
{
public:
    virtual ~FileSystemSpaceSource() = default;
    // None when the file system cannot be asked.
    virtual std::optional<FileSystemSpace> space(const QString &path) const = 0;
};

// The real machine's answer, through statvfs(3).
class StatvfsSpaceSource final : public FileSystemSpaceSource
{
public:
    std::optional<FileSystemSpace> space(const QString &path) const override;
};

// Asks `source` off the calling thread and waits at most `wait`. A file
// system that has not answered by then (a network server gone away) gives
// none; its question is left to end when the kernel gives up, and the next
// is asked beside it. While a few questions still wait, further calls give
// none at once.
std::optional<FileSystemSpace> spaceWithin(std::shared_ptr<const FileSystemSpaceSource> source, const QString &path,
                                           std::chrono::milliseconds wait);

} // namespace Orlicat
