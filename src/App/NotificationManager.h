#pragma once

#include "Alerts/Pillar.h"
#include "App/DigestDateFile.h"
#include "App/Seams/NotificationSeam.h"
#include "Platform/Notifications/NotificationServer.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimeZone>

#include <optional>

namespace Orlicat {

class Clock;
class SilenceCenter;
class UserDefaults;

// Turns the alert engine's transitions into desktop notifications, keeps the
// pillars that were alerted or held back, answers the notifications' actions
// and posts the weekly summary when its time comes. Main thread.
class NotificationManager final : public QObject, public AbstractNotificationManager
{
    Q_OBJECT

public:
    struct Setup
    {
        // Where the next digest date is kept across runs.
        QString digestStatePath;
        // The desktop's system monitor (absolute path); empty: the action is left
        // out. Invoked, it goes to `onOpenSystemMonitor`, which tells the person
        // when the monitor cannot start.
        QString systemMonitor;
        QTimeZone zone = QTimeZone::systemTimeZone();
    };

    NotificationManager(NotificationServer &server, UserDefaults &defaults, SilenceCenter &silences,
                        const Clock &clock, Setup setup, QObject *parent = nullptr);
    ~NotificationManager() override;

    void handle(const PillarStatus &status, NotificationKind kind, const QDateTime &now) override;
    void deliverPending(const PillarStatuses &statuses, const QDateTime &now) override;
    void revise(const PillarStatuses &statuses) override;
    std::optional<QDateTime> snoozedUntil() const override;

    bool digestEnabled() const override;
    void planDigest(const QString &body, const QDateTime &now, bool summaryLoaded = true) override;
    void cancelDigest() override;
    void postNotice(const QString &summary, const QString &body) override;

    QSet<Pillar> alerted() const { return m_alerted; }
    QSet<Pillar> pending() const { return m_pending; }
    std::optional<QDateTime> digestDate() const;
    // The date the last run kept; a digest it missed is looked for once it has been read.
    const DigestDateFile &digestFile() const { return m_digestFile; }

    // The system monitor the notifications offer; empty: none is offered.
    QString systemMonitor() const { return m_setup.systemMonitor; }
    void setSystemMonitor(const QString &path) { m_setup.systemMonitor = path; }

private:
    struct Posted
    {
        std::optional<Pillar> pillar;
        std::optional<qint32> culprit;
        bool digest = false;
        // What a pillar notification says: a new fault or title makes it stale.
        NotificationKind kind = NotificationKind::alert;
        std::optional<NetworkFault> fault;
        QString title;
        AlertLevel level = AlertLevel::normal;
        // When it was posted or last replaced.
        QDateTime at;
        // The pillar's fault it belongs to (see m_faults).
        int faultNumber = 0;
        int drops = 0; // the drops it counts, of a link that keeps dropping
    };
    struct DigestPlan
    {
        QDateTime date;
        QString body;
    };

    void deliver(const PillarStatus &status, NotificationKind kind);
    void deliver(const PillarStatus &status, NotificationKind kind, bool serverAvailable, int fault);
    // The connection bubble on screen for the current fault, if any.
    const Posted *shownConnectionAlert() const;
    // Whether a post belongs to a fault that has ended meanwhile.
    bool isStale(const Posted &posted) const;
    DesktopNotification pillarNotification(const PillarStatus &status, NotificationKind kind) const;
    void post(const DesktopNotification &notification, const Posted &posted,
              std::function<void(bool allowed, bool ok)> done);
    void postDigest(const QString &body);
    void actionInvoked(quint32 id, const QString &key);
    void closed(quint32 id);

    NotificationServer &m_server;
    UserDefaults &m_defaults;
    SilenceCenter &m_silences;
    const Clock &m_clock;
    Setup m_setup; // fixed but for the system monitor, found after the launch
    DigestDateFile m_digestFile;

    QSet<Pillar> m_alerted;
    QSet<Pillar> m_pending;
    // The server's id of each pillar's last notification, so a newer one replaces it.
    QHash<Pillar, quint32> m_ids;
    QHash<quint32, Posted> m_posted;
    // Posts of each pillar still waiting for the server's id: a revision waits for them.
    QHash<Pillar, int> m_posting;
    // Since when the connection, alerted, reads calm (see revise).
    std::optional<QDateTime> m_connectionCalmSince;
    // The connection bubble a calm withdrew while its fault went on: the
    // fault's return at that level or lower is the same bubble's, not a new one.
    struct Withdrawn
    {
        int faultNumber = 0;
        AlertLevel level = AlertLevel::normal;
    };
    std::optional<Withdrawn> m_withdrawnInCalm;
    // Raised when a pillar's fault ends: posts of an earlier fault still under way are dropped.
    QHash<Pillar, int> m_faults;

    std::optional<DigestPlan> m_digestPlan;
    bool m_digestWasCancelled = false;
    // A digest whose time passed while Orlicat was not running, still to post.
    std::optional<QDateTime> m_missedDigest;
    bool m_digestStateRead = false;
};

// The freedesktop urgency: 2 (critical) only for a critical connection,
// disk or battery; 1 for everything else.
uchar notificationUrgency(Pillar pillar, AlertLevel level);

} // namespace Orlicat
