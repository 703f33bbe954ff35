#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace Orlicat {

// A link that costs data: a hotspot (expensive) or a Low Data Mode link (constrained).
enum class MeteredKind { hotspot, lowData };

// The localised short name of a metered kind.
QString label(MeteredKind kind);

// Data counted on one metered link, kept across short drop-outs.
struct MeteredSession
{
    MeteredKind kind = MeteredKind::hotspot;
    std::optional<QString> interface;
    QDateTime startedAt;
    QDateTime lastSeenAt;
    std::uint64_t downloadBytes = 0;
    std::uint64_t uploadBytes = 0;

    // One line naming the kind and the data used, wrapping only at " · ".
    QString usageText() const;

    bool operator==(const MeteredSession &) const = default;
};

} // namespace Orlicat
