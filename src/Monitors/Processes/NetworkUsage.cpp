/*
 * Turns TCP sockets with byte counters into per-process samples, then into rates and
 * per-application totals. Each socket's cumulative bytes are filed under its owner's pid and a
 * textual 4-tuple key; two successive samples are subtracted, and the differences feed both the
 * rates and the application totals. The key text is written in one function and parsed back in
 * another to drop loopback traffic, so both must change together. Between calls only the
 * per-thread tracker and a constant host set persist; callers keep the samples.
 */
#include "Monitors/Processes/NetworkUsage.h"

#include "Monitors/Processes/TcpFlowTracker.h"

#include <QList>

#include <algorithm>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Orlicat::NetworkUsage {

namespace {

// A mapped address is ten zero bytes, two 0xff bytes, then the IPv4 address, which is why
// fourTupleKey reads from offset 12.
bool isIPv4Mapped(const std::array<std::uint8_t, 16> &a)
{
    for (int i = 0; i < 10; ++i)
        if (a[size_t(i)] != 0)
            return false;
    return a[10] == 0xff && a[11] == 0xff;
}

// IPv6 text is full of colons, so its port follows a dot instead; isLoopback relies on this
// choice. If the address cannot be formatted, the host stays empty and the port is still written.
void appendEndpoint(QString &out, int family, const std::uint8_t *address, std::uint16_t port)
{
    char text[INET6_ADDRSTRLEN];
    if (!::inet_ntop(family, address, text, sizeof text))
        text[0] = '\0';
    out += QLatin1String(text);
    out += family == AF_INET6 ? QLatin1Char('.') : QLatin1Char(':');
    out += QString::number(port);
}

} // namespace

const QSet<QString> &loopbackHosts()
{
    static const QSet<QString> hosts{QStringLiteral("127.0.0.1"), QStringLiteral("::1"), QStringLiteral("localhost")};
    return hosts;
}

QString fourTupleKey(const TcpSocketInfo &socket)
{
    QString key;
    key.reserve(64);
    if (socket.family == AF_INET6 && isIPv4Mapped(socket.localAddress) && isIPv4Mapped(socket.remoteAddress)) {
        key += QLatin1String("tcp4 ");
        appendEndpoint(key, AF_INET, socket.localAddress.data() + 12, socket.localPort);
        key += QLatin1String("<->");
        appendEndpoint(key, AF_INET, socket.remoteAddress.data() + 12, socket.remotePort);
        return key;
    }
    const int family = socket.family == AF_INET6 ? AF_INET6 : AF_INET;
    key += family == AF_INET6 ? QLatin1String("tcp6 ") : QLatin1String("tcp4 ");
    appendEndpoint(key, family, socket.localAddress.data(), socket.localPort);
    key += QLatin1String("<->");
    appendEndpoint(key, family, socket.remoteAddress.data(), socket.remotePort);
    return key;
}

Sample countersFromSockets(const std::vector<TcpSocketInfo> &sockets, const QHash<std::uint64_t, SocketOwner> &owners)
{
    Sample sample;
    for (const TcpSocketInfo &socket : sockets) {
        const auto owner = owners.constFind(socket.inode);
        if (owner == owners.cend())
            continue;
        // The entry is made before the loopback test, so a process with only loopback sockets is
        // still in the sample, with no flows.
        Counters &counters = sample[owner->pid];
        counters.name = owner->name;
        counters.startTime = owner->startTime;
        const QString key = fourTupleKey(socket);
        if (isLoopback(key))
            continue;
        Flow &flow = counters.byFourTuple[key];
        // Added rather than assigned, because sockets of one process can share a key. Outgoing
        // bytes count once acknowledged, so data in flight appears in a later sample.
        flow.bytesIn += socket.bytesReceived;
        flow.bytesOut += socket.bytesAcked;
    }
    return sample;
}

std::optional<Sample> read()
{
    // Read on one queue only; the tracker spares the descriptor scan for sockets already seen.
    thread_local TcpFlowTracker tracker(TcpFlowTracker::Closes::notHeard);
    return tracker.take();
}

