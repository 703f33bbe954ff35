/*
 * Finds the useful keys by walking the controller's whole key table, and remembers each with its
 * size and type so that a later read() needs one call instead of two. The set handed out holds
 * only names, which lead back into m_keys. Each discover() starts over with a fresh connection and
 * an empty map, so names from an earlier set may no longer be readable; after a failed one, read()
 * returns nothing.
 */
#include "Monitors/System/SMCSensorSource.h"

#include "Monitors/System/BatteryExtras.h"

#include <cmath>

namespace Orlicat {

SMCSensorSource::SMCSensorSource(Opener open)
    : m_open(std::move(open))
{
}

// Needs an open m_smc. `found` is filled as soon as the lookup succeeds, even if the read then
// fails, so callers test the returned value before keeping the key.
std::optional<double> SMCSensorSource::keyValue(const QString &name, SMC::Key *found)
{
    const auto key = m_smc->key(SMC::code(name));
    if (!key)
        return std::nullopt;
    if (found)
        *found = *key;
    return m_smc->read(*key);
}

std::optional<ThermalSensorSet> SMCSensorSource::discover()
{
    m_smc = m_open ? m_open() : nullptr;
    m_keys.clear();
    if (!m_smc)
        return std::nullopt;
    const auto count = m_smc->keyCount();
    if (!count) {
        m_smc.reset();
        return std::nullopt;
    }

    ThermalSensorSet set;
    for (std::uint32_t index = 0; index < std::uint32_t(std::max(*count, 0)); ++index) {
        const auto code = m_smc->keyCode(index);
        if (!code)
            continue;
        const QString name = SMC::name(*code);
        // Filtering by name first spares the lookup and read calls for keys that cannot be
        // temperatures.
        if (name.isEmpty() || !name.startsWith(QLatin1Char('T')))
            continue;
        const auto kind = ThermalSensor::kind(name);
        if (!kind)
            continue;
        SMC::Key key;
        const auto value = keyValue(name, &key);
        // A sensor that reads 0 or 125 at this moment stays out of the set until the next
        // discovery.
        if (!value || !(*value > 5 && *value < 125))
            continue;
        m_keys.insert(name, key);
        (*kind == ThermalSensor::cpu ? set.cpu : set.gpu).append(SensorKey{name});
    }

    if (const auto fanCount = keyValue(QStringLiteral("FNum"))) {
        const int fans = std::max(0, int(std::trunc(*fanCount)));
        for (int i = 0; i < fans; ++i) {
            const QString prefix = QStringLiteral("F") + QString::number(i);
            SMC::Key current;
            // A fan without a readable current speed is skipped, but the fans after it are still
            // tried.
            if (!keyValue(prefix + QStringLiteral("Ac"), &current))
                continue;
            m_keys.insert(prefix + QStringLiteral("Ac"), current);
            FanKeys fan{SensorKey{prefix + QStringLiteral("Ac")}, std::nullopt, std::nullopt};
            for (const auto &[suffix, limit] : {std::pair{QStringLiteral("Mn"), &fan.min},
                                                std::pair{QStringLiteral("Mx"), &fan.max}}) {
                const QString name = prefix + suffix;
                // The limits are optional and only looked up here, not read; a missing one leaves
                // its member empty.
                if (const auto key = m_smc->key(SMC::code(name))) {
                    m_keys.insert(name, *key);
                    *limit = SensorKey{name};
                }
            }
            set.fans.append(fan);
        }
    }

    for (const QString &name : {QStringLiteral("TB0T"), QStringLiteral("TB1T"), QStringLiteral("TB2T")}) {
        SMC::Key key;
        const auto value = keyValue(name, &key);
        // Decoding serves only as a test here: read() returns the raw value, and
        // ThermalMonitor::read() decodes it again.
        if (!value || !BatteryExtras::decodeTemperature(*value))
            continue;
        m_keys.insert(name, key);
        set.battery.append(SensorKey{name});
    }
    return set;
}

std::optional<double> SMCSensorSource::read(const SensorKey &key)
{
    const auto found = m_keys.constFind(key.id);
    if (!m_smc || found == m_keys.constEnd())
        return std::nullopt;
    return m_smc->read(*found);
}

} // namespace Orlicat
