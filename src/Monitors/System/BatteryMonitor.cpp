#include "Monitors/System/BatteryMonitor.h"

#include "Core/Clock.h"
#include "Core/Observable.h"
#include "Platform/Power/PowerSaver.h"
#include "Platform/Power/PowerSupplies.h"
#include "Platform/Power/PowerSupplyEvents.h"


#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

namespace Orlicat {

namespace {

bool isType(const PowerSupply &supply, const char *type)
{
    return supply.text(QStringLiteral("type")) == QByteArray(type);
}

// Supplies of a peripheral (a mouse's battery, a tablet's charger) have scope
// "Device"; a missing scope is the computer's own.
bool isOwn(const PowerSupply &supply)
{
    return supply.text(QStringLiteral("scope")) != QByteArray("Device");
}

bool isExternalSupply(const PowerSupply &supply)
{
    const QByteArray type = supply.text(QStringLiteral("type")).value_or(QByteArray());
    return type == "Mains" || type.startsWith("USB") || type == "Wireless";
}

std::optional<double> positive(std::optional<double> value)
{
    if (value && *value > 0)
        return value;
    return std::nullopt;
}

// One amount of a battery ("now", "full", "full_design") in µWh: the energy
// counter, else the charge counter at the design voltage.
std::optional<double> energyOf(const PowerSupply &battery, const QString &amount)
{
    if (const auto energy = battery.number(QStringLiteral("energy_") + amount))
        return energy;
    const auto charge = battery.number(QStringLiteral("charge_") + amount);
    const auto volts = positive(battery.number(QStringLiteral("voltage_min_design")));
    if (charge && volts)
        return *charge * *volts / 1e6;
    return std::nullopt;
}

// The rate in µW: power_now, else current times voltage.
std::optional<double> powerOf(const PowerSupply &battery)
{
    if (const auto power = battery.number(QStringLiteral("power_now")))
        return std::abs(*power);
    const auto current = battery.number(QStringLiteral("current_now"));
    const auto voltage = battery.number(QStringLiteral("voltage_now"));
    if (current && voltage)
        return std::abs(*current) * std::abs(*voltage) / 1e6;
    return std::nullopt;
}

// The status of several batteries: one that discharges or charges tells
// where the power goes; all full is full.
QByteArray combinedStatus(const QList<const PowerSupply *> &batteries)
{
    QList<QByteArray> statuses;
    for (const PowerSupply *battery : batteries)
        statuses.append(battery->text(QStringLiteral("status")).value_or(QByteArray()));
    for (const char *moving : {"Discharging", "Charging"}) {
        if (statuses.contains(QByteArray(moving)))
            return moving;
    }
    if (std::all_of(statuses.cbegin(), statuses.cend(), [](const QByteArray &s) { return s == "Full"; }))
        return "Full";
    return statuses.contains(QByteArray("Not charging")) ? QByteArray("Not charging") : statuses.first();
}

// Sums one attribute over every battery; none unless each of them has it.
std::optional<double> sumOf(const QList<const PowerSupply *> &batteries,
                            const std::function<std::optional<double>(const PowerSupply &)> &value)
{
    double sum = 0;
    for (const PowerSupply *battery : batteries) {
        const auto one = value(*battery);
        if (!one)
            return std::nullopt;
        sum += *one;
    }
    return sum;
}

void setNumber(PowerSupply &supply, const QString &attribute, std::optional<double> value)
{
    if (value)
        supply.attributes.insert(attribute, QByteArray::number(*value, 'g', 17));
}

// Every internal battery of the computer as one: the amounts summed within one
// family (charge counters when all count charge, else energies, charges turned
// into energy at their design voltage), the rates summed, the first battery's
// cycles and design voltage, the hottest temperature. None without a battery.
std::optional<PowerSupply> internalBattery(const QList<PowerSupply> &supplies)
{
    QList<const PowerSupply *> batteries;
    for (const PowerSupply &supply : supplies) {
        if (isType(supply, "Battery") && isOwn(supply) && supply.text(QStringLiteral("present")) != QByteArray("0"))
            batteries.append(&supply);
    }
    if (batteries.isEmpty())
        return std::nullopt;
    if (batteries.size() == 1)
        return *batteries.first();

    const PowerSupply &first = *batteries.first();
    PowerSupply combined;
    for (const PowerSupply *battery : batteries)
        combined.name += (combined.name.isEmpty() ? QString() : QStringLiteral("+")) + battery->name;
    combined.attributes.insert(QStringLiteral("type"), "Battery");
    combined.attributes.insert(QStringLiteral("status"), combinedStatus(batteries));
    for (const QString &kept : {QStringLiteral("cycle_count"), QStringLiteral("voltage_min_design")}) {
        if (const auto value = first.text(kept))
            combined.attributes.insert(kept, *value);
    }

    const auto number = [](const QString &attribute) {
        return [attribute](const PowerSupply &battery) { return battery.number(attribute); };
    };
    const QStringList amounts = {QStringLiteral("now"), QStringLiteral("full"), QStringLiteral("full_design")};
    const bool allCountCharge = sumOf(batteries, number(QStringLiteral("charge_now")))
        && sumOf(batteries, number(QStringLiteral("charge_full")));
    if (allCountCharge) {
        for (const QString &amount : amounts) {
            const QString attribute = QStringLiteral("charge_") + amount;
            setNumber(combined, attribute, sumOf(batteries, number(attribute)));
        }
        setNumber(combined, QStringLiteral("current_now"), sumOf(batteries, [](const PowerSupply &battery) {
                      const auto current = battery.number(QStringLiteral("current_now"));
                      return current ? std::optional(std::abs(*current)) : std::nullopt;
                  }));
    } else {
        for (const QString &amount : amounts)
            setNumber(combined, QStringLiteral("energy_") + amount,
                      sumOf(batteries, [&amount](const PowerSupply &battery) { return energyOf(battery, amount); }));
    }
    // An idle battery may leave out its rate: it adds nothing.
    std::optional<double> power;
    for (const PowerSupply *battery : batteries) {
        if (const auto one = powerOf(*battery))
            power = power.value_or(0) + *one;
    }
    setNumber(combined, QStringLiteral("power_now"), power);

    // Without amounts to add up, the mean of the batteries' own percentages.
    if (!combined.attributes.contains(QStringLiteral("energy_now"))
        && !combined.attributes.contains(QStringLiteral("charge_now"))) {
        if (const auto sum = sumOf(batteries, number(QStringLiteral("capacity"))))
            setNumber(combined, QStringLiteral("capacity"), *sum / double(batteries.size()));
    }
    std::optional<double> hottest;
    for (const PowerSupply *battery : batteries) {
        if (const auto temp = battery->number(QStringLiteral("temp")))
            hottest = std::max(hottest.value_or(*temp), *temp);
    }
    setNumber(combined, QStringLiteral("temp"), hottest);
    return combined;
}

// Charge in percent: the kernel's capacity, else now over full of one family.
std::optional<double> percentOf(const PowerSupply &battery)
{
    if (const auto capacity = battery.number(QStringLiteral("capacity")))
        return std::clamp(*capacity, 0.0, 100.0);
    for (const QString &family : {QStringLiteral("energy"), QStringLiteral("charge")}) {
        const auto now = battery.number(family + QStringLiteral("_now"));
        const auto full = positive(battery.number(family + QStringLiteral("_full")));
        if (now && full)
            return std::clamp(*now / *full * 100.0, 0.0, 100.0);
    }
    return std::nullopt;
}

// Minutes to full or to empty: the driver's own estimate, else the stored
// amount over the present rate (energy over power, or charge over current).
std::optional<int> minutesOf(const PowerSupply &battery, bool charging)
{
    std::optional<double> minutes;
    if (const auto seconds = battery.number(charging ? QStringLiteral("time_to_full_now")
                                                     : QStringLiteral("time_to_empty_now"))) {
        minutes = *seconds / 60.0;
    } else {
        const struct
        {
            QString family;
            QString rate;
        } families[] = {{QStringLiteral("energy"), QStringLiteral("power_now")},
                        {QStringLiteral("charge"), QStringLiteral("current_now")}};
        for (const auto &f : families) {
            const auto now = battery.number(f.family + QStringLiteral("_now"));
            const auto full = battery.number(f.family + QStringLiteral("_full"));
            const auto rate = battery.number(f.rate);
            if (!now || !rate || *rate == 0 || (charging && !full))
                continue;
            const double amount = charging ? *full - *now : *now;
            minutes = amount / std::abs(*rate) * 60.0;
            break;
        }
    }
    if (!minutes || !(*minutes > 0) || !std::isfinite(*minutes))
        return std::nullopt;
    return int(std::min(std::trunc(*minutes), double(std::numeric_limits<int>::max())));
}

// The last `count` samples (all of them when fewer), oldest first.
QList<Sample> newest(const TimeSeries &series, qsizetype count)
{
    return series.samples().mid(std::max<qsizetype>(0, series.samples().size() - count));
}

} // namespace

std::optional<PowerSourceReading> PowerSourceReading::fromSupplies(const QList<PowerSupply> &supplies)
{
    const std::optional<PowerSupply> battery = internalBattery(supplies);
    if (!battery)
        return std::nullopt;

    PowerSourceReading reading;
    reading.percent = percentOf(*battery);
    const QByteArray status = battery->text(QStringLiteral("status")).value_or(QByteArray());
    reading.isCharging = status == "Charging";

    bool anyExternal = false;
    for (const PowerSupply &supply : supplies) {
        if (!isExternalSupply(supply) || !isOwn(supply))
            continue;
        anyExternal = true;
        if (supply.text(QStringLiteral("online")) == QByteArray("1"))
            reading.externalPower = true;
    }
    // Without a mains entry the battery's status is all there is to go by.
    if (!anyExternal)
        reading.externalPower = status == "Charging" || status == "Full" || status == "Not charging";

    if (!reading.externalPower || reading.isCharging)
        reading.minutesRemaining = minutesOf(*battery, reading.isCharging);
    return reading;
}

std::optional<int> adapterWattsFromSupplies(const QList<PowerSupply> &supplies)
{
    std::optional<int> best;
    for (const PowerSupply &supply : supplies) {
        const QByteArray usbType = supply.text(QStringLiteral("usb_type")).value_or(QByteArray());
        // The active mode is the bracketed one: "C [PD] PD_PPS".
        const bool powerDelivery = usbType.contains("[PD");
        if (!powerDelivery || !isOwn(supply) || supply.text(QStringLiteral("online")) != QByteArray("1"))
            continue;
        const auto volts = positive(supply.number(QStringLiteral("voltage_max")));
        const auto amps = positive(supply.number(QStringLiteral("current_max")));
        if (!volts || !amps)
            continue;
        const int watts = int(std::lround(*volts * *amps / 1e12));
        best = std::max(best.value_or(0), watts);
    }
    return best;
}

BatteryExtras extrasFromSupplies(const QList<PowerSupply> &supplies)
{
    const std::optional<PowerSupply> battery = internalBattery(supplies);
    return battery ? BatteryExtras::fromPowerSupply(*battery) : BatteryExtras{};
}

BatteryReading BatteryMonitor::reading() const
{
    return {.percent = powerSource().percent(),
            .hasPercent = powerSource().hasPercent(),
            .isCharging = powerSource().isCharging(),
            .externalPower = powerSource().externalPower(),
            .externalPowerSince = powerSource().externalPowerSince(),
            .minutesRemaining = powerSource().minutesRemaining(),
            .isLowPowerMode = isLowPowerMode(),
            .adapterWatts = powerSource().adapterWatts(),
            .healthPercent = details().extras().healthPercent,
            .cycleCount = details().extras().cycleCount,
            .designCycleCount = details().extras().designCycleCount,
            // The battery's own: the beat adds the sensors' where it reports none.
            .temperatureCelsius = details().extras().temperatureCelsius,
            .percentHistory = newest(histories().percentHistory(), 180),
            .accessories = accessories().batteries(),
            .wattsHistory = newest(histories().wattsHistory(), 30),
            .systemWattsHistory = newest(histories().systemWattsHistory(), 30),
            .typicalDrainWatts = details().typicalDrainWatts(),
            .hasBattery = powerSource().hasBattery(),
            .watts = details().extras().watts,
            .systemWatts = details().extras().systemWatts,
            .designCapacity = details().extras().designCapacity};
}

BatteryMonitor::BatteryMonitor(std::shared_ptr<const PowerSupplyReader> supplies, PowerSupplyEvents *events,
                               PowerSaverSource *powerSaver, AccessoryReader readAccessories, const Clock &clock,
                               QObject *parent)
    : QObject(parent)
    , m_supplies(std::move(supplies))
    , m_powerSaver(powerSaver)
    , m_clock(clock)
    , m_accessories(clock, std::move(readAccessories), m_accessoryQueue)
{
    if (m_powerSaver) {
        m_isLowPowerMode = m_powerSaver->isPowerSaver();
        connect(m_powerSaver, &PowerSaverSource::changed, this, [this] {
            if (m_powerSaver)
                assignIfChanged(m_isLowPowerMode, m_powerSaver->isPowerSaver(),
                                [&] { Q_EMIT isLowPowerModeChanged(); });
        });
    }
    if (events)
        connect(events, &PowerSupplyEvents::changed, this, &BatteryMonitor::powerSourceChanged);
}

BatteryMonitor::~BatteryMonitor()
{
    // UPower may take seconds per device: a read under way is left to end by
    // itself, for the quit's end to wait for within its deadline. A read of
    // the supplies left running in a pass shares the reader.
    m_accessoryQueue.abandon();
}

void BatteryMonitor::start(double interval)
{
    m_reads.start(interval, [this] { refresh(); });
    refresh();
}

void BatteryMonitor::stop()
{
    m_reads.stop();
}

void BatteryMonitor::readPowerSource(const QList<PowerSupply> &supplies, const QDateTime &now)
{
    m_powerSource.apply(PowerSourceReading::fromSupplies(supplies), adapterWattsFromSupplies(supplies), now);
}

void BatteryMonitor::powerSourceChanged()
{
    // A change announced during a read may have come after it: one more read follows.
    if (m_readingSupplies) {
        m_changedMeanwhile = true;
        return;
    }
    readSupplies(SupplyRead::change);
}

void BatteryMonitor::refresh()
{
    m_accessories.refreshIfDue();
    // A read still under way serves this tick too: reads never overlap.
    if (!m_readingSupplies)
        readSupplies(SupplyRead::sample);
}

void BatteryMonitor::readSupplies(SupplyRead purpose)
{
    m_readingSupplies = true;
    m_changedMeanwhile = false;
    m_reads.async(
        this, m_supplies, [](const PowerSupplyReader &supplies) { return supplies.read(); },
        [this, purpose](const QList<PowerSupply> &supplies) {
            m_readingSupplies = false;
            const QDateTime now = m_clock.now();
            if (purpose == SupplyRead::sample)
                sample(supplies, now);
            else
                readPowerSource(supplies, now);
            if (m_changedMeanwhile)
                powerSourceChanged();
        });
}

void BatteryMonitor::sample(const QList<PowerSupply> &supplies, const QDateTime &now)
{
    // One read of the supplies serves the reading, the charger and the facts.
    readPowerSource(supplies, now);
    if (!m_powerSource.hasBattery())
        return;

    m_details.setExtras(extrasFromSupplies(supplies));
    const BatteryExtras &extras = m_details.extras();
    m_histories.record(m_powerSource.hasPercent() ? std::optional(m_powerSource.percent()) : std::nullopt,
                       extras.watts, extras.systemWatts, m_details.temperatureCelsius(), now);
}

} // namespace Orlicat
