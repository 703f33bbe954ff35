// /etc/resolv.conf (and systemd-resolved's copy of the upstream one).
#include "FuzzTarget.h"
#include "Platform/Network/NetworkDetailsSource.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    parseResolvConf(bytes(input));
}

const Registration registration{"resolv_conf", run};

} // namespace
} // namespace Orlicat::Fuzz
