#include "PreferencesFixture.h"

#include "Settings/SettingsKey.h"
#include "UI/Preferences/PreferencesModel.h"
#include "UI/Preferences/SettingBinding.h"
#include "UI/Preferences/SettingRows.h"
#include "UI/Theme/Switch.h"

#include <QComboBox>
#include <QSlider>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace K = SettingsKey;

// A fresh installation shows exactly the form's defaults; the registered
// values and the form's own agree (M-Lab is the only engine here).
TEST(PreferenceSettings, FreshInstallationShowsTheDefaults)
{
    PreferencesFixture f;
    ASSERT_EQ(PreferenceSettings::stored().size(), 47);
    for (const auto &setting : PreferenceSettings::stored()) {
        const QVariant shown = *PreferenceSettings::value(*f.defaults, setting.key);
        EXPECT_TRUE(SettingBinding::same(shown, setting.fallback)) << qPrintable(setting.key);
        EXPECT_EQ(shown.typeId(), setting.fallback.typeId()) << qPrintable(setting.key);
        // Without a registration the form still shows its own defaults.
        UserDefaults bare(QDir(f.folder.path()).filePath(QStringLiteral("bare.json")));
        EXPECT_TRUE(SettingBinding::same(*PreferenceSettings::value(bare, setting.key), setting.fallback));
    }
    EXPECT_TRUE(SettingBinding::same(QVariant(qint64(540)), QVariant(540.0)));
    EXPECT_EQ(PreferenceSettings::value(*f.defaults, QStringLiteral("nothing")), std::nullopt);
    // A stored value of the wrong kind reads as the default, never as a wrong number.
    f.defaults->setValue(K::cpuLimit, QStringLiteral("eighty"));
    EXPECT_EQ(PreferenceSettings::value(*f.defaults, K::cpuLimit)->toDouble(), 80.0);
}

// A switch writes at once, follows a change made elsewhere without writing
// back, and the change is in the file for the next launch.
TEST(SettingBinding, SwitchRoundTrip)
{
    PreferencesFixture f;
    Switch toggle;
    SettingBinding::bindSwitch(*f.defaults, &toggle, K::showPublicIP, false);
    int changes = 0;
    QObject::connect(f.defaults.get(), &UserDefaults::changed, [&changes] { ++changes; });
    int toggled = 0;
    QObject::connect(&toggle, &QAbstractButton::toggled, [&toggled] { ++toggled; });
    EXPECT_FALSE(toggle.isChecked());

    toggle.click();
    EXPECT_TRUE(f.defaults->boolValue(K::showPublicIP));
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(f.defaults->saver().sync());
    EXPECT_TRUE(UserDefaults(f.settingsPath()).boolValue(K::showPublicIP));

    // Elsewhere (a profile switch, another window): followed, nothing echoed.
    f.defaults->setValue(K::showPublicIP, false);
    EXPECT_FALSE(toggle.isChecked());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(toggled, 1);
    f.defaults->remove(K::showPublicIP); // back to the registered default
    EXPECT_FALSE(toggle.isChecked());
}

TEST(SettingBinding, ChoiceRoundTrip)
{
    PreferencesFixture f;
    SlotRow row(*f.defaults, 2, K::menuBarSlot2, MenuBarMetric::none);
    QComboBox *picker = row.picker();
    EXPECT_EQ(row.label(), QStringLiteral("Indicator 2"));
    EXPECT_EQ(picker->count(), 10);
    EXPECT_EQ(picker->currentData().toString(), QStringLiteral("none"));

    int changes = 0;
    QObject::connect(f.defaults.get(), &UserDefaults::changed, [&changes] { ++changes; });
    picker->activated(picker->findData(QStringLiteral("memory")));
    EXPECT_EQ(f.defaults->stringValue(K::menuBarSlot2), QStringLiteral("memory"));
    EXPECT_EQ(changes, 1);

    f.defaults->setValue(K::menuBarSlot2, QStringLiteral("gpu"));
    EXPECT_EQ(picker->currentData().toString(), QStringLiteral("gpu"));
    EXPECT_EQ(changes, 2);

    // Numbers match by value: a stored integer selects the entry of the same double.
    CPUTemperatureLimitRows temperature(*f.defaults);
    f.defaults->setValue(K::cpuTempLimit, qint64(100));
    EXPECT_EQ(temperature.picker()->currentData().toDouble(), 100.0);
    temperature.picker()->activated(0);
    EXPECT_EQ(f.defaults->doubleValue(K::cpuTempLimit), 0.0);
    EXPECT_EQ(temperature.picker()->itemText(0), QStringLiteral("Off"));
}

