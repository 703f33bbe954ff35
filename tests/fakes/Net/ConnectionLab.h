#pragma once

#include "Core/UniqueFd.h"
#include "fakes/Net/FakeNameServer.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace Orlicat::TestNet {

// A home connection made for one test, four network namespaces joined by veth pairs:
//
//   computer 192.168.77.2 | 192.168.77.1 router 100.64.7.1 | 100.64.7.2 provider 10.77.0.1
//     | 10.77.0.2 internet (1.1.1.1, the default ping target, and the name server 10.77.53.53)
//
// The computer's default route leads to the router and its resolv.conf names the lab's
// server; the internet answers echoes at 1.1.1.1, accepts TCP on its port 443 and has no
// route out, so nothing sent in the lab leaves it. Faults are iptables rules in a namespace.
// Every namespace, file and server goes away with the lab.
//
// An IPv6-only lab has the same places on IPv6 alone: computer fd77:77::2 | fd77:77::1
// router fd64:7::1 | fd64:7::2 provider fd77::1 | fd77::2 internet (2606:4700:4700::1111,
// the default target's IPv6 address, and the name server fd77:53::53); no IPv4 but loopback.
class ConnectionLab
{
public:
    enum class Place { computer, router, provider, internet };
    enum class Addressing { ipv4, ipv6Only };

    static constexpr const char *target = "1.1.1.1";
    static constexpr const char *nameServer = "10.77.53.53";
    static constexpr const char *targetIPv6 = "2606:4700:4700::1111";
    static constexpr const char *nameServerIPv6 = "fd77:53::53";

    explicit ConnectionLab(Addressing addressing = Addressing::ipv4) : m_addressing(addressing) {}
    ~ConnectionLab();
    ConnectionLab(const ConnectionLab &) = delete;
    ConnectionLab &operator=(const ConnectionLab &) = delete;

    // Builds the lab; on failure, why (and whatever was made is removed again).
    std::optional<QString> setUp();

    // Adds one iptables rule (ip6tables in an IPv6-only lab) in `place` (the arguments after
    // `iptables`); on failure, why.
    std::optional<QString> iptables(Place place, const QStringList &arguments) const;
    // Removes every rule added in every place.
    void clearFaults() const;
    // Takes the router's side of the home link down or up again: the computer's
    // link loses its carrier, as when a cable or a Wi-Fi association drops. Up
    // returns once the computer's link runs again.
    std::optional<QString> setHomeLink(bool up) const;

    // The lab's name server, answering in the internet.
    FakeNameServer &names() const { return *m_names; }

    // Prepares `process` to start `program` in `place` (with the place's resolv.conf).
    void startIn(Place place, QProcess &process, const QString &program, const QStringList &arguments) const;

private:
    QString name(Place place) const;
    std::optional<QString> ip(const QStringList &arguments) const;
    std::optional<QString> run(const QString &program, const QStringList &arguments) const;
    std::optional<QString> build();
    std::optional<QString> startServers();
    // Runs `work` on a thread inside `place`; sockets it opens stay there.
    std::optional<QString> inside(Place place, const std::function<void()> &work) const;
    void tearDown();

    // Two places joined by a veth pair, each end with its address.
    struct Link
    {
        QString left, leftDevice, leftAddress, right, rightDevice, rightAddress;
    };
    // Makes `links`, then runs each `ip` command.
    std::optional<QString> join(const QList<Link> &links, const QList<QStringList> &commands) const;
    std::optional<QString> buildIPv4(const QString &computer, const QString &router, const QString &provider,
                                     const QString &internet);
    std::optional<QString> buildIPv6Only(const QString &computer, const QString &router, const QString &provider,
                                         const QString &internet);

    const Addressing m_addressing;
    QString m_ipProgram;
    QString m_iptablesProgram;
    QString m_prefix;
    QStringList m_made;
    QString m_etcFolder; // /etc/netns/<computer>
    std::unique_ptr<FakeNameServer> m_names;
    UniqueFd m_listener; // the internet's TCP port 443
    UniqueFd m_stop;     // eventfd that ends the acceptor
    std::thread m_acceptor;
};

} // namespace Orlicat::TestNet
