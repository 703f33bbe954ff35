/*
 * Gathers facts about a block device, such as whether it is internal or removable, from sysfs or
 * from the UDisks2 service over D-Bus. A source answers none when it cannot place the device, and
 * leaves a single fact unset when it cannot tell. The sysfs source turns the path into a kernel
 * name, follows that down to the whole disks beneath and judges those; the UDisks2 source resolves
 * the path to an object and reads its block and drive properties with blocking calls.
 * FirstAnsweringBlockDevices asks its sources in list order and lets later ones fill gaps in the
 * first answer.
 */
#include "Platform/Storage/BlockDevices.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDir>
#include <QFileInfo>

namespace Orlicat {
namespace {

const QString udisksService = QStringLiteral("org.freedesktop.UDisks2");

// udev writes unsafe characters of a label as \xHH.
QString decodeUdevName(const QString &encoded)
{
    // Collected as bytes, because one letter may be spread over several escapes: \xc3\xa9 becomes
    // é only when both bytes are read together as UTF-8.
    QByteArray out;
    const QByteArray in = encoded.toUtf8();
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in.at(i) == '\\' && i + 3 < in.size() && in.at(i + 1) == 'x') {
            bool ok = false;
            const int value = in.mid(i + 2, 2).toInt(&ok, 16);
            // If the two characters are no hex number, the backslash is copied as it stands and
            // the rest follows as plain text.
            if (ok) {
                out.append(char(value));
                // With the loop's own step this passes all four characters of the escape.
                i += 3;
                continue;
            }
        }
        out.append(in.at(i));
    }
    return QString::fromUtf8(out);
}

QString linkTargetName(const QString &path)
{
    // Only the last part of the target counts, so a link to ../../sda1 gives sda1. A path that is
    // no link gives an empty string, on which kernelName falls back to the path's own last part.
    const QFileInfo info(path);
    if (!info.isSymLink())
        return {};
    return QFileInfo(info.symLinkTarget()).fileName();
}

// The bus a disk hangs on, from the folders of its sysfs device path.
std::optional<bool> internalFromDevicePath(const QString &canonical)
{
    const QStringList parts = canonical.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const qsizetype devices = parts.indexOf(QLatin1String("devices"));
    // A device under /sys/devices/virtual, such as loop0, hangs on no bus, so the answer is none
    // and not internal.
    if (devices < 0 || devices + 1 >= parts.size() || parts.at(devices + 1) == QLatin1String("virtual"))
        return std::nullopt;
    for (const QString &part : parts) {
        // The digit after the prefix tells a bus folder such as usb2 from other names that begin
        // with the same letters.
        const bool usbBus = part.startsWith(QLatin1String("usb")) && part.size() > 3 && part.at(3).isDigit();
        const bool fireWire = part.startsWith(QLatin1String("fw")) && part.size() > 2 && part.at(2).isDigit();
        if (usbBus || fireWire || part == QLatin1String("mmc_host") || part == QLatin1String("memstick_host"))
            return false;
    }
    return true;
}

QVariantMap allProperties(const QDBusConnection &bus, const QString &object, const QString &interface,
                          int timeoutMs)
{
    QDBusMessage call = QDBusMessage::createMethodCall(udisksService, object,
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("GetAll"));
    call << interface;
    const QDBusReply<QVariantMap> reply = bus.call(call, QDBus::Block, timeoutMs);
    // A failed or timed-out call gives an empty map, so callers need only test for emptiness.
    return reply.isValid() ? reply.value() : QVariantMap();
}

// Keeps a missing key apart from a false one; a plain value().toBool() would turn both into false.
std::optional<bool> boolean(const QVariantMap &map, const char *key)
{
    const auto it = map.constFind(QLatin1String(key));
    if (it == map.constEnd())
        return std::nullopt;
    return it->toBool();
}

} // namespace

bool isExternalBus(const QString &bus)
{
    // UDisks2BlockDevices takes a drive on any other bus for internal.
    return bus == QLatin1String("usb") || bus == QLatin1String("sdio") || bus == QLatin1String("ieee1394");
}

