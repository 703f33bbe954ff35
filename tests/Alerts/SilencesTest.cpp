#include "Alerts/SilenceCenter.h"

#include "Settings/FocusFilterState.h"
#include "Settings/SettingsDefault.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Orlicat;
namespace K = Orlicat::SettingsKey;

namespace {

QDateTime at(const char *iso)
{
    const QDateTime date = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    EXPECT_TRUE(date.isValid()) << iso;
    return date;
}

std::optional<QDateTime> none()
{
    return std::nullopt;
}

QString text(const std::optional<QDateTime> &date)
{
    return date ? date->toUTC().toString(Qt::ISODate) : QStringLiteral("none");
}

QString text(const std::optional<Silence> &silence)
{
    if (!silence)
        return QStringLiteral("none");
    const char *kinds[] = {"snooze", "quietHours", "focus"};
    return QString::fromLatin1(kinds[int(silence->kind)]) + QLatin1Char(' ') + text(silence->until);
}

// A registered store whose quiet hours the test sets.
struct Store
{
    Store() { SettingsDefault::registerDefaults(defaults); }
    void quietHours(bool on, double start, double end)
    {
        defaults.setValue(K::quietHoursEnabled, on);
        defaults.setValue(K::quietHoursStart, start);
        defaults.setValue(K::quietHoursEnd, end);
    }
    void muteUntil(const QDateTime &date) { defaults.setValue(K::notificationsSnoozedUntil, date.toMSecsSinceEpoch() / 1000.0); }

    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("settings.json"))};
};

struct QuietCase
{
    int start;
    int end;
    const char *now;
    std::optional<QDateTime> expected;
};

void expectQuietEnds(const QList<QuietCase> &cases, const QTimeZone &zone)
{
    for (const QuietCase &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1-%2 at %3").arg(c.start).arg(c.end).arg(c.now).toStdString());
        const QuietHours quiet{true, c.start, c.end};
        EXPECT_EQ(text(quiet.end(at(c.now), zone)), text(c.expected));
    }
}

// The silence a centre made at each moment finds: quiet hours until the
// expected end, or none.
using TimedCase = std::pair<const char *, std::optional<QDateTime>>;
void expectQuietSilences(const Store &store, const QList<TimedCase> &cases)
{
    for (const auto &[now, expected] : cases) {
        SCOPED_TRACE(now);
        const SilenceCenter center(store.defaults, at(now));
        EXPECT_EQ(text(center.active()), expected ? QStringLiteral("quietHours ") + text(expected) : "none");
    }
}

} // namespace

TEST(QuietHours, EndOfTheWindowContainingADate)
{
    const QTimeZone utc = QTimeZone::utc();
    expectQuietEnds(
        {
            {1320, 420, "2026-05-04T23:30:00Z", at("2026-05-05T07:00:00Z")},
            {1320, 420, "2026-05-05T06:59:30Z", at("2026-05-05T07:00:00Z")},
            {1320, 420, "2026-05-05T07:00:00Z", none()},
            {1320, 420, "2026-05-04T21:59:00Z", none()},
            {1320, 420, "2026-05-04T22:00:00Z", at("2026-05-05T07:00:00Z")},
            {540, 1020, "2026-05-04T08:59:00Z", none()},
            {540, 1020, "2026-05-04T09:00:00Z", at("2026-05-04T17:00:00Z")},
            {540, 1020, "2026-05-04T16:59:59Z", at("2026-05-04T17:00:00Z")},
            {540, 1020, "2026-05-04T17:00:00Z", none()},
            {480, 480, "2026-05-04T08:00:00Z", none()},
            {1500, 1600, "2026-05-04T23:59:00Z", none()}, // both clamp to 23:59
            {-30, 420, "2026-05-04T00:00:00Z", at("2026-05-04T07:00:00Z")}, // start clamps to midnight
            {0, 1439, "2026-05-04T23:58:00Z", at("2026-05-04T23:59:00Z")},
        },
        utc);

    const QuietHours off{false, 1320, 420};
    EXPECT_EQ(off.end(at("2026-05-04T23:30:00Z"), utc), std::nullopt);
}

