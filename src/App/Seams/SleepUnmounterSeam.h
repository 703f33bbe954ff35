#pragma once

#include <QStringList>

#include <functional>

namespace Orlicat {

// Unmounts external disks before sleep and mounts them again on wake.
class AbstractSleepUnmounter
{
public:
    virtual ~AbstractSleepUnmounter() = default;
    virtual void setEnabled(bool enabled) = 0;
    virtual void systemDidWake(std::function<void(const QStringList &names)> done) = 0;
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
