#pragma once

#include <QString>

#include <cstdint>

namespace Orlicat::AppNetworkTotals {

// One application's network bytes for a day or a metered session, under its
// application key (desktop id, or the bare name of a process without one).
struct Usage
{
    QString key;
    QString name;
    std::uint64_t bytesIn = 0;
    std::uint64_t bytesOut = 0;

    bool operator==(const Usage &) const = default;
};

} // namespace Orlicat::AppNetworkTotals
