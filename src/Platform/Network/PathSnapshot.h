#pragma once

#include <QList>
#include <QString>

namespace Orlicat {

// The kind of a network interface, as the path reports it.
enum class InterfaceType { other, wifi, cellular, wiredEthernet, loopback };

// One interface that can carry traffic, in the path's order of preference.
struct PathInterface
{
    QString name;
    InterfaceType type = InterfaceType::other;

    bool operator==(const PathInterface &) const = default;
};

// Why the system says an unsatisfied path is unusable.
enum class UnsatisfiedReason { notAvailable, vpnInactive, localNetworkDenied, wifiDenied, cellularDenied };

// One report of the system's network path, before the monitor makes its own value of it.
struct PathSnapshot
{
    bool isSatisfied = false;
    QList<PathInterface> availableInterfaces;
    bool isExpensive = false;
    bool isConstrained = false;
    UnsatisfiedReason unsatisfiedReason = UnsatisfiedReason::notAvailable;

    bool operator==(const PathSnapshot &) const = default;
};

} // namespace Orlicat
