/*
 * Reads the kernel's power supplies from sysfs into plain name-to-bytes tables and lets callers
 * take an attribute as text or as a number. read() walks the class folder once per call and keeps
 * no state between calls, so each result is a fresh snapshot. Attributes that are missing stay out
 * of the table, and text() and number() then return none.
 */
#include "Platform/Power/PowerSupplies.h"

#include "Core/MachineFormat.h"

namespace Orlicat {

std::optional<QByteArray> PowerSupply::text(const QString &attribute) const
{
    const auto found = attributes.constFind(attribute);
    if (found == attributes.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<double> PowerSupply::number(const QString &attribute) const
{
    const auto value = text(attribute);
    if (!value)
        return std::nullopt;
    // The view borrows the bytes of `value`, which live until the call returns.
    return MachineFormat::parseDouble(std::string_view(value->constData(), size_t(value->size())));
}

SysfsPowerSupplyReader::SysfsPowerSupplyReader(SysRoot root)
    : m_root(std::move(root))
{
}

QList<PowerSupply> SysfsPowerSupplyReader::read() const
{
    // Built once, on the first call. A name must be listed here before number() or text() can find
    // it in a supply read by this class.
    static const QStringList wanted = {
        QStringLiteral("type"),          QStringLiteral("present"),
        QStringLiteral("online"),        QStringLiteral("status"),
        QStringLiteral("scope"),         QStringLiteral("capacity"),
        QStringLiteral("energy_now"),    QStringLiteral("energy_full"),
        QStringLiteral("energy_full_design"), QStringLiteral("charge_now"),
        QStringLiteral("charge_full"),   QStringLiteral("charge_full_design"),
        QStringLiteral("power_now"),     QStringLiteral("current_now"),
        QStringLiteral("voltage_now"),   QStringLiteral("voltage_min_design"),
        QStringLiteral("voltage_max"),   QStringLiteral("current_max"),
        QStringLiteral("cycle_count"),   QStringLiteral("temp"),
        QStringLiteral("time_to_empty_now"), QStringLiteral("time_to_full_now"),
        QStringLiteral("usb_type"),      QStringLiteral("model_name"),
    };
    const QString folder = QStringLiteral("/sys/class/power_supply");
    QList<PowerSupply> result;
    for (const QString &name : m_root.list(folder)) {
        PowerSupply supply;
        supply.name = name;
        const QString supplyFolder = folder + QLatin1Char('/') + name + QLatin1Char('/');
        // A peripheral's supply (scope "Device": a mouse, a headset) is not
        // used, and reading its figures may ask the device itself over its
        // link: only the two fixed attributes that say so are read.
        const auto scope = m_root.readLine(supplyFolder + QStringLiteral("scope"));
        // A missing scope compares unequal, so a supply without that attribute goes on to the full
        // read below.
        if (scope == QByteArray("Device")) {
            supply.attributes.insert(QStringLiteral("scope"), *scope);
            // The supply is listed even when its type cannot be read.
            if (const auto type = m_root.readLine(supplyFolder + QStringLiteral("type")))
                supply.attributes.insert(QStringLiteral("type"), *type);
            result.append(supply);
            continue;
        }
        // Listing costs nothing; only present attributes are read.
        for (const QString &file : m_root.list(supplyFolder)) {
            // Checked before the read, so other files in the folder are never opened.
            if (!wanted.contains(file))
                continue;
            // The scope was read above and is reused. A file that is listed but gives no value is
            // left out, without dropping the supply.
            if (const auto value = file == QLatin1String("scope") ? scope : m_root.readLine(supplyFolder + file))
                supply.attributes.insert(file, *value);
        }
        result.append(supply);
    }
    return result;
}

} // namespace Orlicat
