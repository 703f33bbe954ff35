#pragma once

#include "Platform/Network/PathSnapshot.h"
#include "Platform/SysRoot.h"
#include "Core/UniqueFd.h"

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace Orlicat {

class NetworkManagerClient;

// Tells when the network path may have changed and reads it on demand.
class PathSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Reads the current path; may block briefly and may run on any thread.
    virtual PathSnapshot read() const = 0;
    // Starts telling about changes through `changed()`.
    virtual void start() = 0;

Q_SIGNALS:
    void changed();
};

// The path from the kernel: rtnetlink announcements (links, addresses, routes)
// as the cue, /sys/class/net and the routing tables as the facts. Nothing is
// metered without a connection manager.
class KernelPathSource final : public PathSource
{
    Q_OBJECT

public:
    explicit KernelPathSource(SysRoot root = SysRoot::system(), QObject *parent = nullptr);
    ~KernelPathSource() override;

    PathSnapshot read() const override;
    void start() override;

private:
    void drain();

    SysRoot m_root;
    UniqueFd m_socket;
    QSocketNotifier *m_notifier = nullptr;
};

// The path from NetworkManager: its state, the devices of its active
// connections (primary first) and whether the link is metered. When
// NetworkManager does not answer, the kernel's own view stands in: a failed
// read says nothing about the network.
class NetworkManagerPathSource final : public PathSource
{
    Q_OBJECT

public:
    explicit NetworkManagerPathSource(std::shared_ptr<NetworkManagerClient> client, SysRoot root = SysRoot::system(),
                                      QObject *parent = nullptr);

    PathSnapshot read() const override;
    void start() override;

private:
    std::shared_ptr<NetworkManagerClient> m_client;
    SysRoot m_root;
};

// NetworkManager's path when it runs on the bus, the kernel's otherwise.
std::unique_ptr<PathSource> createPathSource(const std::shared_ptr<NetworkManagerClient> &client,
                                             const SysRoot &root = SysRoot::system());

} // namespace Orlicat
