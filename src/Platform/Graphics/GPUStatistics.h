#pragma once

#include "Platform/SysRoot.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

namespace Orlicat {

// The statistics one graphics device publishes; each figure is absent when the
// driver does not give it.
struct GPUPerformanceStatistics
{
    std::optional<double> utilizationPercent;
    std::optional<std::uint64_t> inUseMemoryBytes;
    std::optional<std::uint64_t> allocatedMemoryBytes;

    bool operator==(const GPUPerformanceStatistics &) const = default;
};

// A model name as a device gives it: text, raw bytes, or nothing usable.
using GPUModelValue = std::variant<std::monostate, QString, QByteArray>;

// One graphics device found by a lookup.
struct GPUAccelerator
{
    QString id; // stable within one lookup; handed back to model()
    std::optional<GPUPerformanceStatistics> statistics;
};

// Where the graphics monitor reads its devices from.
class GPUStatisticsSource
{
public:
    virtual ~GPUStatisticsSource() = default;

    // The devices in discovery order; none when the lookup itself failed.
    virtual std::optional<QList<GPUAccelerator>> accelerators() const = 0;
    // The model name of one device from the last lookup.
    virtual GPUModelValue model(const QString &id) const = 0;
};

// The DRM devices under /sys/class/drm. Only amdgpu publishes an unprivileged
// busy figure (gpu_busy_percent); other drivers give memory at most, so they
// leave the monitor unavailable. A device that runtime power management put
// to sleep counts as idle without being asked. Names come from the PCI id database, else the
// kernel driver's name.
class DrmGPUStatisticsSource final : public GPUStatisticsSource
{
public:
    explicit DrmGPUStatisticsSource(SysRoot root = {},
                                    QString pciIdsPath = QStringLiteral("/usr/share/misc/pci.ids"));

    std::optional<QList<GPUAccelerator>> accelerators() const override;
    GPUModelValue model(const QString &id) const override;

private:
    SysRoot m_root;
    QString m_pciIdsPath;
    mutable QHash<QString, QString> m_names; // device folder → name, looked up once
};

// The device name for a PCI vendor and device id in the text of a pci.ids
// database ("1002", "73bf"); none when it is not listed.
std::optional<QString> pciDeviceName(const QByteArray &database, const QByteArray &vendor,
                                     const QByteArray &device);

} // namespace Orlicat
