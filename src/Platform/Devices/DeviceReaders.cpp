/*
 * Connects the device inventory's five readings to their sources: system() builds the set for the
 * real machine, and the read methods hand their source to the inventory functions. The sound
 * server, Bluetooth and Wi-Fi sources may be null, and those readings then do without them.
 */
#include "Platform/Devices/DeviceReaders.h"

namespace Orlicat {

LinuxDeviceReaders::LinuxDeviceReaders(Sources sources)
    : m_sources(std::move(sources))
{
}

std::shared_ptr<LinuxDeviceReaders> LinuxDeviceReaders::system()
{
    Sources sources;
    sources.soundServer = std::make_shared<PulseSoundServer>();
    sources.bluetooth = std::make_shared<BlueZServices>(QDBusConnection::systemBus());
    sources.storage = StorageSources::system();
    sources.wifi = std::make_shared<LinuxWiFiRadioSource>(
        std::make_shared<NetworkManagerClient>(QDBusConnection::systemBus()));
    return std::make_shared<LinuxDeviceReaders>(std::move(sources));
}

QList<AudioDevice> LinuxDeviceReaders::readAudio() const
{
    // Without a sound server source the list comes from the ALSA endpoints under the root alone.
    if (!m_sources.soundServer)
        return audioDevices(alsaEndpoints(m_sources.root));
    return Orlicat::readAudio(*m_sources.soundServer, m_sources.root);
}

QList<USBDevice> LinuxDeviceReaders::readUSB() const
{
    // The qualifier is needed because the member of the same name hides the free function.
    return Orlicat::readUSB(m_sources.root);
}

QList<BluetoothDevice> LinuxDeviceReaders::readBluetooth(const QList<AudioDevice> &audio) const
{
    return Orlicat::readBluetooth(m_sources.bluetooth ? m_sources.bluetooth->services() : QList<BluetoothService>(),
                                  audio);
}

QList<VolumeInfo> LinuxDeviceReaders::readVolumes() const
{
    return Orlicat::readVolumes(m_sources.storage);
}

std::optional<WiFiLink> LinuxDeviceReaders::readWiFi() const
{
    return m_sources.wifi ? Orlicat::readWiFi(*m_sources.wifi) : std::nullopt;
}

} // namespace Orlicat
