/*
 * Converts problem events into display-ready rows and decides what the events page shows.
 * viewModel() filters the events in their given order, has eventRow() format the kept ones, and
 * then derives the content kind from what remains. Nothing is stored between calls, and the time
 * is passed in.
 */
#include "UI/Window/EventsViewModel.h"

#include "Core/DisplayText.h"
#include "Kit/Symbols.h"

namespace Orlicat::EventRows {

QString toolTip(const ProblemEvent &event)
{
    QStringList parts;
    if (!event.message.isEmpty())
        parts << displayText(event.message);
    if (event.culprit && !event.culprit->isEmpty())
        parts << outsideName(*event.culprit);
    return parts.join(QLatin1Char('\n'));
}

EventListRow eventRow(const ProblemEvent &event, const QDateTime &now, bool striped)
{
    EventListRow row;
    row.id = event.id;
    row.pillar = event.pillar;
    row.level = event.level;
    row.symbol = Symbols::forPillar(event.pillar);
    row.pillarName = casualName(event.pillar);
    row.title = displayText(event.title);
    row.message = displayText(event.message);
    row.levelText = label(event.level);
    // EventListModel::data() cuts these two leading characters off for the accessible text.
    row.whenText = QStringLiteral("· ") + event.whenText(now);
    row.detail = row.pillarName;
    if (const std::optional<QString> note = label(event.delivery))
        row.detail += QStringLiteral(" · ") + *note;
    row.toolTip = toolTip(event);
    row.striped = striped;
    return row;
}

EventsViewModel viewModel(const QList<ProblemEvent> &events, bool isLoaded, std::optional<Pillar> pillar,
                          std::optional<AlertLevel> level, const QDateTime &now)
{
    EventsViewModel model;
    for (const ProblemEvent &event : events) {
        if (pillar && *pillar != event.pillar)
            continue;
        if (level && *level != event.level)
            continue;
        // Counts the rows kept so far, not the events, so stripes alternate under a filter too:
        // the first kept row sees 0 and is striped, the second sees 1 and is not.
        model.rows << eventRow(event, now, model.rows.size() % 2 == 0);
    }
    using Content = EventsViewModel::Content;
    // The order matters: matches show even while loading, and an empty result counts as final only
    // once loading is done.
    if (!model.rows.isEmpty())
        model.content = Content::list;
    else if (!isLoaded)
        model.content = Content::loading;
    else if (events.isEmpty())
        model.content = Content::nothingRecorded;
    else
        model.content = Content::nothingMatches;
    return model;
}

} // namespace Orlicat::EventRows
