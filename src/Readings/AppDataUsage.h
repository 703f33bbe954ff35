#pragma once

#include <QString>

#include <cstdint>

namespace Orlicat {

// One application's network bytes for a day or a metered session, under its
// application key (desktop id, or the bare name of a process without one).
struct AppDataUsage
{
    QString key;
    QString name;
    std::uint64_t bytesIn = 0;
    std::uint64_t bytesOut = 0;

    // Wraps around at 2^64 like the counts themselves.
    std::uint64_t total() const { return bytesIn + bytesOut; }
    bool operator==(const AppDataUsage &) const = default;
};

} // namespace Orlicat
