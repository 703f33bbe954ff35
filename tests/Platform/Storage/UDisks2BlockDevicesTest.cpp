/*
 * Checks how mount devices are described by UDisks2BlockDevices, alone and with sysfs as the
 * second source. The fixture starts a private dbus-daemon and puts a fake UDisks2 service on it,
 * so the system's own storage daemon is not involved. A lookup goes from the client connection
 * over that bus to the fake, which turns a device path into a block object and then hands out the
 * properties of the block or its drive. The fake lives on its own thread, because the main thread
 * is blocked while it waits for replies.
 */
#include "Platform/Storage/BlockDevices.h"

#include "support/TestSupport.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Both prefixes end in a slash, so cutting one off an object path leaves the bare name: "sdb1" or
// "T7".
const QString drives = QStringLiteral("/org/freedesktop/UDisks2/drives/");
const QString blocks = QStringLiteral("/org/freedesktop/UDisks2/block_devices/");

// A storage daemon with three devices, answering on its own thread.
class FakeUDisks2 final : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return {}; }

    // Returning true tells Qt that a reply was sent; false makes Qt answer with a D-Bus error.
    // Calls are told apart by member name alone, so GetAll returns the same map whichever
    // interface is asked for.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() == QLatin1String("ResolveDevice")) {
            // A nested map arrives still marshalled as a QDBusArgument, so it needs qdbus_cast.
            const auto spec = qdbus_cast<QVariantMap>(message.arguments().at(0));
            const QString device = spec.value(QStringLiteral("path")).toString();
            // A device not in the table gets a successful reply with an empty list, not an error.
            // For /dev/sdb1 the list holds the one path ending in block_devices/sdb1.
            QList<QDBusObjectPath> found;
            if (m_blocks.contains(device))
                found.append(QDBusObjectPath(blocks + QFileInfo(device).fileName()));
            connection.send(message.createReply(QVariant::fromValue(found)));
            return true;
        }
        if (message.member() == QLatin1String("GetAll")) {
            const QString path = message.path();
            // Stays empty for a path under neither prefix, such as the "/" that loop0 names as its
            // drive.
            QVariantMap properties;
            if (path.startsWith(blocks))
                properties = m_blocks.value(QStringLiteral("/dev/") + path.mid(blocks.size()));
            else if (path.startsWith(drives))
                properties = m_drives.value(path.mid(drives.size()));
            connection.send(message.createReply(QVariant(properties)));
            return true;
        }
        return false;
    }

private:
    // The drive is wrapped as an object path because D-Bus gives paths a type of their own,
    // distinct from strings.
    static QVariantMap block(bool ignore, bool system, const char *label, const QString &drive)
    {
        return {{QStringLiteral("HintIgnore"), ignore},
                {QStringLiteral("HintSystem"), system},
                {QStringLiteral("IdLabel"), QString::fromUtf8(label)},
                {QStringLiteral("Drive"), QVariant::fromValue(QDBusObjectPath(drive))}};
    }
    static QVariantMap drive(bool ejectable, bool removable, bool mediaRemovable, const char *bus)
    {
        return {{QStringLiteral("Ejectable"), ejectable},
                {QStringLiteral("Removable"), removable},
                {QStringLiteral("MediaRemovable"), mediaRemovable},
                {QStringLiteral("ConnectionBus"), QString::fromUtf8(bus)}};
    }

    // Keyed by full device path, while m_drives is keyed by the last part of the drive's object
    // path; handleMessage rebuilds each key accordingly.
    QHash<QString, QVariantMap> m_blocks = {
        {QStringLiteral("/dev/sdb1"), block(false, false, "Backup", drives + QStringLiteral("T7"))},
        {QStringLiteral("/dev/nvme0n1p2"), block(false, true, "", drives + QStringLiteral("Samsung"))},
        {QStringLiteral("/dev/sr0"), block(false, false, "DVD", drives + QStringLiteral("Optical"))},
        {QStringLiteral("/dev/loop0"), block(true, false, "", QStringLiteral("/"))},
    };
    QHash<QString, QVariantMap> m_drives = {
        {QStringLiteral("T7"), drive(false, false, false, "usb")},
        {QStringLiteral("Samsung"), drive(false, false, false, "")},
        {QStringLiteral("Optical"), drive(true, false, true, "")},
    };
};

// A private bus started by the test, with the fake daemon on it.
class UDisks2OnPrivateBus : public ::testing::Test
{
protected:
    // The order matters: the bus must print its address before anything can connect, and the
    // service must be registered before the client asks. GoogleTest runs TearDown even after a
    // skip or a failed assertion here, so TearDown has to cope with a half-built fixture.
    void SetUp() override
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        // The address is printed to standard output, where readLine picks it up. Without forking,
        // the daemon stays the child process that TearDown can terminate.
        m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(m_daemon.waitForStarted());
        ASSERT_TRUE(m_daemon.waitForReadyRead(5000));
        const QString address = QString::fromUtf8(m_daemon.readLine().trimmed());

