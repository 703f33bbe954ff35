#pragma once

#include "Readings/ProcessRecords.h"

#include <QSet>

#include <functional>

namespace Orlicat {

// Finds regular applications that stopped answering, every 10 s while enabled.
class AbstractResponsivenessProbe
{
public:
    virtual ~AbstractResponsivenessProbe() = default;
    // false also reports an empty set through `onChange`.
    virtual void setEnabled(bool enabled) = 0;
    // The unresponsive processes after each probe, on the main thread.
    std::function<void(const QSet<ProcessKey> &)> onChange;
};

// Probes nothing; switching it off still reports that nothing hangs.
class NoResponsivenessProbe final : public AbstractResponsivenessProbe
{
public:
    void setEnabled(bool enabled) override
    {
        if (!enabled && onChange)
            onChange({});
    }
};

} // namespace Orlicat
