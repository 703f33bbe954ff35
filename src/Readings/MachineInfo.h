#pragma once

#include "Platform/Machine/MachineFacts.h"
#include "Platform/SysRoot.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace Orlicat {

// The fixed facts about the computer and its user, read once per process for
// the machine page and the diagnostic report.
struct MachineInfo
{
    std::optional<QString> modelName;  // DMI product name
    std::optional<QString> vendor;     // DMI system vendor
    std::optional<int> chassisType;    // SMBIOS chassis type
    std::optional<QString> chip;       // the processor's name
    int coreCount = 1;
    std::optional<int> performanceCores;
    std::optional<int> efficiencyCores;
    std::uint64_t memoryBytes = 0;
    std::optional<QString> serialNumber; // root only
    QString systemVersion;
    std::optional<QString> computerName;
    std::optional<QString> fileSystem; // upper-cased, "EXT4"
    QString userFullName;
    QString userShortName;
    std::optional<QString> userImagePath;

    bool operator==(const MachineInfo &) const = default;

    // The machine's facts, built on first use from any thread and kept.
    static const MachineInfo &shared();

    // Reads the facts under `root` for `user`; `processorCount` stands in for
    // the core count when the topology cannot be read.
    static MachineInfo read(const SysRoot &root, const std::optional<UserAccount> &user, int processorCount);

    // "laptopcomputer" for a portable chassis (or, without one, a model name
    // holding "Book"), else "desktopcomputer".
    QString symbol() const;
    // The first letters of the first two words of the full name, upper-cased.
    QString userInitials() const;

    // When the system booted, read afresh on every call.
    static std::optional<QDateTime> bootDate(const SysRoot &root = SysRoot::system());

    // The distribution's name and version with the kernel release:
    // "Debian GNU/Linux 12 (6.1.0-18-amd64)".
    static QString systemVersionText(const QMap<QString, QString> &osRelease, const std::optional<QString> &kernel);
};

} // namespace Orlicat
