#pragma once

#include "Platform/Network/NetworkDetailsSource.h"

#include <QDBusConnection>

#include <optional>

namespace Orlicat {

// Reads systemd-resolved's per-interface DNS servers and search domains over
// D-Bus (the system bus, or a private bus in tests).
class ResolvedClient
{
public:
    explicit ResolvedClient(const QDBusConnection &bus) : m_bus(bus) {}

    bool isAvailable() const;
    // None when resolved does not know the interface or has nothing for it.
    std::optional<DnsConfiguration> linkConfiguration(int interfaceIndex) const;

private:
    QDBusConnection m_bus;
};

} // namespace Orlicat