        m_service = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("udisks-service")));
        ASSERT_TRUE(m_service->isConnected());
        // The daemon answers on its own thread while the client blocks on the main one.
        m_thread.start();
        // An object can only be pushed to another thread from the one it lives in, so this is done
        // here, before the fake is registered.
        m_fake.moveToThread(&m_thread);
        bool registered = false;
        // Blocks until the lambda has run on the fake's thread. That keeps the captured local
        // alive and makes its value ready to check; it needs the thread's event loop to be
        // running.
        QMetaObject::invokeMethod(
            &m_fake,
            [this, &registered] {
                // SubPath lets the one object answer for every path below this one, so no block or
                // drive needs registering by itself.
                registered = m_service->registerVirtualObject(QStringLiteral("/org/freedesktop/UDisks2"), &m_fake,
                                                              QDBusConnection::SubPath)
                             && m_service->registerService(QStringLiteral("org.freedesktop.UDisks2"));
            },
            Qt::BlockingQueuedConnection);
        ASSERT_TRUE(registered);
        // The different name gives the client a connection of its own; reusing the service's name
        // would return the existing one.
        client = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("udisks-client")));
        ASSERT_TRUE(client->isConnected());
    }

    void TearDown() override
    {
        // Connection objects go before disconnectFromBus, since a connection closes only once its
        // last reference is dropped. Both names must be free again because the next test connects
        // to a new bus under the same ones.
        client.reset();
        if (m_service) {
            m_service->unregisterObject(QStringLiteral("/org/freedesktop/UDisks2"), QDBusConnection::UnregisterTree);
            m_service.reset();
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("udisks-client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("udisks-service"));
        // A QThread must not be destroyed while it runs, so its end is awaited here.
        m_thread.quit();
        m_thread.wait();
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            m_daemon.waitForFinished(3000);
        }
    }

    std::unique_ptr<QDBusConnection> client;

private:
    QProcess m_daemon;
    QThread m_thread;
    FakeUDisks2 m_fake;
    std::unique_ptr<QDBusConnection> m_service;
};

} // namespace

TEST_F(UDisks2OnPrivateBus, UDisks2AnswersHintsDriveAndLabel)
{
    const UDisks2BlockDevices udisks(*client);
    struct Case
    {
        const char *device;
        std::optional<BlockDeviceFacts> facts;
    };
    // The USB disk and the NVMe partition have the same three drive flags; only the bus and
    // HintSystem, besides the label, set their facts apart. loop0 has no drive, so the three facts
    // in the middle stay unknown.
    const Case cases[] = {
        {"/dev/sdb1", BlockDeviceFacts{false, false, false, false, QStringLiteral("Backup")}},
        {"/dev/nvme0n1p2", BlockDeviceFacts{true, false, false, true, QString()}},
        {"/dev/sr0", BlockDeviceFacts{false, true, true, true, QStringLiteral("DVD")}},
        {"/dev/loop0", BlockDeviceFacts{true, std::nullopt, std::nullopt, std::nullopt, QString()}},
        {"/dev/unknown", std::nullopt},
        {"server:/export", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(udisks.facts(QString::fromUtf8(c.device)), c.facts) << c.device;
}

TEST_F(UDisks2OnPrivateBus, FallsBackToSysfsForDevicesTheDaemonDoesNotKnow)
{
    const SysRoot root(TestSupport::fixturePath(QStringLiteral("disk-machine")));
    const FirstAnsweringBlockDevices devices({std::make_shared<UDisks2BlockDevices>(*client),
                                              std::make_shared<SysfsBlockDevices>(root)});
    // The daemon's answer is recognisable by this fact being known: sysfs leaves it unset, as the
    // card below shows.
    EXPECT_EQ(devices.facts(QStringLiteral("/dev/sdb1"))->hiddenFromBrowsing, false); // from the daemon
    const auto mmc = devices.facts(QStringLiteral("/dev/mmcblk0p1"));                   // from sysfs
    ASSERT_TRUE(mmc);
    EXPECT_EQ(mmc->hiddenFromBrowsing, std::nullopt);
    EXPECT_EQ(mmc->internal, false);
}

TEST(UDisks2BlockDevices, NoBusNoAnswer)
{
    // Naming a connection that was never opened yields a disconnected object, not an error.
    const UDisks2BlockDevices udisks(QDBusConnection(QStringLiteral("never-connected")));
    EXPECT_FALSE(udisks.facts(QStringLiteral("/dev/sda1")));
}
