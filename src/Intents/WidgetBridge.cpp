/*
 * Publishes the alert engine's state as a snapshot file for the widgets and asks for their reload
 * once it is written. update is called at every heartbeat: it builds a short signature, lets the
 * policy decide, and gathers the full snapshot only when a file is due. publish then runs on the
 * serial queue with copies of what it needs, and its result comes back to failed or clears the
 * failing state. The closing update waits for the queue within a deadline instead. Apart from
 * this, links from the widgets are turned into window sections.
 */
#include "Intents/WidgetBridge.h"

#include "Alerts/AlertEngine.h"
#include "Alerts/Pillar.h"
#include "Alerts/PillarSlot.h"
#include "Alerts/PillarStatus.h"
#include "Core/Logging.h"
#include "Core/QueueWait.h"
#include "Intents/WidgetReloader.h"
#include "Shared/ControlKind.h"
#include "Shared/WidgetRoute.h"

#include <QHash>
#include <QLocale>

#include <utility>

namespace Orlicat {

namespace {

SnapshotLevel snapshotLevelOf(AlertLevel level)
{
    switch (level) {
    case AlertLevel::normal: return SnapshotLevel::normal;
    case AlertLevel::warning: return SnapshotLevel::warning;
    case AlertLevel::critical: return SnapshotLevel::critical;
    }
    return SnapshotLevel::normal;
}

} // namespace

WidgetBridge::WidgetBridge(QString directory, std::shared_ptr<WidgetReloader> reloader, SafeFile::Flush flush,
                           QObject *parent)
    : QObject(parent)
    , m_queue(QStringLiteral("me.orlicat.widget"))
    , m_directory(std::move(directory))
    , m_flush(flush)
    , m_reloader(std::move(reloader))
{
}

// Waits for the queue by running an empty job on it within a deadline. When the final snapshot
// already ran out of time there is no second wait, and the queue is abandoned at once.
WidgetBridge::~WidgetBridge()
{
    // A write the folder never answers is left to end by itself: it owns what it touches.
    if (m_stalled || !QueueWait::runWithin(m_queue, SerialQueue::abandonWait, [] {}))
        m_queue.abandon();
}

// An identifier that is not in the table gives an empty string.
QString WidgetBridge::symbol(const QString &pillarIdentifier)
{
    static const QHash<QString, QString> symbols{
        {QStringLiteral("network"), QStringLiteral("wifi")},
        {QStringLiteral("cpu"), QStringLiteral("cpu")},
        {QStringLiteral("memory"), QStringLiteral("memorychip")},
        {QStringLiteral("disk"), QStringLiteral("internaldrive")},
        {QStringLiteral("gpu"), QStringLiteral("display")},
        {QStringLiteral("battery"), QStringLiteral("battery.75percent")},
        {QStringLiteral("thermal"), QStringLiteral("thermometer.medium")}};
    return symbols.value(pillarIdentifier);
}

// Keeps the language without the territory: "pt_BR" gives "pt". The "C" locale names no language
// and falls back to "en".
QString WidgetBridge::language()
{
    const QString language = QLocale().name().section(u'_', 0, 0);
    return language.isEmpty() || language == u"C" ? QStringLiteral("en") : language;
}

// The first match in the given order wins. A status that is normal, or that has no advice text, is
// passed over.
std::optional<PillarStatus> WidgetBridge::advised(const QList<PillarStatus> &statuses)
{
    for (const PillarStatus &status : statuses) {
        if (status.level != AlertLevel::normal && status.advice && !status.advice->isEmpty())
            return status;
    }
    return std::nullopt;
}

std::optional<WindowSection> WidgetBridge::section(const QUrl &url)
{
    const std::optional<WidgetRoute> route = WidgetRoute::parse(url);
    if (!route)
        return std::nullopt;
    WindowSection section;
    switch (route->kind()) {
    case WidgetRoute::Kind::overview: section.kind = WindowSection::Kind::overview; break;
    case WidgetRoute::Kind::events: section.kind = WindowSection::Kind::events; break;
    case WidgetRoute::Kind::summary: section.kind = WindowSection::Kind::summary; break;
    case WidgetRoute::Kind::pillar:
        // An identifier that names no pillar leaves the section as it was constructed, and the
        // link still gives a section rather than none.
        if (const std::optional<Pillar> pillar = fromRaw<Pillar>(route->identifier())) {
            section.kind = WindowSection::Kind::pillar;
            section.pillar = pillar;
        }
        break;
    }
    return section;
}

void WidgetBridge::update(const AlertEngine &alerts, const Values &values,
                          const std::optional<ProblemEvent> &lastEvent,
                          const std::optional<QDateTime> &snoozedUntil, const QDateTime &now, bool closing)
{
    if (m_directory.isEmpty())
        return;

    // The cheap part runs at every heartbeat.
    QStringList levels;
    int stillMeasuring = 0;
    for (const Pillar pillar : alerts.pillars()) {
        const PillarSlot *slot = alerts.slot(pillar);
        // A pillar without a slot or without a status yet counts as measuring, like one that says
        // so itself. Its part of the signature is then "cpu=measuring" instead of "cpu=" and the
        // level's number.
        const bool measuring = !slot || !slot->status() || slot->status()->measuring;
        stillMeasuring += measuring ? 1 : 0;
        levels.append(rawValue(pillar) + QLatin1Char('=')
                      + (measuring ? QStringLiteral("measuring") : QString::number(int(slot->level()))));
    }
    const QList<PillarStatus> active = alerts.active();
    const std::optional<PillarStatus> advisedStatus = advised(active);
    const std::optional<QString> advicePillar =
        advisedStatus ? std::optional<QString>(rawValue(advisedStatus->pillar)) : std::nullopt;
    const std::optional<QString> lastEventSentence =
        lastEvent ? std::optional<QString>(eventSentence(*lastEvent, now)) : std::nullopt;
    // Only levels, the advised pillar and the event's sentence go in. Readings and summaries stay
    // out, so a change in them alone does not alter the signature.
    const QString signature =
        WidgetSnapshot::contentSignature(levels.join(QLatin1Char(',')), advicePillar, lastEventSentence);

    // Two layers: the outer one is empty until the first update, the inner one is empty while
    // nothing is snoozed. The first update therefore counts as a mute change even when nothing is
    // muted.
    const std::optional<std::optional<QDateTime>> previousSnooze = m_lastSnoozedUntil;
    const bool muteChanged = !m_lastSnoozedUntil || *m_lastSnoozedUntil != snoozedUntil;
    m_lastSnoozedUntil = snoozedUntil;

    // Taken before decide, so that a failed write can hand the policy the reload time from before
    // this decision.
    const std::optional<QDateTime> previousReload = m_policy.lastReload();
    const WidgetPublishPolicy::Decision decision = m_policy.decide(signature, now, closing, stillMeasuring);
    // A mute change writes the file even when the policy sees no need for it.
    if (!decision.write && !muteChanged)
        return;

    // The rest only when a file is written.
    Work work;
    work.decision = decision;
    work.muteChanged = muteChanged;
    work.closing = closing;
    WidgetSnapshot &snapshot = work.snapshot;
    snapshot.readAt = now;
    snapshot.appClosed = closing;
    snapshot.language = language();
    snapshot.sentence = alerts.overviewSentence();
    for (const Pillar pillar : alerts.pillars()) {
        const PillarSlot *slot = alerts.slot(pillar);
        // A pillar that has no status yet is left out of the file, though it still counted in the
        // signature.
        if (!slot || !slot->status())
            continue;
        const PillarStatus &status = *slot->status();
        const QString id = rawValue(pillar);
        snapshot.pillars.append({id, casualName(pillar), symbol(id), snapshotLevelOf(status.level), status.summary});
    }
    // The function that supplies the values may be empty; the snapshot then carries none.
    if (values) {
        for (const WidgetValue &value : values())
            snapshot.values.append({value.id, value.label, value.text});
    }
    snapshot.snoozedUntil = snoozedUntil;
    if (advisedStatus)
        snapshot.activeAdvice = advisedStatus->advice;
    snapshot.lastEventSentence = lastEventSentence;

    // Copies of the members, so that the work on the queue does not need this object.
    const QString directory = m_directory;
    const SafeFile::Flush flush = m_flush;
    const std::shared_ptr<WidgetReloader> reloader = m_reloader;
    if (closing) {
        // Quitting waits for the final file and its reloads, within a deadline:
        // a folder that stopped answering must not hold the end.
        const auto publishLast = [](const QString &directory, SafeFile::Flush flush,
                                    const std::shared_ptr<WidgetReloader> &reloader, const Work &work) {
            if (const std::optional<QString> failure = publish(directory, flush, *reloader, work))
                qCWarning(lcApp).noquote() << "Orlicat: widget snapshot not written:" << *failure;
        };
        // A final write that already ran out of time is not attempted again. Setting m_stalled
        // also spares the destructor its own wait.
        const bool ended = !m_stalled
            && QueueWait::runWithin(m_queue, m_quitWait, publishLast, directory, flush, reloader, work);
        if (!ended) {
            m_stalled = true;
            qCWarning(lcApp) << "Orlicat: the final widget snapshot did not end in time; left behind";
        }
        return;
    }
    // The first lambda captures nothing and works on its arguments alone; members are touched only
    // in the second, which receives the result.
    m_queue.async(
        this, reloader,
        [](WidgetReloader &reloader, const QString &directory, SafeFile::Flush flush, const Work &work) {
            return publish(directory, flush, reloader, work);
        },
        [this, now, work, previousReload, previousSnooze](const std::optional<QString> &failure) {
            if (failure) {
                failed(*failure, now, work, previousReload, previousSnooze);
            } else if (std::exchange(m_failing, false)) {
                // Said only when a failure came before, as the exchange clears the mark: ten good
                // writes in a row log nothing.
                qCInfo(lcApp).noquote() << "Orlicat: widget snapshot written again";
            }
        },
        directory, flush, work);
}

// Keeps the last sentence, since its wording depends on the time and it is asked for at every
// heartbeat. The reference stays good only until the next call, which may replace the text.
const QString &WidgetBridge::eventSentence(const ProblemEvent &event, const QDateTime &now)
{
    const QLocale locale;
    // A clock set back to before madeAt also makes the text anew, not only one that has passed
    // validUntil.
    if (m_eventSentence && m_eventSentence->event == event && m_eventSentence->locale == locale
        && now >= m_eventSentence->madeAt && now < m_eventSentence->validUntil)
        return m_eventSentence->text;
    // The text lasts an hour at most and never past local midnight: made at 10:00 it holds until
    // 11:00, made at 23:30 until 00:00.
    const QDateTime nextDay(now.toLocalTime().date().addDays(1), QTime(0, 0));
    m_eventSentence = EventSentence{event, locale, now, std::min(nextDay, now.addSecs(3600)),
                                    event.title + QStringLiteral(" · ") + event.whenText(now)};
    return m_eventSentence->text;
}

std::optional<QString> WidgetBridge::publish(const QString &directory, SafeFile::Flush flush,
                                             WidgetReloader &reloader, const Work &work)
{
    // The file comes first: a reload before it would have the widgets read the old snapshot. When
    // the write fails, no reload is asked for.
    if (std::optional<QString> failure = work.snapshot.write(directory, flush))
        return failure;
    if (work.decision.reload)
        reloader.reloadTimelines(WidgetSnapshot::widgetKind);
    // The mute control is reloaded apart from the timelines, so a mute change reaches it even when
    // the policy asked for no reload.
    if (work.muteChanged || work.closing)
        reloader.reloadControls(ControlKind::mute);
    return std::nullopt;
}

void WidgetBridge::failed(const QString &message, const QDateTime &decidedAt, const Work &work,
                          const std::optional<QDateTime> &previousReload,
                          const std::optional<std::optional<QDateTime>> &previousSnooze)
{
    // Said once: a folder that cannot be written fails at every heartbeat.
    if (!std::exchange(m_failing, true)) {
        qCWarning(lcApp).noquote() << "Orlicat: widget snapshot not written:" << message
                                   << "- tried again at every heartbeat, said again only after a success";
        if (onCannotWrite)
            onCannotWrite(message);
    }
    // The next heartbeat tries again: the write, the reload it carried and a
    // mute change that the widget has not been told about.
    m_policy.writeFailed(decidedAt, work.decision, previousReload);
    if (work.muteChanged && m_lastSnoozedUntil == std::optional(work.snapshot.snoozedUntil))
        m_lastSnoozedUntil = previousSnooze;
    // Sent at every failure, unlike the log line and onCannotWrite, which wait for a success
    // before they speak again.
    Q_EMIT writeFailed(message);
}

void WidgetBridge::waitUntilIdle()
{
    m_queue.waitUntilIdle();
}

} // namespace Orlicat
