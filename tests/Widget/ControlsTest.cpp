/*
 * Checks how the mute control turns a widget snapshot into an on or off value with an end time,
 * and that value into a label, along with the fixed texts of the latency control. A snapshot
 * reaches the control through a reader, and the current instant is passed beside it, so the expiry
 * cases hold whatever the clock says.
 */
#include "Widget/Controls.h"

#include "fakes/Widget/SnapshotFixtures.h"

#include <gtest/gtest.h>

using namespace Orlicat;
using Orlicat::Fakes::SnapshotState;

namespace {

const QDateTime controlsNow = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

// The reader keeps its own copy and hands out the same snapshot at each call; std::nullopt stands
// for an absent file.
MuteControl::Reader file(std::optional<WidgetSnapshot> snapshot)
{
    return [snapshot] { return snapshot; };
}

} // namespace

TEST(MuteControl, TheToggleReadsTheMuteBackFromTheSnapshot)
{
    const auto snoozed = [](std::optional<QDateTime> until, bool closed) {
        WidgetSnapshot s = Fakes::widgetSnapshot(SnapshotState::allNormal, "en", controlsNow);
        s.snoozedUntil = until;
        s.appClosed = closed;
        return s;
    };
    const QDateTime inAnHour = controlsNow.addSecs(3600);
    struct Case
    {
        const char *name;
        std::optional<WidgetSnapshot> snapshot;
        MuteValue expected;
    };
    // A mute counts only while its end lies strictly after now: 3600 s ahead is on, 0 s and -1 s
    // are off. A snapshot written at closing is off even with an hour left.
    const Case cases[] = {
        {"no file", std::nullopt, {}},
        {"no mute", snoozed(std::nullopt, false), {}},
        {"an hour ahead", snoozed(inAnHour, false), {true, inAnHour}},
        {"a second ago", snoozed(controlsNow.addSecs(-1), false), {}},
        {"ending now", snoozed(controlsNow, false), {}},
        {"written at closing", snoozed(inAnHour, true), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MuteValue value = MuteControl::currentValue(file(c.snapshot), controlsNow);
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(MuteControl::symbol(value.isOn), value.isOn ? "bell.slash" : "bell");
    }
    EXPECT_EQ(MuteControl::previewValue(), MuteValue{});
}

TEST(MuteControl, TheValueLabelFollowsTheToggleState)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QDateTime until = QDateTime(QDate(2027, 1, 15), QTime(14, 5), Qt::LocalTime);
    const MuteValue muted{true, until};
    // Formatting 14:05 with the same locale keeps the check independent of that locale's spacing
    // and AM/PM style.
    EXPECT_EQ(MuteControl::valueLabel(true, muted, english), "Until " + english.toString(QTime(14, 5), QLocale::ShortFormat));
    EXPECT_EQ(MuteControl::valueLabel(true, MuteValue{true, std::nullopt}, english), "On");
    // Off whatever the value holds.
    EXPECT_EQ(MuteControl::valueLabel(false, muted, english), "Off");
    EXPECT_EQ(MuteControl::valueLabel(false, MuteValue{}, english), "Off");
    EXPECT_EQ(MuteControl::title(), "Mute notifications");

    EXPECT_EQ(LatencyControl::title(), "Test latency");
    EXPECT_EQ(LatencyControl::symbol(), "stopwatch");
}
