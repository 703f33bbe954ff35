/*
 * Checks how raw Bluetooth records become the list of devices a person sees. The first three tests
 * feed hand-made values to classify, hidUsage and readBluetooth and need no bus. The last one runs
 * the whole path: BlueZBus fills a mock BlueZ on a private bus, BlueZServices reads it into
 * services, and readBluetooth turns those into devices. BlueZBus must be started before devices
 * are added, and a battery is added to the path that addDevice returned.
 */
#include "Platform/Devices/BluetoothInventory.h"

#include "fakes/Power/PrivateBus.h"

#include <QDBusMessage>

#include <gtest/gtest.h>

namespace Orlicat {
namespace {

using K = BluetoothKind;

// The transport comes last here so that it can default to Bluetooth, though the record itself
// begins with it. Rows that leave out the battery report none.
BluetoothService service(const QString &product, std::optional<QString> address, std::optional<int> page,
                         std::optional<int> usage, std::optional<int> battery = {},
                         const QString &transport = QStringLiteral("Bluetooth"))
{
    return {transport, product, std::move(address), page, usage, battery};
}

TEST(BluetoothInventory, Classification)
{
    // The second row shows that a trackpad's name beats its usage pair and that case does not
    // matter. The third shows that "Keyboard" as a name, or a usage without its page, decides
    // nothing: the same name with page 1 and usage 6 does give a keyboard.
    const struct
    {
        const char *name;
        std::optional<int> page;
        std::optional<int> usage;
        std::optional<K> kind;
    } cases[] = {
        {"Magic Trackpad", std::nullopt, std::nullopt, K::trackpad}, // the name alone tells
        {"magic TRACKPAD 2", 1, 6, K::trackpad},
        {"Keyboard", std::nullopt, 6, std::nullopt},
        {"Touch pad", 13, 5, K::trackpad},
        {"Pen", 13, 2, std::nullopt},
        {"Mouse", 1, 2, K::mouse},
        {"Stick", 1, 4, K::gameController},
        {"Pad", 1, 5, K::gameController},
        {"Keyboard", 1, 6, K::keyboard},
        {"Pointer", 1, 1, std::nullopt},
        {"Nothing", 1, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(classify(QString::fromUtf8(c.name), c.page, c.usage), c.kind) << c.name;
}

TEST(BluetoothInventory, BlueZAppearanceAndIconGiveUsages)
{
    using U = std::optional<std::pair<int, int>>;
    // A Bluetooth appearance holds its category above the low six bits: 0x03C1 is 15 * 64 + 1, the
    // input device category with subtype 1, a keyboard.
    EXPECT_EQ(hidUsage(0x03C1, QString()), U({1, 6}));
    EXPECT_EQ(hidUsage(0x03C2, QStringLiteral("input-keyboard")), U({1, 2})); // the appearance first
    EXPECT_EQ(hidUsage(0x03C4, QString()), U({1, 5}));
    // Subtype 0 is a generic input device, so the appearance settles nothing and the icon decides.
    EXPECT_EQ(hidUsage(0x03C0, QStringLiteral("input-mouse")), U({1, 2}));
    EXPECT_EQ(hidUsage(std::nullopt, QStringLiteral("input-gaming")), U({1, 5}));
    // 0x0941 lies outside the input category and the icon names no input device, so neither source
    // gives a usage.
    EXPECT_EQ(hidUsage(0x0941, QStringLiteral("audio-headset")), U());
    EXPECT_EQ(hidUsage(std::nullopt, QStringLiteral("input-tablet")), U());
}

TEST(BluetoothInventory, ServicesOfOneDeviceMergeAndAudioJoins)
{
    // The first record of an address gives the name and a later one without a battery level does
    // not erase it: AA:01 stays "Combo Keys" at 80 percent although the touch service reports
    // none. Names are trimmed before they serve as a key, and an address of blanks counts as no
    // address. The AA:05 record has a blank name and is dropped.
    const QList<BluetoothService> services = {
        // A keyboard with a trackpad: two services under one address; trackpad wins.
        service(QStringLiteral("Combo Keys"), QStringLiteral("AA:01"), 1, 6, 80),
        service(QStringLiteral("Combo Keys (touch)"), QStringLiteral("AA:01"), 13, 5),
        // Seen twice with one address: the last battery level counts.
        service(QStringLiteral("MX Master"), QStringLiteral("AA:02"), 1, 2, 40),
        service(QStringLiteral("MX Master"), QStringLiteral("AA:02"), 1, 2, 35),
        // No address: merged by name.
        service(QStringLiteral(" Pad "), std::nullopt, 1, 5),
        service(QStringLiteral("Pad"), QStringLiteral("  "), std::nullopt, std::nullopt),
        // Accepted transports in any case and with more words; others ignored.
        service(QStringLiteral("Pencil"), QStringLiteral("AA:03"), std::nullopt, std::nullopt, std::nullopt,
                QStringLiteral("bluetooth low energy")),
        service(QStringLiteral("USB Keyboard"), QStringLiteral("AA:04"), 1, 6, std::nullopt, QStringLiteral("USB")),
        service(QStringLiteral("   "), QStringLiteral("AA:05"), 1, 6),
    };
    // Two Buds entries with different transports must give one device. The MX Master entry must
    // not add a second row or turn the mouse into an audio device, and built-in and USB outputs
    // are not Bluetooth at all.
    const QList<AudioDevice> audio = {
        {QStringLiteral("Buds"), AudioTransport::bluetooth, false, true},
        {QStringLiteral("Buds"), AudioTransport::bluetoothLowEnergy, true, true},
        {QStringLiteral("MX Master"), AudioTransport::bluetooth, false, true}, // a name already listed
        {QStringLiteral("Speakers"), AudioTransport::builtIn, false, true},
        {QStringLiteral("DAC"), AudioTransport::usb, false, true},
    };
    // Rows are ordered by name, so Buds comes first although it was read from the audio list. Ids
    // are the address where there is one, else they are built from the name.
    const QList<BluetoothDevice> expected = {
        {QStringLiteral("Buds|3"), QStringLiteral("Buds"), K::audio, std::nullopt},
        {QStringLiteral("AA:01"), QStringLiteral("Combo Keys"), K::trackpad, 80},
        {QStringLiteral("AA:02"), QStringLiteral("MX Master"), K::mouse, 35},
        {QStringLiteral("Pad"), QStringLiteral("Pad"), K::gameController, std::nullopt},
        {QStringLiteral("AA:03"), QStringLiteral("Pencil"), K::accessory, std::nullopt},
    };
    EXPECT_EQ(readBluetooth(services, audio), expected);
    EXPECT_TRUE(readBluetooth({}, {}).isEmpty());
}

// BlueZ as python-dbusmock plays it, on a bus of the test's own.
class BlueZBus
{
public:
    // Call this first: the other methods talk to the mock it starts. On failure the bus's own
    // error goes to the reason, which the test shows when it skips.
    bool start(QString *reason)
    {
        if (!m_bus.isRunning() || !m_bus.startTemplate(QStringLiteral("bluez5"), QStringLiteral("org.bluez"))) {
            *reason = m_bus.error();
            return false;
        }
        // addDevice puts its devices on hci0, so the adapter has to exist before them.
        call(QStringLiteral("/"), QStringLiteral("org.bluez.Mock"), QStringLiteral("AddAdapter"),
             {QStringLiteral("hci0"), QStringLiteral("computer")});
        return true;
    }
    // Adds a device and returns its object path.
    QString addDevice(const QString &address, const QString &alias, const QVariantMap &properties)
    {
        const QString path = call(QStringLiteral("/"), QStringLiteral("org.bluez.Mock"), QStringLiteral("AddDevice"),
                                  {QStringLiteral("hci0"), address, alias})
                                 .toString();
        // AddDevice takes just the adapter, address and alias, so the connection state, profiles,
        // icon and appearance are set in this second step.
        call(path, QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("UpdateProperties"),
             {QStringLiteral("org.bluez.Device1"), properties});
        return path;
    }
    void addBattery(const QString &device, int percent)
    {
        // The battery is an interface of its own on the device's object, so it is added rather
        // than updated. The percentage travels as a D-Bus byte, hence the uchar; a plain int would
        // go out as a 32-bit value.
        call(device, QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("AddProperties"),
             {QStringLiteral("org.bluez.Battery1"),
              QVariantMap{{QStringLiteral("Percentage"), QVariant::fromValue(uchar(percent))}}});
    }
    QDBusConnection connection() const { return m_bus.connection(); }

private:
    // An error reply marks the test as failed but does not stop it. A reply without arguments
    // gives an invalid QVariant, which callers that need no result ignore.
    QVariant call(const QString &path, const QString &interface, const QString &method, const QVariantList &arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), path, interface, method);
        message.setArguments(arguments);
        const QDBusMessage reply = m_bus.connection().call(message, QDBus::Block, 5000);
        EXPECT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0);
    }