// A night whose clocks jump from 02:00 to 03:00 (New York, 8 March 2026):
// quiet hours that end at the skipped 02:30 end when the clocks reach 03:00.
// The zone comes from TZ, as in the running program.
TEST(QuietHours, SpringForwardNightEndsAtTheFirstTimeAfterTheGap)
{
    const TestSupport::ScopedTimeZone zone("America/New_York");
    Store store;
    store.quietHours(true, 1320, 150);
    const QList<TimedCase> cases{
        {"2026-03-07T23:00:00-05:00", at("2026-03-08T03:00:00-04:00")},
        {"2026-03-08T01:59:30-05:00", at("2026-03-08T03:00:00-04:00")},
        {"2026-03-08T03:00:00-04:00", none()},
        {"2026-03-09T01:00:00-04:00", at("2026-03-09T02:30:00-04:00")}, // the next night is plain
    };
    expectQuietSilences(store, cases);
}

// A night whose clocks go back from 02:00 to 01:00 (New York, 1 November
// 2026): quiet hours that end at the repeated 01:30 end at its first reading,
// and, for a moment in the repeated hour after it, at the second reading
// rather than a day later.
TEST(QuietHours, FallBackNightEndsAtTheNextReadingOfTheRepeatedTime)
{
    const TestSupport::ScopedTimeZone zone("America/New_York");
    Store store;
    store.quietHours(true, 1320, 90);
    const QList<TimedCase> cases{
        {"2026-10-31T23:00:00-04:00", at("2026-11-01T01:30:00-04:00")},
        {"2026-11-01T01:20:00-04:00", at("2026-11-01T01:30:00-04:00")},
        {"2026-11-01T01:40:00-04:00", none()},
        {"2026-11-01T01:10:00-05:00", at("2026-11-01T01:30:00-05:00")},
        {"2026-11-01T01:30:00-05:00", none()},
    };
    expectQuietSilences(store, cases);
}

