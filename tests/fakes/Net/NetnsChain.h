#pragma once

#include "Core/UniqueFd.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace Orlicat::TestNet {

// A line of four network namespaces made for one test, joined by veth pairs:
//
//   source 192.0.2.2 | 192.0.2.1 router1 198.51.100.1 | 198.51.100.2 router2 203.0.113.1 | 203.0.113.2 target
//
// and the same in IPv6 (2001:db8:1::2 | 2001:db8:1::1 router1 2001:db8:2::1 | 2001:db8:2::2 router2
// 2001:db8:3::1 | 2001:db8:3::2 target). Both routers forward and answer without rate limits;
// router2 drops 198.18.0.0/24 silently and answers 198.18.1.0/24 with host unreachable. The
// source may open datagram ICMP sockets and has routes to the other nets only, so nothing
// it sends can leave the chain. Every namespace goes away with the chain.
class NetnsChain
{
public:
    NetnsChain() = default;
    ~NetnsChain();

    NetnsChain(const NetnsChain &) = delete;
    NetnsChain &operator=(const NetnsChain &) = delete;

    // Builds the chain; on failure, why (and whatever was made is removed again).
    std::optional<QString> setUp();

    // Delays by `milliseconds` everything router1 sends towards router2 (netem), so
    // that the time rises at hop 2; on failure, why.
    std::optional<QString> delayBetweenRouters(int milliseconds) const;

    // Moves the calling thread into the source namespace while it lives; threads
    // started meanwhile stay there.
    class InSource
    {
    public:
        explicit InSource(const NetnsChain &chain);
        ~InSource();
        InSource(const InSource &) = delete;
        InSource &operator=(const InSource &) = delete;

        // Why the thread could not move, if it could not.
        std::optional<QString> failure() const { return m_failure; }

    private:
        UniqueFd m_original;
        std::optional<QString> m_failure;
    };

private:
    std::optional<QString> ip(const QStringList &arguments) const;
    std::optional<QString> run(const QString &program, const QStringList &arguments) const;
    std::optional<QString> sysctl(const QString &netns, const QString &key, const QByteArray &value) const;
    std::optional<QString> build();
    std::optional<QString> waitUntilForwarding() const;
    void tearDown();

    QString m_ipProgram;
    QStringList m_made; // namespace names, in the order they were made
    QString m_prefix;
};

} // namespace Orlicat::TestNet
