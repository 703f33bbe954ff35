/*
 * Counts logical processors and physical cores from sysfs, then tries to split the cores into two
 * kinds. Online processors are grouped by sibling list into a map that keeps one representative
 * processor per core. Both ways of splitting look only at these representatives, so threads of one
 * core are not counted twice. The hybrid lists are tried first and the capacities second; if
 * neither gives a usable answer, the split stays unset.
 */
#include "Platform/CpuMemory/CpuLayout.h"

#include "Core/MachineFormat.h"

#include <QMap>
#include <QSet>

#include <algorithm>
#include <string_view>

namespace Orlicat {
namespace {

const QString cpuFolder = QStringLiteral("/sys/devices/system/cpu");

QList<int> onlineProcessors(const SysRoot &root)
{
    // A missing, malformed or empty list falls through to the folder names, where a processor
    // counts without a check that it is online.
    if (const auto online = root.readLine(cpuFolder + QStringLiteral("/online"))) {
        const QList<int> cpus = parseCpuList(*online);
        if (!cpus.isEmpty())
            return cpus;
    }
    QList<int> cpus;
    for (const QString &name : root.list(cpuFolder)) {
        if (!name.startsWith(QLatin1String("cpu")))
            continue;
        bool ok = false;
        // Entries such as cpufreq and cpuidle share the prefix but fail the number conversion, so
        // they are skipped.
        const int id = name.mid(3).toInt(&ok);
        if (ok && id >= 0)
            cpus.append(id);
    }
    std::sort(cpus.begin(), cpus.end());
    return cpus;
}

// The processors that share a core with `cpu` (itself alone when unknown),
// as a key that is the same for every thread of that core.
QByteArray coreKey(const SysRoot &root, int cpu)
{
    const QString topology = cpuFolder + QStringLiteral("/cpu%1/topology/").arg(cpu);
    for (const char *file : {"core_cpus_list", "thread_siblings_list"}) {
        if (const auto list = root.readLine(topology + QLatin1String(file)))
            return *list;
    }
    // Without topology files each processor gets a key of its own and so counts as a full core.
    return QByteArray::number(cpu);
}

} // namespace

QList<int> parseCpuList(QByteArrayView text)
{
    QList<int> cpus;
    const std::string_view all(text.data(), size_t(text.size()));
    size_t pos = 0;
    while (pos <= all.size()) {
        // After the last comma, find gives npos, which min turns into the text's end. For "0-3,8"
        // pos goes 0, 4, 6, and 6 is past the size of 5, which ends the loop.
        const size_t comma = std::min(all.find(',', pos), all.size());
        const std::string_view item = all.substr(pos, comma - pos);
        pos = comma + 1;
        const size_t dash = item.find('-');
        const auto first = MachineFormat::parseUInt(item.substr(0, dash));
        const auto last = dash == std::string_view::npos ? first : MachineFormat::parseUInt(item.substr(dash + 1));
        // One bad item discards the whole list rather than giving a partial one. The limit of
        // 65536 also keeps a corrupt range from filling memory in the loop below.
        if (!first || !last || *last < *first || *last >= 1u << 16)
            return {};
        for (auto cpu = *first; cpu <= *last; ++cpu)
            cpus.append(int(cpu));
    }
    return cpus;
}

CpuLayout readCpuLayout(const SysRoot &root)
{
    CpuLayout layout;
    const QList<int> cpus = onlineProcessors(root);
    layout.logicalProcessors = int(cpus.size());

    // One entry per physical core: its key and its first processor.
    QMap<QByteArray, int> cores;
    for (int cpu : cpus) {
        const QByteArray key = coreKey(root, cpu);
        // With siblings 0 and 4, processor 0 is stored and processor 4 finds the key taken.
        if (!cores.contains(key))
            cores.insert(key, cpu);
    }
    layout.physicalCores = int(cores.size());

    const auto countIn = [&](const QSet<int> &kind) {
        return int(std::count_if(cores.cbegin(), cores.cend(), [&](int cpu) { return kind.contains(cpu); }));
    };

    const auto bigCpus = root.readLine(QStringLiteral("/sys/devices/cpu_core/cpus"));
    const auto smallCpus = root.readLine(QStringLiteral("/sys/devices/cpu_atom/cpus"));
    if (bigCpus && smallCpus) {
        const QList<int> big = parseCpuList(*bigCpus);
        const QList<int> small = parseCpuList(*smallCpus);
        if (!big.isEmpty() && !small.isEmpty()) {
            layout.performanceCores = countIn(QSet<int>(big.cbegin(), big.cend()));
            layout.efficiencyCores = countIn(QSet<int>(small.cbegin(), small.cend()));
            return layout;
        }
    }

    QMap<int, std::uint64_t> capacity; // first processor of a core → its capacity
    for (auto it = cores.cbegin(); it != cores.cend(); ++it) {
        const auto text = root.readLine(cpuFolder + QStringLiteral("/cpu%1/cpu_capacity").arg(it.value()));
        const auto value = text ? MachineFormat::parseUInt(std::string_view(text->constData(), size_t(text->size())))
                                : std::nullopt;
        if (!value)
            return layout; // unknown for some core: do not guess
        capacity.insert(it.value(), *value);
    }
    // With no cores at all, minmax_element would return end iterators, which must not be
    // dereferenced below.
    if (capacity.isEmpty())
        return layout;
    const auto [lowest, highest] = std::minmax_element(capacity.cbegin(), capacity.cend());
    if (*lowest == *highest)
        return layout;
    // Capacities 400, 700 and 1024 on three cores give one efficiency core and two performance
    // cores.
    const int efficiency = int(std::count(capacity.cbegin(), capacity.cend(), *lowest));
    layout.efficiencyCores = efficiency;
    layout.performanceCores = layout.physicalCores - efficiency;
    return layout;
}

} // namespace Orlicat
