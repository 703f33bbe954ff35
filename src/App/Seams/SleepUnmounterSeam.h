#pragma once

#include "Readings/SleepUnmountResult.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace Orlicat {

// Unmounts external disks before sleep and mounts them again on wake.
class AbstractSleepUnmounter
{
public:
    virtual ~AbstractSleepUnmounter() = default;
    virtual void setEnabled(bool enabled) = 0;
    virtual void systemDidWake(std::function<void(const QStringList &names)> done) = 0;
    // Work done before every sleep, under the same delay lock; it calls its argument when done.
    virtual void setBeforeSleep(std::function<void(std::function<void()> done)>) {}
    // What the last unmounting before sleep did, for the preferences.
    virtual std::optional<SleepUnmountResult> lastResult() const { return std::nullopt; }
};

// Unmounts nothing.
class NoSleepUnmounter final : public AbstractSleepUnmounter
{
public:
    void setEnabled(bool) override {}
    void systemDidWake(std::function<void(const QStringList &)> done) override
    {
        if (done)
            done({});
    }
};

} // namespace Orlicat
