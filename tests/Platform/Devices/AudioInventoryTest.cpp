#include "Platform/Devices/AudioInventory.h"

#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Orlicat {
namespace {

using T = AudioTransport;

// A sound server whose answer the test sets; none means no server runs.
class FakeSoundServer final : public SoundServer
{
public:
    std::optional<QList<SoundServerDevice>> answer;
    std::optional<QList<SoundServerDevice>> devices() const override { return answer; }
};

SoundServerDevice serverDevice(const QString &description, QHash<QByteArray, QByteArray> properties, bool input,
                               bool monitor = false)
{
    return {description, std::move(properties), input, monitor};
}

TEST(AudioInventory, HalvesOfOneDeviceShareARow)
{
    const QList<AudioDevice> devices = audioDevices({
        {QStringLiteral(" Studio Display \n"), T::usb, true},
        {QStringLiteral("Studio Display"), T::usb, false},
        // Same name, other transport: a row of its own.
        {QStringLiteral("Studio Display"), T::hdmi, false},
        {QStringLiteral("   "), T::builtIn, false},
        {QStringLiteral("built-in speakers"), T::builtIn, false},
    });
    ASSERT_EQ(devices.size(), 3);
    EXPECT_EQ(devices[0], (AudioDevice{QStringLiteral("built-in speakers"), T::builtIn, false, true}));
    EXPECT_EQ(devices[1], (AudioDevice{QStringLiteral("Studio Display"), T::usb, true, true}));
    EXPECT_EQ(devices[2], (AudioDevice{QStringLiteral("Studio Display"), T::hdmi, false, true}));
    EXPECT_EQ(devices[1].id(), QStringLiteral("Studio Display|2"));
    EXPECT_EQ(devices[2].id(), QStringLiteral("Studio Display|5"));
    EXPECT_TRUE(audioDevices({}).isEmpty());
}

TEST(AudioInventory, SoundServerPropertiesGiveTheTransport)
{
    const struct
    {
        SoundServerDevice device;
        std::optional<AudioEndpoint> endpoint;
    } cases[] = {
        {serverDevice(QStringLiteral("Built-in Audio Analog Stereo"),
                      {{"device.bus", "pci"}, {"device.form_factor", "internal"}}, false),
         AudioEndpoint{QStringLiteral("Built-in Audio Analog Stereo"), T::builtIn, false}},
        {serverDevice(QStringLiteral("Built-in Audio Digital Stereo (HDMI)"),
                      {{"device.bus", "pci"}, {"device.profile.name", "hdmi-stereo"}}, false),
         AudioEndpoint{QStringLiteral("Built-in Audio Digital Stereo (HDMI)"), T::hdmi, false}},
        {serverDevice(QStringLiteral("Yeti Stereo Microphone"), {{"device.bus", "usb"}}, true),
         AudioEndpoint{QStringLiteral("Yeti Stereo Microphone"), T::usb, true}},
        {serverDevice(QStringLiteral("WH-1000XM4"), {{"device.bus", "bluetooth"}, {"api.bluez5.profile", "a2dp-sink"}},
                      false),
         AudioEndpoint{QStringLiteral("WH-1000XM4"), T::bluetooth, false}},
        {serverDevice(QStringLiteral("Galaxy Buds2 Pro"), {{"device.bus", "bluetooth"}, {"api.bluez5.profile", "bap-sink"}},
                      false),
         AudioEndpoint{QStringLiteral("Galaxy Buds2 Pro"), T::bluetoothLowEnergy, false}},
        {serverDevice(QStringLiteral("Null Output"), {{"device.class", "abstract"}}, false),
         AudioEndpoint{QStringLiteral("Null Output"), T::virtualDevice, false}},
        {serverDevice(QStringLiteral("Dummy"), {{"factory.name", "support.null-audio-sink"}}, false),
         AudioEndpoint{QStringLiteral("Dummy"), T::virtualDevice, false}},
        {serverDevice(QStringLiteral("Tunnel"), {}, false), AudioEndpoint{QStringLiteral("Tunnel"), T::unknown, false}},
        // The recording side of a sink is no device of its own.
        {serverDevice(QStringLiteral("Monitor of Built-in Audio"), {{"device.bus", "pci"}}, true, true), std::nullopt},
        {serverDevice(QStringLiteral("Monitor of Null Output"), {{"device.class", "monitor"}}, true), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(audioEndpoint(c.device), c.endpoint) << c.device.description.toStdString();
}

TEST(AudioInventory, ReadsTheSoundServerElseALSA)
{
    const SysRoot alsa(TestSupport::fixturePath(QStringLiteral("devices-audio")));
    FakeSoundServer server;
    server.answer = QList<SoundServerDevice>{
        serverDevice(QStringLiteral("USB Headset"), {{"device.bus", "usb"}}, false),
        serverDevice(QStringLiteral("Monitor of USB Headset"), {{"device.bus", "usb"}}, true, true),
        serverDevice(QStringLiteral("USB Headset"), {{"device.bus", "usb"}}, true),
    };
    EXPECT_EQ(readAudio(server, alsa),
              (QList<AudioDevice>{{QStringLiteral("USB Headset"), T::usb, true, true}}));

    // A server that answers with nothing: nothing, not ALSA's cards.
    server.answer = QList<SoundServerDevice>{};
    EXPECT_TRUE(readAudio(server, alsa).isEmpty());

    // No server: the cards of /proc/asound.
    server.answer.reset();
    EXPECT_EQ(readAudio(server, alsa),
              (QList<AudioDevice>{{QStringLiteral("HD-Audio Generic HDMI"), T::hdmi, false, true},
                                  {QStringLiteral("HDA Intel PCH"), T::builtIn, true, true},
                                  {QStringLiteral("Yeti Stereo Microphone"), T::usb, true, false}}));
    EXPECT_TRUE(alsaEndpoints(SysRoot(QStringLiteral("/nonexistent-orlicat-root"))).isEmpty());
}

TEST(AudioInventory, NoSoundServerAnswersQuickly)
{
    // Pointed at a socket nobody listens on, libpulse gives up at once and
    // starts no server of its own.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray previous = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(dir.filePath(QStringLiteral("native"))));
    const auto devices = PulseSoundServer(2000).devices();
    if (previous.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", previous);
    EXPECT_FALSE(devices);
}

} // namespace
} // namespace Orlicat
