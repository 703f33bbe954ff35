/*
 * Gives each pillar its everyday name, translated at the time of the call.
 */
#include "Alerts/Pillar.h"

#include <QCoreApplication>

namespace Orlicat {

QString casualName(Pillar pillar)
{
    switch (pillar) {
    case Pillar::network: return QCoreApplication::translate("Pillar", "Internet");
    case Pillar::cpu: return QCoreApplication::translate("Pillar", "Processor");
    case Pillar::memory: return QCoreApplication::translate("Pillar", "Memory");
    case Pillar::disk: return QCoreApplication::translate("Pillar", "Disk");
    case Pillar::gpu: return QCoreApplication::translate("Pillar", "Graphics");
    case Pillar::battery: return QCoreApplication::translate("Pillar", "Battery");
    case Pillar::thermal: return QCoreApplication::translate("Pillar", "Thermal state");
    }
    // Reached only for a value outside the enum. The switch has no default, so compilers can warn
    // when a new pillar lacks a name.
    return {};
}

} // namespace Orlicat
