#pragma once

#include "Core/UniqueFd.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace Orlicat {

// A wireless interface as nl80211's GET_INTERFACE reply describes it.
struct Nl80211Interface
{
    int index = 0;
    QString name;
    std::uint32_t type = 0;                    // enum nl80211_iftype
    std::optional<std::uint32_t> frequencyMHz; // the operating (control) channel
    std::optional<std::uint32_t> width;        // enum nl80211_chan_width

    static constexpr std::uint32_t typeStation = 2;

    bool operator==(const Nl80211Interface &) const = default;
};

// The generation of the transmit rate's modulation.
enum class WiFiRateFamily { legacy, ht, vht, he, eht };

// The access point an interface is joined to, from GET_STATION.
struct Nl80211Station
{
    std::optional<int> signal; // dBm
    std::optional<double> transmitRateMbps;
    std::optional<WiFiRateFamily> rateFamily;

    bool operator==(const Nl80211Station &) const = default;
};

// One channel of a GET_SURVEY reply.
struct Nl80211Survey
{
    std::uint32_t frequencyMHz = 0;
    std::optional<int> noise; // dBm
    bool inUse = false;

    bool operator==(const Nl80211Survey &) const = default;
};

// Decoders of nl80211 replies: `replies` holds the netlink messages as
// received, one after the other. Malformed or foreign messages are skipped.
namespace Nl80211 {
QList<Nl80211Interface> parseInterfaces(const QByteArray &replies);
std::optional<Nl80211Station> parseStation(const QByteArray &replies);
QList<Nl80211Survey> parseSurveys(const QByteArray &replies);
} // namespace Nl80211

// A generic netlink socket asking one family; blocking with a time-out.
class GenericNetlink
{
public:
    explicit GenericNetlink(int timeoutMs = 1000);

    bool isValid() const { return m_fd.isValid(); }
    // The id of the family called `name` ("nl80211"); none when the kernel has none.
    std::optional<std::uint16_t> familyId(const QByteArray &name);
    // The replies to a dump of `command`, optionally for one interface; none on error.
    std::optional<QByteArray> dump(std::uint16_t family, std::uint8_t command, std::optional<int> interfaceIndex = {});

private:
    std::optional<QByteArray> request(const QByteArray &message, bool isDump);

    UniqueFd m_fd;
    std::uint32_t m_sequence = 0;
};

} // namespace Orlicat
