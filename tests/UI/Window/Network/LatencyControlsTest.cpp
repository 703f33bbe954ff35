// The latency strip: the "Test now" link and its time of measurement, the
// detailed test, the automatic interval and its notes, and the figures of the
// last detailed test.

#include "UI/Window/Pillars/Network/LatencyControls.h"

#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/System/BatteryMonitor.h"
#include "Settings/SettingsDefault.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "Kit/ButtonStyles.h"
#include "Kit/ClampedText.h"
#include "UI/Theme/FitLabel.h"
#include "UI/Theme/MenuPicker.h"
#include "fakes/Net/ProbedMonitor.h"
#include "fakes/Power/FakePowerSources.h"
#include "support/TestSupport.h"

#include <QLayout>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Checks the latency strip first through its model functions, fed with hand-made inputs, and then
// through live widgets. The model tests pass this fixed zone, so the expected times don't depend
// on the zone of the machine. The live tests build a Strip, act on one of its controls and spin
// the event loop until the widgets have followed. Its probes, clock and Power Saver are in the
// test's hands, and its settings live in a temporary directory. The layout test needs none of
// that: it makes the widget without sources, sets the inputs by hand and measures where the
// controls land.
const QTimeZone utc = QTimeZone::utc();

// Formats through the default locale, so the expectation holds whether that locale writes 09:05 or
// 9:05 AM.
QString timeOfDay(int hour, int minute)
{
    return QLocale().toString(QTime(hour, minute), QLocale::ShortFormat);
}

} // namespace

