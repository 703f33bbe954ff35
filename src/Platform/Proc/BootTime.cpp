/*
 * Scans the kernel's statistics text for the boot second, with the parsing kept apart from the
 * file access so that it works on text from elsewhere.
 */
#include "Platform/Proc/BootTime.h"

#include "Core/MachineFormat.h"

namespace Orlicat {

std::optional<QDateTime> parseBootTime(QByteArrayView procStat)
{
    constexpr QByteArrayView key("btime ");
    for (QByteArrayView rest = procStat; !rest.isEmpty();) {
        const qsizetype end = rest.indexOf('\n');
        const QByteArrayView line = end < 0 ? rest : rest.first(end);
        // A last line without a newline is still examined; the emptied rest then ends the loop.
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        if (!line.startsWith(key))
            continue;
        const QByteArrayView value = line.sliced(key.size()).trimmed();
        const std::optional<std::int64_t> seconds =
            MachineFormat::parseInt(std::string_view(value.data(), size_t(value.size())));
        // The first matching line decides: a bad value gives none, without searching further.
        if (!seconds || *seconds <= 0)
            return std::nullopt;
        return QDateTime::fromSecsSinceEpoch(*seconds, Qt::UTC);
    }
    return std::nullopt;
}

std::optional<QDateTime> readBootTime(const SysRoot &root)
{
    const std::optional<QByteArray> text = root.read(QStringLiteral("/proc/stat"));
    if (!text)
        return std::nullopt;
    return parseBootTime(*text);
}

std::optional<QDateTime> systemBootTime()
{
    // A failed read is kept as well and not tried again.
    static const std::optional<QDateTime> date = readBootTime(SysRoot::system());
    return date;
}

} // namespace Orlicat