SysfsBlockDevices::SysfsBlockDevices(SysRoot root)
    : m_root(std::move(root))
{
}

QString SysfsBlockDevices::kernelName(const QString &device) const
{
    // A link such as /dev/mapper/home to ../dm-0 gives dm-0; /dev/sda1, being no link, gives sda1.
    const QString target = linkTargetName(m_root.path(device));
    return target.isEmpty() ? QFileInfo(device).fileName() : target;
}

QString SysfsBlockDevices::labelOf(const QString &name) const
{
    const QString folder = QStringLiteral("/dev/disk/by-label");
    // Each entry is a link named after the label and pointing at the device, so the search goes by
    // target and the first match wins.
    for (const QString &entry : m_root.list(folder)) {
        if (linkTargetName(m_root.path(folder + QLatin1Char('/') + entry)) == name)
            return decodeUdevName(entry);
    }
    return {};
}

QStringList SysfsBlockDevices::disksBeneath(const QString &name) const
{
    return disksBeneath(name, 0);
}

QStringList SysfsBlockDevices::disksBeneath(const QString &name, int depth) const
{
    // The name becomes one part of a path, so an empty one, one with a slash or one with a leading
    // dot is refused. The depth limit ends the recursion should devices name each other in a
    // circle.
    const QString classPath = QStringLiteral("/sys/class/block/") + name;
    if (depth > 8 || name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.'))
        || !m_root.exists(classPath))
        return {};
    // Paths below are machine paths again.
    const QString rootCanonical = m_root.isSystem() ? QString() : QDir(m_root.root()).canonicalPath();
    // Follows the class link to the real device folder, then cuts off the root's own path: with a
    // root at /tmp/r, /tmp/r/sys/devices/x becomes /sys/devices/x. On the running system there is
    // nothing to cut.
    QString device = QFileInfo(m_root.path(classPath)).canonicalFilePath().mid(rootCanonical.size());
    // LUKS, LVM and md devices name what they are made of; so do the layers beneath.
    const QStringList slaves = m_root.list(device + QStringLiteral("/slaves"));
    if (!slaves.isEmpty()) {
        // For dm-0 on sda2 the slave sda2 is looked up in turn, and its partition step yields the
        // folder of sda. Two slaves on the same disk list it once.
        QStringList disks;
        for (const QString &slave : slaves) {
            for (const QString &disk : disksBeneath(slave, depth + 1)) {
                if (!disks.contains(disk))
                    disks.append(disk);
            }
        }
        return disks;
    }
    // A partition's disk is the folder above it.
    if (m_root.exists(classPath + QStringLiteral("/partition")))
        device = QFileInfo(device).path();
    return {device};
}

std::optional<BlockDeviceFacts> SysfsBlockDevices::facts(const QString &device) const
{
    if (!device.startsWith(QLatin1String("/dev/")))
        return std::nullopt;
    const QString name = kernelName(device);
    const QStringList disks = disksBeneath(name);
    if (disks.isEmpty())
        return std::nullopt;

    // Internal only when every disk beneath is; removable when any is.
    BlockDeviceFacts facts;
    // A disk whose bus is unknown clears this too: one internal and one unknown disk leave
    // `internal` unset, while a single external one makes it false.
    bool allInternal = true;
    for (const QString &disk : disks) {
        // Once true it stays true: disks reading 0, 1, 0 give true. If no disk has the file, the
        // fact stays unset.
        if (const auto removable = m_root.readLine(disk + QStringLiteral("/removable")))
            facts.removable = facts.removable.value_or(false) || *removable == "1";
        const std::optional<bool> internal = internalFromDevicePath(disk);
        // An unset optional does not equal false, so only a disk known to be external comes in
        // here.
        if (internal == false) {
            facts.internal = false;
            allInternal = false;
        } else if (!internal) {
            allInternal = false;
        }
    }
    if (allInternal)
        facts.internal = true;
    // The label belongs to the device asked about, not to the disks beneath it.
    facts.label = labelOf(name);
    return facts;
}

