// Datagrams from a name server, as the DNS check reads them.
#include "FuzzTarget.h"
#include "Monitors/Network/DNSProbe.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    const QByteArray datagram = bytes(input);
    DNSProbe::replyKind(datagram, 0x1234);
    if (datagram.size() >= 2)
        DNSProbe::replyKind(datagram, std::uint16_t((std::uint8_t(datagram[0]) << 8) | std::uint8_t(datagram[1])));
}

const Registration registration{"dns_reply", run};

} // namespace
} // namespace Orlicat::Fuzz
