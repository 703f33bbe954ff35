#include "Alerts/Pillar.h"

#include <QCoreApplication>

namespace Orlicat {

QString rawValue(Pillar pillar)
{
    switch (pillar) {
    case Pillar::network: return QStringLiteral("network");
    case Pillar::cpu: return QStringLiteral("cpu");
    case Pillar::memory: return QStringLiteral("memory");
    case Pillar::disk: return QStringLiteral("disk");
    case Pillar::gpu: return QStringLiteral("gpu");
    case Pillar::battery: return QStringLiteral("battery");
    case Pillar::thermal: return QStringLiteral("thermal");
    }
    return {};
}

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
    return {};
}

} // namespace Orlicat
