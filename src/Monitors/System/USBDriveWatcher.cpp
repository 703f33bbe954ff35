/*
 * Keeps a list of the USB storage devices present. An event from the source schedules a scan after
 * a short delay, the scanner runs on the queue, and its finished list replaces m_drives as a
 * whole. m_scanPending merges the events that arrive during the delay, while m_running decides
 * whether a finished list is still wanted. The default scanner is bound to its own root and uses
 * no member of the watcher, so it can outlive it.
 */
#include "Monitors/System/USBDriveWatcher.h"

#include "Platform/Usb/UsbDeviceId.h"
#include "Platform/Usb/UsbEventSource.h"

#include <QCollator>
#include <QCoreApplication>
#include <QHash>
#include <QTimer>

#include <algorithm>

namespace Orlicat {
namespace {

std::optional<int> hexAttribute(const SysRoot &root, const QString &path)
{
    const auto text = root.readLine(path);
    if (!text)
        return std::nullopt;
    // The ids are hexadecimal text without a prefix: "0781" gives 1921.
    bool ok = false;
    const int value = text->toInt(&ok, 16);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

USBDriveWatcher::USBDriveWatcher(std::unique_ptr<UsbEventSource> source, SysRoot root, double coalesceDelay,
                                 Scanner scanner, QObject *parent)
    : QObject(parent)
    , m_source(source ? std::move(source) : std::make_unique<UdevUsbEventSource>())
    , m_scanner(scanner ? std::move(scanner) : Scanner::bind([](const SysRoot &root) { return scan(root); }, root))
    , m_coalesceDelay(coalesceDelay)
    , m_queue(QStringLiteral("me.orlicat.usbdrives"), SerialQueue::Priority::Utility)
{
    connect(m_source.get(), &UsbEventSource::storageInterfaceChanged, this,
            [this] { scheduleScan(m_coalesceDelay); });
}

// A scan still under way (a sysfs read that does not answer) is left to end by itself; it owns what it reads.
USBDriveWatcher::~USBDriveWatcher()
{
    stop();
    m_queue.abandon();
}

void USBDriveWatcher::start()
{
    // A source that fails to start leaves m_running false, so start() can be called again.
    if (m_running || !m_source->start())
        return;
    m_running = true;
    // Finds the drives that were attached before any event. Even with no delay it goes through the
    // event loop, so the list is still empty when start() returns.
    scheduleScan(0);
}

void USBDriveWatcher::stop()
{
    if (!m_running)
        return;
    m_source->stop();
    // A pending timer or running scan is not cancelled; its list is dropped on arrival unless
    // start() has been called again by then.
    m_running = false;
    m_drives.clear();
}

void USBDriveWatcher::scheduleScan(double delay)
{
    // The timer is not restarted: with a delay of 0.5 s, events at 0, 0.1 and 0.4 s give one scan
    // at 0.5 s, and a steady stream of events cannot put it off forever.
    if (m_scanPending)
        return;
    m_scanPending = true;
    QTimer::singleShot(int(delay * 1000.0), this, [this] {
        // Cleared before the walk begins, so an event during the walk schedules another scan; the
        // running one may already have passed the changed device.
        m_scanPending = false;
        // The walk of sysfs runs on the queue; the list comes back on the main thread.
        m_queue.async(
            this, [](const Scanner &scan) { return scan(); },
            [this](QList<USBDrive> drives) {
                if (m_running)
                    m_drives = std::move(drives);
            },
            m_scanner);
    });
}

std::optional<double> USBDriveWatcher::linkSpeed(const QByteArray &text)
{
    static const QHash<QByteArray, double> speeds = {{"1.5", 1.5},     {"12", 12},       {"480", 480},
                                                     {"5000", 5000},   {"10000", 10000}, {"20000", 20000}};
    // Only the listed speeds are accepted: "480" with a line end gives 480, while "unknown" gives
    // no speed.
    const auto it = speeds.constFind(text.trimmed());
    return it == speeds.constEnd() ? std::nullopt : std::optional(*it);
}

QList<USBDrive> USBDriveWatcher::scan(const SysRoot &root)
{
    const QString folder = QStringLiteral("/sys/bus/usb/devices/");
    QHash<QString, USBDrive> byDevice;
    for (const QString &entry : root.list(folder)) {
        // Interfaces are named "<device>:<configuration>.<interface>".
        const qsizetype colon = entry.indexOf(QLatin1Char(':'));
        // Entries without a colon are not interfaces, and class 08 is USB mass storage.
        if (colon <= 0 || root.readLine(folder + entry + QStringLiteral("/bInterfaceClass")) != QByteArray("08"))
            continue;
        const QString device = folder + entry.left(colon);
        // Several storage interfaces of one device give one drive: "1-2:1.0" and "1-2:1.1" both
        // lead to "1-2".
        if (byDevice.contains(device) || !root.exists(device + QStringLiteral("/idVendor")))
            continue;

        USBDrive drive;
        drive.id = usbDeviceId(root, device);
        // The product text wins; the manufacturer is used only when the product is missing or
        // blank.
        for (const char *key : {"/product", "/manufacturer"}) {
            const auto text = root.readLine(device + QLatin1String(key));
            if (text && !text->trimmed().isEmpty()) {
                drive.name = QString::fromUtf8(text->trimmed());
                break;
            }
        }
        if (drive.name.isEmpty())
            drive.name = QCoreApplication::translate("USBDriveWatcher", "USB drive");
        // An id that is missing or not hexadecimal becomes 0 and does not drop the drive.
        drive.vendorID = hexAttribute(root, device + QStringLiteral("/idVendor")).value_or(0);
        drive.productID = hexAttribute(root, device + QStringLiteral("/idProduct")).value_or(0);
        if (const auto speed = root.readLine(device + QStringLiteral("/speed")))
            drive.speedMbps = linkSpeed(*speed);
        byDevice.insert(device, drive);
    }

    QList<USBDrive> drives = byDevice.values();
    // A hash returns its values in no fixed order. Sorting by id first and then stably by name
    // keeps drives of the same name in id order, so repeated scans list them alike.
    std::sort(drives.begin(), drives.end(), [](const USBDrive &a, const USBDrive &b) { return a.id < b.id; });
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(drives.begin(), drives.end(), [&collator](const USBDrive &a, const USBDrive &b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return drives;
}

} // namespace Orlicat
