#pragma once

#include "Platform/Graphics/GPUStatistics.h"

#include <QHash>

#include <atomic>

namespace Orlicat {

// Graphics devices set by a test; counts how often each model is asked for.
class FakeGPUStatisticsSource final : public GPUStatisticsSource
{
public:
    std::optional<QList<GPUAccelerator>> devices = QList<GPUAccelerator>{};
    QHash<QString, GPUModelValue> models;
    mutable QStringList modelRequests;
    mutable std::atomic<int> lookups{0};

    std::optional<QList<GPUAccelerator>> accelerators() const override
    {
        ++lookups;
        return devices;
    }
    GPUModelValue model(const QString &id) const override
    {
        modelRequests.append(id);
        return models.value(id);
    }
};

} // namespace Orlicat
