#pragma once

#include "Monitors/Network/PingCycle.h"
#include "fakes/Net/PrivateNetwork.h"

#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace Orlicat::TestNet {

// A thread that lives inside a private network (see runInPrivateNetwork) and
// runs the work other threads hand it, one item at a time, so that sockets of
// a component living outside are opened in that network.
class PrivateNetworkThread
{
public:
    explicit PrivateNetworkThread(const PrivateNetworkSetup &setup);
    ~PrivateNetworkThread();

    PrivateNetworkThread(const PrivateNetworkThread &) = delete;
    PrivateNetworkThread &operator=(const PrivateNetworkThread &) = delete;

    // Why the network could not be made; nothing when the thread runs inside it.
    std::optional<QString> failure() const { return m_failure; }

    // Runs `work` inside the network and waits for it.
    void run(const std::function<void()> &work);

private:
    void serve();

    std::mutex m_lock;
    std::mutex m_callers; // one caller at a time
    std::condition_variable m_changed;
    bool m_ready = false;
    bool m_stopping = false;
    std::function<void()> m_work;
    std::optional<QString> m_failure;
    std::thread m_thread;
};

// The real probes, with every socket opened inside a private network.
class PrivateNetworkProbes final : public NetworkProbes
{
public:
    explicit PrivateNetworkProbes(std::shared_ptr<PrivateNetworkThread> network,
                                  std::optional<SocketAddress> nameServer = std::nullopt)
        : m_network(std::move(network))
        , m_nameServer(nameServer)
    {
    }

    ICMPPing::Outcome echo(const SocketAddress &target, const QString &host, std::uint16_t sequence, double timeout,
                           bool quiet) const override;
    TCPProbe::Outcome connect(const SocketAddress &target, std::uint16_t port, double timeout) const override;
    // Asks `nameServer` when one was given, else the server chosen from `servers`.
    std::optional<DNSProbe::Outcome> lookup(const QString &name, double timeout,
                                            const QStringList &servers) const override;

private:
    std::shared_ptr<PrivateNetworkThread> m_network;
    std::optional<SocketAddress> m_nameServer;
};

} // namespace Orlicat::TestNet