bool isLoopback(QStringView fourTuple)
{
    const qsizetype blank = fourTuple.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return false;
    const QChar separator = fourTuple.left(blank).endsWith(QLatin1Char('6')) ? QLatin1Char('.') : QLatin1Char(':');
    const QStringView endpoints = fourTuple.mid(blank + 1);
    const qsizetype arrow = endpoints.indexOf(QLatin1String("<->"));
    if (arrow < 0 || endpoints.indexOf(QLatin1String("<->"), arrow + 3) >= 0)
        return false;
    for (const QStringView part : {endpoints.left(arrow), endpoints.mid(arrow + 3)}) {
        const qsizetype last = part.lastIndexOf(separator);
        QStringView host = last < 0 ? part : part.left(last);
        const qsizetype zone = host.indexOf(QLatin1Char('%'));
        if (zone >= 0)
            host = host.left(zone);
        if (!loopbackHosts().contains(host.toString()))
            return false;
    }
    return true;
}

QHash<qint32, Delta> deltas(const Sample &previous, const Sample &current)
{
    // Every flow of the previous dump, whoever held it: a socket handed to a new
    // process keeps its counters. Where several held one, the highest counters
    // stand, so that nothing is counted twice.
    std::map<QString, Flow> anywhere;
    for (const Counters &counters : previous) {
        for (const auto &[key, flow] : counters.byFourTuple) {
            Flow &known = anywhere[key];
            known.bytesIn = std::max(known.bytesIn, flow.bytesIn);
            known.bytesOut = std::max(known.bytesOut, flow.bytesOut);
        }
    }
    QHash<qint32, Delta> result;
    for (auto it = current.cbegin(); it != current.cend(); ++it) {
        const auto before = previous.constFind(it.key());
        const bool sameProcess =
            before != previous.cend() && before->name == it->name && before->startTime == it->startTime;
        // The process's own earlier counters come first; the maximum over all holders serves only
        // flows it did not have before.
        const auto previousOf = [&](const QString &key) {
            if (sameProcess) {
                if (const auto own = before->byFourTuple.find(key); own != before->byFourTuple.end())
                    return own->second;
            }
            // A flow absent from the previous dump opened since: its counters started at zero.
            const auto held = anywhere.find(key);
            return held == anywhere.end() ? Flow{} : held->second;
        };
        Delta total;
        for (const auto &[key, flow] : it->byFourTuple) {
            const Flow was = previousOf(key);
            // A counter that went backwards would wrap in the unsigned subtraction, so the whole
            // flow is skipped for this interval. From 900 in and 100 out to 1000 and 150 adds 100
            // and 50; from 900 to 40 in adds nothing.
            if (flow.bytesIn >= was.bytesIn && flow.bytesOut >= was.bytesOut) {
                total.bytesIn += flow.bytesIn - was.bytesIn;
                total.bytesOut += flow.bytesOut - was.bytesOut;
            }
        }
        if (total.bytesIn + total.bytesOut > 0)
            result.insert(it.key(), total);
    }
    return result;
}

QHash<qint32, Rate> rates(const QHash<qint32, Delta> &deltas, double interval)
{
    QHash<qint32, Rate> result;
    // Written as a negation so that a NaN interval is refused along with zero and negative ones.
    // 3000 bytes over 2 seconds give 1500.
    if (!(interval > 0))
        return result;
    for (auto it = deltas.cbegin(); it != deltas.cend(); ++it)
        result.insert(it.key(), Rate{double(it->bytesIn) / interval, double(it->bytesOut) / interval});
    return result;
}

QHash<QString, AppNetworkTotals::Usage> byApp(const QHash<qint32, Delta> &deltas, const QHash<qint32, qint32> &owners,
                                              const AppLookup &app)
{
    // Summed by owner first, so the lookup runs once per owner; a pid without an owner stands for
    // itself. If 12 and 13 belong to 10 and each received 500 bytes, 10 gets 1000.
    QHash<qint32, Delta> byOwner;
    for (auto it = deltas.cbegin(); it != deltas.cend(); ++it) {
        Delta &total = byOwner[owners.value(it.key(), it.key())];
        total.bytesIn += it->bytesIn;
        total.bytesOut += it->bytesOut;
    }
    QHash<QString, AppNetworkTotals::Usage> result;
    for (auto it = byOwner.cbegin(); it != byOwner.cend(); ++it) {
        const auto [key, name] = app(it.key());
        if (key.isEmpty())
            continue;
        auto entry = result.find(key);
        if (entry == result.end())
            entry = result.insert(key, AppNetworkTotals::Usage{key, name, 0, 0});
        // Owners with the same key are merged. Their bytes add up, while the name is that of
        // whichever owner the hash yields last.
        entry->name = name;
        entry->bytesIn += it->bytesIn;
        entry->bytesOut += it->bytesOut;
    }
    return result;
}

} // namespace Orlicat::NetworkUsage
