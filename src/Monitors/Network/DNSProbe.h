#pragma once

#include "Readings/ProbeResults.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace Orlicat {

class SocketAddress;

// Times one query to the system's DNS resolver for a made-up name that no cache can hold.
namespace DNSProbe {

// 16 random lower-case letters and digits followed by ".invalid".
QString uniqueName();

// The root zone, a name every working resolver knows. Asked for its name
// servers, it tells a resolver that says "no such name" to everything from one
// that looks names up: for the root that answer is a failed lookup.
inline constexpr char rootName[] = ".";

// Asks the name server chosen from `servers` (see nameServer()) for the A record
// of `name` (the name servers of `rootName`), waiting up to `timeout` seconds. No
// value when the attempt gives no usable measurement: no server to ask or the
// query cannot be sent. A "no such name" answer is an answer, except for the
// root; an error reply (SERVFAIL, REFUSED) is a failed lookup, reported as no
// answer that the server replied (Outcome::failedReply). Blocks the calling thread.
std::optional<Outcome> lookup(const QString &name, double timeout, const QStringList &servers);

// The same, asking `server` (address and port).
std::optional<Outcome> lookup(const QString &name, double timeout, const SocketAddress &server);

// The server a check asks, at port 53: the first numeric address of `servers`
// (the link's own servers) that is reachable without a zone and is not
// systemd-resolved's local stub, which answers reserved names itself without
// asking anyone; with no `servers`, the system resolver's first server on the
// same terms. None when no such server is configured.
std::optional<SocketAddress> nameServer(const QStringList &servers);

// The first name server of the system resolver's configuration.
std::optional<SocketAddress> systemNameServer();

// The poll time-out for the time left: whole milliseconds, truncated, plus one.
int pollMilliseconds(std::int64_t remainingNanoseconds);

// What a datagram from the server says about the query numbered `id`.
enum class ReplyKind {
    unrelated, // too short, another query's or not a response: keep waiting
    answer,    // an answer, "no such name" included unless the name must exist
    error,     // the server failed or refused, or denied a name that must exist
};
ReplyKind replyKind(QByteArrayView datagram, std::uint16_t id, bool nameMustExist = false);

} // namespace DNSProbe

} // namespace Orlicat
