// nl80211 replies of the kernel: interfaces, the station and the channel survey.
#include "FuzzTarget.h"
#include "Platform/Devices/Nl80211.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    const QByteArray replies = bytes(input);
    Nl80211::parseInterfaces(replies);
    Nl80211::parseStation(replies);
    Nl80211::parseSurveys(replies);
}

const Registration registration{"nl80211", run};

} // namespace
} // namespace Orlicat::Fuzz
