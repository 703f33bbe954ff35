// Datagrams read from an ICMP socket: the ping's echo-reply check and the
// traceroute's decoder. The first byte picks the family and our identifier's
// low byte; the rest is the datagram.
#include "FuzzTarget.h"
#include "Monitors/Network/ICMPPing.h"
#include "Monitors/Network/Traceroute.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    if (input.empty())
        return;
    const bool isIPv6 = input[0] & 1;
    const std::uint16_t identifier = std::uint16_t(0x4100 | input[0]);
    const QByteArray datagram = bytes(input.subspan(1));
    for (std::uint16_t sequence : {std::uint16_t(0), std::uint16_t(1), std::uint16_t(0x0100)}) {
        ICMPPing::isMatchingReply(datagram, isIPv6, identifier, sequence);
        ICMPPing::isMatchingReply(datagram, isIPv6, std::nullopt, sequence);
    }
    Traceroute::parse(datagram, identifier, isIPv6);
}

const Registration registration{"icmp_reply", run};

} // namespace
} // namespace Orlicat::Fuzz
