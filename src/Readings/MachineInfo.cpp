/*
 * Gathers the computer's and the user's fixed facts from system files under a given root. shared()
 * runs read() once for the real system and keeps the result, while read() accepts another root,
 * user and processor count. Facts that cannot be found keep their defaults, and symbol() and
 * userInitials() work from whatever was read. bootDate() bypasses the kept facts.
 */
#include "Readings/MachineInfo.h"

#include "Platform/CpuMemory/CpuLayout.h"
#include "Platform/CpuMemory/MemInfo.h"
#include "Platform/Proc/BootTime.h"

#include <QTextBoundaryFinder>
#include <QThread>

namespace Orlicat {

const MachineInfo &MachineInfo::shared()
{
    static const MachineInfo info = read(SysRoot::system(), currentUserAccount(), QThread::idealThreadCount());
    return info;
}

MachineInfo MachineInfo::read(const SysRoot &root, const std::optional<UserAccount> &user, int processorCount)
{
    MachineInfo info;
    const DmiFacts dmi = readDmi(root);
    info.modelName = dmi.productName;
    info.vendor = dmi.vendor;
    info.chassisType = dmi.chassisType;
    info.chip = readProcessorName(root);

    const CpuLayout layout = readCpuLayout(root);
    // With no physical cores found, the caller's count is used, raised to at least 1: 0 or -1
    // gives 1.
    info.coreCount = layout.physicalCores > 0 ? layout.physicalCores : std::max(processorCount, 1);
    info.performanceCores = layout.performanceCores;
    info.efficiencyCores = layout.efficiencyCores;

    // memoryBytes stays 0 when the text cannot be read or parsed.
    if (const auto text = root.read(QStringLiteral("/proc/meminfo")))
        if (const auto meminfo = parseMemInfo(*text))
            info.memoryBytes = meminfo->memTotal;

    info.serialNumber = dmi.serialNumber;
    info.systemVersion = systemVersionText(readOsRelease(root), readKernelRelease(root));
    info.computerName = readComputerName(root);
    if (const auto type = readRootFileSystem(root))
        info.fileSystem = type->toUpper();

    if (user) {
        info.userShortName = user->shortName;
        // An account without a full name falls back to its short name, which also gives
        // userInitials() a word to work on.
        info.userFullName = user->fullName.isEmpty() ? user->shortName : user->fullName;
        info.userImagePath = findUserPicture(root, *user);
    }
    return info;
}

QString MachineInfo::systemVersionText(const QMap<QString, QString> &osRelease, const std::optional<QString> &kernel)
{
    QString text = osRelease.value(QStringLiteral("NAME")).trimmed();
    // Without a NAME, version 12 and kernel 6.1.0 give "Linux 12 (6.1.0)".
    if (text.isEmpty())
        text = QStringLiteral("Linux");
    if (const QString version = osRelease.value(QStringLiteral("VERSION_ID")).trimmed(); !version.isEmpty())
        text += QLatin1Char(' ') + version;
    if (kernel)
        text += QStringLiteral(" (") + *kernel + QLatin1Char(')');
    return text;
}

QString MachineInfo::symbol() const
{
    // The model name decides only when no chassis type was read, and its match is case-sensitive.
    const bool portable = chassisType ? isPortableChassis(*chassisType)
                                      : modelName.value_or(QString()).contains(QLatin1String("Book"));
    return portable ? QStringLiteral("laptopcomputer") : QStringLiteral("desktopcomputer");
}

QString MachineInfo::userInitials() const
{
    const QStringList words = userFullName.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString initials;
    for (const QString &word : words.mid(0, 2)) {
        // The first character as a reader sees it: a surrogate pair, a letter with its
        // accents, an emoji sequence.
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
        const qsizetype end = graphemes.toNextBoundary();
        // toNextBoundary() gives -1 when it finds no boundary; one code unit is taken then.
        initials += word.left(end > 0 ? end : 1);
    }
    return initials.toUpper();
}

std::optional<QDateTime> MachineInfo::bootDate(const SysRoot &root)
{
    return readBootTime(root);
}

} // namespace Orlicat
