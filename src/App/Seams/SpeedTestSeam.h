#pragma once

#include "Monitors/Network/NetworkSeams.h"

namespace Orlicat {

class SpeedTestStore;

// The shared speed-test centre as the shell drives it: it follows the metered
// state through the network monitor and is stopped at exit.
class AbstractSpeedTestCenter : public MeteredLinkListener
{
public:
    // Cancels a running test, ignoring its late result, and waits for the
    // results store's queued writes.
    virtual void shutdown() = 0;
    // Where finished tests are kept; set once at launch.
    virtual void setStore(SpeedTestStore *store) = 0;
};

// Runs no tests.
class NoSpeedTestCenter final : public AbstractSpeedTestCenter
{
public:
    void connectionChanged(std::optional<MeteredKind>) override {}
    void shutdown() override {}
    void setStore(SpeedTestStore *) override {}
};

} // namespace Orlicat
