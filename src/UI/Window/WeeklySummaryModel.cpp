/*
 * Turns a WeeklySummary into the texts and rows of the summary page. viewModel is the way in: it
 * gathers the results of note, figures and areas, or stops early while the summary isn't loaded.
 * Comparison with the week before rests on two separate optionals, previousProblems for counts and
 * times and previous for data use and latency, so some figures can have one while others don't.
 */
#include "UI/Window/WeeklySummaryModel.h"

#include "Core/Format.h"
#include "Kit/Symbols.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include <unicode/dtintrv.h>
#include <unicode/dtitvfmt.h>
#include <unicode/fieldpos.h>
#include <unicode/timezone.h>

#include <memory>

namespace Orlicat {

namespace {

// 7 × 24 × 3600 seconds. This is elapsed time, not calendar days, so across a clock change the
// week starts at another local time of day than it ends.
constexpr qint64 weekSeconds = 604800;

QString count(int n)
{
    return Format::number(double(n), 0);
}

QString latencyText(const std::optional<double> &latency)
{
    if (!latency)
        return QCoreApplication::translate("SummaryPage", "Not measured yet");
    return Format::number(*latency, 0) + QStringLiteral(" ms");
}

std::optional<QString> weekBefore(const std::optional<QString> &value)
{
    // No value gives no comparison line at all, while "12" gives "Week before: 12".
    if (!value)
        return std::nullopt;
    return QCoreApplication::translate("SummaryPage", "Week before: %1").arg(*value);
}

Stat stat(const QString &label, const QString &value, const std::optional<QString> &before)
{
    return Stat{label, value, QColor(), weekBefore(before)};
}

} // namespace

namespace SummaryRows {

QString dayInterval(const QDateTime &from, const QDateTime &to, const QTimeZone &zone)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(QLocale().name().toLatin1().constData());
    // The skeleton asks for the full month name and the day; ICU picks the order for the locale
    // and joins what both dates share, as in "March 3 – 9" in English.
    std::unique_ptr<icu::DateIntervalFormat> format(
        icu::DateIntervalFormat::createInstance(icu::UnicodeString(u"MMMMd"), locale, status));
    if (U_SUCCESS(status) && format) {
        const QByteArray id = zone.id();
        // The format takes ownership of the new time zone. Without it, ICU's default zone would
        // decide where days begin, and a date could be off by one.
        format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.constData())));
        const icu::DateInterval interval(UDate(from.toMSecsSinceEpoch()), UDate(to.toMSecsSinceEpoch()));
        icu::UnicodeString text;
        icu::FieldPosition position(icu::FieldPosition::DONT_CARE);
        format->format(&interval, text, position, status);
        // Both sides are UTF-16, so the buffer is copied as it is; the QString owns its copy once
        // text is gone.
        if (U_SUCCESS(status))
            return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
    }
    // Without ICU's data: both days written out in full.
    const QLocale written;
    const QString pattern = QStringLiteral("d MMMM");
    return written.toString(from.toTimeZone(zone).date(), pattern) + QStringLiteral(" – ")
        + written.toString(to.toTimeZone(zone).date(), pattern);
}

QString note(const WeeklySummary &summary, int retentionDays, const QTimeZone &zone)
{
    // The start is counted back from the end, so in UTC an end of 15 March 12:00 gives 8 March
    // 12:00 and the text names both the 8th and the 15th.
    QStringList sentences{
        QCoreApplication::translate("SummaryPage", "%1. Counts only the time Orlicat was running.")
            .arg(dayInterval(summary.to.addSecs(-weekSeconds), summary.to, zone))};
    // With previous set, the first sentence stands alone. With only previousProblems, the hint
    // about keeping history may follow; with neither, the note says there is nothing to compare.
    if (!summary.previous) {
        if (summary.previousProblems) {
            // Thirteen days can't hold two full weeks, which take 14. With a longer setting the
            // hint would not help, so nothing is added.
            if (retentionDays <= 13)
                sentences.append(QCoreApplication::translate(
                    "SummaryPage",
                    "To also compare data used and latency, keep history for 30 days or more in Settings → History."));
        } else {
            sentences.append(
                QCoreApplication::translate("SummaryPage", "There's nothing from the week before to compare with yet."));
        }
    }
    return sentences.join(QLatin1Char(' '));
}

