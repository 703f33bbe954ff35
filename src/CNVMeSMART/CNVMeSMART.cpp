/*
 * Finds the machine's built-in NVMe drives through sysfs and reads the SMART log of one of them
 * with an admin command. CNVMeSMARTReadInternal tries the controllers in numeric order and stops
 * at the first that answers, so a machine with several drives still yields one log. The list holds
 * plain /dev paths; they go through the SysRoot only when a device is about to be opened.
 */
#include "CNVMeSMART/CNVMeSMART.h"

#include "Core/MachineFormat.h"
#include "Core/UniqueFd.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>
#include <fcntl.h>
#include <linux/nvme_ioctl.h>
#include <sys/ioctl.h>

namespace Orlicat {
namespace {

constexpr std::uint8_t getLogPage = 0x02;
constexpr std::uint8_t smartHealthLog = 0x02;
constexpr std::uint32_t allNamespaces = 0xFFFFFFFF;

// Accepts "nvme" followed by digits alone: "nvme10" gives 10, while "nvme" and "nvme0n1" give
// nullopt.
std::optional<std::uint64_t> controllerNumber(const QString &name)
{
    if (!name.startsWith(QLatin1String("nvme")))
        return std::nullopt;
    const QByteArray digits = name.mid(4).toLatin1();
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return MachineFormat::parseUInt(std::string_view(digits.constData(), size_t(digits.size())));
}

} // namespace

QStringList CNVMeSMART::internalControllers(const SysRoot &root)
{
    std::vector<std::pair<std::uint64_t, QString>> controllers;
    for (const QString &name : root.list(QStringLiteral("/sys/class/nvme"))) {
        const auto number = controllerNumber(name);
        if (!number)
            continue;
        const QString folder = QStringLiteral("/sys/class/nvme/") + name;
        // Fabrics controllers (tcp, rdma, fc, loop) are not drives of this machine;
        // a PCI device marked removable sits behind a hot-plug port (Thunderbolt).
        if (root.readLine(folder + QStringLiteral("/transport")) != QByteArray("pcie"))
            continue;
        if (root.readLine(folder + QStringLiteral("/device/removable")) == QByteArray("removable"))
            continue;
        controllers.emplace_back(*number, QStringLiteral("/dev/") + name);
    }
    // Pairs compare by number first, so nvme2 comes before nvme10; sorted as text, the names would
    // fall the other way round.
    std::sort(controllers.begin(), controllers.end());
    QStringList devices;
    for (const auto &controller : controllers)
        devices.append(controller.second);
    return devices;
}

bool CNVMeSMART::readHealthLog(const QString &device, std::uint8_t *out)
{
    const UniqueFd fd(::open(QFile::encodeName(device).constData(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        return false;

    // The answer lands here first, so a command that fails halfway leaves the caller's bytes as
    // they were.
    std::array<std::uint8_t, nvmeSMARTLogSize> buffer{};
    nvme_admin_cmd command{};
    command.opcode = getLogPage;
    command.nsid = allNamespaces;
    command.addr = reinterpret_cast<std::uintptr_t>(buffer.data());
    // 512 bytes are 128 dwords, so the count below is 127 and cdw10 becomes 0x007F0002.
    command.data_len = buffer.size();
    // Number of dwords minus one in bits 16-31, the log identifier in bits 0-7.
    command.cdw10 = ((buffer.size() / 4 - 1) << 16) | smartHealthLog;

    // Only a call interrupted by a signal is repeated; another error leaves the loop with a
    // negative result.
    int result = 0;
    do {
        result = ::ioctl(fd.get(), NVME_IOCTL_ADMIN_CMD, &command);
    } while (result < 0 && errno == EINTR);
    // A positive result is an NVMe status code: the drive refused the command.
    if (result != 0)
        return false;
    std::memcpy(out, buffer.data(), buffer.size());
    return true;
}

bool CNVMeSMARTReadInternal(std::uint8_t *out, const SysRoot &root)
{
    for (const QString &device : CNVMeSMART::internalControllers(root)) {
        // A controller that cannot be opened or refuses the command just passes the turn to the
        // next.
        if (CNVMeSMART::readHealthLog(root.path(device), out))
            return true;
    }
    return false;
}

} // namespace Orlicat
