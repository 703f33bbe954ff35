#include "Readings/MemoryReading.h"

#include <QCoreApplication>

namespace Orlicat {

QString label(MemoryPressure pressure)
{
    switch (pressure) {
    case MemoryPressure::warning:
        //: Memory pressure level
        return QCoreApplication::translate("MemoryMonitor", "elevated");
    case MemoryPressure::critical:
        //: Memory pressure level
        return QCoreApplication::translate("MemoryMonitor", "critical");
    case MemoryPressure::normal:
        break;
    }
    //: Memory pressure level
    return QCoreApplication::translate("MemoryMonitor", "normal");
}

} // namespace Orlicat
