#pragma once

#include "support/TestSupport.h"

namespace Orlicat::TestSupport {

// Waits until what `monitor` is reading on its queue has been published;
// whether it was in time.
template <typename Monitor>
bool sampled(const Monitor &monitor, int ms = 10'000)
{
    return spinUntil([&] { return !monitor.isSampling(); }, ms);
}

// One sample of `monitor`, waited for.
template <typename Monitor>
bool sampleOnce(Monitor &monitor, int ms = 10'000)
{
    monitor.refresh();
    return sampled(monitor, ms);
}

} // namespace Orlicat::TestSupport
