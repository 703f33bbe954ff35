#pragma once

#include <optional>

#include <sys/resource.h>

namespace Orlicat {

// The soft limit on open files before and after an attempt to raise it.
struct OpenFileLimitChange
{
    rlim_t before = 0;
    rlim_t after = 0;
};

// Raises this process's soft limit on open files to its hard limit (at most
// `ceiling`), so that the process sampler can keep one descriptor per process
// open. Never lowers it. None when the limits cannot be read.
std::optional<OpenFileLimitChange> raiseOpenFileLimit(rlim_t ceiling = 65536);

} // namespace Orlicat
