#pragma once

#include "Platform/SysRoot.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace Orlicat {

// How an audio device reaches the computer. The raw values are stable: they
// appear in a device's id.
enum class AudioTransport : std::uint32_t {
    unknown = 0,
    builtIn = 1,
    usb = 2,
    bluetooth = 3,
    bluetoothLowEnergy = 4,
    hdmi = 5,
    virtualDevice = 6,
};

constexpr std::uint32_t rawValue(AudioTransport transport)
{
    return std::uint32_t(transport);
}

// One audio device with what it can do; the halves of one device share a row.
struct AudioDevice
{
    QString name;
    AudioTransport transport = AudioTransport::unknown;
    bool hasInput = false;
    bool hasOutput = false;

    // name, "|", the transport's raw value
    QString id() const;
    bool operator==(const AudioDevice &) const = default;
};

// One input or output of a device as a sound server or ALSA names it.
struct AudioEndpoint
{
    QString name;
    AudioTransport transport = AudioTransport::unknown;
    bool isInput = false;

    bool operator==(const AudioEndpoint &) const = default;
};

// A sink or source as the sound server (PulseAudio, or PipeWire's PulseAudio
// service) describes it: its description and its property list.
struct SoundServerDevice
{
    QString description;
    QHash<QByteArray, QByteArray> properties; // "device.bus" → "usb"
    bool isInput = false;                     // a source
    bool isMonitor = false;                   // a source that records a sink's output

    bool operator==(const SoundServerDevice &) const = default;
};

// The sinks and sources of the running sound server.
class SoundServer
{
public:
    virtual ~SoundServer() = default;
    // None when no sound server answers.
    virtual std::optional<QList<SoundServerDevice>> devices() const = 0;
};

// Asks PulseAudio, or PipeWire through its PulseAudio service, with libpulse;
// never starts a server. Blocks for at most `timeoutMs`.
class PulseSoundServer final : public SoundServer
{
public:
    explicit PulseSoundServer(int timeoutMs = 1000);
    std::optional<QList<SoundServerDevice>> devices() const override;

private:
    int m_timeoutMs;
};

// The endpoint a sink or source stands for; none for monitors of sinks.
std::optional<AudioEndpoint> audioEndpoint(const SoundServerDevice &device);

// The endpoints of the sound cards in `root`'s /proc/asound: the view when
// no sound server runs.
QList<AudioEndpoint> alsaEndpoints(const SysRoot &root);

// The audio devices from their endpoints: rows keyed by name and transport,
// in order of first appearance, then sorted by name.
QList<AudioDevice> audioDevices(const QList<AudioEndpoint> &endpoints);

// The audio devices the sound server knows, or ALSA's when none answers.
QList<AudioDevice> readAudio(const SoundServer &server, const SysRoot &root);

} // namespace Orlicat
