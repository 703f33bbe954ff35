// /sys/class/drm: graphics devices (busy figure, memory) and connectors.
#include "FuzzRoot.h"
#include "FuzzTarget.h"
#include "Platform/Display/DrmConnectors.h"
#include "Platform/Graphics/GPUStatistics.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    static FuzzRoot root;
    root.write(input);
    // A pci.ids database inside the tree, so that names are looked up too.
    DrmGPUStatisticsSource source(root.root(), root.root().path(QStringLiteral("/pci.ids")));
    source.accelerators();
    readDrmConnectors(root.root());
}

const Registration registration{"drm", run};

} // namespace
} // namespace Orlicat::Fuzz
