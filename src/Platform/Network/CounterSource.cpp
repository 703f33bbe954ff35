/*
 * Supplies the received and sent byte counts of an interface from two kernel sources. The wide
 * reading is delegated to KernelNetwork and goes through m_root; the narrow one asks the running
 * system through getifaddrs and ignores m_root.
 */
#include "Platform/Network/CounterSource.h"

#include <ifaddrs.h>
#include <linux/if_link.h>
#include <sys/socket.h>

namespace Orlicat {

std::optional<KernelNetwork::Counters> LinuxCounterSource::wideCounters(const QString &interface) const
{
    return KernelNetwork::wideCounters(m_root, interface);
}

std::optional<KernelNetwork::Counters> LinuxCounterSource::narrowCounters(const QString &interface) const
{
    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0)
        return std::nullopt;
    const QByteArray name = interface.toLocal8Bit();
    std::optional<KernelNetwork::Counters> counters;
    for (const ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        // An interface appears once per address, and ifa_data holds rtnl_link_stats only in its
        // AF_PACKET entry.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET || !entry->ifa_data
            || name != entry->ifa_name)
            continue;
        const auto *stats = static_cast<const rtnl_link_stats *>(entry->ifa_data);
        counters = KernelNetwork::Counters{stats->rx_bytes, stats->tx_bytes};
        break;
    }
    ::freeifaddrs(list);
    return counters;
}

} // namespace Orlicat
