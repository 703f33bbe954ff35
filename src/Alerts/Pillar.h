#pragma once

#include "Settings/SettingsEnums.h"

#include <QHashFunctions>
#include <QString>

#include <array>

namespace Orlicat {

// One of the seven areas the alert engine watches; stored by its raw value.
// The declaration order is the order of slots, lists and overview names.
enum class Pillar { network, cpu, memory, disk, gpu, battery, thermal };

template <>
constexpr auto allCases<Pillar>()
{
    using P = Pillar;
    return std::array{P::network, P::cpu, P::memory, P::disk, P::gpu, P::battery, P::thermal};
}

QString rawValue(Pillar pillar);
// The everyday name used in running text ("Internet", "Processor" …), translated.
QString casualName(Pillar pillar);

inline size_t qHash(Pillar pillar, size_t seed = 0) noexcept
{
    return ::qHash(int(pillar), seed);
}

} // namespace Orlicat
