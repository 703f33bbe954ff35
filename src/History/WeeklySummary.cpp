/*
 * Sorts problem events into the last seven days and the seven before, adds up their counts and
 * times, and words the result. The events and readings come in through compute, which fills a
 * plain value; the text methods then read that value alone and change nothing. The headline
 * prefers the comparison with the week before and falls back to totals where the log is too short,
 * and the notification body builds on the headline.
 */
#include "History/WeeklySummary.h"

#include "Core/Format.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Orlicat {
namespace {

constexpr qint64 weekSeconds = 604800;

QString count(int n)
{
    return Format::number(double(n), 0);
}

QString spanOf(const WeeklySummary::Week &week)
{
    return Format::span(week.warningSeconds + week.criticalSeconds);
}

double countedSeconds(const ProblemEvent &event)
{
    return event.warningSeconds + event.criticalSeconds;
}

} // namespace

WeeklySummary::Week::Week(const QList<ProblemEvent> &events, double dataBytes, std::optional<double> typicalLatencyMs)
    : dataBytes(dataBytes)
    , typicalLatencyMs(typicalLatencyMs)
{
    // Indexing the hashes creates a missing entry at zero, so a pillar with an event gets an entry
    // even when its time is 0 seconds. The search for the most affected pillar relies on this.
    for (const ProblemEvent &event : events) {
        problems[event.pillar] += 1;
        seconds[event.pillar] += countedSeconds(event);
        warningSeconds += event.warningSeconds;
        criticalSeconds += event.criticalSeconds;
    }
}

int WeeklySummary::Week::problemCount() const
{
    int total = 0;
    for (const int n : problems)
        total += n;
    return total;
}

WeeklySummary WeeklySummary::empty()
{
    // With no earlier week and no problems, this value's headline is the quiet-week sentence.
    WeeklySummary summary;
    summary.to = QDateTime::fromSecsSinceEpoch(-62135596800, Qt::UTC); // year 1, the distant past
    return summary;
}

QDateTime WeeklySummary::weekStart(const QDateTime &now)
{
    // The seven days are taken off the local calendar, so 09:00 stays 09:00, and only the result
    // is turned into UTC. Where that gives no valid time, a fixed 604800 seconds is taken off
    // instead.
    const QDateTime local = now.toLocalTime().addDays(-7);
    return local.isValid() ? local.toUTC() : now.addSecs(-weekSeconds);
}

WeeklySummary WeeklySummary::compute(const Inputs &inputs)
{
    const QDateTime &now = inputs.now;
    const QDateTime start = weekStart(now);
    // Stepping back from the first start, rather than by a fixed length, makes the two weeks meet
    // exactly.
    const QDateTime previousStart = weekStart(start);

    // An event belongs to the week in which it began, even while still open.
    QList<ProblemEvent> current;
    QList<ProblemEvent> earlier;
    for (const ProblemEvent &event : inputs.events) {
        // An event that began exactly at the start counts in the current week only, as the earlier
        // week excludes its end. Events after now or before the earlier week are in neither.
        if (event.startedAt >= start && event.startedAt <= now)
            current.append(event);
        else if (event.startedAt >= previousStart && event.startedAt < start)
            earlier.append(event);
    }

    WeeklySummary summary;
    summary.to = now;
    summary.current = Week(current, inputs.dataBytes, inputs.latencyMs);
    if (inputs.hasPrevious)
        summary.previous = Week(earlier, inputs.previousDataBytes, inputs.previousLatencyMs);
    // Counts can be compared only if the log already ran when the earlier week began; a shorter
    // log would make that week look too quiet. This is decided apart from hasPrevious, and bytes
    // and latency are left out.
    if (inputs.logStart && *inputs.logStart <= previousStart)
        summary.previousProblems = Week(earlier, 0, std::nullopt);

    for (const ProblemEvent &event : std::as_const(current)) {
        // The higher level wins, then the longer warning and critical time; on a full tie the
        // event first in the list stays.
        if (!summary.worst || event.level > summary.worst->level
            || (event.level == summary.worst->level && countedSeconds(event) > countedSeconds(*summary.worst)))
            summary.worst = event;
    }
    return summary;
}

