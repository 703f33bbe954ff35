#pragma once

#include "Readings/SpeedTestResult.h"

#include <QList>

namespace Orlicat {

// Where the speed-test centre keeps finished tests: the kept results, newest
// first, and adding one. The history's results file implements it; the
// centre cannot reach the history itself. Main thread.
class SpeedTestResultSink
{
public:
    virtual ~SpeedTestResultSink() = default;

    virtual const QList<SpeedTestResult> &results() const = 0;
    // Puts `result` first, keeps the list trimmed and saves it.
    virtual void add(const SpeedTestResult &result) = 0;
};

} // namespace Orlicat
