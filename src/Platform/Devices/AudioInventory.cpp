/*
 * Builds the list of audio devices in two stages. First come endpoints, one per direction, taken
 * from the sound server or, when none answers, from ALSA's files under /proc/asound, each with a
 * transport guessed from the properties or driver at hand. Then endpoints that share a cleaned
 * name and a transport are merged into one device, and the result is sorted.
 */
#include "Platform/Devices/AudioInventory.h"

#include "Platform/Devices/InventoryText.h"

#include <QRegularExpression>

namespace Orlicat {
namespace {

bool mentions(const QString &text, const char *word)
{
    return text.contains(QLatin1String(word), Qt::CaseInsensitive);
}

// The first match wins, so the order of the tests matters: specific signs come before the general
// bus names. A property that is absent reads as an empty string and matches none of them.
AudioTransport serverTransport(const SoundServerDevice &device)
{
    const auto property = [&device](const char *key) { return QString::fromUtf8(device.properties.value(key)); };
    const QString bus = property("device.bus");
    if (bus == QLatin1String("bluetooth")) {
        // LE Audio runs the BAP profiles; classic Bluetooth audio runs A2DP or HFP.
        const QString profile = property("api.bluez5.profile");
        return profile.startsWith(QLatin1String("bap")) ? AudioTransport::bluetoothLowEnergy : AudioTransport::bluetooth;
    }
    if (bus == QLatin1String("usb"))
        return AudioTransport::usb;
    // Tested before the "pci" bus below, since an HDMI output on a PCI card would otherwise count
    // as built in.
    if (property("device.profile.name").startsWith(QLatin1String("hdmi")) || mentions(device.description, "HDMI")
        || mentions(device.description, "DisplayPort"))
        return AudioTransport::hdmi;
    const QString deviceClass = property("device.class");
    if (deviceClass == QLatin1String("abstract") || deviceClass == QLatin1String("filter")
        || property("node.virtual") == QLatin1String("true")
        || property("factory.name").contains(QLatin1String("null-audio-sink")))
        return AudioTransport::virtualDevice;
    if (bus == QLatin1String("pci") || bus == QLatin1String("platform") || bus == QLatin1String("isa")
        || property("device.form_factor") == QLatin1String("internal"))
        return AudioTransport::builtIn;
    return AudioTransport::unknown;
}

// ALSA offers only a driver and a name here, so whatever is not recognised counts as built in;
// unlike the server's version, this never answers unknown.
AudioTransport alsaTransport(const QString &driver, const QString &name)
{
    if (driver == QLatin1String("USB-Audio"))
        return AudioTransport::usb;
    if (driver == QLatin1String("Loopback") || driver == QLatin1String("Dummy"))
        return AudioTransport::virtualDevice;
    if (mentions(name, "HDMI") || mentions(name, "DisplayPort"))
        return AudioTransport::hdmi;
    return AudioTransport::builtIn;
}

} // namespace

QString AudioDevice::id() const
{
    // A USB device named "Headset" gets "Headset|2"; the same name over classic Bluetooth gets
    // "Headset|3" and stays a separate row.
    return name + QLatin1Char('|') + QString::number(rawValue(transport));
}

std::optional<AudioEndpoint> audioEndpoint(const SoundServerDevice &device)
{
    // A monitor only records what a sink plays; kept, it would show an output as if it had an
    // input too.
    if (device.isMonitor || device.properties.value("device.class") == "monitor")
        return std::nullopt;
    return AudioEndpoint{device.description, serverTransport(device), device.isInput};
}

QList<AudioEndpoint> alsaEndpoints(const SysRoot &root)
{
    const auto cards = root.read(QStringLiteral("/proc/asound/cards"));
    if (!cards)
        return {};
    // " 1 [Device         ]: USB-Audio - USB Audio Device"; the line after it is the long name.
    static const QRegularExpression cardLine(QStringLiteral(R"(^\s*(\d+)\s+\[[^\]]*\]:\s*(\S+)\s+-\s+(.*)$)"));
    QList<AudioEndpoint> endpoints;
    for (const QByteArray &line : cards->split('\n')) {
        // The sample line above yields card 1, driver "USB-Audio" and name "USB Audio Device".
        // Lines without the bracketed id, such as the long name, do not match and are skipped.
        const QRegularExpressionMatch match = cardLine.match(QString::fromUtf8(line));
        if (!match.hasMatch())
            continue;
        const QString name = match.captured(3).trimmed();
        const AudioTransport transport = alsaTransport(match.captured(2), name);
        bool playback = false;
        bool capture = false;
        for (const QString &entry : root.list(QStringLiteral("/proc/asound/card") + match.captured(1))) {
            if (!entry.startsWith(QLatin1String("pcm")))
                continue;
            // The last letter of a PCM entry gives its direction: "pcm0p" plays, "pcm0c" captures.
            // A card with neither adds no endpoint.
            playback = playback || entry.endsWith(QLatin1Char('p'));
            capture = capture || entry.endsWith(QLatin1Char('c'));
        }
        if (capture)
            endpoints.append({name, transport, true});
        if (playback)
            endpoints.append({name, transport, false});
    }
    return endpoints;
}

QList<AudioDevice> audioDevices(const QList<AudioEndpoint> &endpoints)
{
    QList<AudioDevice> devices; // in order of first appearance
    QHash<QString, qsizetype> indexById;
    for (const AudioEndpoint &endpoint : endpoints) {
        const auto name = inventoryText(endpoint.name);
        if (!name)
            continue;
        AudioDevice device{*name, endpoint.transport, endpoint.isInput, !endpoint.isInput};
        const auto known = indexById.constFind(device.id());
        if (known != indexById.constEnd()) {
            // A headset's microphone and speaker arrive as two endpoints with the same id; the
            // second only adds its direction to the stored row.
            AudioDevice &stored = devices[*known];
            stored.hasInput = stored.hasInput || device.hasInput;
            stored.hasOutput = stored.hasOutput || device.hasOutput;
            continue;
        }
        indexById.insert(device.id(), devices.size());
        devices.append(std::move(device));
    }
    // Sorting has to wait until the loop is done, because the index holds positions in the
    // unsorted list.
    sortByName(devices);
    return devices;
}

QList<AudioDevice> readAudio(const SoundServer &server, const SysRoot &root)
{
    const auto serverDevices = server.devices();
    // Only a server that does not answer leads to ALSA; one that answers with an empty list gives
    // an empty result.
    if (!serverDevices)
        return audioDevices(alsaEndpoints(root));
    QList<AudioEndpoint> endpoints;
    for (const SoundServerDevice &device : *serverDevices) {
        if (const auto endpoint = audioEndpoint(device))
            endpoints.append(*endpoint);
    }
    return audioDevices(endpoints);
}

} // namespace Orlicat
