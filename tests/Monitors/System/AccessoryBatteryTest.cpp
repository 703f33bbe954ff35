/*
 * Checks the three ways a list of accessory batteries comes about: parsed from recorded text,
 * converted from UPower device records, and read from a UPower service over D-Bus. Parsing and
 * conversion leave out the computer's own battery and devices without a name, and hold percentages
 * to 100. A separate selection picks the low ones. The bus test first reads with no service there,
 * then starts a mock and adds its devices before the read whose list is compared.
 */
#include "Monitors/System/AccessoryBattery.h"

#include "Platform/Power/UPowerDevices.h"
#include "fakes/Power/PrivateBus.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>

#include <gtest/gtest.h>

using namespace Orlicat;

TEST(AccessoryBatteries, ParsesTheAccessoryLinesOfRecordedOutput)
{
    // Nearly every line tries one rule. An accessory needs a name, an id, a tab after it and
    // digits before the percent sign, and must not be marked as not present; the internal battery
    // is left out. 150% is cut to 100, and " 7 %" is read as 7 in spite of its spaces.
    const QString text = QStringLiteral(
        "Now drawing from 'AC Power'\n"
        " -InternalBattery-0 (id=4653155)\t100%; charged; 0:00 remaining present: true\n"
        " -Magic Mouse (id=1234567)\t20%; discharging; (no estimate) present: true\n"
        "\n"
        " -Magic Keyboard (id=2345678)\t100%; charged; present: true\n"
        "\t-AirPods Pro (id=3456789)\t45%; charging; present: true\n"
        " -Old Trackpad (id=4567890)\t60%; discharging; present: false\n"
        " -Broken (id=5)\t-%; discharging; present: true\n"
        " -Overfull (id=6)\t150%; charging; present: true\n"
        " -No Tab (id=7) 50%; discharging; present: true\n"
        " -No Id\t50%; discharging; present: true\n"
        " - (id=8)\t50%; discharging; present: true\n"
        " -No Percent (id=9)\tdischarging; present: true\n"
        " -Spent Pencil (id=10)\t 7 %; AC attached; not charging present: true\n");
    const QList<AccessoryBattery> expected = {
        {QStringLiteral("Magic Mouse"), 20, false},
        {QStringLiteral("Magic Keyboard"), 100, true},
        {QStringLiteral("AirPods Pro"), 45, true},
        {QStringLiteral("Overfull"), 100, true},
        {QStringLiteral("Spent Pencil"), 7, true}, // "not charging" contains "charging" and no "discharg"
    };
    EXPECT_EQ(AccessoryBatteries::parse(text), expected);
    EXPECT_TRUE(AccessoryBatteries::parse(QStringLiteral("Now drawing from 'AC Power'\n")).isEmpty());
}

TEST(AccessoryBatteries, PicksTheLowOnesLowestFirst)
{
    // The limit of 15 is inclusive: "a" at 15 is taken and "b" at 16 is not. "c" is the lowest of
    // all but is charging, so it is left out. "a" and "e" tie and keep the order they came in.
    const QList<AccessoryBattery> batteries = {
        {QStringLiteral("a"), 15, false}, {QStringLiteral("b"), 16, false}, {QStringLiteral("c"), 5, true},
        {QStringLiteral("d"), 10, false}, {QStringLiteral("e"), 15, false}};
    EXPECT_EQ(AccessoryBatteries::low(batteries),
              (QList<AccessoryBattery>{{QStringLiteral("d"), 10, false},
                                       {QStringLiteral("a"), 15, false},
                                       {QStringLiteral("e"), 15, false}}));
}

