#pragma once

#include "Alerts/Pillar.h"
#include "History/ProblemEvent.h"
#include "Settings/SettingsEnums.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace Orlicat {

// One recorded problem as a row of the events list (and the weekly summary's
// worst moment): every text it draws, already localized and formatted.
struct EventListRow
{
    qint64 id = 0;
    Pillar pillar = Pillar::network;
    AlertLevel level = AlertLevel::warning;
    QString symbol;
    QString pillarName; // also the symbol's accessible name
    QString title;
    QString message;
    QString levelText;
    QString whenText;   // "· <start> · <length>"
    QString detail;     // the area, then the delivery note when there is one
    QString toolTip;    // message and culprit, each when present
    bool striped = false;

    bool operator==(const EventListRow &) const = default;
};

// What the events page shows for the stored events and the window's filters.
struct EventsViewModel
{
    enum class Content {
        list,           // at least one event passes the filters
        loading,        // the store's first read has not finished: nothing
        nothingRecorded,
        nothingMatches, // events exist, none pass; offers "Show all"
    };

    Content content = Content::loading;
    QList<EventListRow> rows;

    bool operator==(const EventsViewModel &) const = default;
};

namespace EventRows {

// The events page considers this many events, newest first, before filtering.
inline constexpr int eventLimit = 500;


// The row's hover text: the message and the culprit, each when not empty.
QString toolTip(const ProblemEvent &event);

EventListRow eventRow(const ProblemEvent &event, const QDateTime &now, bool striped = false);

// Keeps, in order, the events that pass both filters (no filter passes all)
// and picks what the page shows; rows at even positions are striped.
EventsViewModel viewModel(const QList<ProblemEvent> &events, bool isLoaded, std::optional<Pillar> pillar,
                          std::optional<AlertLevel> level, const QDateTime &now);

} // namespace EventRows

} // namespace Orlicat
