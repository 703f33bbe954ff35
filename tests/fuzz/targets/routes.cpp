// /proc/net/route and /proc/net/ipv6_route, and the path built from them and
// /sys/class/net.
#include "FuzzRoot.h"
#include "FuzzTarget.h"
#include "Platform/Network/KernelNetwork.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    static FuzzRoot root;
    root.write(input);
    KernelNetwork::ipv4DefaultRoutes(root.root());
    KernelNetwork::ipv6DefaultRoutes(root.root());
    KernelNetwork::pathSnapshot(root.root());
    for (const QString &name : KernelNetwork::interfaceNames(root.root())) {
        KernelNetwork::mtu(root.root(), name);
        KernelNetwork::wideCounters(root.root(), name);
    }
}

const Registration registration{"routes", run};

} // namespace
} // namespace Orlicat::Fuzz