TEST(LatencyControls, TestLinkTextAndTimeOfMeasurement)
{
    const QDateTime yesterday(QDate(2026, 5, 13), QTime(9, 5), utc);
    const QString measured = QStringLiteral("Measured ") + timeOfDay(9, 5);
    const struct
    {
        const char *name;
        // Filled in order: connected, test running, time of the last measurement, automatic
        // interval.
        LatencyTestInputs in;
        bool compact;
        const char *text;
        bool enabled;
        // Empty with an automatic interval, in the compact form and before a first measurement. A
        // test in progress keeps the old time on show.
        std::optional<QString> measured;
    } cases[] = {
        // A measurement of an earlier day still shows its time of day alone.
        {"on demand, measured", {true, false, yesterday, 0}, false, "Test now", true, measured},
        {"automatic interval", {true, false, yesterday, 5}, false, "Test now", true, std::nullopt},
        {"compact", {true, false, yesterday, 0}, true, "Test now", true, std::nullopt},
        {"never measured", {true, false, std::nullopt, 0}, false, "Test now", true, std::nullopt},
        {"measuring", {true, true, yesterday, 0}, false, "Testing…", false, measured},
        {"offline", {false, false, std::nullopt, 0}, false, "Test now", false, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const LatencyTestButtonModel model = latencyTestButtonModel(c.in, c.compact, utc);
        // The texts are read as UTF-8 because the ellipsis in "Testing…" takes more than one byte.
        EXPECT_EQ(model.text, QString::fromUtf8(c.text));
        EXPECT_EQ(model.enabled, c.enabled);
        EXPECT_EQ(model.measured, c.measured);
    }
}

// Of the intervals tried, just 1 s has a note, and Power Saver decides which: it slows 1 s down to
// 5 s, so the promise of one ping per second would no longer hold.
TEST(LatencyControls, NoteByIntervalAndPowerSaver)
{
    const QString alwaysOn =
        QStringLiteral("Always on sends one ping per second to every target while Orlicat is running.");
    const struct
    {
        double interval;
        bool powerSaver;
        std::optional<QString> note;
    } cases[] = {
        {1, true, QStringLiteral("While Power Saver is on, automatic tests run every 5 s.")},
        {1, false, alwaysOn},
        {15, true, std::nullopt}, // the plan keeps 15
        {0, true, std::nullopt},
        {60, false, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(latencyNote(c.interval, c.powerSaver), c.note) << c.interval << " " << c.powerSaver;
}

TEST(LatencyControls, DetailedTestLabelAndResultFigures)
{
    // Untouched inputs stand for a connected strip with no test running and no result yet.
    LatencyControlsInputs in;
    EXPECT_EQ(latencyControlsModel(in, utc).detailedText, QStringLiteral("Detailed test (20 pings)"));
    EXPECT_TRUE(latencyControlsModel(in, utc).detailedEnabled);
    EXPECT_TRUE(latencyControlsModel(in, utc).figures.isEmpty());
    // A progress value is what marks a running test: 7 gives "7/20" and also disables the button.
    in.detailedProgress = 7;
    EXPECT_EQ(latencyControlsModel(in, utc).detailedText, QStringLiteral("Testing 7/20…"));
    EXPECT_FALSE(latencyControlsModel(in, utc).detailedEnabled);
    // The progress is cleared first, so that the lost connection alone can explain the disabled
    // button below.
    in.detailedProgress.reset();
    in.test.isConnected = false;
    EXPECT_FALSE(latencyControlsModel(in, utc).detailedEnabled);

    const QDateTime at(QDate(2026, 5, 14), QTime(14, 5), utc);
    // In order: target, pings sent, replies, min, average, max, jitter, time, method. One ping
    // lost of 20 is 5.0%, and the times round to whole milliseconds: 10.4 to 10, 12.6 to 13. The
    // missing jitter shows as a dash.
    LatencyTestResult icmp{QStringLiteral("1.1.1.1"), 20, 19, 10.4, 12.6, 21.2, std::nullopt, at, LatencyMethod::icmp};
    // With no replies there is nothing to take times from, so the four time figures are dashes,
    // while the loss is still known: 20 of 20, or 100.0%.
    LatencyTestResult silentTCP{QStringLiteral("example.org"), 20, 0, {}, {}, {}, {}, at, LatencyMethod::tcp};
    // Nothing sent is the edge case of the loss: the share of 0 pings has to come out as 0.0%, not
    // as a division by zero.
    LatencyTestResult nothingSent{QStringLiteral("1.1.1.1"), 0, 0, {}, {}, {}, {}, at, LatencyMethod::icmp};
    const auto values = [](const LatencyTestResult &result) {
        QStringList list;
        for (const ResultFigure &figure : resultFigures(result))
            list.append(figure.value);
        return list;
    };
    EXPECT_EQ(values(icmp), QStringList({"10 ms", "13 ms", "21 ms", "—", "5.0%"}));
    EXPECT_EQ(values(silentTCP), QStringList({"—", "—", "—", "—", "100.0%"}));
    EXPECT_EQ(values(nothingSent).last(), QStringLiteral("0.0%"));
    // Labels are compared in the same order as the values above, so a figure that moves has to
    // move in both lists.
    QStringList labels;
    for (const ResultFigure &figure : resultFigures(icmp))
        labels.append(figure.label);
    EXPECT_EQ(labels, QStringList({"Min", "Average", "Max", "Jitter", "Packet loss"}));

    // The caption names the method for TCP and leaves it out for ICMP.
    EXPECT_EQ(resultCaption(icmp, utc), QStringLiteral("1.1.1.1 · 19/20 · ") + timeOfDay(14, 5));
    EXPECT_EQ(resultCaption(silentTCP, utc), QStringLiteral("example.org · 0/20 · TCP · ") + timeOfDay(14, 5));
}

TEST(LatencyControls, IntervalChoiceFollowsTheSetting)
{
    LatencyControlsInputs in;
    const struct
    {
        double interval;
        // The position among the choices 0, 1, 5, 15, 30 and 60. A stored value that isn't one of
        // them, such as 7, gives -1 rather than the nearest choice.
        int index;
    } cases[] = {{0, 0}, {1, 1}, {5, 2}, {15, 3}, {30, 4}, {60, 5}, {7, -1}};
    for (const auto &c : cases) {
        in.latencyInterval = c.interval;
        EXPECT_EQ(latencyControlsModel(in, utc).intervalIndex, c.index) << c.interval;
    }
}

namespace {

// The strip over a connected monitor with one target, the settings and a battery monitor whose Power Saver
// the test switches.
struct Strip
{
    // The defaults are registered, the monitor connected and its target set before the strip is
    // built, so the strip starts in the state of a working connection and the tests find the link
    // enabled.
    Strip()
        : defaults(dir.filePath(QStringLiteral("settings.json")), probed.clock)
    {
        SettingsDefault::registerDefaults(defaults);
        probed.connect();
        // The detailed test queues its echo replies under this same address, so the two have to
        // change together.
        probed.monitor->pings().setTargets({QStringLiteral("192.0.2.1")});
        monitors.network = probed.monitor.get();
        monitors.battery = &battery;
        monitors.defaults = &defaults;
        controls = std::make_unique<LatencyControls>(monitors);
        controls->resize(900, 120);
        controls->show();
        // Showing a widget posts events, layout among them; they are handled here so that a test
        // starts from a settled strip.
        QCoreApplication::processEvents();
    }

    // The order of the members matters. This one comes first because its clock is handed to the
    // settings and to the battery monitor, and the strip comes last, so it is destroyed before the
    // objects its sources point to.
    TestNet::ProbedMonitor probed;
    QTemporaryDir dir;
    UserDefaults defaults;
    const std::shared_ptr<FakePowerSupplyReader> supplies = std::make_shared<FakePowerSupplyReader>();
    // Passed to the battery monitor by address, so it has to be declared before it.
    FakePowerSaver powerSaver;
    // The accessory reader returns an optional that holds an empty list, which is not the same as
    // nullopt.
    BatteryMonitor battery{supplies, nullptr, &powerSaver,
                           [] { return std::optional<QList<AccessoryBattery>>(QList<AccessoryBattery>()); },
                           probed.clock};
    LatencyControls::Sources monitors;
    std::unique_ptr<LatencyControls> controls;
};

} // namespace

TEST(LatencyControls, TestNowIsDisabledAtOnceAndShowsTheTimeWhenDone)
{
    Strip strip;
    TextLinkButton *button = strip.controls->testButton()->button();
    ASSERT_TRUE(button->isEnabled());
    // No events are processed between the click and the checks after it, so the link has to be
    // disabled and its text changed within the click itself.
    button->click();
    // A second quick press finds the link disabled.
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->text(), QStringLiteral("Testing…"));
    // Two waits: the monitor finishes its probes first, and the strip follows through the event
    // loop. Both are asserted, as the checks below would otherwise read the text of the running
    // test.
    ASSERT_TRUE(strip.probed.settle());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return button->isEnabled(); }));

    EXPECT_EQ(button->text(), QStringLiteral("Test now"));
    FitLabel *measured = strip.controls->testButton()->measuredLabel();
    EXPECT_TRUE(measured->isVisible());
    // The live strip shows local time, unlike the model tests with their fixed zone. The expected
    // time is read from the monitor's clock, not from the system's.
    EXPECT_EQ(measured->text(),
              QStringLiteral("Measured ") + QLocale().toString(strip.probed.clock.now().toLocalTime().time(),
                                                                QLocale::ShortFormat));
}

