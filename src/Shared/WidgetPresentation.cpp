/*
 * Turns a snapshot, the current time and two size limits into the texts, rows and route that a
 * widget view lays out. The constructor settles the freshness and `isCurrent` first, because the
 * large part and the route depend on them; it then ranks the pillars by level and derives both
 * `rows` and `lines` from that ranking. The fixed texts come from WidgetTranslations, which has to
 * be filled before a presentation is built, or they stay English.
 */
#include "Shared/WidgetPresentation.h"

#include <QDir>
#include <QLocale>
#include <QTranslator>

#include <algorithm>

namespace Orlicat {

namespace {

// Must equal the context written out in the macros below, since a translator finds a text by
// context and source together.
constexpr const char *context = "WidgetPresentation";

// The widget's texts, listed for the translation tools.
const char *const noDataHeadline = QT_TRANSLATE_NOOP("WidgetPresentation", "Open Orlicat to see your computer here.");
const char *const noReadingYet = QT_TRANSLATE_NOOP("WidgetPresentation", "No reading yet");
const char *const closedSince = QT_TRANSLATE_NOOP("WidgetPresentation", "Orlicat is closed · last reading: %1");
const char *const staleSince = QT_TRANSLATE_NOOP("WidgetPresentation", "No new reading since %1");
const char *const justNow = QT_TRANSLATE_NOOP("WidgetPresentation", "Updated just now");
const char *const minutesAgo = QT_TRANSLATE_N_NOOP("WidgetPresentation", "Updated %n min ago");

WidgetPresentation::Line pillarLine(const WidgetSnapshot::Pillar &pillar)
{
    return {pillar.id, pillar.name, pillar.summary, pillar.level, pillar.symbol, WidgetRoute::pillarRoute(pillar.id)};
}

WidgetPresentation::Line valueLine(const WidgetSnapshot::Value &value)
{
    // The value's id also serves as the pillar identifier of its route, so it has to name a
    // pillar.
    return {value.id, value.label, value.text, SnapshotLevel::normal, std::nullopt,
            WidgetRoute::pillarRoute(value.id)};
}

std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}

} // namespace

WidgetTranslations WidgetTranslations::load(const QString &folder, const QString &prefix)
{
    WidgetTranslations translations;
    const QDir dir(folder);
    for (const QString &file : dir.entryList({prefix + QStringLiteral("_*.qm")}, QDir::Files)) {
        // With the prefix "app", "app_de.qm" gives "de": the prefix and underscore go first, then
        // the three characters of ".qm".
        const QString language = file.mid(prefix.size() + 1).chopped(3);
        auto translator = std::make_shared<QTranslator>();
        if (translator->load(dir.filePath(file)))
            translations.add(language, std::move(translator));
    }
    return translations;
}

void WidgetTranslations::add(const QString &language, std::shared_ptr<const QTranslator> translator)
{
    m_translators.insert(language, std::move(translator));
}

QString WidgetTranslations::text(const QString &language, const char *source, int n) const
{
    QString text;
    if (const auto translator = m_translators.value(language))
        text = translator->translate(context, source, nullptr, n);
    // Covers a language without a translator as well as a text its translator lacks. The language
    // must match exactly: "de_AT" does not find "de".
    if (text.isEmpty())
        text = QString::fromUtf8(source);
    // QTranslator picks the plural form for `n` but, unlike tr(), leaves %n in the text, so the
    // number is put in here.
    if (n >= 0)
        text.replace(QStringLiteral("%n"), QString::number(n));
    return text;
}

WidgetPresentation::Large::Large(const WidgetSnapshot &snapshot, bool isCurrent)
{
    for (const WidgetSnapshot::Pillar &pillar : snapshot.pillars)
        rows.append(pillarLine(pillar));
    if (isCurrent) {
        tip = nonEmpty(snapshot.activeAdvice);
        lastEvent = nonEmpty(snapshot.lastEventSentence);
    }
    rowSpacing = rows.size() > 6 ? 6.0 : 8.0;
    tipLineLimit = lastEvent ? 3 : 4;
    eventLineLimit = 2;
}

WidgetPresentation::WidgetPresentation(const std::optional<WidgetSnapshot> &snapshot, const QDateTime &now,
                                       int rowLimit, int lineLimit, const WidgetTranslations &texts)
{
    if (!snapshot) {
        // No snapshot means no recorded language, so the default locale decides; "de_DE" is cut to
        // "de" to match the translators' keys.
        const QString language = QLocale().name().section(u'_', 0, 0);
        headline = texts.text(language, noDataHeadline);
        freshness = texts.text(language, noReadingYet);
        return;
    }
    const QString &language = snapshot->language;
    hasData = true;

    // A reading dated after `now` counts as age 0. Exactly 1800 seconds is still current and reads
    // as 30 minutes; 59 seconds makes 0 minutes, hence "just now".
    const double age = std::max(0.0, double(snapshot->readAt.msecsTo(now)) / 1000.0);
    const QString clock = timeText(snapshot->readAt, now, language);
    if (snapshot->appClosed) {
        freshness = texts.text(language, closedSince).arg(clock);
    } else if (age > staleAfter) {
        freshness = texts.text(language, staleSince).arg(clock);
    } else {
        const int minutes = int(age / 60.0);
        freshness = minutes == 0 ? texts.text(language, justNow) : texts.text(language, minutesAgo, minutes);
        isCurrent = true;
    }

    headline = snapshot->sentence;
    level = snapshot->worst();

    // Most severe first; ties keep the snapshot's order.
    QList<qsizetype> severity;
    for (qsizetype i = 0; i < snapshot->pillars.size(); ++i)
        severity.append(i);
    std::stable_sort(severity.begin(), severity.end(), [&](qsizetype a, qsizetype b) {
        return snapshot->pillars[a].level > snapshot->pillars[b].level;
    });

    // With levels 0, 1, 2 the ranking is 2, 1, 0; a limit of 2 picks positions 2 and 1, and the
    // second sort shows them as 1, 2 in the snapshot's order. A negative limit would make mid()
    // return the whole list, hence the max.
    QList<qsizetype> shown = severity.mid(0, std::max(0, rowLimit));
    std::sort(shown.begin(), shown.end());
    for (const qsizetype i : shown)
        rows.append(pillarLine(snapshot->pillars[i]));

    // Keeps the ranking's order, unlike `rows`: the first entry is the worst pillar, which leads
    // the lines and is the route's target.
    QList<qsizetype> problems;
    for (const qsizetype i : severity) {
        if (snapshot->pillars[i].level != SnapshotLevel::normal)
            problems.append(i);
    }
    if (!problems.isEmpty()) {
        for (const qsizetype i : problems.mid(0, std::max(0, lineLimit)))
            lines.append(pillarLine(snapshot->pillars[i]));
    } else {
        for (const WidgetSnapshot::Value &value : snapshot->values.mid(0, std::max(0, lineLimit)))
            lines.append(valueLine(value));
    }

    large = Large(*snapshot, isCurrent);
    route = isCurrent && !problems.isEmpty() ? WidgetRoute::pillarRoute(snapshot->pillars[problems.first()].id)
                                             : WidgetRoute::overview();
}

QString WidgetPresentation::timeText(const QDateTime &date, const QDateTime &now, const QString &language)
{
    const QLocale locale(language);
    const QDateTime local = date.toLocalTime();
    if (local.date() == now.toLocalTime().date())
        return locale.toString(local.time(), QLocale::ShortFormat);
    return locale.toString(local, QLocale::ShortFormat);
}

} // namespace Orlicat
