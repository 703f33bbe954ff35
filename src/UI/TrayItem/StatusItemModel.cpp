/*
 * Works out what the tray item shows, as plain functions from values to values with no state kept
 * between calls. StatusReadings::read and StatusSettings::read first copy the needed figures and
 * settings; make then chooses the metrics, builds the title, its width guide and the tooltip, and
 * adds lamp, mark, colours and drawable items. The texts come from menuBarText and the stacked
 * form from menuBarStack, so title, tooltip and icon show the same figures.
 */
#include "UI/TrayItem/StatusItemModel.h"

#include "Alerts/Pillar.h"
#include "Core/DisplayText.h"
#include "Core/Format.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "Readings/BeatReadings.h"
#include "Kit/Theme.h"

#include <QCoreApplication>
#include <QStringList>

namespace Orlicat {

namespace {

// The capital is made after translation, so a translated lower-case letter also shows as a
// capital: 12 reads give "12R" in English.
QString readLetter()
{
    //: Abbreviation of disk read operations
    return QCoreApplication::translate("MenuBarMetric", "r").toUpper();
}

QString writeLetter()
{
    //: Abbreviation of disk write operations
    return QCoreApplication::translate("MenuBarMetric", "w").toUpper();
}

QString rate(double bytesPerSecond)
{
    if (bytesPerSecond >= Format::megabyte)
        return Format::number(bytesPerSecond / Format::megabyte, 1) + u'M';
    return Format::number(bytesPerSecond / Format::kilobyte, 0) + u'K';
}

// Takes a fraction, not a percentage: 0.42 gives 42%.
QString percent(double fraction)
{
    return Format::number(fraction * 100, 0) + u'%';
}

} // namespace

// Fields that the beat leaves out, such as the latency without a ping target, keep their defaults
// from StatusReadings.
StatusReadings StatusReadings::read(const BeatReadings &beat)
{
    StatusReadings r;
    r.cpuUsage = beat.cpu.totalUsage;
    r.memoryUsedBytes = beat.memory.usedBytes;
    const NetworkReading &network = beat.network;
    r.isConnected = network.isConnected;
    // first() must not be called on an empty list. Without targets the latency stays unset, which
    // menuBarText shows as a dash.
    if (!network.targets.isEmpty())
        r.latencyMs = network.targets.first().latencyMs;
    r.downloadBytesPerSecond = network.downloadBytesPerSecond;
    r.uploadBytesPerSecond = network.uploadBytesPerSecond;
    r.meteredKind = network.meteredKind;
    r.hasVPN = network.hasVPN;
    r.readIOPS = beat.disk.readIOPS;
    r.writeIOPS = beat.disk.writeIOPS;
    r.availableBytes = beat.disk.availableBytes;
    r.gpuAvailable = beat.gpu.isAvailable;
    r.gpuUsage = beat.gpu.usage;
    r.hasBattery = beat.battery.hasBattery;
    r.batteryPercent = beat.battery.percent;
    r.hasSensors = beat.thermal.hasSensors;
    r.cpuTemperature = beat.thermal.cpuTemperature;
    return r;
}

// An unset slot is stored as an empty string here; configuredMetrics later skips whatever fromRaw
// does not recognise, so nothing is checked at this point.
StatusSettings StatusSettings::read(const UserDefaults &defaults, bool differentiateWithoutColor)
{
    StatusSettings s;
    s.slotValues = {defaults.stringValue(SettingsKey::menuBarSlot1).value_or(QString()),
               defaults.stringValue(SettingsKey::menuBarSlot2).value_or(QString()),
               defaults.stringValue(SettingsKey::menuBarSlot3).value_or(QString())};
    s.quietMenuBar = defaults.boolValue(SettingsKey::quietMenuBar);
    s.autoRevealAlertMetric = defaults.boolValue(SettingsKey::autoRevealAlertMetric);
    s.showConnectionBadge = defaults.boolValue(SettingsKey::showConnectionBadgeInMenuBar);
    // Only the exact stored value of the stacked style selects it; a missing or unknown value
    // falls back to inline.
    s.style = defaults.stringValue(SettingsKey::menuBarStyle) == rawValue(MenuBarStyle::stacked) ? MenuBarStyle::stacked
                                                                                                 : MenuBarStyle::inline_;
    s.differentiateWithoutColor = differentiateWithoutColor;
    return s;
}

QString StatusItemState::accessibilityLabel() const
{
    QString label = QStringLiteral("Orlicat");
    if (!shown.title.isEmpty())
        label += QStringLiteral(" · ") + shown.title;
    return label;
}

// Never empty, because the label always begins with the program's name. The line break is added
// only when something follows it.
QString StatusItemState::toolTip() const
{
    const QString head = accessibilityLabel();
    return shown.tooltip.isEmpty() ? head : head + u'\n' + shown.tooltip;
}

namespace StatusItemModel {

// Only the GPU, temperature and battery depend on the machine. Other metrics count as showable
// even while their value is missing, and then show a dash. A metric added to the enum is showable
// by default until it gets a case here.
bool canShow(MenuBarMetric metric, const StatusReadings &readings)
{
    switch (metric) {
    case MenuBarMetric::none: return false;
    case MenuBarMetric::gpu: return readings.gpuAvailable;
    case MenuBarMetric::temperature: return readings.hasSensors;
    case MenuBarMetric::battery: return readings.hasBattery;
    default: return true;
    }
}

QList<MenuBarMetric> configuredMetrics(const StatusSettings &settings, const StatusReadings &readings)
{
    QList<MenuBarMetric> metrics;
    for (const QString &stored : settings.slotValues) {
        const auto metric = fromRaw<MenuBarMetric>(stored);
        // The first test must stay first, since the others read the metric. Slots holding cpu, gpu
        // and cpu on a machine without a GPU give just cpu: the second is not showable and the
        // third is a repeat.
        if (!metric || *metric == MenuBarMetric::none || metrics.contains(*metric) || !canShow(*metric, readings))
            continue;
        metrics.append(*metric);
    }
    return metrics;
}

// Two choices are not the obvious ones: a network alert reveals the latency, not the transfer
// rates, and a disk alert the free space, not the operations.
MenuBarMetric readoutMetric(Pillar pillar)
{
    switch (pillar) {
    case Pillar::network: return MenuBarMetric::latency;
    case Pillar::cpu: return MenuBarMetric::cpu;
    case Pillar::memory: return MenuBarMetric::memory;
    case Pillar::disk: return MenuBarMetric::diskFree;
    case Pillar::gpu: return MenuBarMetric::gpu;
    case Pillar::battery: return MenuBarMetric::battery;
    case Pillar::thermal: return MenuBarMetric::temperature;
    }
    return MenuBarMetric::none;
}

QString menuBarText(MenuBarMetric metric, const StatusReadings &r)
{
    switch (metric) {
    case MenuBarMetric::none: return {};
    case MenuBarMetric::cpu: return percent(r.cpuUsage);
    case MenuBarMetric::memory:
        return Format::bytes(double(r.memoryUsedBytes));
    case MenuBarMetric::latency:
        // Tested before the latency, so a figure still present in the readings is not shown while
        // there is no connection.
        if (!r.isConnected) {
            //: Menu bar: no connection
            return QCoreApplication::translate("MenuBarMetric", "off");
        }
        if (r.latencyMs)
            return Format::number(*r.latencyMs, 0) + QStringLiteral("ms");
        // Connected, but no latency was measured: a dash keeps this apart from both "off" and a
        // real 0ms.
        return QStringLiteral("—");
    case MenuBarMetric::network:
        return u'↓' + rate(r.downloadBytesPerSecond) + QStringLiteral(" ↑") + rate(r.uploadBytesPerSecond);
    case MenuBarMetric::disk:
        return Format::number(r.readIOPS, 0) + readLetter() + u' ' + Format::number(r.writeIOPS, 0) + writeLetter();
    case MenuBarMetric::gpu: return percent(r.gpuUsage);
    // batteryPercent is already a percentage, so it must not go through percent, which would
    // multiply it by 100 again.
    case MenuBarMetric::battery: return Format::number(r.batteryPercent, 0) + u'%';
    case MenuBarMetric::temperature:
        return r.cpuTemperature ? Format::temperature(*r.cpuTemperature) : QStringLiteral("—");
    case MenuBarMetric::diskFree:
        return r.availableBytes ? Format::bytes(*r.availableBytes) : QStringLiteral("—");
    }
    return {};
}

// Disk and network put one figure on each line and so have no room for a label; the other metrics
// put their short label above the one-line value. The last flag is true only in that labelled
// form.
MenuBarReadout::Stack menuBarStack(MenuBarMetric metric, const StatusReadings &r)
{
    switch (metric) {
    case MenuBarMetric::disk:
        // The sample stands for one line, not for both figures side by side as in the one-line
        // text.
        return {Format::number(r.readIOPS, 0) + readLetter(), Format::number(r.writeIOPS, 0) + writeLetter(),
                QStringLiteral("9999") + readLetter(), false};
    case MenuBarMetric::network:
        return {u'↑' + rate(r.uploadBytesPerSecond), u'↓' + rate(r.downloadBytesPerSecond), QStringLiteral("↓99,9M"),
                false};
    default:
        return {shortLabel(metric), menuBarText(metric, r), widestText(metric), true};
    }
}

// Free disk space and disk operations share a symbol; their values tell them apart.
QString symbolName(MenuBarMetric metric)
{
    switch (metric) {
    case MenuBarMetric::none: return {};
    case MenuBarMetric::cpu: return QStringLiteral("cpu");
    case MenuBarMetric::memory: return QStringLiteral("memorychip");
    case MenuBarMetric::latency: return QStringLiteral("speedometer");
    case MenuBarMetric::network: return QStringLiteral("arrow.up.arrow.down");
    case MenuBarMetric::disk: return QStringLiteral("internaldrive");
    case MenuBarMetric::gpu: return QStringLiteral("display");
    case MenuBarMetric::battery: return QStringLiteral("battery.75percent");
    case MenuBarMetric::temperature: return QStringLiteral("thermometer.medium");
    case MenuBarMetric::diskFree: return QStringLiteral("internaldrive");
    }
    return {};
}

QString widestSample(MenuBarMetric metric)
{
    // The table's samples are the metrics' widest texts.
    return widestText(metric);
}

// A hotspot wins over a VPN when both hold, as only one badge fits. The VPN badge also needs a
// connection, while the hotspot one rests on the metered kind alone.
std::optional<ConnectionBadge> badge(const StatusSettings &settings, const StatusReadings &r)
{
    if (!settings.showConnectionBadge)
        return std::nullopt;
    if (r.meteredKind == MeteredKind::hotspot)
        return ConnectionBadge::hotspot;
    if (r.isConnected && r.hasVPN)
        return ConnectionBadge::vpn;
    return std::nullopt;
}

std::optional<QColor> lampColor(AlertLevel level, const Palette &palette)
{
    return Theme::levelBarColor(level, palette);
}

MenuBarIcon::Mark mark(AlertLevel level, bool differentiateWithoutColor)
{
    switch (level) {
    case AlertLevel::normal: return MenuBarIcon::Mark::none;
    case AlertLevel::warning: return differentiateWithoutColor ? MenuBarIcon::Mark::caution : MenuBarIcon::Mark::none;
    case AlertLevel::critical: return MenuBarIcon::Mark::critical;
    }
    return MenuBarIcon::Mark::none;
}

StatusItemState make(const StatusSettings &settings, const StatusReadings &readings, AlertLevel worstLevel,
                     const QList<PillarStatus> &active, const Palette &palette)
{
    StatusItemState state;

    QList<MenuBarMetric> chosen;
    // Three outcomes. Not quiet: the configured slots. Quiet with nothing active: no metrics.
    // Quiet with active pillars: the slots, or with auto-reveal only the readout of the first
    // pillar, which is the worst because the list comes with critical ones first. A memory alert
    // then shows memory alone, even if no slot holds it.
    if (!settings.quietMenuBar)
        chosen = configuredMetrics(settings, readings);
    else if (!active.isEmpty())
        chosen = settings.autoRevealAlertMetric ? QList{readoutMetric(active.first().pillar)}
                                                : configuredMetrics(settings, readings);
    for (const MenuBarMetric metric : std::as_const(chosen)) {
        // Needed for the revealed metric, which has not been through canShow; the configured ones
        // have passed it already.
        if (canShow(metric, readings))
            state.metrics.append(metric);
    }

    ShownStatus &shown = state.shown;
    shown.level = worstLevel;
    shown.badge = badge(settings, readings);
    QStringList entries;
    QStringList widest;
    // The badge comes first in both lists. Every entry gets a matching widest one, so title and
    // guide keep the same parts in the same order and differ only in the values.
    if (shown.badge) {
        entries.append(label(*shown.badge));
        widest.append(entries.last());
    }
    for (const MenuBarMetric metric : std::as_const(state.metrics)) {
        entries.append(label(metric) + QStringLiteral(": ") + menuBarText(metric, readings));
        widest.append(label(metric) + QStringLiteral(": ") + widestSample(metric));
    }
    shown.title = entries.join(QStringLiteral(" · "));
    state.titleGuide = widest.join(QStringLiteral(" · "));

    QStringList lines;
    // A quiet tray shows the glyph alone; its tooltip still gives the figures.
    if (state.metrics.isEmpty()) {
        // Taken from the slots again, because the list in the state is empty here; with no
        // showable slot the line is left out.
        QStringList figures;
        for (const MenuBarMetric metric : configuredMetrics(settings, readings))
            figures.append(label(metric) + QStringLiteral(": ") + menuBarText(metric, readings));
        if (!figures.isEmpty())
            lines.append(figures.join(QStringLiteral(" · ")));
    }
    for (const PillarStatus &status : active)
        lines.append(casualName(status.pillar) + QStringLiteral(": ") + displayText(status.summary));
    // Together with the loop above, this guarantees at least one line in the tooltip.
    if (active.isEmpty())
        lines.append(QCoreApplication::translate("Orlicat::AlertEngine", "Everything looks fine."));
    shown.tooltip = lines.join(u'\n');
    shown.style = settings.style;
    // Colour is for the quiet mode, where text appears because something is wrong. Readouts that
    // are always on keep the normal text colour at any level.
    shown.colored = settings.quietMenuBar && worstLevel != AlertLevel::normal;

    // Lamp and mark follow the level in both modes, unlike the text colour below.
    state.lamp = lampColor(worstLevel, palette);
    state.mark = mark(worstLevel, settings.differentiateWithoutColor);
    // colored rules out the normal level, so whatever is not critical here is a warning.
    if (shown.colored)
        state.textColor = worstLevel == AlertLevel::critical ? palette.red : palette.orange;
    if (shown.badge)
        state.badgeSymbol = *shown.badge == ConnectionBadge::vpn ? QStringLiteral("lock.shield")
                                                                 : QStringLiteral("personalhotspot");
    for (const MenuBarMetric metric : std::as_const(state.metrics)) {
        // The stack stays empty in the inline style; the one-line text and its widest sample are
        // filled in for both styles.
        MenuBarReadout::Item item{symbolName(metric), menuBarText(metric, readings), widestSample(metric), {}};
        if (settings.style == MenuBarStyle::stacked)
            item.stack = menuBarStack(metric, readings);
        state.items.append(item);
    }
    return state;
}

} // namespace StatusItemModel

} // namespace Orlicat
