#pragma once

#include "Platform/Devices/Nl80211.h"
#include "Platform/Network/NetworkManagerClient.h"

#include <QString>

#include <memory>
#include <optional>

namespace Orlicat {

// The current Wi-Fi link's details, ready to show.
struct WiFiLink
{
    int rssi = 0;              // dBm
    std::optional<int> noise;  // dBm; many drivers do not measure it
    double rate = 0;           // transmit rate, Mb/s
    std::optional<int> channel;
    std::optional<int> frequencyMHz;
    std::optional<QString> channelWidth; // "80 MHz"
    std::optional<QString> band;         // "5 GHz"
    std::optional<QString> standard;     // "802.11ax"
    std::optional<QString> security;     // "WPA2 Personal"
    bool isOpen = false;

    bool operator==(const WiFiLink &) const = default;
};

// What the kernel and NetworkManager tell of one joined Wi-Fi interface.
struct WiFiRadioReading
{
    Nl80211Interface interface;
    std::optional<Nl80211Station> station;
    QList<Nl80211Survey> surveys;
    std::optional<AccessPointSecurity> security;

    bool operator==(const WiFiRadioReading &) const = default;
};

// Reads the Wi-Fi interface in use.
class WiFiRadioSource
{
public:
    virtual ~WiFiRadioSource() = default;
    // None without a Wi-Fi interface on a channel.
    virtual std::optional<WiFiRadioReading> read() const = 0;
};

// nl80211 for the radio, NetworkManager (when given) for the security.
class LinuxWiFiRadioSource final : public WiFiRadioSource
{
public:
    explicit LinuxWiFiRadioSource(std::shared_ptr<const NetworkManagerClient> networkManager = {});
    std::optional<WiFiRadioReading> read() const override;

private:
    std::shared_ptr<const NetworkManagerClient> m_networkManager;
};

// The channel number of a centre frequency; none outside the 2.4, 5 and 6 GHz bands.
std::optional<int> wifiChannel(int frequencyMHz);
// "2.4 GHz" (in the user's locale), "5 GHz" or "6 GHz"; none outside those bands.
std::optional<QString> wifiBand(int frequencyMHz);
// The label of an nl80211 channel width; none for widths without one.
std::optional<QString> wifiChannelWidth(std::uint32_t width);
// "802.11n" and so on, from the transmit rate's modulation and the band.
std::optional<QString> wifiStandard(std::optional<WiFiRateFamily> family, int frequencyMHz, double rateMbps);
// "WPA2 Personal" and so on; none for an open network or an unnamed kind.
std::optional<QString> wifiSecurity(const AccessPointSecurity &security);

// The link of a reading; none when the interface has joined no network.
std::optional<WiFiLink> wifiLink(const std::optional<WiFiRadioReading> &reading);

inline std::optional<WiFiLink> readWiFi(const WiFiRadioSource &source)
{
    return wifiLink(source.read());
}

} // namespace Orlicat
