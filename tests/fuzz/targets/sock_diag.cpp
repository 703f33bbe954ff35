// Datagrams of a NETLINK_SOCK_DIAG dump, and the per-process counters built
// from the sockets they list.
#include "FuzzTarget.h"
#include "Monitors/Processes/NetworkUsage.h"
#include "Platform/Proc/SockDiag.h"

#include <linux/netlink.h>

#include <cstring>

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    // The kernel writes into an aligned buffer; the content is what is fuzzed.
    std::vector<nlmsghdr> buffer(input.size() / sizeof(nlmsghdr) + 1);
    std::memcpy(buffer.data(), input.data(), input.size());
    std::vector<TcpSocketInfo> sockets;
    SockDiag::parseDatagram(std::span<const char>(reinterpret_cast<const char *>(buffer.data()), input.size()),
                            sockets);
    QHash<std::uint64_t, SocketOwner> owners;
    for (const TcpSocketInfo &socket : sockets) {
        owners.insert(socket.inode, SocketOwner{qint32(socket.inode % 7), 0, QStringLiteral("p")});
        NetworkUsage::fourTupleKey(socket);
    }
    NetworkUsage::countersFromSockets(sockets, owners);
}

const Registration registration{"sock_diag", run};

} // namespace
} // namespace Orlicat::Fuzz
