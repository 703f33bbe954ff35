#pragma once

#include "Alerts/NotificationKind.h"
#include "Alerts/PillarStatus.h"
#include "History/EventDelivery.h"

#include <QDateTime>

#include <functional>
#include <optional>

namespace Orlicat {

// User notifications with their silences and the weekly digest, as the shell
// drives them.
class AbstractNotificationManager
{
public:
    virtual ~AbstractNotificationManager() = default;

    // Posts, holds or skips one pillar notification.
    virtual void handle(const PillarStatus &status, NotificationKind kind, const QDateTime &now) = 0;
    // Delivers what a silence held back, from the current statuses.
    virtual void deliverPending(const PillarStatuses &statuses, const QDateTime &now) = 0;
    // Replaces a shown alert whose statement no longer holds (another fault, another
    // place) with the current one, under the same id and quietly.
    virtual void revise(const PillarStatuses &) {}
    // The mute end, when the notifications are muted.
    virtual std::optional<QDateTime> snoozedUntil() const = 0;

    // Whether the weekly summary is switched on.
    virtual bool digestEnabled() const = 0;
    // `summaryLoaded` false: `body` is the stand-in text, the week's summary is
    // still loading; a digest missed while Orlicat was not running waits for it.
    virtual void planDigest(const QString &body, const QDateTime &now, bool summaryLoaded = true) = 0;
    virtual void cancelDigest() = 0;
    // Tells the user of a fault of Orlicat's own, such as settings that cannot be saved.
    virtual void postNotice(const QString &summary, const QString &body) = 0;

    std::function<void(Pillar, std::optional<qint32> pid)> onOpen;
    std::function<void(const PillarStatus &, NotificationKind)> onPosted;
    // What became of a pillar's notification.
    std::function<void(Pillar, NotificationKind, EventDelivery)> onOutcome;
    std::function<void()> onOpenDigest;
    // A notification's "Open System Monitor".
    std::function<void()> onOpenSystemMonitor;
    // While it answers true (the first-run guide is open), alerts wait as
    // under a silence, until deliverPending().
    std::function<bool()> isHeld;
};

// Posts nothing.
class NoNotificationManager final : public AbstractNotificationManager
{
public:
    void handle(const PillarStatus &, NotificationKind, const QDateTime &) override {}
    void deliverPending(const PillarStatuses &, const QDateTime &) override {}
    std::optional<QDateTime> snoozedUntil() const override { return std::nullopt; }
    bool digestEnabled() const override { return false; }
    void planDigest(const QString &, const QDateTime &, bool = true) override {}
    void cancelDigest() override {}
    void postNotice(const QString &, const QString &) override {}
};

} // namespace Orlicat
