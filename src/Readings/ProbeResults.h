#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// What one probe of a ping target, the router or the name server found: the
// values the network readings hold, apart from the probes that take them.
namespace Orlicat {

// How a ping target is measured: ICMP echo or the time of a TCP connect.
enum class LatencyMethod { icmp, tcp };

QString rawValue(LatencyMethod method);
std::optional<LatencyMethod> latencyMethodFromRaw(QStringView raw);

// Whether an error number is the system refusing the traffic (a permission
// refusal); an unreachable host is a loss, never a refusal.
bool isRefusedBySystem(int error);

namespace DNSProbe {

// The result of one query.
struct Outcome
{
    enum class Kind { answered, noAnswer };

    Kind kind = Kind::noAnswer;
    double milliseconds = 0; // answered: from the request to the answer
    // noAnswer: the server replied, with a failure (SERVFAIL, REFUSED, no such
    // name for a name that must exist), rather than nothing at all.
    bool replied = false;

    static Outcome answered(double milliseconds) { return { Kind::answered, milliseconds, false }; }
    static Outcome noAnswer() { return { Kind::noAnswer, 0, false }; }
    static Outcome failedReply() { return { Kind::noAnswer, 0, true }; }

    friend bool operator==(const Outcome &, const Outcome &) = default;
};

} // namespace DNSProbe

namespace ICMPPing {

// The result of one echo probe.
struct Outcome
{
    enum class Kind { reply, failed, timeout, unresolved };

    Kind kind = Kind::timeout;
    double milliseconds = 0; // reply: the round-trip time
    // failed: the errno of the socket call. EPERM and EACCES mean the system refused
    // (ping_group_range, a firewall); EHOSTUNREACH and ENETUNREACH mean the target is
    // unreachable, which is a loss.
    int error = 0;

    static Outcome reply(double milliseconds) { return { Kind::reply, milliseconds, 0 }; }
    static Outcome failed(int error) { return { Kind::failed, 0, error }; }
    static Outcome timeout() { return { Kind::timeout, 0, 0 }; }
    // The name did not resolve; callers that resolve before probing use it, probe() never does.
    static Outcome unresolved() { return { Kind::unresolved, 0, 0 }; }

    friend bool operator==(const Outcome &, const Outcome &) = default;
};

} // namespace ICMPPing

} // namespace Orlicat
