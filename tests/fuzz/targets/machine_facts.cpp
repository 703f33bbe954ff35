// The machine's own description: DMI, /proc/cpuinfo, the kernel release, the
// root file system, cameras, card slot, USB product names and the user's
// picture, read from a temporary root. The whole input is also a GECOS field.
#include "FuzzRoot.h"
#include "FuzzTarget.h"
#include "Platform/Machine/MachineFacts.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    fullNameFromGecos(QByteArrayView(bytes(input)));

    static FuzzRoot root;
    root.write(input);
    const SysRoot sys = root.root();
    if (const std::optional<int> chassis = readDmi(sys).chassisType)
        isPortableChassis(*chassis);
    readProcessorName(sys);
    readKernelRelease(sys);
    readRootFileSystem(sys);
    readCameraNames(sys);
    hasCardSlot(sys);
    readUsbProductNames(sys);
    findUserPicture(sys, UserAccount{QStringLiteral("ada"), QStringLiteral("Ada"), QStringLiteral("/home/ada")});
}

const Registration registration{"machine_facts", run};

} // namespace
} // namespace Orlicat::Fuzz
