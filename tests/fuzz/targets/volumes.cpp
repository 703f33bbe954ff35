// The devices page's volume list: /proc/self/mountinfo with the block
// devices' sysfs folders and /dev/disk/by-label links, in a temporary root.
// Every file system answers a fixed size.
#include "FuzzRoot.h"
#include "FuzzTarget.h"
#include "Platform/Devices/VolumeInventory.h"

#include <memory>

namespace Orlicat::Fuzz {
namespace {

class FixedSpace final : public FileSystemSpaceSource
{
public:
    std::optional<FileSystemSpace> space(const QString &) const override
    {
        return FileSystemSpace{500'000'000'000, 120'000'000'000};
    }
};

void run(Input input)
{
    static FuzzRoot root;
    root.write(input);
    const StorageSources sources{root.root(), std::make_shared<FixedSpace>(),
                                 std::make_shared<SysfsBlockDevices>(root.root())};
    readVolumes(sources, std::chrono::milliseconds(100));
}

const Registration registration{"volumes", run};

} // namespace
} // namespace Orlicat::Fuzz
