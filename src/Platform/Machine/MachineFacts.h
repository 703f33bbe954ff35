#pragma once

#include "Platform/SysRoot.h"

#include <QByteArrayView>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace Orlicat {

// The firmware's description of the machine (DMI). Virtual machines and many
// ARM boards have none; the serial number is readable by root only.
struct DmiFacts
{
    std::optional<QString> productName;
    std::optional<QString> vendor;
    std::optional<QString> serialNumber;
    // SMBIOS chassis type: 3 desktop, 9 laptop, 10 notebook, …
    std::optional<int> chassisType;

    bool operator==(const DmiFacts &) const = default;
};
DmiFacts readDmi(const SysRoot &root);

// Whether an SMBIOS chassis type is a portable one (laptop, notebook,
// convertible, …).
bool isPortableChassis(int chassisType);

// The processor's marketing name from /proc/cpuinfo ("model name", or the
// "Hardware"/"Model" line on ARM boards).
std::optional<QString> readProcessorName(const SysRoot &root);

// The key-value pairs of an os-release file, quotes and escapes removed.
QMap<QString, QString> parseOsRelease(QByteArrayView text);
// /etc/os-release, or /usr/lib/os-release when the first is missing.
QMap<QString, QString> readOsRelease(const SysRoot &root);

// The kernel's release ("6.1.0-18-amd64").
std::optional<QString> readKernelRelease(const SysRoot &root);

// The name the user gave the computer (hostnamed's pretty host name, kept in
// /etc/machine-info), else the host name. None when both are empty.
std::optional<QString> readComputerName(const SysRoot &root);

// The type of the file system mounted at "/", as the kernel names it ("ext4").
std::optional<QString> readRootFileSystem(const SysRoot &root);

// The current user's account.
struct UserAccount
{
    QString shortName;
    QString fullName; // the first field of the comment (GECOS) field; may be empty
    QString home;

    bool operator==(const UserAccount &) const = default;
};
// The first comma-separated field of a GECOS text.
QString fullNameFromGecos(QByteArrayView gecos);
// From getpwuid_r for the real user; none when the account cannot be read.
std::optional<UserAccount> currentUserAccount();

// The user's picture: AccountsService's icon for the user, else ~/.face.
std::optional<QString> findUserPicture(const SysRoot &root, const UserAccount &user);

// Names of the video capture devices under /sys/class/video4linux, each
// camera once (a camera's metadata nodes are skipped).
QStringList readCameraNames(const SysRoot &root);
// Whether there is an SD/MMC host controller (/sys/class/mmc_host).
bool hasCardSlot(const SysRoot &root);
// Product names of the USB devices (/sys/bus/usb/devices/*/product).
QStringList readUsbProductNames(const SysRoot &root);

} // namespace Orlicat