// Which silence holds at an instant: Do Not Disturb first, then the one of the
// mute and quiet hours (22:00 to 07:00) that ends later, the mute on a tie.
TEST(NotificationGate, SilencePrecedence)
{
    const QDateTime now = at("2026-05-04T22:30:00Z");
    struct Case
    {
        const char *name;
        std::optional<QDateTime> snoozedUntil;
        bool quiet;
        bool focus;
        QString expected;
    };
    const QList<Case> cases{
        {"nothing", none(), false, false, "none"},
        {"a mute ending now", now, false, false, "none"},
        {"a mute ending a second later", now.addSecs(1), false, false, "snooze 2026-05-04T22:30:01Z"},
        {"quiet hours alone", none(), true, false, "quietHours 2026-05-05T07:00:00Z"},
        {"quiet hours end later", at("2026-05-04T23:00:00Z"), true, false, "quietHours 2026-05-05T07:00:00Z"},
        {"the mute ends later", at("2026-05-05T08:00:00Z"), true, false, "snooze 2026-05-05T08:00:00Z"},
        {"both end together", at("2026-05-05T07:00:00Z"), true, false, "snooze 2026-05-05T07:00:00Z"},
        {"Do Not Disturb over both", at("2026-05-05T08:00:00Z"), true, true, "focus 4001-01-01T00:00:00Z"},
        {"Do Not Disturb alone", none(), false, true, "focus 4001-01-01T00:00:00Z"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NotificationPolicy policy;
        policy.snoozedUntil = c.snoozedUntil;
        policy.quietHours = {c.quiet, 1320, 420};
        policy.focusMutes = c.focus;
        EXPECT_EQ(text(NotificationGate::silence(policy, now, QTimeZone::utc())), c.expected);
    }
}

TEST(NotificationPolicy, ReadsTheSettingsAfresh)
{
    Store store;
    NotificationPolicy expected;
    expected.quietHours = {false, 1320, 420};
    EXPECT_EQ(NotificationPolicy::current(store.defaults), expected);

    store.defaults.setValue(K::notificationsEnabled, false);
    store.defaults.setValue(K::notifyOnlyCritical, true);
    store.defaults.setValue(K::notifyRecovery, true);
    store.defaults.setValue(K::notificationsSnoozedUntil, 1'800'000'000.5);
    store.quietHours(true, 1320.9, -0.5);
    FocusFilterStore::setState(FocusFilterState{std::nullopt, std::nullopt, true}, store.defaults);
    expected = {false, true, true, QDateTime::fromMSecsSinceEpoch(1'800'000'000'500, Qt::UTC), {true, 1320, 0}, true};
    EXPECT_EQ(NotificationPolicy::current(store.defaults), expected);

    // No mute for a deadline of 0 or less; the furthest one stays representable.
    for (const double deadline : {0.0, -5.0}) {
        store.defaults.setValue(K::notificationsSnoozedUntil, deadline);
        EXPECT_FALSE(NotificationPolicy::current(store.defaults).snoozedUntil);
    }
    store.defaults.setValue(K::notificationsSnoozedUntil, 1e300);
    EXPECT_EQ(NotificationPolicy::current(store.defaults).snoozedUntil, Silence::focus().until);
    store.defaults.setValue(K::quietHoursStart, -1e300);
    EXPECT_EQ(NotificationPolicy::current(store.defaults).quietHours.startMinutes, -1);
}

// The centre signals real changes only, and reports an end once, and only
// when no other silence has taken over.
TEST(SilenceCenter, ReportsEachEndOnce)
{
    Store store;
    store.quietHours(true, 1320, 420);
    store.muteUntil(at("2026-05-04T22:30:00Z"));

    SilenceCenter center(store.defaults, at("2026-05-04T21:30:00Z"));
    int changes = 0;
    QObject::connect(&center, &SilenceCenter::activeChanged, [&] { ++changes; });
    EXPECT_EQ(text(center.active()), "snooze 2026-05-04T22:30:00Z");
    EXPECT_FALSE(center.refresh(at("2026-05-04T21:31:00Z")));
    EXPECT_EQ(changes, 0);

    // The mute gives way to quiet hours: no end.
    EXPECT_FALSE(center.refresh(at("2026-05-04T22:10:00Z")));
    EXPECT_EQ(text(center.active()), "quietHours 2026-05-05T07:00:00Z");
    EXPECT_FALSE(center.takeEnded(at("2026-05-04T22:40:00Z")));
    EXPECT_EQ(changes, 1);

    // Quiet hours end: reported once.
    EXPECT_TRUE(center.takeEnded(at("2026-05-05T07:00:00Z")));
    EXPECT_FALSE(center.takeEnded(at("2026-05-05T07:00:01Z")));
    EXPECT_EQ(changes, 2);

    // Unmuted from the menu, then muted again before the heartbeat: the end is dropped.
    store.muteUntil(at("2026-05-05T09:00:00Z"));
    EXPECT_FALSE(center.refresh(at("2026-05-05T08:00:00Z")));
    store.defaults.remove(K::notificationsSnoozedUntil);
    EXPECT_TRUE(center.refresh(at("2026-05-05T08:00:01Z")));
    store.muteUntil(at("2026-05-05T09:00:00Z"));
    EXPECT_FALSE(center.refresh(at("2026-05-05T08:00:02Z")));
    EXPECT_FALSE(center.takeEnded(at("2026-05-05T08:00:03Z")));
    EXPECT_TRUE(center.takeEnded(at("2026-05-05T09:00:00Z")));

    // A mute deadline in the past is no silence and stays stored.
    EXPECT_FALSE(center.active());
    EXPECT_TRUE(store.defaults.persistentValue(K::notificationsSnoozedUntil).isValid());
}

TEST(SilenceCenter, Labels)
{
    const QDateTime until = at("2026-05-04T07:05:00Z");
    const QString time = QLocale().toString(QTime(7, 5), QLocale::ShortFormat);
    EXPECT_EQ(SilenceCenter::label({Silence::Kind::snooze, until}), "Notifications muted until " + time);
    EXPECT_EQ(SilenceCenter::label({Silence::Kind::quietHours, until}), "Quiet hours until " + time);
    EXPECT_EQ(SilenceCenter::label(Silence::focus()), "Notifications muted by Do Not Disturb");
    EXPECT_EQ(SilenceCenter::shortLabel({Silence::Kind::snooze, until}), "until " + time);
    EXPECT_EQ(SilenceCenter::shortLabel({Silence::Kind::quietHours, until}), "until " + time);
    EXPECT_EQ(SilenceCenter::shortLabel(Silence::focus()), "Do Not Disturb");
}
