#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace Orlicat::TestNet {

// What the private network allows besides a loopback interface that is up.
struct PrivateNetworkSetup
{
    bool pingAllowed = true;  // net.ipv4.ping_group_range opened to every group
    bool echoIgnored = false; // net.ipv4.icmp_echo_ignore_all: IPv4 echo requests go unanswered
};

// Runs `work` on a thread of its own inside a new network namespace that holds
// nothing but `lo`, so that probes there reach no other machine. Threads that
// `work` starts share the namespace. Returns why the namespace could not be
// made (not root, no unshare in this sandbox …); `work` has run when it returns
// nothing.
std::optional<QString> runInPrivateNetwork(const PrivateNetworkSetup &setup, const std::function<void()> &work);

// Whether ::1 can be bound in the calling thread's network namespace.
bool hasIPv6Loopback();

} // namespace Orlicat::TestNet
