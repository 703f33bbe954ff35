// Messages read from an ICMP socket's error queue (MSG_ERRQUEUE). The input:
// one byte of flags (bit 0: IPv6), two bytes of control length, the control
// messages, then the payload (the quoted probe).
#include "FuzzTarget.h"
#include "Monitors/Network/Traceroute.h"

#include <sys/socket.h>

#include <cstring>

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    if (input.size() < 3)
        return;
    const bool isIPv6 = input[0] & 1;
    const std::size_t controlLength = std::min<std::size_t>((input[1] << 8) | input[2], input.size() - 3);
    // The kernel hands over an aligned control buffer; its content is what is fuzzed.
    std::vector<cmsghdr> control((controlLength + sizeof(cmsghdr) - 1) / sizeof(cmsghdr) + 1);
    std::memcpy(control.data(), input.data() + 3, controlLength);
    QByteArray payload = bytes(input.subspan(3 + controlLength));

    iovec vector{payload.data(), std::size_t(payload.size())};
    msghdr message{};
    message.msg_iov = &vector;
    message.msg_iovlen = 1;
    message.msg_control = controlLength > 0 ? control.data() : nullptr;
    message.msg_controllen = controlLength;
    const std::uint16_t identifier = 0x4142;
    Traceroute::parseErrorQueue(message, payload.size(), identifier, isIPv6);
    // The kernel's payload may be cut short of what it says was received.
    Traceroute::parseErrorQueue(message, payload.size() + 8, identifier, isIPv6);
}

const Registration registration{"icmp_error_queue", run};

} // namespace
} // namespace Orlicat::Fuzz
