// /proc/net/wireless and the rfkill switches.
#include "FuzzRoot.h"
#include "FuzzTarget.h"
#include "Platform/Network/WiFiBackend.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    // One root object serves all calls in the process, so each input is written before the readers
    // look at it.
    static FuzzRoot root;
    root.write(input);
    // The names are fixed here, not taken from the input.
    for (const QString &interface : {QStringLiteral("wlan0"), QStringLiteral("wlp2s0")})
        WiFiFiles::signalLevel(root.root(), interface);
    WiFiFiles::isWlanBlocked(root.root());
}

const Registration registration{"wireless", run};

} // namespace
} // namespace Orlicat::Fuzz