UDisks2BlockDevices::UDisks2BlockDevices(QDBusConnection bus, int timeoutMs)
    : m_bus(std::move(bus))
    , m_timeoutMs(timeoutMs)
{
}

std::optional<BlockDeviceFacts> UDisks2BlockDevices::facts(const QString &device) const
{
    if (!m_bus.isConnected() || !device.startsWith(QLatin1String("/dev/")))
        return std::nullopt;
    QDBusMessage resolve = QDBusMessage::createMethodCall(udisksService,
                                                          QStringLiteral("/org/freedesktop/UDisks2/Manager"),
                                                          QStringLiteral("org.freedesktop.UDisks2.Manager"),
                                                          QStringLiteral("ResolveDevice"));
    // The first map says which device to look for; the second holds the call's options and is
    // empty.
    resolve << QVariantMap{{QStringLiteral("path"), device}} << QVariantMap{};
    const QDBusReply<QList<QDBusObjectPath>> objects = m_bus.call(resolve, QDBus::Block, m_timeoutMs);
    if (!objects.isValid() || objects.value().isEmpty())
        return std::nullopt;

    const QVariantMap block = allProperties(m_bus, objects.value().constFirst().path(),
                                            QStringLiteral("org.freedesktop.UDisks2.Block"), m_timeoutMs);
    // Answering none here, instead of empty facts, lets FirstAnsweringBlockDevices take a later
    // source's answer whole.
    if (block.isEmpty())
        return std::nullopt;

    BlockDeviceFacts facts;
    facts.hiddenFromBrowsing = block.value(QStringLiteral("HintIgnore")).toBool()
                               || block.value(QStringLiteral("HintSystem")).toBool();
    facts.label = block.value(QStringLiteral("IdLabel")).toString();

    const QString drivePath = block.value(QStringLiteral("Drive")).value<QDBusObjectPath>().path();
    // UDisks2 gives "/" for a block device without a drive, such as a mapped one. The drive facts
    // then stay unset and a later source may fill them.
    if (!drivePath.isEmpty() && drivePath != QLatin1String("/")) {
        const QVariantMap drive = allProperties(m_bus, drivePath, QStringLiteral("org.freedesktop.UDisks2.Drive"),
                                                m_timeoutMs);
        if (!drive.isEmpty()) {
            facts.ejectable = boolean(drive, "Ejectable");
            const auto removable = boolean(drive, "Removable");
            const auto mediaRemovable = boolean(drive, "MediaRemovable");
            // Unset only when both properties are missing. Either one being true is enough: a
            // fixed card reader with Removable false and MediaRemovable true counts as removable.
            if (removable || mediaRemovable)
                facts.removable = removable.value_or(false) || mediaRemovable.value_or(false);
            if (drive.contains(QStringLiteral("ConnectionBus")))
                facts.internal = !isExternalBus(drive.value(QStringLiteral("ConnectionBus")).toString());
        }
    }
    return facts;
}

FirstAnsweringBlockDevices::FirstAnsweringBlockDevices(QList<std::shared_ptr<const BlockDeviceSource>> sources)
    : m_sources(std::move(sources))
{
}

std::optional<BlockDeviceFacts> FirstAnsweringBlockDevices::facts(const QString &device) const
{
    std::optional<BlockDeviceFacts> answer;
    for (const auto &source : m_sources) {
        // These test whether a value is there, not whether it is true. Once both are known, no
        // further source is asked, which spares its cost.
        if (answer && answer->internal && answer->removable)
            break;
        const auto facts = source->facts(device);
        if (!facts)
            continue;
        if (!answer) {
            answer = facts;
            continue;
        }
        // Only a gap is filled, so a known false is not overruled. The label and the other facts
        // stay those of the first source that answered, even where they are empty.
        if (!answer->internal)
            answer->internal = facts->internal;
        if (!answer->removable)
            answer->removable = facts->removable;
    }
    return answer;
}

} // namespace Orlicat
