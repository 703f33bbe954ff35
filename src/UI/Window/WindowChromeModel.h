#pragma once

#include "Alerts/NotificationPolicy.h"
#include "Intents/WindowSection.h"

#include <QList>
#include <QString>

#include <optional>

namespace Orlicat {

// The page header of one section: its title, the line under it and the
// toolbar items the window adds for it, in their order (the page's own items
// come before them; the back button stands at the leading edge).
struct WindowChromeModel
{
    enum class Item { eventsFilter, exportEvents, eventsLink, silence, back, timeRange, profile };

    QString title;
    QString subtitle;
    QList<Item> items;

    bool operator==(const WindowChromeModel &) const = default;

    // `overviewSentence`: the alert engine's one-line summary.
    static WindowChromeModel build(const WindowSection &section, const QString &overviewSentence);
    // The overview, every pillar but the thermal state, and a process.
    static bool showsTimeRange(const WindowSection &section);
};

// How a toolbar menu's button reads: a symbol, a text shown beside it or
// only as the tooltip.
struct ToolbarLabel
{
    QString symbol;
    QString title;
    bool showsTitle = false;
    QString toolTip;

    bool operator==(const ToolbarLabel &) const = default;

    // The events filter: "Disk · Critical", a level alone, or the icon with
    // the tooltip "Filter".
    static ToolbarLabel eventsFilter(std::optional<Pillar> pillar, std::optional<AlertLevel> level);
    // The bell, or the crossed bell with the silence's short text.
    static ToolbarLabel silence(const std::optional<Silence> &silence);
    // The active profile's name beside the sliders; empty when no stored profile carries the active id.
    static ToolbarLabel profile(const std::optional<QString> &activeName);
};

} // namespace Orlicat
