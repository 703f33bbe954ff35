#pragma once

#include "Platform/Usb/UsbEventSource.h"

namespace Orlicat {

// A USB event source that the test fires by hand.
class FakeUsbEventSource final : public UsbEventSource
{
    Q_OBJECT
public:
    bool startSucceeds = true;
    int starts = 0;
    bool running = false;

    bool start() override
    {
        ++starts;
        running = startSucceeds;
        return startSucceeds;
    }
    void stop() override { running = false; }

    void fire() { Q_EMIT storageInterfaceChanged(); }
};

} // namespace Orlicat
