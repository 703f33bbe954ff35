// The devices page's USB list: /sys/bus/usb/devices in a temporary root.
#include "FuzzRoot.h"
#include "FuzzTarget.h"
#include "Platform/Devices/USBInventory.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    static FuzzRoot root;
    root.write(input);
    readUSB(root.root());
}

const Registration registration{"usb_devices", run};

} // namespace
} // namespace Orlicat::Fuzz