std::optional<Pillar> WeeklySummary::mostAffected() const
{
    std::optional<Pillar> kept;
    for (const Pillar pillar : allCases<Pillar>()) {
        if (!current.problems.contains(pillar))
            continue;
        if (!kept) {
            kept = pillar;
            continue;
        }
        const double seconds = current.seconds.value(pillar, 0);
        const double keptSeconds = current.seconds.value(*kept, 0);
        // Time decides before number: one problem of 120 seconds outranks five totalling 60. With
        // equal times more problems win, and if those are equal too, the pillar that comes first
        // in allCases is kept.
        if (seconds > keptSeconds
            || (seconds == keptSeconds && current.problems.value(pillar) > current.problems.value(*kept)))
            kept = pillar;
    }
    return kept;
}

std::optional<QString> WeeklySummary::comparison() const
{
    if (!previousProblems)
        return std::nullopt;
    const int n = current.problemCount();
    // Negative means fewer problems: 3 this week after 5 gives -2, worded as "3 problems this week
    // (2 fewer than last week)." The sign goes into the wording, so the number shown is positive.
    const int d = n - previousProblems->problemCount();

    QString first;
    if (n == 1)
        first = QCoreApplication::translate("WeeklySummary", "1 problem this week");
    else if (n == 0)
        first = QCoreApplication::translate("WeeklySummary", "No problems this week");
    else
        first = QCoreApplication::translate("WeeklySummary", "%1 problems this week").arg(count(n));

    QString second;
    if (d == -1)
        second = QCoreApplication::translate("WeeklySummary", "1 fewer than last week");
    else if (d == 1)
        second = QCoreApplication::translate("WeeklySummary", "1 more than last week");
    else if (d == 0)
        second = QCoreApplication::translate("WeeklySummary", "the same as last week");
    else if (d < 0)
        second = QCoreApplication::translate("WeeklySummary", "%1 fewer than last week").arg(count(-d));
    else
        second = QCoreApplication::translate("WeeklySummary", "%1 more than last week").arg(count(d));

    //: Problems this week, then how that compares with last week
    return QCoreApplication::translate("WeeklySummary", "%1 (%2).").arg(first, second);
}

QString WeeklySummary::headline() const
{
    // The comparison already tells this week's count, so the total time appears only in the
    // sentences below.
    if (auto compared = comparison())
        return *compared;
    const int n = current.problemCount();
    if (n == 0)
        return QCoreApplication::translate("WeeklySummary", "A quiet week: no problems.");
    if (n == 1)
        return QCoreApplication::translate("WeeklySummary", "1 problem in the last 7 days, %1 in total.")
            .arg(spanOf(current));
    return QCoreApplication::translate("WeeklySummary", "%1 problems in the last 7 days, %2 in total.")
        .arg(count(n), spanOf(current));
}

QString WeeklySummary::compactText() const
{
    const int n = current.problemCount();
    QStringList parts{problemsText(n)};
    if (n > 0)
        parts.append(spanOf(current));
    parts.append(dataText(current.dataBytes));
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString WeeklySummary::notificationBody() const
{
    QStringList parts{headline()};
    if (const auto pillar = mostAffected())
        parts.append(QCoreApplication::translate("WeeklySummary", "Most affected: %1.").arg(casualName(*pillar)));
    // With no data counted the sentence is left out, whereas the compact text shows the amount
    // even at zero.
    if (current.dataBytes > 0)
        parts.append(
            QCoreApplication::translate("WeeklySummary", "Data used: %1.").arg(dataText(current.dataBytes)));
    return parts.join(QLatin1Char(' '));
}

QString WeeklySummary::problemsText(int n)
{
    if (n == 1)
        return QCoreApplication::translate("WeeklySummary", "1 problem");
    if (n == 0)
        return QCoreApplication::translate("WeeklySummary", "No problems");
    return QCoreApplication::translate("WeeklySummary", "%1 problems").arg(count(n));
}

QString WeeklySummary::dataText(double bytes)
{
    // NaN and negative amounts read as nothing; the cap keeps the cast defined.
    const double clamped = std::isnan(bytes) ? 0 : std::clamp(bytes, 0.0, 1e18);
    return Format::bytes(std::floor(clamped));
}

} // namespace Orlicat
