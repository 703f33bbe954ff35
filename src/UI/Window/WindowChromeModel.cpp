/*
 * Works out, as plain values without widgets, what the window's header shows for a section and how
 * its toolbar menu buttons read. build() goes by the section's kind and leaves the time range
 * decision to showsTimeRange(). The ToolbarLabel functions each turn an optional state into
 * symbol, title and tooltip, and keep no state between calls.
 */
#include "UI/Window/WindowChromeModel.h"

#include "Alerts/SilenceCenter.h"
#include "UI/Window/WindowSections.h"

#include <QCoreApplication>

namespace Orlicat {

WindowChromeModel WindowChromeModel::build(const WindowSection &section, const QString &overviewSentence)
{
    using Kind = WindowSection::Kind;
    WindowChromeModel model;
    model.title = WindowSections::title(section);
    // The overview and the pillar pages share the alert sentence and the silence and profile
    // items.
    const bool monitoring = section.kind == Kind::overview || section.kind == Kind::pillar;
    if (monitoring)
        model.subtitle = overviewSentence;
    else if (section.kind == Kind::summary)
        model.subtitle = QCoreApplication::translate("WindowChrome", "Last 7 days");

    // The order of these tests is the order of the items. A pillar other than thermal gets
    // silence, timeRange, profile; a process gets back, timeRange.
    if (section.kind == Kind::events)
        model.items << Item::eventsFilter << Item::exportEvents;
    if (section.kind == Kind::summary)
        model.items << Item::eventsLink;
    if (monitoring)
        model.items << Item::silence;
    if (section.kind == Kind::process)
        model.items << Item::back;
    if (showsTimeRange(section))
        model.items << Item::timeRange;
    if (monitoring)
        model.items << Item::profile;
    return model;
}

bool WindowChromeModel::showsTimeRange(const WindowSection &section)
{
    switch (section.kind) {
    case WindowSection::Kind::overview:
    case WindowSection::Kind::process: return true;
    // The pillar field is consulted only for pillar sections.
    case WindowSection::Kind::pillar: return section.pillar != Pillar::thermal;
    default: return false;
    }
}

ToolbarLabel ToolbarLabel::eventsFilter(std::optional<Pillar> pillar, std::optional<AlertLevel> level)
{
    QStringList parts;
    if (pillar)
        parts << casualName(*pillar);
    if (level)
        parts << label(*level);
    ToolbarLabel result;
    result.symbol = QStringLiteral("line.3.horizontal.decrease");
    // With no filter set the title still says "Filter", but showsTitle stays false and only the
    // symbol is shown beside the tooltip.
    result.showsTitle = !parts.isEmpty();
    result.title = parts.isEmpty() ? QCoreApplication::translate("WindowChrome", "Filter") : parts.join(QStringLiteral(" · "));
    result.toolTip = QCoreApplication::translate("WindowChrome", "Filter");
    return result;
}

ToolbarLabel ToolbarLabel::silence(const std::optional<Silence> &silence)
{
    ToolbarLabel result;
    // Without a silence the title is filled in but not shown, as showsTitle keeps its default of
    // false.
    if (!silence) {
        result.symbol = QStringLiteral("bell");
        result.title = QCoreApplication::translate("WindowChrome", "Notifications");
        result.toolTip = QCoreApplication::translate("SilenceMenu", "Mute notifications for 1 hour");
        return result;
    }
    result.symbol = QStringLiteral("bell.slash");
    result.title = SilenceCenter::shortLabel(*silence);
    result.showsTitle = true;
    result.toolTip = SilenceCenter::label(*silence);
    return result;
}

ToolbarLabel ToolbarLabel::profile(const std::optional<QString> &activeName)
{
    ToolbarLabel result;
    result.symbol = QStringLiteral("slider.horizontal.3");
    // No active profile and a profile with an empty name end up the same: an empty title that
    // isn't shown.
    result.title = activeName.value_or(QString());
    result.showsTitle = !result.title.isEmpty();
    result.toolTip = QCoreApplication::translate("WindowChrome", "Alert profile");
    return result;
}

} // namespace Orlicat
