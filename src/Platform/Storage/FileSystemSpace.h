#pragma once

#include <QString>

#include <cstdint>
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

} // namespace Orlicat
