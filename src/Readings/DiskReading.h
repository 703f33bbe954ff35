#pragma once

#include "Core/TimeSeries.h"
#include "Readings/ExternalVolume.h"
#include "Readings/SSDHealth.h"

#include <QList>
#include <QtGlobal>
#include <QString>

#include <cstdint>
#include <optional>

namespace Orlicat {

// The startup volume, the external volumes and the SSD's health at one moment.
struct DiskReading
{
    QString volumeName;
    std::optional<std::uint64_t> availableBytes;
    std::optional<std::uint64_t> totalBytes;
    QList<Sample> availableHistory;
    std::uint64_t purgeableBytes = 0;
    QList<ExternalVolume> externalVolumes;
    std::optional<SSDHealth> ssdHealth;
    double readIOPS = 0;
    double writeIOPS = 0;
    qint64 openFiles = 0;
};

} // namespace Orlicat
