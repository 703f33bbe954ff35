#pragma once

#include "Alerts/PillarStatus.h"
#include "Settings/SettingsEnums.h"
#include "Readings/MeteredSession.h"
#include "UI/Tray/MenuBarIcon.h"
#include "UI/Tray/MenuBarReadout.h"
#include "Kit/Palette.h"

#include <QColor>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace Orlicat {

class UserDefaults;
struct BeatReadings;

// The figures the tray item shows, copied out of one beat's readings so that
// what the item draws can be worked out (and tested) on its own.
struct StatusReadings
{
    double cpuUsage = 0; // 0…1
    std::uint64_t memoryUsedBytes = 0;
    bool isConnected = true;
    std::optional<double> latencyMs; // of the first ping target
    double downloadBytesPerSecond = 0;
    double uploadBytesPerSecond = 0;
    std::optional<MeteredKind> meteredKind;
    bool hasVPN = false;
    double readIOPS = 0;
    double writeIOPS = 0;
    std::optional<std::uint64_t> availableBytes;
    bool gpuAvailable = false;
    double gpuUsage = 0; // 0…1
    bool hasBattery = false;
    double batteryPercent = 0;
    bool hasSensors = false;
    std::optional<double> cpuTemperature;

    static StatusReadings read(const BeatReadings &beat);
};

// The settings the tray item follows.
struct StatusSettings
{
    std::array<QString, 3> slotValues; // stored raw values of the three readout slotValues
    bool quietMenuBar = true;
    bool autoRevealAlertMetric = false;
    bool showConnectionBadge = false;
    MenuBarStyle style = MenuBarStyle::inline_;
    // The desktop asks to tell levels apart by shape, not by colour alone.
    bool differentiateWithoutColor = false;

    static StatusSettings read(const UserDefaults &defaults, bool differentiateWithoutColor);
};

// What the tray item shows; the item is redrawn only when this changes.
struct ShownStatus
{
    QString title; // the readout text, entries joined by " · "
    AlertLevel level = AlertLevel::normal;
    bool colored = false;
    QString tooltip; // one line per pillar above normal
    MenuBarStyle style = MenuBarStyle::inline_;
    std::optional<ConnectionBadge> badge;

    bool operator==(const ShownStatus &) const = default;
};

// Everything needed to draw the tray item.
struct StatusItemState
{
    ShownStatus shown;
    QList<MenuBarMetric> metrics; // the readouts shown, in order
    QList<MenuBarReadout::Item> items;
    std::optional<QColor> lamp;
    MenuBarIcon::Mark mark = MenuBarIcon::Mark::none;
    std::optional<QColor> textColor;
    std::optional<QString> badgeSymbol;
    // The title with each value at its widest: the room a text label keeps.
    QString titleGuide;

    // "Orlicat", then " · " and the readout text when there is one.
    QString accessibilityLabel() const;
    // What the tray's tooltip shows: the readouts (the tray may be too narrow
    // for them in the icon) and below them the pillars above normal.
    QString toolTip() const;
    // Whether the readouts are drawn beside the glyph, or the glyph alone.
    bool hasReadouts() const { return badge().has_value() || !metrics.isEmpty(); }
    std::optional<ConnectionBadge> badge() const { return shown.badge; }
};

// The pure rules of the tray item.
namespace StatusItemModel {

// The metrics of the three slotValues that this machine can show, in slot order, without repeats.
QList<MenuBarMetric> configuredMetrics(const StatusSettings &settings, const StatusReadings &readings);
// Whether a metric's monitor has something to show here.
bool canShow(MenuBarMetric metric, const StatusReadings &readings);
// The readout an alert on the pillar reveals.
MenuBarMetric readoutMetric(Pillar pillar);
// The one-line value of a metric.
QString menuBarText(MenuBarMetric metric, const StatusReadings &readings);
// The two-line form of a metric.
MenuBarReadout::Stack menuBarStack(MenuBarMetric metric, const StatusReadings &readings);
// The symbol shown before a metric's value.
QString symbolName(MenuBarMetric metric);
// The widest value a metric's readout can show.
QString widestSample(MenuBarMetric metric);
std::optional<ConnectionBadge> badge(const StatusSettings &settings, const StatusReadings &readings);

// The lamp takes the level's colour; the warning's triangle is drawn only on
// request and the critical exclamation mark always.
std::optional<QColor> lampColor(AlertLevel level, const Palette &palette);
MenuBarIcon::Mark mark(AlertLevel level, bool differentiateWithoutColor);

// The whole state from the settings, the readings, the worst level and the
// active statuses (pillars above normal, critical first).
StatusItemState make(const StatusSettings &settings, const StatusReadings &readings, AlertLevel worstLevel,
                     const QList<PillarStatus> &active, const Palette &palette);

} // namespace StatusItemModel

} // namespace Orlicat
