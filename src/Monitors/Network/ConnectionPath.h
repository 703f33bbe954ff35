/*
 * Holds a path report as plain values compared member by member, so a single test shows whether
 * two reports differ. A default-constructed record means not connected, with its optional fields
 * empty.
 */
#pragma once

#include "Readings/OfflineReason.h"
#include "Platform/Network/PathSnapshot.h"

#include <QString>

#include <optional>

namespace Orlicat {

// The network monitor's own copy of one path report.
struct ConnectionPath
{
    bool isConnected = false;
    std::optional<QString> interfaceName;
    std::optional<InterfaceType> interfaceType;
    std::optional<QString> wifiInterface;
    bool isWired = false;
    bool isExpensive = false;
    bool isConstrained = false;
    std::optional<OfflineReason> offlineReason;

    ConnectionPath() = default;
    explicit ConnectionPath(const PathSnapshot &path);

    bool operator==(const ConnectionPath &) const = default;
};

} // namespace Orlicat
