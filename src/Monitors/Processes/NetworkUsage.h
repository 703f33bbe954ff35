#pragma once

#include "Monitors/Processes/AppNetworkUsage.h"
#include "Platform/Proc/ProcSockets.h"
#include "Platform/Proc/SockDiag.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace Orlicat::NetworkUsage {

// Cumulative bytes of one flow.
struct Flow
{
    std::uint64_t bytesIn = 0;
    std::uint64_t bytesOut = 0;
    bool operator==(const Flow &) const = default;
};

// One process in one sample. The start time (0 when unknown) tells a reused
// pid apart even when the new process has the same name.
struct Counters
{
    QString name;
    std::map<QString, Flow> byFourTuple; // by the socket's 4-tuple: "tcp4 10.0.0.2:50000<->203.0.113.5:443"
    quint64 startTime = 0;
    bool operator==(const Counters &) const = default;
};

// Bytes moved by one process between two samples.
struct Delta
{
    std::uint64_t bytesIn = 0;
    std::uint64_t bytesOut = 0;
    bool operator==(const Delta &) const = default;
};

// Bytes per second of one process over the last sample interval.
struct Rate
{
    double bytesIn = 0;
    double bytesOut = 0;
    bool operator==(const Rate &) const = default;
};

using Sample = QHash<qint32, Counters>;

// Host texts that count as loopback.
const QSet<QString> &loopbackHosts();

// Takes one sample of this user's TCP traffic per process: the kernel's socket
// diagnostics joined to processes through their socket descriptors; a later
// call on the same thread also holds the connections closed since. None when
// the diagnostics cannot be read. UDP (and so QUIC) traffic is not counted.
std::optional<Sample> read();

// Builds a sample from diagnosed sockets and their owners; sockets without an
// owner and loopback flows are left out.
Sample countersFromSockets(const std::vector<TcpSocketInfo> &sockets, const QHash<std::uint64_t, SocketOwner> &owners);

// The 4-tuple of one socket as a key ("tcp4 a:p<->b:p", "tcp6 a.p<->b.p"); IPv4-mapped
// IPv6 endpoints are written as IPv4.
QString fourTupleKey(const TcpSocketInfo &socket);

// Whether a 4-tuple key joins two loopback endpoints.
bool isLoopback(QStringView fourTuple);

QHash<qint32, Delta> deltas(const Sample &previous, const Sample &current);
QHash<qint32, Rate> rates(const QHash<qint32, Delta> &deltas, double interval);

using AppLookup = std::function<std::pair<QString, QString>(qint32)>; // pid → (key, name)
QHash<QString, AppNetworkTotals::Usage> byApp(const QHash<qint32, Delta> &deltas, const QHash<qint32, qint32> &owners,
                                              const AppLookup &app);

} // namespace Orlicat::NetworkUsage
