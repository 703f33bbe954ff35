/*
 * Decides which pillar transitions become desktop notifications and follows each bubble until it
 * is closed. handle() judges a transition, then deliver() and post() carry it through the server's
 * answers on availability, capabilities and the new id; a fault can end between any two of them,
 * so its number is compared again along the way. m_ids leads from a pillar to its bubble and
 * m_posted from a bubble to what it says, and the two have to be changed together. revise()
 * corrects or withdraws the connection's bubble, and deliverPending() offers held alerts again.
 * The weekly summary has no timer here: it goes out from a planDigest() call made once its date
 * has come.
 */
#include "App/NotificationManager.h"

#include "Alerts/NotificationPolicy.h"
#include "Alerts/SilenceCenter.h"
#include "Alerts/WeeklyDigest.h"
#include "Core/Clock.h"
#include "Core/DisplayText.h"
#include "Readings/NetworkMonitorTypes.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcNotifications, "orlicat.notifications")

namespace Orlicat {

namespace {

// The server sends these keys back when a button or the bubble is clicked, and actionInvoked()
// compares them, so both sides must use the same constants.
const QString snoozeHourAction = QStringLiteral("snoozeHour");
const QString openSystemMonitorAction = QStringLiteral("openSystemMonitor");
const QString defaultAction = QStringLiteral("default");
constexpr qint64 snoozeSeconds = 3600;
// A digest this late or later is dropped instead of being posted after its time.
constexpr qint64 weekSeconds = 7 * 24 * 3600;
// A shown connection alert is replaced for a new place or title at most this often.
constexpr qint64 reviseSeconds = 60;
// A shown connection alert goes once the line has read calm this long: a whole
// loss window of clean rounds after the verdict turned. Heavy random loss has
// calms of a few seconds, which withdraw nothing.
constexpr qint64 withdrawAfterCalmSeconds = qint64(PingTarget::lossWindowSeconds);

QString kindName(NotificationKind kind)
{
    switch (kind) {
    case NotificationKind::alert:
        return QStringLiteral("alert");
    case NotificationKind::reminder:
        return QStringLiteral("reminder");
    case NotificationKind::recovery:
        return QStringLiteral("recovery");
    }
    return {};
}

QString describe(const NotificationDecision &decision)
{
    using R = NotificationDecision::SkipReason;
    if (!decision.skip)
        return QStringLiteral("deliver");
    switch (*decision.skip) {
    case R::silenced: {
        // A silenced decision must carry its silence: this and deliveryOf() read it without a
        // test.
        const Silence &s = *decision.silence;
        const char *kind = s.kind == Silence::Kind::snooze ? "snooze"
                           : s.kind == Silence::Kind::quietHours ? "quietHours" : "focus";
        // A silence without a valid end is logged with a dash.
        return QStringLiteral("silenced by %1 until %2")
            .arg(QLatin1String(kind), s.until.isValid() ? s.until.toString(Qt::ISODate) : QStringLiteral("-"));
    }
    case R::disabled:
        return QStringLiteral("notifications off");
    case R::onlyCritical:
        return QStringLiteral("only critical");
    case R::recoveryOfUndelivered:
        return QStringLiteral("recovery of an undelivered alert");
    case R::recoveryNotWanted:
        return QStringLiteral("recovery not wanted");
    }
    return {};
}

EventDelivery deliveryOf(const NotificationDecision &decision)
{
    using R = NotificationDecision::SkipReason;
    if (!decision.skip)
        return EventDelivery::delivered;
    switch (*decision.skip) {
    case R::silenced:
        switch (decision.silence->kind) {
        case Silence::Kind::snooze:
            return EventDelivery::snoozed;
        case Silence::Kind::quietHours:
            return EventDelivery::quietHours;
        case Silence::Kind::focus:
            return EventDelivery::focus;
        }
        // Reached only by a silence kind outside the enum, which then counts as unknown.
        break;
    case R::disabled:
        return EventDelivery::off;
    case R::onlyCritical:
        return EventDelivery::onlyCritical;
    // A skipped recovery has no outcome of its own to report.
    case R::recoveryOfUndelivered:
    case R::recoveryNotWanted:
        return EventDelivery::unknown;
    }
    return EventDelivery::unknown;
}

// The hour counts from the press and replaces any earlier end, so pressing twice does not add up:
// at second 1000000 the stored end is 1003600. The setting is written before the refresh, which
// therefore runs with the new end in place.
void snoozeForAnHour(UserDefaults &defaults, SilenceCenter &silences, const QDateTime &now)
{
    defaults.setValue(SettingsKey::notificationsSnoozedUntil, double(now.toSecsSinceEpoch() + snoozeSeconds));
    silences.refresh(now);
}

} // namespace

// `setup` is moved into m_setup, so the digest file takes its path from the member. That relies on
// m_setup being declared before m_digestFile, as members are initialised in the order of
// declaration.
NotificationManager::NotificationManager(NotificationServer &server, UserDefaults &defaults, SilenceCenter &silences,
                                         const Clock &clock, Setup setup, QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_defaults(defaults)
    , m_silences(silences)
    , m_clock(clock)
    , m_setup(std::move(setup))
    , m_digestFile(m_setup.digestStatePath)
{
    connect(&m_server, &NotificationServer::actionInvoked, this, &NotificationManager::actionInvoked);
    // The reason for closing is ignored: however the bubble went, its records go.
    connect(&m_server, &NotificationServer::closed, this, [this](quint32 id, quint32) { closed(id); });
    // planDigest() picks the result up once hasRead() says it is there.
    m_digestFile.read(this);
}

NotificationManager::~NotificationManager() = default;

// The first check that applies gives the recorded reason, so the order matters: a recovery during
// quiet hours whose alert was never delivered counts as undelivered, not as silenced.
void NotificationManager::handle(const PillarStatus &status, NotificationKind kind, const QDateTime &now)
{
    const Pillar p = status.pillar;
    const NotificationPolicy policy = NotificationPolicy::current(m_defaults);
    NotificationDecision decision = NotificationDecision::deliver();
    if (!policy.isEnabled)
        decision = NotificationDecision::skipped(NotificationDecision::SkipReason::disabled);
    else if (kind == NotificationKind::recovery && !m_alerted.contains(p))
        decision = NotificationDecision::skipped(NotificationDecision::SkipReason::recoveryOfUndelivered);
    else if (kind == NotificationKind::recovery && !policy.notifiesRecovery)
        decision = NotificationDecision::skipped(NotificationDecision::SkipReason::recoveryNotWanted);
    else if (kind != NotificationKind::recovery && status.level == AlertLevel::warning && policy.onlyCritical)
        decision = NotificationDecision::skipped(NotificationDecision::SkipReason::onlyCritical);
    else if (const std::optional<Silence> silence = NotificationGate::silence(policy, now, m_setup.zone))
        decision = NotificationDecision::silencedBy(*silence);

    // This runs for a recovery whether or not it is shown, since the fault has ended either way.
    // The decision above has already looked at m_alerted, so the pillar can be cleared now.
    if (kind == NotificationKind::recovery) {
        m_alerted.remove(p);
        m_pending.remove(p);
        // The fault is over: nothing of it still under way may reach the screen,
        // and its bubble goes unless the recovery notice replaces it.
        ++m_faults[p];
        if (const Posted *shown = shownConnectionAlert(); shown && p == Pillar::network && !decision.isDeliver()) {
            // The records go before the server is asked to close, so a closing signal for this id
            // finds nothing left to undo. `shown` points into m_posted and must not be used after
            // the removal.
            const quint32 id = m_ids.take(p);
            m_posted.remove(id);
            m_server.close(id);
            qCInfo(lcNotifications, "withdraw %s", qPrintable(rawValue(p)));
        }
    }
    // One fault, one bubble: a shown connection alert is replaced when the level
    // rises, or for a new place at most once a minute; never for its wording.
    if (decision.isDeliver() && kind == NotificationKind::alert && p == Pillar::network) {
        if (const Posted *shown = shownConnectionAlert()) {
            // With a warning on screen, a critical status replaces it at once; a warning at a new
            // place is kept out after 40 seconds and let through from 60. A status that knows no
            // place never counts as moved.
            const bool rises = status.level > shown->level;
            const bool moved = status.fault && status.fault != shown->fault && shown->at.secsTo(now) >= reviseSeconds;
            if (!rises && !moved) {
                qCInfo(lcNotifications, "keep %s: the bubble shown stands", qPrintable(rawValue(p)));
                return;
            }
        } else if (m_withdrawnInCalm && m_withdrawnInCalm->faultNumber == m_faults.value(p)
                   && status.level <= m_withdrawnInCalm->level) {
            // Random loss has calms a loss window long inside one fault.
            qCInfo(lcNotifications, "keep %s: its fault's bubble went in a calm", qPrintable(rawValue(p)));
            return;
        }
    }
    // Without an isHeld hook nothing is held. A held pillar waits in m_pending until
    // deliverPending() sends it through handle() again; recoveries are not held.
    if (decision.isDeliver() && kind != NotificationKind::recovery && isHeld && isHeld()) {
        m_pending.insert(p);
        qCInfo(lcNotifications, "hold %s until the first-run guide is done", qPrintable(rawValue(p)));
        return;
    }
    if (decision.isDeliver()) {
        deliver(status, kind);
        return;
    }
    // Only silence makes an alert wait for later. One skipped because notifications are off, or
    // because only critical ones are wanted, is not queued here.
    if (decision.skip == NotificationDecision::SkipReason::silenced && kind != NotificationKind::recovery)
        m_pending.insert(p);
    qCInfo(lcNotifications, "skip %s: %s", qPrintable(rawValue(p)), qPrintable(describe(decision)));
    if (onOutcome)
        onOutcome(p, kind, deliveryOf(decision));
}

uchar notificationUrgency(Pillar pillar, AlertLevel level)
{
    // Servers keep critical notifications on screen until dismissed: only
    // for what needs the user now (no connection, a full disk, a battery
    // about to die), not for a busy or warm computer.
    if (level != AlertLevel::critical)
        return 1;
    switch (pillar) {
    case Pillar::network:
    case Pillar::disk:
    case Pillar::battery:
        return 2;
    default:
        return 1;
    }
}

void NotificationManager::deliver(const PillarStatus &status, NotificationKind kind)
{
    m_pending.remove(status.pillar);
    // The fault's number is taken when the question is asked, not when the answer comes. If it was
    // 3 and a recovery has raised it to 4 meanwhile, the alert is dropped.
    m_server.checkAvailable(this, [this, status, kind, fault = m_faults.value(status.pillar)](bool available) {
        deliver(status, kind, available, fault);
    });
}

const NotificationManager::Posted *NotificationManager::shownConnectionAlert() const
{
    // The result points into m_posted and holds only until that table changes. A missing id, a
    // missing record and a recovery notice all count as no alert shown.
    const auto id = m_ids.constFind(Pillar::network);
    if (id == m_ids.constEnd())
        return nullptr;
    const auto shown = m_posted.constFind(*id);
    if (shown == m_posted.constEnd() || shown->kind == NotificationKind::recovery)
        return nullptr;
    return &*shown;
}

bool NotificationManager::isStale(const Posted &posted) const
{
    // Digests and notices have no pillar and so never go stale. A recovery is exempt because it
    // reports the very end that raised the number.
    return posted.pillar && posted.kind != NotificationKind::recovery
        && posted.faultNumber != m_faults.value(*posted.pillar);
}

void NotificationManager::deliver(const PillarStatus &status, NotificationKind kind, bool serverAvailable, int fault)
{
    const Pillar p = status.pillar;
    if (kind != NotificationKind::recovery && fault != m_faults.value(p)) {
        qCInfo(lcNotifications, "drop %s: its fault has ended", qPrintable(rawValue(p)));
        return;
    }
    // Leaving here does not mark the pillar as alerted, so an alert that found no server does not
    // by itself earn a recovery notice.
    if (!serverAvailable) {
        qCInfo(lcNotifications, "skip %s: no notification server", qPrintable(rawValue(p)));
        if (onOutcome)
            onOutcome(p, kind, EventDelivery::unavailable);
        return;
    }
    // Reported before the server has taken the post; if it refuses, the callback below follows
    // with notAllowed.
    if (onOutcome)
        onOutcome(p, kind, EventDelivery::delivered);

    DesktopNotification notification = pillarNotification(status, kind);
    // Zero asks for a new bubble; a known id makes the server replace the one on screen.
    notification.replacesId = m_ids.value(p, 0);
    // The values are matched by position, so they must keep the order of the fields in Posted.
    Posted posted{p, std::nullopt, false, kind, status.fault, status.title, status.level, m_clock.now(), fault,
                  status.drops};
    if (status.culprit)
        posted.culprit = status.culprit->id;
    // Marked before the server answers, so a recovery that arrives while the post is under way is
    // still treated as one of a delivered alert.
    if (kind != NotificationKind::recovery) {
        m_alerted.insert(p);
        if (status.level == AlertLevel::critical)
            notification.hints.insert(QStringLiteral("sound-name"), QStringLiteral("dialog-warning"));
    }

    const int level = status.level == AlertLevel::critical ? 2 : status.level == AlertLevel::warning ? 1 : 0;
    // The two flags tell the endings apart. Refused is false and false, and reports notAllowed;
    // dropped because the fault ended is true and false, and reports nothing more; shown is true
    // and true. A post that got an id although the capabilities went unanswered is false and true:
    // it is logged as posted but still reports notAllowed.
    post(notification, posted,
         [this, self = QPointer<NotificationManager>(this), status, kind, level](bool allowed, bool ok) {
             if (!self)
                 return;
             if (!allowed && onOutcome)
                 onOutcome(status.pillar, kind, EventDelivery::notAllowed);
             if (!ok)
                 return;
             qCInfo(lcNotifications, "posted %s level=%d kind=%s", qPrintable(rawValue(status.pillar)), level,
                    qPrintable(kindName(kind)));
             if (allowed && onPosted)
                 onPosted(status, kind);
         });
}

DesktopNotification NotificationManager::pillarNotification(const PillarStatus &status, NotificationKind kind) const
{
    const Pillar p = status.pillar;
    DesktopNotification notification;
    if (kind == NotificationKind::recovery) {
        notification.summary = tr("%1: back to normal").arg(casualName(p));
        notification.body = status.summary;
        // Actions are a flat list of key and label in turn, so entries must be added in pairs.
        notification.actions = {defaultAction, tr("Show in Orlicat")};
    } else {
        notification.summary = kind == NotificationKind::reminder ? tr("Still happening: %1").arg(status.title)
                                                                  : status.title;
        notification.body = status.message;
        if (status.advice)
            notification.body += QLatin1Char(' ') + *status.advice;
        // One "Show in Orlicat": the default action is the click on the bubble,
        // and servers that draw it as a button would show a second one.
        notification.actions = {defaultAction, tr("Show in Orlicat"), snoozeHourAction, tr("Mute for 1 hour")};
        if (!m_setup.systemMonitor.isEmpty())
            notification.actions += {openSystemMonitorAction, tr("Open System Monitor")};
        notification.hints.insert(QStringLiteral("category"), QStringLiteral("orlicat.pillar"));
    }
    // The type matters here: the urgency hint is defined as a byte, which uchar keeps and a plain
    // int would not.
    notification.hints.insert(QStringLiteral("urgency"),
                              QVariant::fromValue(notificationUrgency(p, status.level)));
    notification.hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("orlicat"));
    return notification;
}

void NotificationManager::revise(const PillarStatuses &statuses)
{
    // Only the connection's alerts say where a fault lies; the other pillars'
    // texts follow their readings and stand until the next transition.
    const Pillar p = Pillar::network;
    const auto status = statuses.constFind(p);
    // With no alert out there is nothing to correct, and a calm counted earlier must not carry
    // over to the next alert.
    if (status == statuses.constEnd() || !m_alerted.contains(p)) {
        m_connectionCalmSince.reset();
        return;
    }
    // Calm again: the bubble goes, though the fault waits out a longer calm
    // before it ends (trouble back within it stays the same fault).
    if (status->level != AlertLevel::normal) {
        m_connectionCalmSince.reset();
    } else {
        const QDateTime now = m_clock.now();
        // A negative span means the clock was set back: calm since 12:00:10 with a clock now at
        // 12:00:05 gives -5, and the count starts again from now.
        if (!m_connectionCalmSince || m_connectionCalmSince->secsTo(now) < 0)
            m_connectionCalmSince = now;
        if (const Posted *shown = shownConnectionAlert();
            shown && m_connectionCalmSince->secsTo(now) >= withdrawAfterCalmSeconds) {
            // Copied before the record is removed, as `shown` points into it. handle() compares
            // this number and level to keep the same fault from opening a new bubble unless it has
            // become worse.
            m_withdrawnInCalm = Withdrawn{shown->faultNumber, shown->level};
            const quint32 id = m_ids.take(p);
            m_posted.remove(id);
            m_server.close(id);
            qCInfo(lcNotifications, "withdraw %s: calm", qPrintable(rawValue(p)));
        }
        return;
    }
    // Trouble that is over, though the rounds still show it, revises nothing.
    if (status->level == AlertLevel::normal || status->isPast)
        return;
    // Closed by the person, or a post under way: nothing settled to correct yet.
    const auto id = m_ids.constFind(p);
    // While a post is under way its id and record are about to change; a later call compares again
    // once the count is back to none.
    if (id == m_ids.constEnd() || m_posting.value(p) > 0)
        return;
    // Found for writing, as the record is updated in place below.
    const auto shown = m_posted.find(*id);
    if (shown == m_posted.end())
        return;
    // A new place needs evidence of it; a place no longer known is no change.
    // A link's new drop is counted at once.
    const bool moved = status->fault && shown->fault != status->fault;
    const bool dropped = status->drops > shown->drops;
    // A new drop passes at once, while a new place or title waits until the bubble is 60 seconds
    // old. A title that changes after 45 seconds is not lost: the record still holds the old one,
    // so a later call finds the difference again.
    if (!dropped
        && ((!moved && shown->title == status->title) || shown->at.secsTo(m_clock.now()) < reviseSeconds))
        return;

    // The kind is kept, so a revised reminder still reads as a reminder.
    DesktopNotification notification = pillarNotification(*status, shown->kind);
    notification.replacesId = *id;
    // An unknown place leaves the last known one recorded, and the next known place is compared
    // with that.
    if (status->fault)
        shown->fault = status->fault;
    shown->title = status->title;
    shown->level = status->level;
    shown->drops = status->drops;
    // The minute until the next revision counts from this request, not from the server's answer.
    shown->at = m_clock.now();
    qCInfo(lcNotifications, "revise %s", qPrintable(rawValue(p)));
    // post() captures its own copy of the record, so later changes to m_posted do not affect it.
    // The fault's number is unchanged, and a fault that ends meanwhile still drops the revision.
    post(notification, *shown, [](bool, bool) {});
}

// Sends a notification in two steps, asking for the capabilities and then for an id. `done` is
// called once at whichever point the post ends, and not at all if the manager has been destroyed
// before an answer.
void NotificationManager::post(const DesktopNotification &notification, const Posted &posted,
                               std::function<void(bool allowed, bool ok)> done)
{
    const QPointer<NotificationManager> self(this);
    // Each way out below takes this one back, and the entry goes at zero. With two posts under way
    // the count is 2; the first answer leaves 1, so revise() still waits for the second.
    if (posted.pillar)
        ++m_posting[*posted.pillar];
    m_server.capabilities([this, self, notification = DesktopNotification(notification), posted, done = std::move(done)](
                              const std::optional<QStringList> &capabilities) mutable {
        if (!self)
            return;
        // Only a post with a pillar can be stale, which is why the pillar is read without a test
        // in the log line below.
        if (isStale(posted)) {
            if (posted.pillar && --m_posting[*posted.pillar] <= 0)
                m_posting.remove(*posted.pillar);
            qCInfo(lcNotifications, "drop %s: its fault has ended", qPrintable(rawValue(*posted.pillar)));
            done(true, false);
            return;
        }
        // A server that does not answer is treated as refusing.
        const bool allowed = capabilities.has_value();
        // Buttons are left out for a server that does not offer actions or did not answer; the
        // text is still sent.
        if (!capabilities || !capabilities->contains(QStringLiteral("actions")))
            notification.actions.clear();
        // Bodies name processes and volumes, texts from outside: one line
        // each, and a server that reads markup gets them escaped, never as
        // markup of their own.
        notification.summary = displayText(notification.summary);
        notification.body = displayText(notification.body);
        // Only the body is escaped, since this capability concerns the body alone; escaping the
        // summary would show the entities as text.
        if (capabilities && capabilities->contains(QStringLiteral("body-markup")))
            notification.body = notification.body.toHtmlEscaped();
        m_server.notify(notification, [this, self, posted, allowed, done = std::move(done)](
                                          std::optional<quint32> id, const QString &error) {
            if (!self)
                return;
            // Counted down before the result is looked at, so a failed post does not block later
            // revisions.
            if (posted.pillar && --m_posting[*posted.pillar] <= 0)
                m_posting.remove(*posted.pillar);
            if (!id) {
                qCWarning(lcNotifications, "add %s failed: %s",
                          qPrintable(posted.pillar ? rawValue(*posted.pillar) : QStringLiteral("digest")),
                          qPrintable(error));
                // A refused post counts as not allowed, once.
                done(false, false);
                return;
            }
            // The fault ended while the server took it: it leaves the screen at once.
            if (isStale(posted)) {
                m_server.close(*id);
                done(true, false);
                return;
            }
            if (posted.pillar) {
                // The server may give a new id although a replacement was asked for. The old
                // record then goes, and a late click on the old bubble finds nothing.
                if (const auto previous = m_ids.constFind(*posted.pillar);
                    previous != m_ids.constEnd() && *previous != *id)
                    m_posted.remove(*previous);
                m_ids.insert(*posted.pillar, *id);
            }
            // Under an id that was reused this overwrites the earlier record, so clicks act on the
            // newest content.
            m_posted.insert(*id, posted);
            done(allowed, true);
        });
    });
}

void NotificationManager::deliverPending(const PillarStatuses &statuses, const QDateTime &now)
{
    // Goes through all pillars rather than through m_pending, because handle() and deliver()
    // change that set during the loop.
    for (Pillar pillar : allCases<Pillar>()) {
        if (!m_pending.contains(pillar))
            continue;
        const auto status = statuses.constFind(pillar);
        // Every check in handle() is made again, always as an alert, even if a reminder was held.
        // If silence still applies the pillar stays pending; if it can be delivered, deliver()
        // takes it out. A pillar that is normal again or has no status is forgotten.
        if (status != statuses.constEnd() && status->level != AlertLevel::normal)
            handle(*status, NotificationKind::alert, now);
        else
            m_pending.remove(pillar);
    }
}

std::optional<QDateTime> NotificationManager::snoozedUntil() const
{
    return NotificationPolicy::current(m_defaults).snoozedUntil;
}

void NotificationManager::actionInvoked(quint32 id, const QString &key)
{
    // Clicks on bubbles not recorded here, or already closed, are ignored.
    const auto found = m_posted.constFind(id);
    if (found == m_posted.constEnd())
        return;
    // A copy, because the callbacks below may lead to changes in m_posted that would leave the
    // iterator dangling.
    const Posted posted = *found;
    if (posted.digest) {
        if (onOpenDigest)
            onOpenDigest();
        return;
    }
    // Any key other than the two named ones opens the pillar, with its culprit if one was
    // recorded. A plain notice has no pillar, so a click on it opens none.
    if (key == openSystemMonitorAction) {
        if (onOpenSystemMonitor)
            onOpenSystemMonitor();
    } else if (key == snoozeHourAction)
        snoozeForAnHour(m_defaults, m_silences, m_clock.now());
    else if (posted.pillar && onOpen)
        onOpen(*posted.pillar, posted.culprit);
}

void NotificationManager::closed(quint32 id)
{
    const auto found = m_posted.constFind(id);
    if (found == m_posted.constEnd())
        return;
    // The pillar's id goes only if it is still this one: when bubble 7 closes after bubble 8 took
    // its place, 8 must stay known. m_alerted is left alone, so closing an alert does not cancel
    // its recovery notice.
    if (found->pillar && m_ids.value(*found->pillar) == id)
        m_ids.remove(*found->pillar);
    m_posted.erase(found);
}

bool NotificationManager::digestEnabled() const
{
    return WeeklyDigestSchedule::current(m_defaults).isEnabled;
}

std::optional<QDateTime> NotificationManager::digestDate() const
{
    return m_digestPlan ? std::optional<QDateTime>(m_digestPlan->date) : std::nullopt;
}

// Meant to be called again and again. Each call takes up the date kept by the last run, posts what
// is due, and then plans the next digest, in that order, so a due plan is dealt with before a new
// date replaces it.
void NotificationManager::planDigest(const QString &body, const QDateTime &now, bool summaryLoaded)
{
    const NotificationPolicy policy = NotificationPolicy::current(m_defaults);
    NotificationPolicy unfocused = policy;
    // Focus does not hold the digest back at posting time; the other silences do.
    unfocused.focusMutes = false;
    const bool silenced = NotificationGate::silence(unfocused, now, m_setup.zone).has_value();

    // Done once, and only after the file has been read; until then each call tries again.
    if (!m_digestStateRead && m_digestFile.hasRead()) {
        m_digestStateRead = true;
        const std::optional<QDateTime> stored = *m_digestFile.stored();
        // A date two days past is a missed digest. One exactly seven days past is too old, and one
        // still ahead was not missed: the planning below sets the date anew.
        if (stored && *stored <= now && stored->secsTo(now) < weekSeconds)
            m_missedDigest = stored;
    }
    // Posted while it is quiet: a missed digest, or the planned one whose time came.
    // At launch a missed one waits for the week's summary rather than going out with the stand-in text.
    if (m_missedDigest && !silenced && summaryLoaded) {
        // Cleared before posting, so the next call does not post it a second time.
        m_missedDigest.reset();
        postDigest(body);
    }
    if (m_digestPlan && m_digestPlan->date <= now) {
        // A plan that falls due in silence becomes a missed digest, which a later call posts when
        // it is quiet no more. Either way the plan itself is used up.
        if (silenced) {
            m_missedDigest = m_digestPlan->date;
        } else if (m_digestPlan->date.secsTo(now) < weekSeconds) {
            postDigest(body);
        }
        m_digestPlan.reset();
    }

    const std::optional<QDateTime> date =
        NotificationGate::digestDate(WeeklyDigestSchedule::current(m_defaults), policy, now, m_setup.zone);
    if (!date) {
        cancelDigest();
        return;
    }
    // Lets a later cancelDigest() take effect again.
    m_digestWasCancelled = false;
    if (m_digestPlan && m_digestPlan->date == *date && m_digestPlan->body == body)
        return;
    // The file keeps only the date, so a new body for the same date updates the plan without
    // another write.
    if (!m_digestPlan || m_digestPlan->date != *date)
        m_digestFile.store(*date);
    m_digestPlan = DigestPlan{*date, body};
    qCInfo(lcNotifications, "digest planned for %s", qPrintable(date->toUTC().toString(Qt::ISODate)));
}

void NotificationManager::cancelDigest()
{
    // planDigest() comes here on each call that finds no date; the flag limits that to one write
    // of the file.
    if (m_digestWasCancelled)
        return;
    m_digestWasCancelled = true;
    m_digestPlan.reset();
    m_missedDigest.reset();
    // Counts as read even if the file is not in yet, so that a date from the last run cannot come
    // back as a missed digest after the cancelling.
    m_digestStateRead = true;
    m_digestFile.store(std::nullopt);
}

void NotificationManager::postDigest(const QString &body)
{
    m_server.checkAvailable(this, [this, body](bool available) {
        if (!available) {
            qCInfo(lcNotifications, "digest: no notification server");
            return;
        }
        DesktopNotification notification;
        notification.summary = tr("Weekly summary");
        notification.body = body;
        notification.actions = {defaultAction, tr("Show in Orlicat")};
        notification.hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("orlicat"));
        // With no pillar the post is never stale and stays out of m_ids, so it neither replaces a
        // pillar's bubble nor is replaced by one. The digest flag makes a click open the summary.
        Posted digest;
        digest.digest = true;
        post(notification, digest, [](bool, bool) {});
    });
}

void NotificationManager::postNotice(const QString &summary, const QString &body)
{
    m_server.checkAvailable(this, [this, summary, body](bool available) {
        if (!available) {
            qCInfo(lcNotifications, "notice: no notification server");
            return;
        }
        DesktopNotification notification;
        notification.summary = summary;
        notification.body = body;
        notification.hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("orlicat"));
        // An empty record: the notice offers no actions, though its texts still pass through the
        // cleaning and escaping in post().
        post(notification, Posted{}, [](bool, bool) {});
    });
}

} // namespace Orlicat
