// The public-IP service's reply body, read as an address of either family.
#include "FuzzTarget.h"
#include "Monitors/Network/PublicAddressFetcher.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    const QByteArray body = bytes(input);
    PublicAddressFetcher::parse(body, false);
    PublicAddressFetcher::parse(body, true);
}

const Registration registration{"public_ip", run};

} // namespace
} // namespace Orlicat::Fuzz
