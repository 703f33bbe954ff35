// /proc/diskstats (with the /sys/block devices it is checked against) and
// /proc/sys/fs/file-nr.
#include "FuzzRoot.h"
#include "FuzzTarget.h"
#include "Monitors/System/DiskMonitor.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    static FuzzRoot root;
    root.write(input);
    DiskActivity::blockStorageStatistics(root.root());
    DiskActivity::openFiles(root.root());
}

const Registration registration{"diskstats", run};

} // namespace
} // namespace Orlicat::Fuzz
