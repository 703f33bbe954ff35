#pragma once

#include "Platform/Storage/BlockDevices.h"
#include "Platform/Storage/FileSystemSpace.h"
#include "Platform/SysRoot.h"

#include <memory>

namespace Orlicat {

// Where the storage readers take their facts from: the kernel files under a
// root, the file systems' space and the block devices' properties.
struct StorageSources
{
    SysRoot root;
    std::shared_ptr<const FileSystemSpaceSource> space;
    std::shared_ptr<const BlockDeviceSource> devices;

    // The real machine: statvfs, UDisks2 on the system bus when it answers, else sysfs.
    static StorageSources system();
};

} // namespace Orlicat
