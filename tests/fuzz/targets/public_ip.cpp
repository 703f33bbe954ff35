// The public-IP service's reply body, read as an address of either family.
#include "FuzzTarget.h"
#include "Monitors/Network/PublicIPLookup.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    const QByteArray body = bytes(input);
    PublicIPLookup::parse(body, false);
    PublicIPLookup::parse(body, true);
}

const Registration registration{"public_ip", run};

} // namespace
} // namespace Orlicat::Fuzz
