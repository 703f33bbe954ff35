#pragma once

#include "Readings/NetworkMonitorTypes.h"

#include <QDateTime>

#include <optional>

namespace Orlicat::NameServerEvidence {

// A lookup lost to a lossy line looks like a name server that does not answer,
// and a few answered rounds do not rule heavy loss out. A check whose lookups
// went unanswered speaks of the name server only when the line around it was
// clean: the target (`primary`, the one the verdicts follow) lost no round of
// its window, answered at least `cleanRounds` rounds in a row up to the check's
// start, and lost none in `cleanSeconds` before it (the minute of calm that
// ends a connection fault). Twelve answered rounds come at a third lost in
// about one run in seventy; the checker asks again before it reports silence,
// so the check itself was lost in about one in a hundred at that loss.
// A reply, even a failure, and an answer, however slow, are the server's own.
// Any check begun before `troubledAt`, the latest evaluation that found the
// rounds slow or lossy, measured the troubled line and says nothing.
inline constexpr int cleanRounds = 12;
inline constexpr double cleanSeconds = 60;

bool checkSpeaks(const DNSCheck &check, const PingTarget &primary, const std::optional<QDateTime> &troubledAt);

} // namespace Orlicat::NameServerEvidence
