/*
 * Offers two ways to read the network path behind one interface, and picks one of them. The kernel
 * source waits on a netlink socket, while the other source passes on the change signal of its
 * NetworkManager client. In both cases changed() carries no data: it is a cue to call read(),
 * which builds a fresh snapshot. Neither source announces anything before start(), but the
 * kernel's read() does not depend on the socket.
 */
#include "Platform/Network/PathSource.h"

#include "Platform/Network/KernelNetwork.h"
#include "Platform/Network/NetworkManagerClient.h"

#include <QLoggingCategory>
#include <QSocketNotifier>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

Q_LOGGING_CATEGORY(lcPath, "com.ketterby.Orlicat.path")

namespace Orlicat {

KernelPathSource::KernelPathSource(SysRoot root, QObject *parent)
    : PathSource(parent)
    , m_root(std::move(root))
{
}

KernelPathSource::~KernelPathSource() = default;

PathSnapshot KernelPathSource::read() const
{
    return KernelNetwork::pathSnapshot(m_root);
}

void KernelPathSource::start()
{
    // A repeated start() ends here, so there is one socket and one notifier. After a failure
    // m_socket is still empty, and a later call tries again.
    if (m_socket)
        return;
    UniqueFd socket(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE));
    if (!socket) {
        qCWarning(lcPath) << "no rtnetlink socket:" << strerror(errno);
        return;
    }
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    // Links, addresses and routes each need their own group, because one can change without the
    // others: a default route may vanish while the link stays up.
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
    if (::bind(socket.get(), reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        qCWarning(lcPath) << "rtnetlink groups refused:" << strerror(errno);
        return;
    }
    // Stored only after bind() succeeded, so a set m_socket means a subscribed one. The notifier
    // must take the descriptor from m_socket, since the local has been moved from.
    m_socket = std::move(socket);
    m_notifier = new QSocketNotifier(m_socket.get(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &KernelPathSource::drain);
}

void KernelPathSource::drain()
{
    // The messages only say that something changed; the facts are read afresh.
    char buffer[8192];
    bool any = false;
    // Emptying the queue first folds a burst into one signal: after three messages the fourth
    // recv() finds nothing, the loop ends and changed() is emitted once.
    for (;;) {
        const ssize_t size = ::recv(m_socket.get(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (size > 0) {
            any = true;
            continue;
        }
        if (size < 0 && errno == EINTR)
            continue;
        // ENOBUFS means announcements were lost: reading afresh covers them too.
        if (size < 0 && errno == ENOBUFS) {
            any = true;
            continue;
        }
        break;
    }
    if (any)
        Q_EMIT changed();
}

namespace {

InterfaceType typeOfDevice(std::uint32_t deviceType)
{
    switch (deviceType) {
    case NetworkManagerClient::deviceEthernet:
        return InterfaceType::wiredEthernet;
    case NetworkManagerClient::deviceWifi:
        return InterfaceType::wifi;
    case NetworkManagerClient::deviceModem:
        return InterfaceType::cellular;
    case NetworkManagerClient::deviceLoopback:
        return InterfaceType::loopback;
    default:
        return InterfaceType::other;
    }
}

} // namespace

NetworkManagerPathSource::NetworkManagerPathSource(std::shared_ptr<NetworkManagerClient> client, SysRoot root,
                                                   QObject *parent)
    : PathSource(parent)
    , m_client(std::move(client))
    , m_root(std::move(root))
{
}

PathSnapshot NetworkManagerPathSource::read() const
{
    PathSnapshot path;
    const std::optional<NetworkManagerState> state = m_client->read();
    if (!state) {
        qCInfo(lcPath) << "NetworkManager did not answer; the kernel's view stands in";
        return KernelNetwork::pathSnapshot(m_root);
    }
    // The states are ordered by reach, so global connectivity passes as well, while merely local
    // connectivity does not.
    path.isSatisfied = state->state >= NetworkManagerClient::stateConnectedSite;
    // "Guess yes" is NetworkManager's own finding (a phone's hotspot); "yes" is the user's choice.
    path.isExpensive = state->metered == NetworkManagerClient::meteredGuessYes;
    path.isConstrained = state->metered == NetworkManagerClient::meteredYes;
    for (const NetworkManagerState::Connection &connection : state->activeConnections) {
        for (const NetworkManagerState::Device &device : connection.devices) {
            // An interface shared by two connections keeps its first, most preferred place: eth0,
            // wlan0, eth0 becomes eth0, wlan0.
            const bool listed = std::any_of(path.availableInterfaces.cbegin(), path.availableInterfaces.cend(),
                                            [&](const PathInterface &known) { return known.name == device.interface; });
            if (!listed && !device.interface.isEmpty())
                path.availableInterfaces.append({device.interface, typeOfDevice(device.deviceType)});
        }
    }
    return path;
}

void NetworkManagerPathSource::start()
{
    // Qt::UniqueConnection keeps a second start() from doubling every signal. It works here
    // because both ends are member functions; a lambda could not be compared.
    connect(m_client.get(), &NetworkManagerClient::changed, this, &PathSource::changed, Qt::UniqueConnection);
    m_client->watch();
}

std::unique_ptr<PathSource> createPathSource(const std::shared_ptr<NetworkManagerClient> &client, const SysRoot &root)
{
    // The choice is made once. If NetworkManager stops answering later, the fallback in its read()
    // takes over, not another source.
    if (client && client->isAvailable())
        return std::make_unique<NetworkManagerPathSource>(client, root);
    return std::make_unique<KernelPathSource>(root);
}

} // namespace Orlicat
