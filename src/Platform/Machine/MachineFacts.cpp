/*
 * Reads facts about the computer and the current user from /sys, /proc and /etc, and from the
 * account database. Apart from the plain parsers and currentUserAccount, the functions take a
 * SysRoot and do their reading through it, so they follow whatever root the caller hands in. Most
 * single-line values pass through readText, which makes a missing file and a blank one look the
 * same: no value. Nothing is cached here, so each call reads again.
 */
#include "Platform/Machine/MachineFacts.h"

#include "Platform/Storage/MountInfo.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace Orlicat {
namespace {

std::optional<QString> text(const std::optional<QByteArray> &line)
{
    if (!line)
        return std::nullopt;
    const QString value = QString::fromUtf8(*line).trimmed();
    // Blank text counts as no value, so callers need only test the optional.
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

std::optional<QString> readText(const SysRoot &root, const QString &path)
{
    return text(root.readLine(path));
}

// The value of "key : value" lines in /proc/cpuinfo, first match.
std::optional<QString> cpuinfoValue(const QByteArray &cpuinfo, QByteArrayView key)
{
    for (const QByteArray &line : cpuinfo.split('\n')) {
        // Splits at the first colon only, so a value may contain colons itself.
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed() != key)
            continue;
        // A matching key with an empty value does not end the search; a later line with the same
        // key can still supply one.
        if (auto value = text(line.mid(colon + 1)))
            return value;
    }
    return std::nullopt;
}

} // namespace

DmiFacts readDmi(const SysRoot &root)
{
    const QString dmi = QStringLiteral("/sys/class/dmi/id/");
    DmiFacts facts;
    // Each field is read on its own, so an unreadable serial number leaves only that field empty.
    facts.productName = readText(root, dmi + QStringLiteral("product_name"));
    facts.vendor = readText(root, dmi + QStringLiteral("sys_vendor"));
    facts.serialNumber = readText(root, dmi + QStringLiteral("product_serial"));
    if (const auto type = readText(root, dmi + QStringLiteral("chassis_type"))) {
        bool ok = false;
        const int value = type->toInt(&ok);
        // Text that is not a number, zero and negative values all leave the type unset.
        if (ok && value > 0)
            facts.chassisType = value;
    }
    return facts;
}

bool isPortableChassis(int chassisType)
{
    // Portable, laptop, notebook, hand held, sub notebook, tablet, convertible, detachable.
    switch (chassisType) {
    case 8: case 9: case 10: case 11: case 14: case 30: case 31: case 32:
        return true;
    default:
        return false;
    }
}

std::optional<QString> readProcessorName(const SysRoot &root)
{
    const std::optional<QByteArray> cpuinfo = root.read(QStringLiteral("/proc/cpuinfo"));
    if (!cpuinfo)
        return std::nullopt;
    // The order is one of preference, not of position: the whole text is searched for one key
    // before the next is tried. The match is case-sensitive, which keeps "Model" apart from the
    // numeric "model" line of x86 machines.
    for (const char *key : {"model name", "Hardware", "Model", "cpu model"}) {
        if (auto value = cpuinfoValue(*cpuinfo, key))
            return value;
    }
    return std::nullopt;
}

QMap<QString, QString> parseOsRelease(QByteArrayView text)
{
    QMap<QString, QString> result;
    for (const QByteArray &raw : text.toByteArray().split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype equals = line.indexOf('=');
        // Skips comments, lines without '=' and lines with an empty key.
        if (line.startsWith('#') || equals <= 0)
            continue;
        QByteArray value = line.mid(equals + 1);
        // Quotes are removed only as a matching pair; the size check keeps a lone quote character
        // from serving as both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            const char quote = value.front();
            value = value.mid(1, value.size() - 2);
            // Backslashes escape only inside double quotes; single-quoted text is taken literally.
            // The content a\"b therefore becomes a"b in the first case and stays as written in the
            // second.
            if (quote == '"') {
                QByteArray unescaped;
                for (qsizetype i = 0; i < value.size(); ++i) {
                    if (value[i] == '\\' && i + 1 < value.size())
                        ++i;
                    unescaped += value[i];
                }
                value = unescaped;
            }
        }
        // insert replaces an existing entry, so the last assignment of a repeated key wins.
        result.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(value));
    }
    return result;
}

QMap<QString, QString> readOsRelease(const SysRoot &root)
{
    for (const char *path : {"/etc/os-release", "/usr/lib/os-release"}) {
        // The first file that can be read is used alone; the two are not merged.
        if (const auto text = root.read(QString::fromLatin1(path)))
            return parseOsRelease(*text);
    }
    return {};
}

