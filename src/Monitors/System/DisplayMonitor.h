#pragma once

#include "Core/AbandonableQueue.h"
#include "Platform/Display/DrmConnectors.h"
#include "Platform/Display/ScreenSource.h"
#include "Platform/SysRoot.h"

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace Orlicat {

// One display mode: its size in points and in pixels.
struct DisplayModeInfo
{
    int width = 0;
    int height = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    std::uint32_t ioFlags = 0; // nativeModeFlag marks the panel's preferred mode

    bool operator==(const DisplayModeInfo &) const = default;
};

// One online display with its current mode and native resolution.
struct DisplayInfo
{
    std::uint32_t id = 0;
    QString name;
    bool isBuiltIn = false;
    DisplayModeInfo current;
    std::optional<int> nativeWidth;  // both present or both absent
    std::optional<int> nativeHeight;
    std::optional<double> refreshRate;

    bool operator==(const DisplayInfo &) const = default;
};

// Keeps the list of online displays, rescanning after each change of the screens.
class DisplayMonitor final : public QObject
{
    Q_OBJECT
public:
    static constexpr std::uint32_t nativeModeFlag = 0x02000000;

    // Changes within `rescanDelay` seconds of the first cause one scan. Connectors
    // are read from `root`'s /sys/class/drm.
    explicit DisplayMonitor(std::unique_ptr<ScreenSource> source, SysRoot root = {}, double rescanDelay = 0.5,
                            QObject *parent = nullptr);
    ~DisplayMonitor() override;

    const QList<DisplayInfo> &displays() const { return m_displays; }
    bool isRegistered() const { return m_registered; }

    // Follows the screens' changes and scans at once. Does nothing when started.
    void start();
    // Stops following them and empties the list; a scan in flight is dropped.
    void stop();

    // The displays shown by `screens`, with the modes of their connectors; sorted
    // built-in first, then by identifier. Mirrors of another screen are left out.
    static QList<DisplayInfo> scan(const QList<ScreenDescription> &screens, const QList<DrmConnector> &connectors);
    // The native size of a panel from its modes; none when it cannot be told.
    static std::optional<QSize> nativeSize(const QList<DisplayModeInfo> &modes);

Q_SIGNALS:
    void displaysChanged();

private:
    void scheduleScan(double delay);

    std::unique_ptr<ScreenSource> m_source;
    SysRoot m_root;
    double m_rescanDelay;
    QList<DisplayInfo> m_displays;
    bool m_registered = false;
    bool m_scanScheduled = false;
    QMetaObject::Connection m_connection;
    AbandonableQueue m_queue;
};

} // namespace Orlicat