    PrivateBus m_bus;
};

TEST(BluetoothInventory, ReadsConnectedInputDevicesFromBlueZ)
{
    PrivateBus empty;
    // Without a bus daemon this check is passed over; the start below then decides whether the
    // test is skipped.
    if (empty.isRunning()) {
        EXPECT_TRUE(BlueZServices(empty.connection()).services().isEmpty()); // no BlueZ on the bus
    }

    BlueZBus bluez;
    QString reason;
    if (!bluez.start(&reason))
        GTEST_SKIP() << reason.toStdString();
    // Classic HID and HID over GATT: a connected device offering either one is listed.
    const QString hid = QStringLiteral("00001124-0000-1000-8000-00805f9b34fb");
    const QString hogp = QStringLiteral("00001812-0000-1000-8000-00805f9b34fb");
    // There is no appearance here, so the icon alone has to lead to usage 1, 6 and from there to a
    // keyboard.
    const QString keyboard = bluez.addDevice(
        QStringLiteral("11:22:33:44:55:01"), QStringLiteral("Desk Keyboard"),
        {{QStringLiteral("Connected"), true}, {QStringLiteral("UUIDs"), QStringList{hid}},
         {QStringLiteral("Icon"), QStringLiteral("input-keyboard")}});
    bluez.addBattery(keyboard, 64);
    // The reverse case: an appearance and no icon given. The ushort keeps it a 16-bit value on the
    // bus, and with no battery added the expected level is empty.
    bluez.addDevice(QStringLiteral("11:22:33:44:55:02"), QStringLiteral("Travel Mouse"),
                    {{QStringLiteral("Connected"), true}, {QStringLiteral("UUIDs"), QStringList{hogp}},
                     {QStringLiteral("Appearance"), QVariant::fromValue(ushort(0x03C2))}});
    // Paired but away, and a connected phone without an input profile: not listed.
    bluez.addDevice(QStringLiteral("11:22:33:44:55:03"), QStringLiteral("Old Keyboard"),
                    {{QStringLiteral("Connected"), false}, {QStringLiteral("UUIDs"), QStringList{hid}}});
    bluez.addDevice(QStringLiteral("11:22:33:44:55:04"), QStringLiteral("Phone"),
                    {{QStringLiteral("Connected"), true}, {QStringLiteral("Icon"), QStringLiteral("phone")}});

    const QList<BluetoothService> services = BlueZServices(bluez.connection()).services();
    const QList<BluetoothDevice> devices = readBluetooth(services, {});
    EXPECT_EQ(devices, (QList<BluetoothDevice>{
                           {QStringLiteral("11:22:33:44:55:01"), QStringLiteral("Desk Keyboard"), K::keyboard, 64},
                           {QStringLiteral("11:22:33:44:55:02"), QStringLiteral("Travel Mouse"), K::mouse, std::nullopt},
                       }));
}

} // namespace
} // namespace Orlicat