std::optional<QString> readKernelRelease(const SysRoot &root)
{
    return readText(root, QStringLiteral("/proc/sys/kernel/osrelease"));
}

std::optional<QString> readComputerName(const SysRoot &root)
{
    if (const auto machineInfo = root.read(QStringLiteral("/etc/machine-info"))) {
        // machine-info has the same KEY=value syntax as os-release, so the parser is shared. A
        // blank pretty name falls through to the kernel's host name.
        const QString pretty = parseOsRelease(*machineInfo).value(QStringLiteral("PRETTY_HOSTNAME")).trimmed();
        if (!pretty.isEmpty())
            return pretty;
    }
    return readText(root, QStringLiteral("/proc/sys/kernel/hostname"));
}

std::optional<QString> readRootFileSystem(const SysRoot &root)
{
    const std::optional<QByteArray> text = root.read(QStringLiteral("/proc/self/mountinfo"));
    if (!text)
        return std::nullopt;
    // The last mount at "/" is the one in effect.
    std::optional<QString> type;
    for (const MountInfoEntry &entry : parseMountInfo(*text)) {
        if (entry.mountPoint == QLatin1String("/") && !entry.fileSystemType.isEmpty())
            type = entry.fileSystemType;
    }
    return type;
}

QString fullNameFromGecos(QByteArrayView gecos)
{
    // "Guest,Room 2" gives "Guest"; without a comma the whole text is the name.
    const QByteArray field = gecos.toByteArray().split(',').value(0);
    return QString::fromUtf8(field).trimmed();
}

std::optional<UserAccount> currentUserAccount()
{
    // sysconf returns -1 when the system sets no limit, hence the fallback size.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0)
        size = 16384;
    std::vector<char> buffer(static_cast<std::size_t>(size));
    passwd entry{};
    passwd *found = nullptr;
    // ERANGE means the buffer was too small, so it is doubled and the call repeated. The size
    // check ends the growth: from 16384 bytes, six doublings reach 1 MiB, which is the last size
    // tried.
    while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (!found)
        return std::nullopt;
    // The passwd strings point into buffer, so they are copied into QStrings before it goes out of
    // scope.
    return UserAccount{QString::fromUtf8(found->pw_name), fullNameFromGecos(found->pw_gecos ? found->pw_gecos : ""),
                       QString::fromUtf8(found->pw_dir)};
}

std::optional<QString> findUserPicture(const SysRoot &root, const UserAccount &user)
{
    QStringList candidates;
    // The account name never holds a slash, but it is checked anyway before it becomes a path.
    if (!user.shortName.isEmpty() && !user.shortName.contains(QLatin1Char('/')) && user.shortName != QLatin1String("..")
        && user.shortName != QLatin1String("."))
        candidates << QStringLiteral("/var/lib/AccountsService/icons/") + user.shortName;
    // A home that is empty or relative gives no candidate, since the path would not be anchored at
    // the root.
    if (user.home.startsWith(QLatin1Char('/')))
        candidates << user.home + QStringLiteral("/.face");
    for (const QString &candidate : candidates) {
        // The result is the path as root maps it, not the bare candidate.
        if (root.exists(candidate))
            return root.path(candidate);
    }
    return std::nullopt;
}

QStringList readCameraNames(const SysRoot &root)
{
    const QString folder = QStringLiteral("/sys/class/video4linux/");
    QStringList names;
    // A node without a readable index is kept; only a known index other than 0 excludes it. Names
    // already listed are not repeated, so two devices reporting the same name give one entry.
    for (const QString &node : root.list(folder)) {
        // A camera's second node (index 1) carries its metadata.
        if (const auto index = readText(root, folder + node + QStringLiteral("/index")); index && *index != QLatin1String("0"))
            continue;
        const auto name = readText(root, folder + node + QStringLiteral("/name"));
        if (name && !names.contains(*name))
            names << *name;
    }
    return names;
}

bool hasCardSlot(const SysRoot &root)
{
    // Tells of a host controller, not of an inserted card.
    return !root.list(QStringLiteral("/sys/class/mmc_host")).isEmpty();
}

QStringList readUsbProductNames(const SysRoot &root)
{
    const QString folder = QStringLiteral("/sys/bus/usb/devices/");
    QStringList names;
    for (const QString &device : root.list(folder)) {
        // Entries without a product text, such as the interfaces of a device, are skipped. Equal
        // names are kept, so two identical devices appear twice.
        if (const auto product = readText(root, folder + device + QStringLiteral("/product")))
            names << *product;
    }
    return names;
}

} // namespace Orlicat
