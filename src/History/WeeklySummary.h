#pragma once

#include "Alerts/Pillar.h"
#include "History/ProblemEvent.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace Orlicat {

// The last seven days condensed for the person: problems per pillar and their
// time, the worst event, the data used and the typical latency, against the
// seven days before when the history reaches back that far.
struct WeeklySummary
{
    // The figures of one seven-day span.
    struct Week
    {
        QHash<Pillar, int> problems; // pillars without events have no entry
        QHash<Pillar, double> seconds;
        double warningSeconds = 0;
        double criticalSeconds = 0;
        double dataBytes = 0;
        std::optional<double> typicalLatencyMs;

        Week() = default;
        Week(const QList<ProblemEvent> &events, double dataBytes, std::optional<double> typicalLatencyMs);
        bool operator==(const Week &) const = default;

        int problemCount() const;
    };

    // What the store reads for one summary; the summary is built from it alone.
    struct Inputs
    {
        QDateTime now;
        QList<ProblemEvent> events; // stored finished events, then the open ones
        double dataBytes = 0;
        double previousDataBytes = 0;
        std::optional<double> latencyMs;
        std::optional<double> previousLatencyMs;
        bool hasPrevious = false;
        std::optional<QDateTime> logStart;
    };

    QDateTime to;
    Week current;
    std::optional<Week> previous;
    std::optional<Week> previousProblems;
    std::optional<ProblemEvent> worst;

    bool operator==(const WeeklySummary &) const = default;

    static WeeklySummary empty();
    static WeeklySummary compute(const Inputs &inputs);

    // The start of the week ending at `now`: the same local time seven
    // calendar days before, so that a week across a daylight-saving change
    // has its real 167 or 169 hours.
    static QDateTime weekStart(const QDateTime &now);

    std::optional<Pillar> mostAffected() const;
    std::optional<QString> comparison() const;
    QString headline() const;
    QString compactText() const;
    QString notificationBody() const;

    static QString problemsText(int count);
    static QString dataText(double bytes);
};

} // namespace Orlicat