TEST(LatencyControls, DetailedTestCountsUpThenShowsTheResult)
{
    Strip strip;
    // Two replies for 20 pings: the other 18 count as lost, which gives the 90.0% and the "2/20"
    // checked at the end.
    strip.probed.fakes.probes->queueEcho(QStringLiteral("192.0.2.1"),
                                         {ICMPPing::Outcome::reply(10), ICMPPing::Outcome::reply(14)});
    // The pings done, as the label tells them while the test runs.
    QList<int> counts;
    // The signal may come before the strip has updated its label, so pending events are handled
    // before the label is read.
    QObject::connect(&strip.probed.monitor->latencyTest(), &DetailedLatencyTest::progressChanged, strip.controls.get(),
                     [&] {
                         QCoreApplication::processEvents();
                         const QString label = strip.controls->detailedButton()->text();
                         // Once the test is over the label is back to its idle text, which has no
                         // count to read. Otherwise mid(8) drops "Testing " and section() keeps
                         // what stands before the slash: "Testing 7/20…" gives 7.
                         if (label.startsWith(QStringLiteral("Testing ")))
                             counts.append(label.mid(8).section(QLatin1Char('/'), 0, 0).toInt());
                     });
    strip.controls->detailedButton()->click();
    // Read straight after the click, before any ping is done, hence the count of 0.
    EXPECT_FALSE(strip.controls->detailedButton()->isEnabled());
    EXPECT_EQ(strip.controls->detailedButton()->text(), QStringLiteral("Testing 0/20…"));
    EXPECT_FALSE(strip.controls->resultRow()->isVisible());
    // The result row was hidden just above, so its appearance marks the end of the test.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return strip.controls->resultRow()->isVisible(); }));

    EXPECT_TRUE(strip.controls->detailedButton()->isEnabled());
    EXPECT_EQ(strip.controls->detailedButton()->text(), QStringLiteral("Detailed test (20 pings)"));
    EXPECT_EQ(strip.controls->model().figures.last().value, QStringLiteral("90.0%"));
    EXPECT_TRUE(strip.controls->resultCaptionLabel()->text().startsWith(QStringLiteral("192.0.2.1 · 2/20 · ")));
    ASSERT_FALSE(counts.isEmpty());
    // Sorted order allows repeats and gaps. Several steps may pass before the label is read, so
    // the test doesn't ask for every number from 1 to 20.
    EXPECT_TRUE(std::is_sorted(counts.cbegin(), counts.cend()));
    EXPECT_LE(counts.last(), 20);
}