TEST(AccessoryBatteries, TakesAccessoriesFromUPowerDevices)
{
    // The defaults describe a peripheral: present, and not powering the computer.
    const auto device = [](std::uint32_t type, std::uint32_t state, double percent, const char *model,
                           bool present = true, bool powerSupply = false) {
        return UPowerDevice{QStringLiteral("/d"), type, state, percent, QString::fromUtf8(model), present, powerSupply};
    };
    // The laptop's and the pen's batteries have the same type; powerSupply tells them apart, and
    // only the pen's is taken. The UPS has that flag false and goes by its type. Names are
    // trimmed, and one that is blank afterwards drops its device. A fully charged device counts as
    // charging, and 140 is cut to 100.
    const QList<UPowerDevice> devices = {
        device(UPowerDevice::linePower, 0, 0, "AC", true, true),
        device(UPowerDevice::battery, UPowerDevice::discharging, 80, "Laptop battery", true, true),
        device(UPowerDevice::mouse, UPowerDevice::discharging, 12, " MX Master 3 "),
        device(UPowerDevice::keyboard, UPowerDevice::fullyCharged, 100, "K380"),
        device(17 /* headset */, UPowerDevice::charging, 140, "WH-1000XM4"),
        device(UPowerDevice::battery, UPowerDevice::discharging, 55, "Pen battery"),
        device(UPowerDevice::mouse, UPowerDevice::discharging, 40, "Gone mouse", false),
        device(UPowerDevice::mouse, UPowerDevice::discharging, 40, "  "),
        device(UPowerDevice::ups, UPowerDevice::discharging, 99, "UPS"),
    };
    EXPECT_EQ(AccessoryBatteries::fromUPower(devices),
              (QList<AccessoryBattery>{{QStringLiteral("MX Master 3"), 12, false},
                                       {QStringLiteral("K380"), 100, true},
                                       {QStringLiteral("WH-1000XM4"), 100, true},
                                       {QStringLiteral("Pen battery"), 55, false}}));
}

TEST(AccessoryBatteries, ReadsUPowerOverTheBus)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private D-Bus daemon: " << bus.error().toStdString();
    // A missing service gives no value, not an empty list, so a caller can tell a failed read from
    // having no accessories.
    EXPECT_FALSE(AccessoryBatteries::read(bus.connection())); // no UPower yet
    if (!bus.startTemplate(QStringLiteral("upower"), QStringLiteral("org.freedesktop.UPower")))
        GTEST_SKIP() << bus.error().toStdString();

    QDBusConnection connection = bus.connection();
    // Calls the mock's control interface. The methods that add a device answer with its object
    // path, which SetDeviceProperties needs later; a reply without arguments gives an empty
    // string.
    const auto mock = [&](const QString &method, const QVariantList &arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.UPower"),
                                                           QStringLiteral("/org/freedesktop/UPower"),
                                                           QStringLiteral("org.freedesktop.DBus.Mock"), method);
        call.setArguments(arguments);
        const QDBusMessage reply = connection.call(call);
        EXPECT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0).toString();
    };
    mock(QStringLiteral("AddDischargingBattery"),
         {QStringLiteral("BAT0"), QStringLiteral("Laptop"), 80.0, qint64(3600)});
    const QString mouse = mock(QStringLiteral("AddDischargingBattery"),
                               {QStringLiteral("mouse_hidpp"), QStringLiteral("MX Master 3"), 12.0, qint64(0)});
    const QString headset = mock(QStringLiteral("AddChargingBattery"),
                                 {QStringLiteral("headset_bt"), QStringLiteral("WH-1000XM4"), 60.0, qint64(0)});
    // Both devices were added as batteries, so their type and PowerSupply must change before the
    // read takes them for accessories. BAT0 stays as it was added and must not show up. The type
    // goes as quint32 because D-Bus values carry their exact integer type.
    mock(QStringLiteral("SetDeviceProperties"),
         {QVariant::fromValue(QDBusObjectPath(mouse)),
          QVariantMap{{QStringLiteral("Type"), QVariant::fromValue(quint32(UPowerDevice::mouse))},
                      {QStringLiteral("PowerSupply"), false}}});
    mock(QStringLiteral("SetDeviceProperties"),
         {QVariant::fromValue(QDBusObjectPath(headset)),
          QVariantMap{{QStringLiteral("Type"), QVariant::fromValue(quint32(17))},
                      {QStringLiteral("PowerSupply"), false}}});

    const auto accessories = AccessoryBatteries::read(connection);
    ASSERT_TRUE(accessories);
    QList<AccessoryBattery> sorted = *accessories;
    // Sorted by name, so that the order in which the service lists its devices does not matter.
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
    EXPECT_EQ(sorted, (QList<AccessoryBattery>{{QStringLiteral("MX Master 3"), 12, false},
                                               {QStringLiteral("WH-1000XM4"), 60, true}}));
}

TEST(AccessoryBatteries, ThisMachineHasNoUPower)
{
    // Depends on the machine: it holds only where no UPower answers on the system bus.
    EXPECT_FALSE(AccessoryBatteries::read(QDBusConnection::systemBus()));
}
