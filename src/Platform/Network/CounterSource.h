#pragma once

#include "Platform/Network/KernelNetwork.h"
#include "Platform/SysRoot.h"

#include <QString>

#include <optional>

namespace Orlicat {

// The kernel's byte counters of one interface, from a 64-bit and a 32-bit source.
class CounterSource
{
public:
    virtual ~CounterSource() = default;

    virtual std::optional<KernelNetwork::Counters> wideCounters(const QString &interface) const = 0;
    // Counters that wrap at 2^32.
    virtual std::optional<KernelNetwork::Counters> narrowCounters(const QString &interface) const = 0;
};

// Wide counters from /sys/class/net/<if>/statistics; narrow ones from the
// interface list's link statistics (struct rtnl_link_stats).
class LinuxCounterSource final : public CounterSource
{
public:
    explicit LinuxCounterSource(SysRoot root = SysRoot::system()) : m_root(std::move(root)) {}

    std::optional<KernelNetwork::Counters> wideCounters(const QString &interface) const override;
    std::optional<KernelNetwork::Counters> narrowCounters(const QString &interface) const override;

private:
    SysRoot m_root;
};

} // namespace Orlicat
