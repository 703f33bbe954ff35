/*
 * Asks the kernel about wireless interfaces over generic netlink and decodes the answers. With
 * GenericNetlink, familyId() comes first: it resolves the family's number, which dump() needs as
 * its message type. Both send through request(), which gathers the replies into one byte array.
 * The parse functions work on that array alone, without a socket, by nesting two walkers:
 * forEachMessage() strips the headers and forEachAttribute() steps through the attributes,
 * including those nested in a payload. The views they pass point into the array, so it must
 * outlive the walk.
 */
#include "Platform/Devices/Nl80211.h"

#include <linux/genetlink.h>
#include <linux/netlink.h>
#include <linux/nl80211.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>
#include <cstring>
#include <functional>

namespace Orlicat {
namespace {

// A view of one netlink attribute.
struct Attribute
{
    std::uint16_t type = 0;
    QByteArrayView payload;

    std::optional<std::uint32_t> u32() const
    {
        // The value is copied with memcpy because the payload may lie at an address not aligned
        // for the integer. A payload shorter than the value gives none; extra bytes are ignored.
        if (payload.size() < 4)
            return std::nullopt;
        std::uint32_t value;
        std::memcpy(&value, payload.data(), 4);
        return value;
    }
    std::optional<std::uint16_t> u16() const
    {
        if (payload.size() < 2)
            return std::nullopt;
        std::uint16_t value;
        std::memcpy(&value, payload.data(), 2);
        return value;
    }
    // nl80211 sends dBm values as one signed byte.
    std::optional<int> s8() const
    {
        if (payload.isEmpty())
            return std::nullopt;
        return int(std::int8_t(payload.at(0)));
    }
    QString text() const
    {
        // Stops at the terminating zero if there is one, and at the end of the payload if not, so
        // nothing past the attribute is read.
        const QByteArrayView bytes = payload.first(qstrnlen(payload.data(), payload.size()));
        return QString::fromUtf8(bytes);
    }
};

// Calls `visit` for each attribute in `data`; stops at the first malformed one.
void forEachAttribute(QByteArrayView data, const std::function<void(const Attribute &)> &visit)
{
    while (data.size() >= qsizetype(NLA_HDRLEN)) {
        nlattr header;
        std::memcpy(&header, data.data(), sizeof header);
        // A length below the header size would give a negative payload size, and a length of zero
        // would never advance the walk; one beyond the data would read past its end.
        if (header.nla_len < NLA_HDRLEN || header.nla_len > data.size())
            return;
        // The top bits of the type are flags for nested and network-order payloads; with them
        // masked off, the type compares equal to the nl80211 constants.
        visit(Attribute{std::uint16_t(header.nla_type & NLA_TYPE_MASK),
                        data.sliced(NLA_HDRLEN, header.nla_len - NLA_HDRLEN)});
        // Attributes start on 4-byte boundaries, but the length leaves the padding out: a name of
        // 6 bytes has length 10 and the next attribute starts at 12. The last one may come without
        // padding, hence the test against the remaining size.
        const qsizetype step = NLA_ALIGN(header.nla_len);
        if (step >= data.size())
            return;
        data = data.sliced(step);
    }
}

// Calls `visit` with the attributes of each generic netlink message of `family`
// (any family when 0) in `replies`.
void forEachMessage(const QByteArray &replies, const std::function<void(QByteArrayView)> &visit,
                    std::uint16_t family = 0)
{
    QByteArrayView data(replies);
    while (data.size() >= qsizetype(NLMSG_HDRLEN)) {
        nlmsghdr header;
        std::memcpy(&header, data.data(), sizeof header);
        if (header.nlmsg_len < NLMSG_HDRLEN || header.nlmsg_len > std::uint32_t(data.size()))
            return;
        // Types below NLMSG_MIN_TYPE are netlink's own control messages, such as DONE and ERROR,
        // and carry no attributes of the family.
        const bool isData = header.nlmsg_type >= NLMSG_MIN_TYPE && (family == 0 || header.nlmsg_type == family);
        const qsizetype payload = qsizetype(header.nlmsg_len) - NLMSG_HDRLEN;
        // A message of 36 bytes loses 16 for the netlink header and 4 for the generic one, so the
        // visitor gets 16 bytes of attributes.
        if (isData && payload >= qsizetype(GENL_HDRLEN))
            visit(data.sliced(NLMSG_HDRLEN + GENL_HDRLEN, payload - GENL_HDRLEN));
        const qsizetype step = NLMSG_ALIGN(header.nlmsg_len);
        if (step >= data.size())
            return;
        data = data.sliced(step);
    }
}

std::optional<WiFiRateFamily> rateFamily(QByteArrayView rateInfo)
{
    std::optional<WiFiRateFamily> family;
    bool hasRate = false;
    forEachAttribute(rateInfo, [&](const Attribute &attribute) {
        // Keeps the highest family seen, whatever the order of the attributes. This relies on
        // WiFiRateFamily listing the generations from oldest to newest.
        const auto rank = [&](WiFiRateFamily candidate) {
            if (!family || int(candidate) > int(*family))
                family = candidate;
        };
        switch (attribute.type) {
        case NL80211_RATE_INFO_MCS:
            rank(WiFiRateFamily::ht);
            break;
        case NL80211_RATE_INFO_VHT_MCS:
            rank(WiFiRateFamily::vht);
            break;
        case NL80211_RATE_INFO_HE_MCS:
            rank(WiFiRateFamily::he);
            break;
        case NL80211_RATE_INFO_EHT_MCS:
            rank(WiFiRateFamily::eht);
            break;
        case NL80211_RATE_INFO_BITRATE:
        case NL80211_RATE_INFO_BITRATE32:
            hasRate = true;
            break;
        default:
            break;
        }
    });
    // A rate without a modulation index is one of the legacy (a/b/g) rates.
    if (!family && hasRate)
        family = WiFiRateFamily::legacy;
    return family;
}

std::optional<double> bitRate(QByteArrayView rateInfo)
{
    std::optional<std::uint32_t> rate16;
    std::optional<std::uint32_t> rate32;
    forEachAttribute(rateInfo, [&](const Attribute &attribute) {
        if (attribute.type == NL80211_RATE_INFO_BITRATE)
            rate16 = attribute.u16();
        else if (attribute.type == NL80211_RATE_INFO_BITRATE32)
            rate32 = attribute.u32();
    });
    // Both come in units of 100 kb/s; the 32-bit one holds rates the 16-bit one cannot.
    const auto rate = rate32 ? rate32 : rate16;
    if (!rate)
        return std::nullopt;
    // A raw value of 8667 is 866.7 Mb/s.
    return *rate / 10.0;
}

void appendAttribute(QByteArray &message, std::uint16_t type, QByteArrayView payload)
{
    // The length counts the header and payload but not the zero bytes appended after them: 5 bytes
    // of payload give length 9 and 3 bytes of padding, so the next attribute starts aligned.
    nlattr header{std::uint16_t(NLA_HDRLEN + payload.size()), type};
    message.append(reinterpret_cast<const char *>(&header), sizeof header);
    message.append(payload.data(), payload.size());
    message.append(NLA_ALIGN(header.nla_len) - header.nla_len, '\0');
}

} // namespace

namespace Nl80211 {

QList<Nl80211Interface> parseInterfaces(const QByteArray &replies)
{
    QList<Nl80211Interface> interfaces;
    forEachMessage(replies, [&](QByteArrayView attributes) {
        Nl80211Interface interface;
        bool hasIndex = false;
        forEachAttribute(attributes, [&](const Attribute &attribute) {
            switch (attribute.type) {
            case NL80211_ATTR_IFINDEX:
                if (const auto index = attribute.u32()) {
                    interface.index = int(*index);
                    hasIndex = true;
                }
                break;
            case NL80211_ATTR_IFNAME:
                interface.name = attribute.text();
                break;
            case NL80211_ATTR_IFTYPE:
                interface.type = attribute.u32().value_or(0);
                break;
            case NL80211_ATTR_WIPHY_FREQ:
                interface.frequencyMHz = attribute.u32();
                break;
            case NL80211_ATTR_CHANNEL_WIDTH:
                interface.width = attribute.u32();
                break;
            default:
                break;
            }
        });
        // The index is what dump() takes to narrow a question to one interface, so a message
        // without it is dropped, while a missing name or frequency is tolerated.
        if (hasIndex)
            interfaces.append(std::move(interface));
    });
    return interfaces;
}

std::optional<Nl80211Station> parseStation(const QByteArray &replies)
{
    std::optional<Nl80211Station> station;
    forEachMessage(replies, [&](QByteArrayView attributes) {
        if (station)
            return; // a joined interface has one station: its access point
        forEachAttribute(attributes, [&](const Attribute &attribute) {
            if (attribute.type != NL80211_ATTR_STA_INFO)
                return;
            Nl80211Station found;
            std::optional<int> average;
            forEachAttribute(attribute.payload, [&](const Attribute &info) {
                if (info.type == NL80211_STA_INFO_SIGNAL) {
                    found.signal = info.s8();
                } else if (info.type == NL80211_STA_INFO_SIGNAL_AVG) {
                    average = info.s8();
                } else if (info.type == NL80211_STA_INFO_TX_BITRATE) {
                    found.transmitRateMbps = bitRate(info.payload);
                    found.rateFamily = rateFamily(info.payload);
                }
            });
            // Decided only after the walk, since the average may come before or after the last
            // signal.
            if (!found.signal)
                found.signal = average;
            station = found;
        });
    });
    return station;
}

QList<Nl80211Survey> parseSurveys(const QByteArray &replies)
{
    QList<Nl80211Survey> surveys;
    forEachMessage(replies, [&](QByteArrayView attributes) {
        forEachAttribute(attributes, [&](const Attribute &attribute) {
            if (attribute.type != NL80211_ATTR_SURVEY_INFO)
                return;
            Nl80211Survey survey;
            // IN_USE is a flag without a value, so its presence alone sets the field.
            forEachAttribute(attribute.payload, [&](const Attribute &info) {
                if (info.type == NL80211_SURVEY_INFO_FREQUENCY)
                    survey.frequencyMHz = info.u32().value_or(0);
                else if (info.type == NL80211_SURVEY_INFO_NOISE)
                    survey.noise = info.s8();
                else if (info.type == NL80211_SURVEY_INFO_IN_USE)
                    survey.inUse = true;
            });
            surveys.append(survey);
        });
    });
    return surveys;
}

} // namespace Nl80211

// A failed step leaves the descriptor invalid, which isValid() reports and request() answers with
// none. The address bound has port 0, so the kernel assigns a unique one.
GenericNetlink::GenericNetlink(int timeoutMs)
    : m_fd(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_GENERIC))
{
    if (!m_fd)
        return;
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    // Splits the milliseconds into seconds and microseconds: 1500 becomes 1 s and 500000 µs. The
    // limit applies to each recv() by itself.
    timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    if (::bind(m_fd.get(), reinterpret_cast<sockaddr *>(&local), sizeof local) != 0
        || ::setsockopt(m_fd.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0)
        m_fd.reset();
}

std::optional<std::uint16_t> GenericNetlink::familyId(const QByteArray &name)
{
    // Room for both headers, zeroed; request() fills in the length, flags and sequence number.
    QByteArray message(NLMSG_HDRLEN + GENL_HDRLEN, '\0');
    auto *header = reinterpret_cast<genlmsghdr *>(message.data() + NLMSG_HDRLEN);
    header->cmd = CTRL_CMD_GETFAMILY;
    header->version = 1;
    QByteArray zeroTerminated = name;
    zeroTerminated.append('\0');
    appendAttribute(message, CTRL_ATTR_FAMILY_NAME, zeroTerminated);
    // Taken only now because appendAttribute() may reallocate the array, which makes pointers into
    // the old buffer invalid; for the same reason header must not be used after that call.
    auto *netlink = reinterpret_cast<nlmsghdr *>(message.data());
    netlink->nlmsg_type = GENL_ID_CTRL;
    const auto replies = request(message, false);
    if (!replies)
        return std::nullopt;
    std::optional<std::uint16_t> id;
    forEachMessage(*replies, [&](QByteArrayView attributes) {
        forEachAttribute(attributes, [&](const Attribute &attribute) {
            if (attribute.type == CTRL_ATTR_FAMILY_ID)
                id = attribute.u16();
        });
    }, GENL_ID_CTRL);
    return id;
}

std::optional<QByteArray> GenericNetlink::dump(std::uint16_t family, std::uint8_t command,
                                               std::optional<int> interfaceIndex)
{
    QByteArray message(NLMSG_HDRLEN + GENL_HDRLEN, '\0');
    auto *header = reinterpret_cast<genlmsghdr *>(message.data() + NLMSG_HDRLEN);
    header->cmd = command;
    header->version = 0;
    if (interfaceIndex) {
        const std::uint32_t index = std::uint32_t(*interfaceIndex);
        appendAttribute(message, NL80211_ATTR_IFINDEX,
                        QByteArrayView(reinterpret_cast<const char *>(&index), sizeof index));
    }
    // Cast afresh after the append, for the same reason as in familyId().
    reinterpret_cast<nlmsghdr *>(message.data())->nlmsg_type = family;
    return request(message, true);
}

// Sends one message and collects its answers until the kernel marks the end. The result is all or
// nothing: an error code, a time-out or a malformed length drops the replies already gathered. An
// empty array means success without data.
std::optional<QByteArray> GenericNetlink::request(const QByteArray &message, bool isDump)
{
    if (!m_fd)
        return std::nullopt;
    QByteArray out = message;
    auto *header = reinterpret_cast<nlmsghdr *>(out.data());
    header->nlmsg_len = std::uint32_t(out.size());
    header->nlmsg_flags = NLM_F_REQUEST | NLM_F_ACK | (isDump ? NLM_F_DUMP : 0);
    // A fresh number for each request lets the loop below skip late answers to an earlier one that
    // timed out.
    header->nlmsg_seq = ++m_sequence;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(m_fd.get(), out.constData(), size_t(out.size()), 0, reinterpret_cast<sockaddr *>(&kernel),
                 sizeof kernel)
        != out.size())
        return std::nullopt;

    QByteArray replies;
    QByteArray buffer(64 * 1024, '\0');
    for (;;) {
        const ssize_t n = ::recv(m_fd.get(), buffer.data(), size_t(buffer.size()), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt; // error or time-out
        // Walk the datagram: a dump ends with DONE; the ACK (an ERROR of 0) ends a plain request.
        QByteArrayView data(buffer.constData(), n);
        bool finished = false;
        while (data.size() >= qsizetype(NLMSG_HDRLEN)) {
            nlmsghdr reply;
            std::memcpy(&reply, data.data(), sizeof reply);
            if (reply.nlmsg_len < NLMSG_HDRLEN || reply.nlmsg_len > std::uint32_t(data.size()))
                return std::nullopt;
            if (reply.nlmsg_seq == m_sequence) {
                if (reply.nlmsg_type == NLMSG_DONE) {
                    finished = true;
                } else if (reply.nlmsg_type == NLMSG_ERROR) {
                    nlmsgerr error{};
                    if (reply.nlmsg_len >= NLMSG_LENGTH(sizeof(int)))
                        std::memcpy(&error.error, data.data() + NLMSG_HDRLEN, sizeof(int));
                    if (error.error != 0)
                        return std::nullopt;
                    finished = true;
                } else {
                    // Kept with its header, since forEachMessage() walks whole messages.
                    replies.append(data.data(), reply.nlmsg_len);
                }
            }
            const qsizetype step = NLMSG_ALIGN(reply.nlmsg_len);
            if (step >= data.size())
                break;
            data = data.sliced(step);
        }
        // A dump may span several datagrams, so reading goes on until the end marker arrives.
        if (finished)
            return replies;
    }
}

} // namespace Orlicat
