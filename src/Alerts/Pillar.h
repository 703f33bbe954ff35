#pragma once

#include "Settings/SettingsEnums.h"

#include <QHashFunctions>
#include <QObject>
#include <QString>

namespace Orlicat {

inline namespace PillarMeta {
Q_NAMESPACE
// One of the seven areas the alert engine watches; stored by its raw value.
// The declaration order is the order of slots, lists and overview names.
enum class Pillar { network, cpu, memory, disk, gpu, battery, thermal };
Q_ENUM_NS(Pillar)
} // namespace PillarMeta

template <>
inline constexpr bool storedByName<Pillar> = true;

// The everyday name used in running text ("Internet", "Processor" …), translated.
QString casualName(Pillar pillar);

inline size_t qHash(Pillar pillar, size_t seed = 0) noexcept
{
    return ::qHash(int(pillar), seed);
}

} // namespace Orlicat
