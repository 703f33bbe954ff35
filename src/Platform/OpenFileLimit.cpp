#include "Platform/OpenFileLimit.h"

#include <algorithm>

namespace Orlicat {

std::optional<OpenFileLimitChange> raiseOpenFileLimit(rlim_t ceiling)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return std::nullopt;
    OpenFileLimitChange change{limit.rlim_cur, limit.rlim_cur};
    // The ceiling keeps what children inherit moderate: some programs still
    // close every possible descriptor at start.
    const rlim_t wanted = std::min(limit.rlim_max, ceiling);
    if (limit.rlim_cur != RLIM_INFINITY && wanted > limit.rlim_cur) {
        limit.rlim_cur = wanted;
        if (::setrlimit(RLIMIT_NOFILE, &limit) == 0)
            change.after = wanted;
    }
    return change;
}

} // namespace Orlicat