QList<Stat> figures(const WeeklySummary &summary)
{
    const WeeklySummary::Week &current = summary.current;
    const std::optional<WeeklySummary::Week> &problems = summary.previousProblems;
    const std::optional<WeeklySummary::Week> &previous = summary.previous;
    // Applies value to the earlier week only if there is one; otherwise nullopt passes through
    // stat and the figure has no comparison.
    const auto fromProblems = [&](auto value) -> std::optional<QString> {
        return problems ? std::optional(value(*problems)) : std::nullopt;
    };
    // Needs both the week and a latency in it. Passing an empty latency to latencyText would
    // instead yield "Week before: Not measured yet".
    std::optional<QString> latencyBefore;
    if (previous && previous->typicalLatencyMs)
        latencyBefore = latencyText(previous->typicalLatencyMs);
    return {
        stat(QCoreApplication::translate("SummaryPage", "Problems"), count(current.problemCount()),
             fromProblems([](const WeeklySummary::Week &week) { return count(week.problemCount()); })),
        stat(QCoreApplication::translate("SummaryPage", "Time in Attention"), Format::span(current.warningSeconds),
             fromProblems([](const WeeklySummary::Week &week) { return Format::span(week.warningSeconds); })),
        stat(QCoreApplication::translate("SummaryPage", "Time in Critical"), Format::span(current.criticalSeconds),
             fromProblems([](const WeeklySummary::Week &week) { return Format::span(week.criticalSeconds); })),
        stat(QCoreApplication::translate("SummaryPage", "Data use"), WeeklySummary::dataText(current.dataBytes),
             previous ? std::optional(WeeklySummary::dataText(previous->dataBytes)) : std::nullopt),
        stat(QCoreApplication::translate("SummaryPage", "Typical latency"), latencyText(current.typicalLatencyMs), latencyBefore),
    };
}

QList<SummaryAreaRow> areas(const WeeklySummary &summary, const QList<Pillar> &pillars)
{
    QList<SummaryAreaRow> rows;
    for (const Pillar pillar : pillars) {
        SummaryAreaRow row;
        row.pillar = pillar;
        row.symbol = Symbols::forPillar(pillar);
        row.name = casualName(pillar);
        // A pillar missing from the map counts as 0 problems and still gets its row.
        const int problems = summary.current.problems.value(pillar, 0);
        row.problems = WeeklySummary::problemsText(problems);
        row.hasProblems = problems > 0;
        if (row.hasProblems)
            row.duration = Format::span(summary.current.seconds.value(pillar, 0));
        // Read before the append, so the size is this row's own index: rows 0, 2 and 4 are
        // striped, 1 and 3 are not.
        row.striped = rows.size() % 2 == 0;
        rows.append(row);
    }
    return rows;
}

WeeklySummaryViewModel viewModel(const WeeklySummary &summary, bool isLoaded, const QList<Pillar> &pillars,
                                 int retentionDays, const QDateTime &now, const QTimeZone &zone)
{
    WeeklySummaryViewModel model;
    model.isLoaded = isLoaded;
    // Until loading is done the other fields keep their defaults, and the summary isn't read.
    if (!isLoaded)
        return model;
    model.headline = summary.headline();
    model.note = note(summary, retentionDays, zone);
    model.figures = figures(summary);
    if (summary.worst)
        model.worst = EventRows::eventRow(*summary.worst, now);
    model.areas = areas(summary, pillars);
    return model;
}

} // namespace SummaryRows

} // namespace Orlicat
