/*
 * Checks the way from raw wireless replies to the link a person sees. Wire builds netlink messages
 * byte by byte, the Nl80211 parsers decode them into an interface, a station and surveys, and
 * wifiLink joins these with the access point's security into one WiFiLink. Small tables check the
 * parts it relies on: channel, band, width, standard and security label. The last two tests use a
 * mock NetworkManager and the machine's own netlink socket, and skip where these are not
 * available.
 */
#include "Platform/Devices/WiFiLinkInventory.h"

#include "fakes/Network/DBusMock.h"
#include "support/TestSupport.h"

#include <QDBusObjectPath>

#include <linux/genetlink.h>
#include <linux/netlink.h>
#include <linux/nl80211.h>

#include <cstring>

#include <gtest/gtest.h>

namespace Orlicat {
namespace {

// Writes netlink messages as the kernel sends them.
namespace Wire {

// The length in the header counts the header and the payload but not the padding. A one-byte value
// has length 5 and takes 8 bytes, so a parser has to round up to find the next attribute.
QByteArray attribute(std::uint16_t type, const QByteArray &payload)
{
    nlattr header{std::uint16_t(NLA_HDRLEN + payload.size()), type};
    QByteArray out(reinterpret_cast<const char *>(&header), sizeof header);
    out.append(payload);
    // Pads to the four-byte boundary at which the next attribute must start.
    out.append(NLA_ALIGN(out.size()) - out.size(), '\0');
    return out;
}
template <typename Int>
QByteArray number(std::uint16_t type, Int value)
{
    // Copies the value in the machine's byte order, as netlink uses it. The width of Int becomes
    // the payload size, so callers cast to the exact type of the attribute; a bare literal would
    // write an int.
    return attribute(type, QByteArray(reinterpret_cast<const char *>(&value), sizeof value));
}
QByteArray text(std::uint16_t type, const char *value)
{
    // The closing zero byte is part of the payload, as with interface names. The SSID goes through
    // attribute() instead, since it is counted bytes without an end mark.
    return attribute(type, QByteArray(value, qsizetype(std::strlen(value) + 1)));
}
QByteArray flag(std::uint16_t type)
{
    // An empty payload: the attribute's presence is the whole message.
    return attribute(type, {});
}
// Both headers take 20 bytes (16 + 4), followed by the attributes. These are already padded, so
// the total is a multiple of four and messages can be joined with a plain +.
QByteArray message(std::uint16_t type, const QByteArray &attributes, std::uint8_t command = 0)
{
    QByteArray out(NLMSG_HDRLEN + GENL_HDRLEN, '\0');
    auto *header = reinterpret_cast<nlmsghdr *>(out.data());
    header->nlmsg_type = type;
    // Marks the message as one part of a longer reply, as in a dump.
    header->nlmsg_flags = NLM_F_MULTI;
    reinterpret_cast<genlmsghdr *>(out.data() + NLMSG_HDRLEN)->cmd = command;
    out.append(attributes);
    // Appending may move the buffer, so the header is looked up again instead of using the older
    // pointer. The length can be set only now, as it covers the attributes too.
    reinterpret_cast<nlmsghdr *>(out.data())->nlmsg_len = std::uint32_t(out.size());
    return out;
}

} // namespace Wire

constexpr std::uint16_t family = 0x1c; // whatever the kernel gave nl80211

// An Intel card on a 5 GHz Wi-Fi 6 network, as its replies come: a station
// interface and a P2P device, the station's rate, and a survey per channel.
struct RecordedReplies
{
    // The second interface has neither name nor frequency, so the parser has to cope with missing
    // attributes and must not carry over values from the first.
    QByteArray interfaces = Wire::message(family,
                                          Wire::number(NL80211_ATTR_IFINDEX, std::uint32_t(3))
                                              + Wire::text(NL80211_ATTR_IFNAME, "wlp0s20f3")
                                              + Wire::number(NL80211_ATTR_WIPHY, std::uint32_t(0))
                                              + Wire::number(NL80211_ATTR_IFTYPE, std::uint32_t(NL80211_IFTYPE_STATION))
                                              + Wire::attribute(NL80211_ATTR_MAC, QByteArray(6, '\x11'))
                                              + Wire::attribute(NL80211_ATTR_SSID, "HomeNet")
                                              + Wire::number(NL80211_ATTR_WIPHY_FREQ, std::uint32_t(5180))
                                              + Wire::number(NL80211_ATTR_CHANNEL_WIDTH, std::uint32_t(NL80211_CHAN_WIDTH_80))
                                              + Wire::number(NL80211_ATTR_CENTER_FREQ1, std::uint32_t(5210)),
                                          NL80211_CMD_NEW_INTERFACE)
                             + Wire::message(family,
                                             Wire::number(NL80211_ATTR_IFINDEX, std::uint32_t(9))
                                                 + Wire::number(NL80211_ATTR_IFTYPE, std::uint32_t(NL80211_IFTYPE_P2P_DEVICE)),
                                             NL80211_CMD_NEW_INTERFACE);
    // The rate is nested three deep: bitrate inside TX_BITRATE inside STA_INFO. It counts in units
    // of 100 kbit/s, so 8646 means 864.6 Mbit/s. The HE attributes mark the rate as Wi-Fi 6.
    // Signal and average differ by one, which shows which of them the parser takes.
    QByteArray station = Wire::message(
        family,
        Wire::number(NL80211_ATTR_IFINDEX, std::uint32_t(3)) + Wire::attribute(NL80211_ATTR_MAC, QByteArray(6, '\x22'))
            + Wire::attribute(NL80211_ATTR_STA_INFO,
                              Wire::number(NL80211_STA_INFO_INACTIVE_TIME, std::uint32_t(20))
                                  + Wire::number(NL80211_STA_INFO_SIGNAL, std::int8_t(-58))
                                  + Wire::number(NL80211_STA_INFO_SIGNAL_AVG, std::int8_t(-57))
                                  + Wire::attribute(NL80211_STA_INFO_TX_BITRATE,
                                                    Wire::number(NL80211_RATE_INFO_BITRATE, std::uint16_t(8646))
                                                        + Wire::number(NL80211_RATE_INFO_BITRATE32, std::uint32_t(8646))
                                                        + Wire::number(NL80211_RATE_INFO_HE_MCS, std::uint8_t(9))
                                                        + Wire::number(NL80211_RATE_INFO_HE_NSS, std::uint8_t(2))
                                                        + Wire::flag(NL80211_RATE_INFO_80_MHZ_WIDTH))),
        NL80211_CMD_NEW_STATION);
    // The first channel was surveyed without a noise figure and is not in use; the second has
    // both. The link has to pick its noise from the one in use.
    QByteArray surveys
        = Wire::message(family,
                        Wire::attribute(NL80211_ATTR_SURVEY_INFO,
                                        Wire::number(NL80211_SURVEY_INFO_FREQUENCY, std::uint32_t(5160))),
                        NL80211_CMD_NEW_SURVEY_RESULTS)
          + Wire::message(family,
                          Wire::attribute(NL80211_ATTR_SURVEY_INFO,
                                          Wire::number(NL80211_SURVEY_INFO_FREQUENCY, std::uint32_t(5180))
                                              + Wire::number(NL80211_SURVEY_INFO_NOISE, std::int8_t(-92))
                                              + Wire::flag(NL80211_SURVEY_INFO_IN_USE)),
                          NL80211_CMD_NEW_SURVEY_RESULTS);
};

TEST(WiFiLink, DecodesRecordedReplies)
{
    const RecordedReplies replies;
    const QList<Nl80211Interface> interfaces = Nl80211::parseInterfaces(replies.interfaces);
    // An assertion, because the checks below index both entries.
    ASSERT_EQ(interfaces.size(), 2);
    EXPECT_EQ(interfaces[0], (Nl80211Interface{3, QStringLiteral("wlp0s20f3"), NL80211_IFTYPE_STATION, 5180u,
                                               std::uint32_t(NL80211_CHAN_WIDTH_80)}));
    EXPECT_EQ(interfaces[1].type, std::uint32_t(NL80211_IFTYPE_P2P_DEVICE));
    // A missing frequency stays empty instead of becoming 0.
    EXPECT_FALSE(interfaces[1].frequencyMHz);

    // The signal is -58, the latest reading, and not the average of -57.
    EXPECT_EQ(Nl80211::parseStation(replies.station), (Nl80211Station{-58, 864.6, WiFiRateFamily::he}));
    EXPECT_EQ(Nl80211::parseSurveys(replies.surveys),
              (QList<Nl80211Survey>{{5160, std::nullopt, false}, {5180, -92, true}}));

    // The same parts a live reading would hold, here taken from the recorded bytes. The two extra
    // bits beside keyPsk must not change the label.
    WiFiRadioReading reading{interfaces[0], Nl80211::parseStation(replies.station),
                             Nl80211::parseSurveys(replies.surveys),
                             AccessPointSecurity{AccessPointSecurity::privacy, 0,
                                                 AccessPointSecurity::keyPsk | 0x8 | 0x80}};
    WiFiLink expected;
    expected.rssi = -58;
    // Comes from the survey marked as in use, at 5180 MHz; the one at 5160 MHz has no noise to
    // give.
    expected.noise = -92;
    expected.rate = 864.6;
    // In the 5 GHz band the channel is (5180 - 5000) / 5 = 36.
    expected.channel = 36;
    expected.frequencyMHz = 5180;
    expected.channelWidth = QStringLiteral("80 MHz");
    expected.band = QStringLiteral("5 GHz");
    // Follows from the rate's family, he, and not from the frequency.
    expected.standard = QStringLiteral("802.11ax");
    expected.security = QStringLiteral("WPA2 Personal");
    expected.isOpen = false;
    EXPECT_EQ(wifiLink(reading), expected);
}

TEST(WiFiLink, TruncatedOrForeignRepliesAreSkipped)
{
    const RecordedReplies replies;
    // The results do not matter here. Steps of three bytes make the cuts fall at changing offsets
    // within the four-byte alignment: inside headers, values and padding.
    for (qsizetype cut = 0; cut < replies.station.size(); cut += 3)
        Nl80211::parseStation(replies.station.left(cut)); // never reads past the end
    // The header now promises 8 bytes more than there are, so the message is dropped whole and not
    // decoded in part.
    EXPECT_FALSE(Nl80211::parseStation(replies.station.left(replies.station.size() - 8)));
    // An end mark with a four-byte status, 20 bytes in all. Placed in front of the interfaces, it
    // has to be stepped over by its length without ending the parsing.
    QByteArray done(NLMSG_HDRLEN + 4, '\0');
    auto *header = reinterpret_cast<nlmsghdr *>(done.data());
    header->nlmsg_len = std::uint32_t(done.size());
    header->nlmsg_type = NLMSG_DONE;
    EXPECT_EQ(Nl80211::parseInterfaces(done + replies.interfaces).size(), 2);
    // Two bytes are too few for even a message header.
    EXPECT_TRUE(Nl80211::parseInterfaces(QByteArray("\x01\x02", 2)).isEmpty());
}

TEST(WiFiLink, NoJoinedNetworkGivesNoLink)
{
    // A station interface with a frequency, so what is missing in the next checks is the reading,
    // the station or its signal.
    Nl80211Interface interface{3, QStringLiteral("wlan0"), Nl80211Interface::typeStation, 2437u, std::nullopt};
    EXPECT_FALSE(wifiLink(std::nullopt));
    EXPECT_FALSE(wifiLink(WiFiRadioReading{interface, std::nullopt, {}, std::nullopt}));
    // A signal of 0 counts as no signal, just like a missing one in the next check.
    EXPECT_FALSE(wifiLink(WiFiRadioReading{interface, Nl80211Station{0, 54.0, WiFiRateFamily::legacy}, {}, {}}));
    EXPECT_FALSE(wifiLink(WiFiRadioReading{interface, Nl80211Station{std::nullopt, 54.0, {}}, {}, {}}));

    // Without a security reading or a noise figure, those stay unknown.
    const auto link = wifiLink(WiFiRadioReading{interface, Nl80211Station{-70, 54.0, WiFiRateFamily::legacy}, {}, {}});
    ASSERT_TRUE(link);
    // In the 2.4 GHz band the channel is (2437 - 2407) / 5 = 6.
    EXPECT_EQ(link->channel, 6);
    EXPECT_EQ(link->frequencyMHz, 2437);
    // An older rate without a newer family is told apart by band and speed: 54 Mbit/s at 2.4 GHz
    // is 802.11g.
    EXPECT_EQ(link->standard, QStringLiteral("802.11g"));
    EXPECT_FALSE(link->noise);
    EXPECT_FALSE(link->security);
    EXPECT_FALSE(link->isOpen);
    EXPECT_FALSE(link->channelWidth);
}

TEST(WiFiLink, ChannelsAndBands)
{
    // Two rows break the regular spacing. 2484 MHz is channel 14, though (2484 - 2407) / 5 is
    // 15.4, and 5935 MHz is channel 2 of the 6 GHz band, below that band's base of 5950. For the
    // others there the sum works: (6135 - 5950) / 5 = 37 and (7115 - 5950) / 5 = 233. The last two
    // rows lie outside the three bands.
    const struct
    {
        int frequency;
        std::optional<int> channel;
        std::optional<QString> band;
    } cases[] = {
        {2412, 1, QStringLiteral("2.4 GHz")}, {2437, 6, QStringLiteral("2.4 GHz")},
        {2484, 14, QStringLiteral("2.4 GHz")}, {5180, 36, QStringLiteral("5 GHz")},
        {5825, 165, QStringLiteral("5 GHz")},  {5935, 2, QStringLiteral("6 GHz")},
        {6135, 37, QStringLiteral("6 GHz")},   {7115, 233, QStringLiteral("6 GHz")},
        {58320, std::nullopt, std::nullopt},   {2300, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(wifiChannel(c.frequency), c.channel) << c.frequency;
        EXPECT_EQ(wifiBand(c.frequency), c.band) << c.frequency;
    }
    // Holds for the rest of the test; the checks after the next one do not depend on the language.
    TestSupport::ScopedLanguage spanish(QLocale(QLocale::Spanish, QLocale::Spain));
    EXPECT_EQ(wifiBand(2412), QStringLiteral("2,4 GHz"));

    // A frequency outside the bands keeps its number but has no channel or band.
    const auto link = wifiLink(WiFiRadioReading{
        {3, QStringLiteral("wlan0"), Nl80211Interface::typeStation, 58320u, std::nullopt},
        Nl80211Station{-50, 1000.0, std::nullopt}, {}, {}});
    // Having no channel or band is not a reason to drop the link.
    ASSERT_TRUE(link);
    EXPECT_EQ(link->frequencyMHz, 58320);
    EXPECT_FALSE(link->channel);
    EXPECT_FALSE(link->band);
}

TEST(WiFiLink, WidthsAndStandards)
{
    // Both 20 MHz kinds read the same, and two separate blocks of 80 MHz add up to 160. A width of
    // 10 MHz has no label.
    EXPECT_EQ(wifiChannelWidth(NL80211_CHAN_WIDTH_20_NOHT), QStringLiteral("20 MHz"));
    EXPECT_EQ(wifiChannelWidth(NL80211_CHAN_WIDTH_20), QStringLiteral("20 MHz"));
    EXPECT_EQ(wifiChannelWidth(NL80211_CHAN_WIDTH_40), QStringLiteral("40 MHz"));
    EXPECT_EQ(wifiChannelWidth(NL80211_CHAN_WIDTH_80P80), QStringLiteral("160 MHz"));
    EXPECT_EQ(wifiChannelWidth(NL80211_CHAN_WIDTH_160), QStringLiteral("160 MHz"));
    EXPECT_EQ(wifiChannelWidth(NL80211_CHAN_WIDTH_320), QStringLiteral("320 MHz"));
    EXPECT_EQ(wifiChannelWidth(NL80211_CHAN_WIDTH_10), std::nullopt);

    using F = WiFiRateFamily;
    // The newer families decide the standard alone; frequency and rate count just for legacy
    // rates.
    EXPECT_EQ(wifiStandard(F::eht, 6135, 2882), QStringLiteral("802.11be"));
    EXPECT_EQ(wifiStandard(F::he, 2437, 286), QStringLiteral("802.11ax"));
    EXPECT_EQ(wifiStandard(F::vht, 5180, 866.7), QStringLiteral("802.11ac"));
    EXPECT_EQ(wifiStandard(F::ht, 2437, 144.4), QStringLiteral("802.11n"));
    EXPECT_EQ(wifiStandard(F::legacy, 5180, 54), QStringLiteral("802.11a"));
    EXPECT_EQ(wifiStandard(F::legacy, 2437, 54), QStringLiteral("802.11g"));
    // 6 Mbit/s is 802.11g while the faster 11 in the next check is 802.11b, so the two cannot be
    // split by a speed limit. 802.11b has its own set of rates: 1, 2, 5.5 and 11.
    EXPECT_EQ(wifiStandard(F::legacy, 2437, 6), QStringLiteral("802.11g"));
    EXPECT_EQ(wifiStandard(F::legacy, 2437, 11), QStringLiteral("802.11b"));
    // Without a family no standard is guessed, even though 11 would fit 802.11b.
    EXPECT_EQ(wifiStandard(std::nullopt, 2437, 11), std::nullopt);
}

TEST(WiFiLink, SecurityFromAccessPointFlags)
{
    using S = AccessPointSecurity;
    // The three flag values are the general ones, those of the WPA element and those of the RSN
    // element. RSN wins where both name a key, so the fourth row is WPA2, and within RSN the
    // stronger method wins. Privacy without any key method means WEP. No flags at all means an
    // open network, which has no label but is marked open.
    const struct
    {
        S security;
        std::optional<QString> label;
        bool open;
    } cases[] = {
        {{0, 0, 0}, std::nullopt, true},
        {{S::privacy, 0, 0}, QStringLiteral("WEP"), false},
        {{S::privacy, S::keyPsk, 0}, QStringLiteral("WPA Personal"), false},
        {{S::privacy, S::keyPsk, S::keyPsk}, QStringLiteral("WPA2 Personal"), false},
        {{S::privacy, 0, S::keyPsk}, QStringLiteral("WPA2 Personal"), false},
        {{S::privacy, S::key8021x, 0}, QStringLiteral("WPA Enterprise"), false},
        {{S::privacy, 0, S::key8021x}, QStringLiteral("WPA2 Enterprise"), false},
        {{S::privacy, 0, S::keySae}, QStringLiteral("WPA3 Personal"), false},
        {{S::privacy, 0, S::keySae | S::keyPsk}, QStringLiteral("WPA3 Personal"), false}, // transition mode
        {{S::privacy, 0, S::keyEapSuiteB192 | S::key8021x}, QStringLiteral("WPA3 Enterprise"), false},
        {{0, 0, S::keyOwe}, std::nullopt, false}, // encrypted, without a name of its own here
    };
    for (const auto &c : cases) {
        // A failure prints the RSN flags, which are 0 in several rows; the expected label then
        // tells which row it was.
        EXPECT_EQ(wifiSecurity(c.security), c.label) << c.security.rsnFlags;
        // Whether a network is open is told by the link and not by the label, so each row also
        // passes through wifiLink with an otherwise ordinary station.
        const auto link = wifiLink(WiFiRadioReading{
            {3, QStringLiteral("wlan0"), Nl80211Interface::typeStation, 5180u, std::nullopt},
            Nl80211Station{-60, 400.0, WiFiRateFamily::vht}, {}, c.security});
        ASSERT_TRUE(link);
        // The last row is why this is checked apart from the label: like the first it has no
        // label, yet it is not open.
        EXPECT_EQ(link->isOpen, c.open) << c.security.rsnFlags;
    }
}

TEST(WiFiLink, SecurityOfTheJoinedAccessPointFromNetworkManager)
{
    Fakes::DBusMock nm;
    const QString nmPath = QStringLiteral("/org/freedesktop/NetworkManager");
    // start() returns an empty text on success, else the reason, which becomes the skip message.
    if (const QString problem = nm.start(QStringLiteral("org.freedesktop.NetworkManager"),
                                         {"--template", "networkmanager", "--session"});
        !problem.isEmpty())
        GTEST_SKIP() << qPrintable(problem);
    // The path of the new device is needed twice: to attach the access point and to mark it as
    // joined.
    const QString wifi = nm.mock(nmPath, QStringLiteral("AddWiFiDevice"), {"wifi0", "wlan0", 100u}).toString();
    // WPA2 with a pre-shared key and CCMP, in both the WPA and RSN elements as the template writes them.
    const QString accessPoint = nm.mock(nmPath, QStringLiteral("AddAccessPoint"),
                                        {wifi, "ap0", "HomeNet", "00:11:22:33:44:55", 2u, 5180u, 54000u,
                                         QVariant::fromValue(uchar(70)), 0x108u})
                                    .toString();
    // Adding an access point does not join it, so the device is pointed at it here. The value must
    // have the object path type inside a variant; a plain string would be another D-Bus type.
    nm.mock(wifi, QStringLiteral("AddProperty"),
            {"org.freedesktop.NetworkManager.Device.Wireless", "ActiveAccessPoint",
             Fakes::DBusMock::variant(QVariant::fromValue(QDBusObjectPath(accessPoint)))});

    const NetworkManagerClient client(nm.bus);
    const auto security = client.accessPointSecurity(QStringLiteral("wlan0"));
    ASSERT_TRUE(security);
    // Both elements hold the same flags, so the label below also shows that RSN is preferred: WPA
    // alone would read "WPA Personal".
    EXPECT_EQ(*security, (AccessPointSecurity{AccessPointSecurity::privacy, 0x108, 0x108}));
    EXPECT_EQ(wifiSecurity(*security), QStringLiteral("WPA2 Personal"));
    // NetworkManager has no such interface here, which gives no security and not an open network.
    EXPECT_FALSE(client.accessPointSecurity(QStringLiteral("eth0")));
}

TEST(WiFiLink, GenericNetlinkAnswersOnThisMachine)
{
    GenericNetlink netlink;
    if (!netlink.isValid())
        GTEST_SKIP() << "no generic netlink socket here";
    // The controller knows itself; a family that does not exist is none, at once.
    EXPECT_EQ(netlink.familyId("nlctrl"), std::optional<std::uint16_t>(GENL_ID_CTRL));
    // The kernel's refusal has to come back as an empty value.
    EXPECT_FALSE(netlink.familyId("orlicat-none"));
    // A dump arrives in parts and ends with DONE: the controller's list of families.
    const auto families = netlink.dump(GENL_ID_CTRL, CTRL_CMD_GETFAMILY);
    // An empty result would mean that the dump failed, and the search below needs its bytes.
    ASSERT_TRUE(families);
    // The dump is kept as raw messages, so the name is looked for as bytes within them.
    EXPECT_TRUE(families->contains("nlctrl"));
    // No Wi-Fi here, or Wi-Fi without a joined network: either way, no hang and a sane answer.
    const auto link = readWiFi(LinuxWiFiRadioSource());
    if (link) {
        // A link without a signal is not returned, and 0 counts as none, so a real reading is
        // below zero.
        EXPECT_LT(link->rssi, 0);
    }
}

} // namespace
} // namespace Orlicat
