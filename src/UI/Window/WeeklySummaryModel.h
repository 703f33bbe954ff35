#pragma once

#include "Alerts/Pillar.h"
#include "History/WeeklySummary.h"
#include "UI/Window/EventsViewModel.h"
#include "UI/Window/Pillars/PageFrame.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace Orlicat {

// One row of the summary's table of areas.
struct SummaryAreaRow
{
    Pillar pillar = Pillar::network;
    QString symbol;
    QString name;
    QString problems;  // "No problems", "1 problem", "3 problems"
    bool hasProblems = false; // primary text colour; secondary otherwise
    QString duration;  // empty without problems
    bool striped = false;

    bool operator==(const SummaryAreaRow &) const = default;
};

// What the weekly summary page shows.
struct WeeklySummaryViewModel
{
    bool isLoaded = false; // before the first computation the page is blank
    QString headline;
    QString note;
    QList<Stat> figures;
    std::optional<EventListRow> worst;
    QList<SummaryAreaRow> areas;

    bool operator==(const WeeklySummaryViewModel &) const = default;
};

namespace SummaryRows {

// The span of days from `from` to `to`, with the day and the full month name,
// in the user's language and the locale's order: "March 3 – 10".
QString dayInterval(const QDateTime &from, const QDateTime &to,
                    const QTimeZone &zone = QTimeZone::systemTimeZone());

// The note under the headline: what the week covers and, without the week
// before, why there is nothing to compare with.
QString note(const WeeklySummary &summary, int retentionDays, const QTimeZone &zone = QTimeZone::systemTimeZone());

// The five figures, each with the week before when that is known.
QList<Stat> figures(const WeeklySummary &summary);

// One row per watched pillar, in the engine's order; even positions striped.
QList<SummaryAreaRow> areas(const WeeklySummary &summary, const QList<Pillar> &pillars);

WeeklySummaryViewModel viewModel(const WeeklySummary &summary, bool isLoaded, const QList<Pillar> &pillars,
                                 int retentionDays, const QDateTime &now,
                                 const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace SummaryRows

} // namespace Orlicat
