#pragma once

#include "Monitors/Network/NetworkSeams.h"

namespace Orlicat {

// The shared speed-test centre as the shell drives it: it follows the metered
// state through the network monitor and is stopped at exit.
class AbstractSpeedTestCenter : public MeteredLinkListener
{
public:
    // Cancels a running test, ignoring its late result, and waits for the
    // results store's queued writes.
    virtual void shutdown() = 0;
};

// Runs no tests.
class NoSpeedTestCenter final : public AbstractSpeedTestCenter
{
public:
    void connectionChanged(std::optional<MeteredKind>) override {}
    void shutdown() override {}
};

} // namespace Orlicat
