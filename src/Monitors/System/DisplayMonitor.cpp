/*
 * Builds the list of displays by matching the screens the source reports with the kernel's
 * connectors. A change of the screens, or start(), leads to scheduleScan(), whose timer reads the
 * screens on the object's thread and hands them to the queue; there scan() pairs, names and sorts
 * them, and the result comes back to replace m_displays. Only start() lets scans begin, and stop()
 * makes late results be ignored.
 */
#include "Monitors/System/DisplayMonitor.h"


#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace Orlicat {
namespace {

// A stable identifier for an output the kernel gives no number for (FNV-1a).
std::uint32_t nameIdentifier(const QString &name)
{
    // The hash depends on the name's bytes alone, so the same connector name gets the same number
    // in every run.
    std::uint32_t hash = 2166136261u;
    for (const char byte : name.toUtf8()) {
        hash ^= std::uint8_t(byte);
        hash *= 16777619u;
    }
    // Zero stands for "no identifier" in scan(), so it is never given out.
    return hash ? hash : 1;
}

// With two cards (hybrid graphics) both may have an "eDP-1": the connected one shows the screen.
const DrmConnector *connectorFor(const ScreenDescription &screen, const QList<DrmConnector> &connectors)
{
    const DrmConnector *found = nullptr;
    for (const DrmConnector &connector : connectors) {
        if (!sameConnector(screen.connector, connector.name))
            continue;
        if (connector.connected)
            return &connector;
        // The first disconnected match is kept only as a fallback; the loop goes on in case a
        // later card has the same name connected.
        if (!found)
            found = &connector;
    }
    return found;
}

// The server's name for the monitor, else the one in its EDID, else a generic one.
QString displayName(const ScreenDescription &screen, const DrmConnector *connector, bool builtIn)
{
    if (!screen.name.isEmpty())
        return screen.name;
    if (connector && !connector->monitorName.isEmpty())
        return connector->monitorName;
    return builtIn ? QCoreApplication::translate("DisplayMonitor", "Built-in display")
                   : QCoreApplication::translate("DisplayMonitor", "External display");
}

} // namespace

DisplayMonitor::DisplayMonitor(std::unique_ptr<ScreenSource> source, SysRoot root, double rescanDelay, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_root(std::move(root))
    , m_rescanDelay(rescanDelay)
    , m_queue(QStringLiteral("me.orlicat.displays"), SerialQueue::Priority::Utility)
{
}

// A scan still under way (a sysfs read that does not answer) is left to end by itself; it owns what it reads.
DisplayMonitor::~DisplayMonitor()
{
    // Disconnects from the source first, so that no change can ask for a scan while the object is
    // being taken down.
    stop();
    m_queue.abandon();
}

void DisplayMonitor::start()
{
    // Refusing a missing source here lets the scheduled scan use m_source without a check, as
    // scans are only scheduled from start() or from the source's own signal.
    if (m_registered || !m_source)
        return;
    m_registered = true;
    m_connection = connect(m_source.get(), &ScreenSource::screensChanged, this, [this] { scheduleScan(m_rescanDelay); });
    scheduleScan(0);
}

void DisplayMonitor::stop()
{
    if (!m_registered)
        return;
    disconnect(m_connection);
    m_registered = false;
    m_displays.clear();
}

void DisplayMonitor::scheduleScan(double delay)
{
    // The pending scan reads the screens when its timer fires, so it already covers this change.
    // With a delay of 0.5, changes at 0, 100 and 400 ms end in one scan at about 500 ms.
    if (m_scanScheduled)
        return;
    m_scanScheduled = true;
    QTimer::singleShot(int(delay * 1000.0), this, [this] {
        // Cleared before the screens are read, so a change that comes while the connectors are
        // being read schedules a new scan.
        m_scanScheduled = false;
        // Screens are read on the main thread; the connectors on the queue.
        const QList<ScreenDescription> screens = m_source->screens();
        m_queue.async(
            this,
            [](const QList<ScreenDescription> &screens, const auto &root) {
                return scan(screens, readDrmConnectors(root));
            },
            [this](QList<DisplayInfo> displays) {
                // A result arriving after stop() would otherwise refill the list it emptied.
                if (m_registered)
                    m_displays = std::move(displays);
            },
            screens, m_root);
    });
}

std::optional<QSize> DisplayMonitor::nativeSize(const QList<DisplayModeInfo> &modes)
{
    // A flagged mode wins whatever its size. Without one, the largest mode whose size in points
    // equals its size in pixels is taken, since a scaled mode does not show the panel's own size.
    for (const DisplayModeInfo &mode : modes) {
        if (mode.ioFlags & nativeModeFlag)
            return QSize(mode.pixelWidth, mode.pixelHeight);
    }
    std::optional<QSize> largest;
    for (const DisplayModeInfo &mode : modes) {
        if (mode.width != mode.pixelWidth || mode.height != mode.pixelHeight)
            continue;
        // Widened to 64 bits so that the area cannot overflow an int; of two equal areas the
        // earlier mode stays.
        if (!largest || qint64(mode.width) * mode.height > qint64(largest->width()) * largest->height())
            largest = QSize(mode.width, mode.height);
    }
    return largest;
}

QList<DisplayInfo> DisplayMonitor::scan(const QList<ScreenDescription> &screens, const QList<DrmConnector> &connectors)
{
    QList<DisplayInfo> displays;
    QList<QRect> shown;
    for (const ScreenDescription &screen : screens) {
        // A screen showing the same area as an earlier one mirrors it.
        if (screen.geometry.isEmpty() || shown.contains(screen.geometry))
            continue;
        shown.append(screen.geometry);

        const DrmConnector *connector = connectorFor(screen, connectors);
        QList<DisplayModeInfo> modes;
        if (connector) {
            // The kernel lists the preferred mode first.
            for (const QSize &size : connector->modes)
                modes.append({size.width(), size.height(), size.width(), size.height(),
                              modes.isEmpty() ? nativeModeFlag : 0u});
        }

        DisplayInfo display;
        display.isBuiltIn = connector ? connector->builtIn : isBuiltInConnector(screen.connector);
        // The hashed connector name steps in both when no connector matched and when the kernel
        // gave it no identifier.
        display.id = connector && connector->id ? connector->id : nameIdentifier(screen.connector);
        display.name = displayName(screen, connector, display.isBuiltIn);
        const double ratio = screen.devicePixelRatio > 0 ? screen.devicePixelRatio : 1.0;
        // The geometry is in scaled units, so pixels are worked out from the ratio: 1440 x 900 at
        // a ratio of 2 gives 2880 x 1800. Rounding keeps a fractional ratio from losing a pixel to
        // truncation.
        display.current = {screen.geometry.width(), screen.geometry.height(),
                           int(std::lround(screen.geometry.width() * ratio)),
                           int(std::lround(screen.geometry.height() * ratio)), 0};
        // With no connector the mode list is empty, and the native size keeps its default.
        if (const auto native = nativeSize(modes)) {
            display.nativeWidth = native->width();
            display.nativeHeight = native->height();
        }
        if (screen.refreshRate > 0)
            display.refreshRate = screen.refreshRate;
        displays.append(std::move(display));
    }
    // Stable, so displays with the same identifier keep the order in which the screens were given.
    std::stable_sort(displays.begin(), displays.end(), [](const DisplayInfo &a, const DisplayInfo &b) {
        if (a.isBuiltIn != b.isBuiltIn)
            return a.isBuiltIn;
        return a.id < b.id;
    });
    return displays;
}

} // namespace Orlicat
