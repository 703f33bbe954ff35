#pragma once

#include "Core/AbandonableQueue.h"
#include "Platform/Display/DrmConnectors.h"
#include "Platform/Display/ScreenSource.h"
#include "Platform/SysRoot.h"
#include "Readings/DisplayInfo.h"

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace Orlicat {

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
