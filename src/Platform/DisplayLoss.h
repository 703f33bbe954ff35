#pragma once

#include <QStringView>

#include <chrono>
#include <functional>

namespace Orlicat {

// Runs the quit's last steps when the display goes away. Qt's platform
// plugins then end the process from inside the event loop (xcb with exit()
// after its warning, Wayland with _exit() after its warning or a fatal
// message), so the quit itself never runs. The steps run on the main thread,
// inside that message or that exit(); a thread of Qt's that tells first is
// held until they end. One at a time, made on the main thread; watches until
// it goes.
class DisplayLoss final
{
public:
    // `lastSteps` runs at most once, and not once the quit has begun; another
    // thread holds the end for it at most `deadline`.
    DisplayLoss(std::chrono::milliseconds deadline, std::function<void()> lastSteps);
    ~DisplayLoss();
    DisplayLoss(const DisplayLoss &) = delete;
    DisplayLoss &operator=(const DisplayLoss &) = delete;

    // Whether one of Qt's messages says that the connection to the display broke.
    static bool saysDisplayLost(QStringView message);
};

} // namespace Orlicat
