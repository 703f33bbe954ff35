#pragma once

#include "Monitors/Processes/ProcessMonitor.h"
#include "support/TestSupport.h"

namespace Orlicat::TestSupport {

// One sampling cycle of `monitor`, waited for: its walk runs on a queue, and
// the cycle starts a network sample. Whether both ended in time.
inline bool sampleProcesses(ProcessMonitor &monitor, int ms = 10'000)
{
    monitor.refresh();
    return spinUntil([&] { return !monitor.isWalking() && !monitor.network().sampler().isRunning(); }, ms);
}

} // namespace Orlicat::TestSupport
