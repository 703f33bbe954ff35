/*
 * Keeps one thread inside a private network and hands it work from threads outside, so that
 * sockets opened by that work belong to the private network. The constructor returns once the
 * thread waits for work or the network has failed. After that, one mutex and one condition
 * variable carry both directions: run() stores a function and sleeps until serve() has executed
 * and cleared it. The probe class wraps the real probes in such calls.
 */
#include "fakes/Net/PrivateNetworkThread.h"

#include <cerrno>

namespace Orlicat::TestNet {

PrivateNetworkThread::PrivateNetworkThread(const PrivateNetworkSetup &setup)
{
    m_thread = std::thread([this, setup] {
        const std::optional<QString> failure = runInPrivateNetwork(setup, [this] { serve(); });
        if (failure) {
            const std::lock_guard locker(m_lock);
            m_failure = failure;
            m_ready = true;
            m_changed.notify_all();
        }
    });
    std::unique_lock locker(m_lock);
    m_changed.wait(locker, [&] { return m_ready; });
}

PrivateNetworkThread::~PrivateNetworkThread()
{
    {
        const std::lock_guard locker(m_lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void PrivateNetworkThread::serve()
{
    std::unique_lock locker(m_lock);
    m_ready = true;
    m_changed.notify_all();
    for (;;) {
        m_changed.wait(locker, [&] { return m_stopping || m_work; });
        if (m_stopping)
            return;
        // The copy is called with m_lock released. m_work itself stays set meanwhile, because
        // run() takes an empty m_work as the sign that its work is done.
        const std::function<void()> work = m_work;
        locker.unlock();
        work();
        locker.lock();
        m_work = nullptr;
        m_changed.notify_all();
    }
}

void PrivateNetworkThread::run(const std::function<void()> &work)
{
    // Held until the work is finished, so a second caller cannot overwrite m_work. Work that calls
    // run() itself would wait here for ever.
    const std::lock_guard caller(m_callers);
    std::unique_lock locker(m_lock);
    if (m_failure)
        return;
    m_work = work;
    m_changed.notify_all();
    m_changed.wait(locker, [&] { return !m_work; });
}

ICMPPing::Outcome PrivateNetworkProbes::echo(const SocketAddress &target, const QString &host,
                                             std::uint16_t sequence, double timeout, bool quiet) const
{
    // This value is what the caller gets when the network could not be made, since run() then
    // returns without calling the work.
    ICMPPing::Outcome outcome = ICMPPing::Outcome::failed(ENETDOWN);
    m_network->run([&] { outcome = ICMPPing::probe(target, host, sequence, timeout, quiet); });
    return outcome;
}

TCPProbe::Outcome PrivateNetworkProbes::connect(const SocketAddress &target, std::uint16_t port, double timeout) const
{
    TCPProbe::Outcome outcome = TCPProbe::Outcome::failed(ENETDOWN);
    m_network->run([&] { outcome = TCPProbe::probe(target, port, timeout); });
    return outcome;
}

std::optional<DNSProbe::Outcome> PrivateNetworkProbes::lookup(const QString &name, double timeout,
                                                             const QStringList &servers) const
{
    std::optional<DNSProbe::Outcome> outcome;
    m_network->run([&] {
        outcome = m_nameServer ? DNSProbe::lookup(name, timeout, *m_nameServer)
                               : NetworkProbes::lookup(name, timeout, servers);
    });
    return outcome;
}

} // namespace Orlicat::TestNet