TEST(LatencyControls, PickerWritesTheSettingAndPowerSaverChangesTheNoteLive)
{
    Strip strip;
    MenuPicker *picker = strip.controls->intervalPicker();
    EXPECT_EQ(picker->currentIndex(), 0);
    // isHidden() looks at the label's own state, while isVisible() also depends on its parents
    // being shown.
    EXPECT_TRUE(strip.controls->noteLabel()->isHidden());

    // Emitting the signal stands in for a choice made by the user. Index 1 is the 1 s interval,
    // and index 3 further down is 15 s.
    Q_EMIT picker->activated(1);
    // The setting is written within the signal; the note follows later, so it is waited for.
    EXPECT_EQ(strip.defaults.doubleValue(SettingsKey::latencyInterval), 1.0);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return strip.controls->noteLabel()->isVisible(); }));
    EXPECT_TRUE(strip.controls->noteLabel()->text().startsWith(QStringLiteral("Always on")));

    // The interval stays at 1 s here, so the change of note can come from Power Saver alone.
    strip.powerSaver.set(true);
    ASSERT_TRUE(TestSupport::spinUntil(
        [&] { return strip.controls->noteLabel()->text().startsWith(QStringLiteral("While")); }));
    EXPECT_EQ(strip.controls->noteLabel()->text(), QStringLiteral("While Power Saver is on, automatic tests run every 5 s."));

    // Power Saver is still on, but 15 s is already slower than its 5 s, so there is nothing left
    // to note.
    Q_EMIT picker->activated(3);
    EXPECT_EQ(strip.defaults.doubleValue(SettingsKey::latencyInterval), 15.0);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return strip.controls->noteLabel()->isHidden(); }));
    EXPECT_EQ(picker->currentIndex(), 3);
}

// From a narrow window to a wide one, in every language: the controls keep
// their whole texts at full size, none over another, each inside the strip;
// they go onto lines of their own rather than shrink. Wide, the interval keeps
// to the trailing edge.
TEST(LatencyControls, NarrowStripsWrapTheControlsInsteadOfShrinkingThem)
{
    const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::Portuguese, QLocale::Brazil), QLocale(QLocale::Spanish, QLocale::Spain)};
    for (const QLocale &locale : locales) {
        // The language has to be set before the strip is made, so that the strip's texts are
        // created in it. It also outlives the strip, which is declared after it.
        const TestSupport::ScopedLanguage texts(locale);
        LatencyControls controls({});
        LatencyControlsInputs in;
        // Without a time of measurement the link would have no label beside it, and the row would
        // need less room.
        in.test.lastMeasuredAt = QDateTime(QDate(2026, 5, 14), QTime(12, 33), Qt::UTC);
        controls.setInputs(in);
        // The strip is laid out as if shown, without a window appearing on the screen.
        controls.setAttribute(Qt::WA_DontShowOnScreen);
        controls.show();
        auto *caption = controls.findChild<FitLabel *>(QStringLiteral("intervalCaption"));
        ASSERT_NE(caption, nullptr);
        const QList<QWidget *> parts{controls.testButton(), controls.detailedButton(), caption,
                                     controls.intervalPicker()};
        // The steps have to land on 900 for the check of the trailing edge to run: 340 + 14 × 40 =
        // 900. Another start or step could skip that check without a failure.
        for (int width = 340; width <= 900; width += 40) {
            SCOPED_TRACE(locale.name().toStdString() + " at " + std::to_string(width));
            // Wrapped controls need more lines, so the strip gets the height it asks for at this
            // width; a fixed height could push the lower lines outside.
            controls.resize(width, controls.heightForWidth(width));
            ASSERT_TRUE(TestSupport::drainEvents());
            for (const FitLabel *label : controls.findChildren<FitLabel *>()) {
                if (label->isVisible() && !label->text().isEmpty()) {
                    // A scale of 1 with the whole text means the label was neither shrunk nor cut.
                    EXPECT_EQ(label->fitted(), (FittedText{1, label->text()})) << qPrintable(label->text());
                }
            }
            QList<QRect> placed;
            for (QWidget *part : parts) {
                // Parts may sit inside nested widgets, so their positions are mapped to the strip
                // before they are compared.
                const QRect rect(part->mapTo(&controls, QPoint()), part->size());
                EXPECT_TRUE(controls.rect().contains(rect)) << qPrintable(part->metaObject()->className());
                // Comparing with the parts already placed covers each pair once.
                for (const QRect &other : std::as_const(placed))
                    EXPECT_FALSE(rect.intersects(other)) << qPrintable(part->metaObject()->className());
                placed.append(rect);
            }
            if (width == 900) {
                const QRect picker(controls.intervalPicker()->mapTo(&controls, QPoint()), controls.intervalPicker()->size());
                // QRect::right() is one less than left plus width on both sides of the comparison,
                // so the difference cancels out.
                EXPECT_EQ(picker.right(), controls.contentsRect().right() - controls.layout()->contentsMargins().right());
            }
        }
    }
}
