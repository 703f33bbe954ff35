#pragma once

#include <QString>

#include <cstdint>

namespace Orlicat {

// A plugged-in drive the user may watch, list or eject; identified by `path`.
struct ExternalVolume
{
    QString path;
    QString name; // last component of the mount point
    std::uint64_t totalBytes = 0;
    std::uint64_t availableBytes = 0;
    QString device;
    bool isEjectable = false; // worked out only while a volume list is open

    QString id() const { return path; }
    bool operator==(const ExternalVolume &) const = default;
};

} // namespace Orlicat
