/*
 * Reads the radio state of the joined Wi-Fi interface and turns it into labels for display.
 * LinuxWiFiRadioSource::read gathers the raw facts from nl80211 and, when it has a client,
 * NetworkManager; wifiLink then converts such a reading without any further queries. The small
 * functions in between map a frequency, width, rate family or set of security flags to text, and
 * give none for values they do not know. bandOf is the shared base of the channel, band and
 * standard lookups.
 */
#include "Platform/Devices/WiFiLinkInventory.h"

#include <QCoreApplication>
#include <QLocale>

#include <linux/nl80211.h>

namespace Orlicat {
namespace {

enum class Band { ghz2_4, ghz5, ghz6 };

// The upper limits of the first two ranges are exclusive, so 5925 MHz belongs to the 6 GHz band
// alone and no frequency fits two bands.
std::optional<Band> bandOf(int frequency)
{
    if (frequency >= 2400 && frequency < 2500)
        return Band::ghz2_4;
    if (frequency >= 5000 && frequency < 5925)
        return Band::ghz5;
    if (frequency >= 5925 && frequency <= 7125)
        return Band::ghz6;
    return std::nullopt;
}

} // namespace

std::optional<int> wifiChannel(int frequency)
{
    // A frequency outside the bands is sent to the 2.4 GHz case, whose own range check turns it
    // away: 3000 MHz is neither 2484 nor within 2412 to 2472, so the result is none.
    switch (bandOf(frequency).value_or(Band::ghz2_4)) {
    case Band::ghz2_4:
        if (frequency == 2484)
            return 14;
        // Channels 1 to 13 lie 5 MHz apart: 2437 MHz gives (2437 - 2407) / 5 = 6. Channel 14 does
        // not follow that spacing and is handled above.
        if (frequency >= 2412 && frequency <= 2472)
            return (frequency - 2407) / 5;
        return std::nullopt;
    case Band::ghz5:
        // 5180 MHz gives 180 / 5 = 36.
        return (frequency - 5000) / 5;
    case Band::ghz6:
        // Channel 2 at 5935 MHz lies below the base of the formula, so it needs its own case. The
        // others count from 5950: 6115 MHz gives 165 / 5 = 33.
        if (frequency == 5935)
            return 2;
        return frequency > 5950 ? std::optional((frequency - 5950) / 5) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> wifiBand(int frequency)
{
    const auto band = bandOf(frequency);
    if (!band)
        return std::nullopt;
    switch (*band) {
    case Band::ghz2_4:
        // The locale picks the decimal separator, so a German user reads "2,4 GHz".
        return QLocale().toString(2.4, 'f', 1) + QStringLiteral(" GHz");
    case Band::ghz5:
        return QStringLiteral("5 GHz");
    case Band::ghz6:
        return QStringLiteral("6 GHz");
    }
    return std::nullopt;
}

std::optional<QString> wifiChannelWidth(std::uint32_t width)
{
    switch (width) {
    case NL80211_CHAN_WIDTH_20_NOHT:
    case NL80211_CHAN_WIDTH_20:
        return QStringLiteral("20 MHz");
    case NL80211_CHAN_WIDTH_40:
        return QStringLiteral("40 MHz");
    case NL80211_CHAN_WIDTH_80:
        return QStringLiteral("80 MHz");
    case NL80211_CHAN_WIDTH_80P80: // two 80 MHz halves: 160 MHz in all
    case NL80211_CHAN_WIDTH_160:
        return QStringLiteral("160 MHz");
    case NL80211_CHAN_WIDTH_320:
        return QStringLiteral("320 MHz");
    default:
        return std::nullopt;
    }
}

std::optional<QString> wifiStandard(std::optional<WiFiRateFamily> family, int frequency, double rateMbps)
{
    if (!family)
        return std::nullopt;
    // The newer rate families name the standard by themselves. Legacy rates are shared by several
    // standards, so only that case looks at the band and the rate.
    switch (*family) {
    case WiFiRateFamily::eht:
        return QStringLiteral("802.11be");
    case WiFiRateFamily::he:
        return QStringLiteral("802.11ax");
    case WiFiRateFamily::vht:
        return QStringLiteral("802.11ac");
    case WiFiRateFamily::ht:
        return QStringLiteral("802.11n");
    case WiFiRateFamily::legacy: {
        const auto band = bandOf(frequency);
        if (!band)
            return std::nullopt;
        if (*band != Band::ghz2_4)
            return QStringLiteral("802.11a");
        // 802.11b's rates end at 11 Mb/s; OFDM (g) starts above them, bar 6 and 9.
        const bool ofdm = rateMbps > 11 || rateMbps == 6 || rateMbps == 9;
        // At 2.4 GHz, 5.5 and 11 Mb/s give 802.11b, while 6, 9 and 54 give 802.11g.
        return ofdm ? QStringLiteral("802.11g") : QStringLiteral("802.11b");
    }
    }
    return std::nullopt;
}

// The first match wins, so the order sets the label when a network offers several kinds: one with
// a pre-shared key under both WPA2 and WPA is called "WPA2 Personal". None means either an open
// network or an unrecognised kind; wifiLink tells these apart through isOpen.
std::optional<QString> wifiSecurity(const AccessPointSecurity &security)
{
    using S = AccessPointSecurity;
    if (security.rsnFlags & S::keyEapSuiteB192)
        return QCoreApplication::translate("DeviceMonitor", "WPA3 Enterprise");
    if (security.rsnFlags & S::keySae)
        return QCoreApplication::translate("DeviceMonitor", "WPA3 Personal"); // a transition network (SAE and PSK) too
    if (security.rsnFlags & S::key8021x)
        return QCoreApplication::translate("DeviceMonitor", "WPA2 Enterprise");
    if (security.wpaFlags & S::key8021x)
        return QCoreApplication::translate("DeviceMonitor", "WPA Enterprise");
    if (security.rsnFlags & S::keyPsk)
        return QCoreApplication::translate("DeviceMonitor", "WPA2 Personal");
    if (security.wpaFlags & S::keyPsk)
        return QCoreApplication::translate("DeviceMonitor", "WPA Personal");
    // WEP has no flags of its own: it is inferred from the privacy bit when neither WPA nor RSN is
    // announced.
    if ((security.flags & S::privacy) && security.wpaFlags == 0 && security.rsnFlags == 0)
        return QStringLiteral("WEP");
    return std::nullopt;
}

std::optional<WiFiLink> wifiLink(const std::optional<WiFiRadioReading> &reading)
{
    if (!reading || !reading->station)
        return std::nullopt;
    const Nl80211Station &station = *reading->station;
    // A signal of 0 dBm is what an interface reports before it has joined.
    if (!station.signal || *station.signal == 0)
        return std::nullopt;

    WiFiLink link;
    link.rssi = *station.signal;
    link.rate = station.transmitRateMbps.value_or(0);
    // Without a frequency the channel, band, standard and noise all stay unset, but the signal,
    // rate, width and security are still reported.
    if (reading->interface.frequencyMHz) {
        const int frequency = int(*reading->interface.frequencyMHz);
        link.frequencyMHz = frequency;
        link.channel = wifiChannel(frequency);
        link.band = wifiBand(frequency);
        link.standard = wifiStandard(station.rateFamily, frequency, link.rate);
        // An entry marked in use overwrites whatever was found before it. One that merely matches
        // the frequency counts only while no noise value is set.
        for (const Nl80211Survey &survey : reading->surveys) {
            if (survey.inUse || (!link.noise && survey.frequencyMHz == std::uint32_t(frequency)))
                link.noise = survey.noise;
        }
    }
    if (reading->interface.width)
        link.channelWidth = wifiChannelWidth(*reading->interface.width);
    // Without security facts isOpen keeps its default of false, so an unknown network is not
    // presented as open.
    if (reading->security) {
        const AccessPointSecurity &security = *reading->security;
        link.security = wifiSecurity(security);
        link.isOpen = security.flags == 0 && security.wpaFlags == 0 && security.rsnFlags == 0;
    }
    return link;
}

LinuxWiFiRadioSource::LinuxWiFiRadioSource(std::shared_ptr<const NetworkManagerClient> networkManager)
    : m_networkManager(std::move(networkManager))
{
}

// Returns the first station-mode interface that has both a frequency and a station entry, in the
// order the kernel lists them. The station is required, and an interface without one is passed
// over for the next. Surveys and security are extras: if they can't be had, the reading is
// returned without them.
std::optional<WiFiRadioReading> LinuxWiFiRadioSource::read() const
{
    GenericNetlink netlink;
    const auto family = netlink.familyId("nl80211");
    if (!family)
        return std::nullopt; // no wireless stack in this kernel
    const auto interfaces = netlink.dump(*family, NL80211_CMD_GET_INTERFACE);
    if (!interfaces)
        return std::nullopt;
    for (const Nl80211Interface &interface : Nl80211::parseInterfaces(*interfaces)) {
        if (interface.type != Nl80211Interface::typeStation || !interface.frequencyMHz)
            continue;
        WiFiRadioReading reading;
        reading.interface = interface;
        if (const auto station = netlink.dump(*family, NL80211_CMD_GET_STATION, interface.index))
            reading.station = Nl80211::parseStation(*station);
        if (!reading.station)
            continue;
        if (const auto surveys = netlink.dump(*family, NL80211_CMD_GET_SURVEY, interface.index))
            reading.surveys = Nl80211::parseSurveys(*surveys);
        if (m_networkManager)
            reading.security = m_networkManager->accessPointSecurity(interface.name);
        return reading;
    }
    return std::nullopt;
}

} // namespace Orlicat
