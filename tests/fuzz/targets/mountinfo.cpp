// /proc/self/mountinfo.
#include "FuzzTarget.h"
#include "Platform/Storage/MountInfo.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    // Input that yields no entries ends here; otherwise the parsed file system type feeds both
    // checks, whatever text it holds.
    for (const MountInfoEntry &entry : parseMountInfo(bytes(input))) {
        entry.isReadOnly();
        isNetworkFileSystem(entry.fileSystemType);
        mayBlockOnStat(entry.fileSystemType);
    }
}

const Registration registration{"mountinfo", run};

} // namespace
} // namespace Orlicat::Fuzz
