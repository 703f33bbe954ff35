#pragma once

#include "Monitors/SpeedTest/NDT7.h"

#include <QLoggingCategory>
#include <QObject>

#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcSpeedTest)

namespace Orlicat {

// Where one step of an ndt7 test reports, called on the client's thread.
struct NDT7Reports
{
    std::function<void(const NDT7Server &)> located;
    std::function<void(const NDT7Transfer &)> transferred;
    std::function<void(double seconds, double bytesPerSecond)> progress;
    std::function<void(const NDT7Failure &)> failed;
};

// One step of an ndt7 test (a locate request or a transfer), living on the
// client's thread. It reports exactly once unless cancelled first.
class NDT7Step : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Ends the step at once; it reports nothing more.
    virtual void cancel() = 0;
};

} // namespace Orlicat