// The slider moves in the limit's steps, never leaves the range, and the
// value reads as a whole number with its unit right after it.
TEST(LimitRow, StepsRangeAndText)
{
    PreferencesFixture f;
    LimitRow cpu(*f.defaults, QStringLiteral("CPU"), K::cpuLimit, {10, 100, 5}, QStringLiteral("%"), 80);
    LimitRow latency(*f.defaults, QStringLiteral("Latency"), K::latencyLimit, {20, 500, 10}, QStringLiteral(" ms"),
                     150);
    EXPECT_EQ(cpu.valueText(), QStringLiteral("80%"));
    EXPECT_EQ(latency.valueText(), QStringLiteral("150 ms"));
    EXPECT_EQ(cpu.slider()->maximum(), 18);

    cpu.slider()->setValue(cpu.slider()->value() + 1);
    EXPECT_EQ(f.defaults->doubleValue(K::cpuLimit), 85.0);
    EXPECT_EQ(cpu.valueText(), QStringLiteral("85%"));
    cpu.slider()->setValue(1000);
    EXPECT_EQ(f.defaults->doubleValue(K::cpuLimit), 100.0);

    // Outside the steps or the range: shown as stored, the slider at the nearest place.
    f.defaults->setValue(K::latencyLimit, 1234.4);
    EXPECT_EQ(latency.valueText(), QStringLiteral("1,234 ms"));
    EXPECT_EQ(latency.slider()->value(), latency.slider()->maximum());
    EXPECT_EQ(f.defaults->doubleValue(K::latencyLimit), 1234.4); // following never writes

    const LimitScale signal{-90, -50, 5};
    EXPECT_EQ(signal.positions(), 9);
    EXPECT_EQ(signal.value(signal.position(-75)), -75.0);
    EXPECT_EQ(limitText(-75, QStringLiteral(" dBm")), QStringLiteral("-75 dBm"));
}

TEST(QuietHourPicker, MinutesAndTimes)
{
    const struct
    {
        double minutes;
        QTime time;
    } cases[] = {
        {1320, QTime(22, 0)}, {420, QTime(7, 0)},   {1500, QTime(23, 0)}, {-5, QTime(0, 0)},
        {-90, QTime(0, 0)},   {59.9, QTime(0, 59)}, {1439, QTime(23, 59)}, {1490, QTime(23, 50)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QuietHourTime::time(c.minutes), c.time) << c.minutes;
    EXPECT_EQ(QuietHourTime::minutes(QTime(6, 30)), 390.0);
    // Any stored number gives a time of day.
    EXPECT_EQ(QuietHourTime::time(1e300).hour(), 23);
    EXPECT_EQ(QuietHourTime::time(-1e300), QTime(0, 0));

    PreferencesFixture f;
    QuietHourPicker from(*f.defaults, QStringLiteral("From"), K::quietHoursStart, 1320);
    EXPECT_EQ(from.time(), QTime(22, 0));
    EXPECT_EQ(from.accessibleName(), QStringLiteral("From"));
    from.setTime(QTime(6, 30));
    EXPECT_EQ(f.defaults->doubleValue(K::quietHoursStart), 390.0);
    f.defaults->setValue(K::quietHoursStart, 1500.0);
    EXPECT_EQ(from.time(), QTime(23, 0));
    EXPECT_EQ(f.defaults->doubleValue(K::quietHoursStart), 1500.0);
}

// The mute row's two states; the deadline is exactly an hour after the press.
TEST(SnoozeRow, MuteAndTurnBackOn)
{
    PreferencesFixture f;
    SnoozeRow row(*f.defaults, *f.silence, f.clock);
    EXPECT_FALSE(row.shown().muted);
    EXPECT_EQ(row.label(), QStringLiteral("Take a break from notifications"));
    EXPECT_EQ(row.action()->text(), QStringLiteral("Mute for 1 hour"));

    row.action()->click();
    EXPECT_EQ(f.defaults->doubleValue(K::notificationsSnoozedUntil),
              double(f.clock.now().toMSecsSinceEpoch()) / 1000.0 + 3600);
    EXPECT_TRUE(row.shown().muted);
    EXPECT_EQ(row.label(), SilenceCenter::label(*f.silence->active()));
    EXPECT_TRUE(row.label().startsWith(QStringLiteral("Notifications muted until")));
    EXPECT_EQ(row.action()->text(), QStringLiteral("Turn back on"));

    row.action()->click();
    EXPECT_FALSE(f.defaults->value(K::notificationsSnoozedUntil).isValid()
                 && f.defaults->persistentValue(K::notificationsSnoozedUntil).isValid());
    EXPECT_FALSE(row.shown().muted);

    // Quiet hours and Do Not Disturb still offer the mute.
    EXPECT_FALSE(SnoozeRowModel::make(Silence{Silence::Kind::quietHours, f.clock.now()}).muted);
    EXPECT_EQ(SnoozeRowModel::make(Silence::focus()).action, QStringLiteral("Mute for 1 hour"));
}

// The drives row is absent while nothing is muted, appears when a tip is muted
// elsewhere and goes when pressed.
TEST(MutedDrivesRow, PresentOnlyWhileDrivesAreMuted)
{
    PreferencesFixture f;
    QWidget parent;
    auto *row = new MutedDrivesRow(*f.defaults, &parent);
    parent.show();
    EXPECT_EQ(row->count(), 0);
    EXPECT_TRUE(row->isHidden());
    f.defaults->setValue(K::mutedUSBDrives, QStringList{QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(row->count(), 2);
    EXPECT_FALSE(row->isHidden());
    row->action()->click();
    EXPECT_FALSE(f.defaults->persistentValue(K::mutedUSBDrives).isValid());
    EXPECT_TRUE(row->isHidden());
}
