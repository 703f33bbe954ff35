#pragma once

#include <QString>

namespace Orlicat {

// Starting a new Orlicat in place of this one (after a change of language).
namespace Relaunch {
// The environment variable that tells the new instance which process it
// replaces, so that it waits for that one to let go of the running role.
inline constexpr char replacesVariable[] = "ORLICAT_REPLACES";

// Starts `program` detached with the variable set to this process's id;
// whether it started.
bool startNewInstance(const QString &program);
// The id the variable names and removes it, so it is not handed on; 0 when unset.
qint64 takeReplacedProcess();
} // namespace Relaunch

} // namespace Orlicat
