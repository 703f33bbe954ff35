/*
 * Builds the real machine's set of storage sources, with UDisks2 listed ahead of sysfs because the
 * first source that knows a device answers.
 */
#include "Platform/Storage/StorageSources.h"

namespace Orlicat {

StorageSources StorageSources::system()
{
    StorageSources sources;
    sources.space = std::make_shared<StatvfsSpaceSource>();
    sources.devices = std::make_shared<FirstAnsweringBlockDevices>(QList<std::shared_ptr<const BlockDeviceSource>>{
        std::make_shared<UDisks2BlockDevices>(QDBusConnection::systemBus()),
        std::make_shared<SysfsBlockDevices>(sources.root)});
    return sources;
}

} // namespace Orlicat
