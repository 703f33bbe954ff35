/*
 * Rebuilds the failure counts at each pass from the previous ones, so a process that answered or
 * is missing from the results starts again at zero.
 */
#include "Monitors/Processes/ResponsivenessTracker.h"

namespace Orlicat {

QSet<ProcessKey> ResponsivenessTracker::record(const QHash<ProcessKey, bool> &results)
{
    QHash<ProcessKey, int> next;
    for (auto it = results.cbegin(); it != results.cend(); ++it) {
        if (!it.value())
            next.insert(it.key(), failures.value(it.key()) + 1);
    }
    failures = next;
    QSet<ProcessKey> unresponsive;
    for (auto it = failures.cbegin(); it != failures.cend(); ++it) {
        // A first failure gives 1 and is not reported; a second in a row gives 2 and is.
        if (it.value() > 1)
            unresponsive.insert(it.key());
    }
    return unresponsive;
}

} // namespace Orlicat
