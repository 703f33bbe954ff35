/*
 * Asks the kernel over netlink for TCP sockets and reads TCP's counters from the snmp text under
 * /proc. A dump sends one request per address family and passes each datagram received to
 * parseDatagram, which walks the messages and gives socket answers to parseSocket. The close
 * listener goes the same way, while TcpTable::lookUp walks its answers itself, to match them to
 * its requests by sequence number. The one-shot functions open a descriptor per call; the classes
 * keep one for their lifetime and give an empty result when it could not be opened.
 */
#include "Platform/Proc/SockDiag.h"

#include "Core/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <string_view>

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/tcp.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Orlicat::SockDiag {

namespace {

// TCP states as the kernel numbers them (include/net/tcp_states.h).
constexpr unsigned tcpFinWait2 = 5;
constexpr unsigned tcpTimeWait = 6;
constexpr unsigned tcpClose = 7;
constexpr unsigned tcpCloseWait = 8;
constexpr unsigned tcpLastAck = 9;
constexpr unsigned tcpListen = 10;
constexpr unsigned tcpClosing = 11;

// The kernel counts a FIN as one byte of the stream, as it does the SYN. A
// socket that is closed (the kernel announcing its end) is taken to have
// ended in the ordinary way, with both FINs through.
bool finReceived(unsigned state)
{
    // The peer's FIN has arrived in each of these: close-wait and last-ack when the peer closed
    // first, closing when both sides closed at once, time-wait when both ends are through.
    return state == tcpCloseWait || state == tcpLastAck || state == tcpClosing || state == tcpTimeWait
        || state == tcpClose;
}

bool finAcknowledged(unsigned state)
{
    // Closing and last-ack are absent because there our own FIN is sent but its acknowledgement is
    // still awaited.
    return state == tcpFinWait2 || state == tcpTimeWait || state == tcpClose;
}
// Bit n selects state n: states 0 to 11 without 6 and 10, so 0xfff less 0x040 and 0x400 leaves
// 0xbbf.
constexpr std::uint32_t trafficStates = 0xfff & ~((1u << tcpTimeWait) | (1u << tcpListen));

// One dump of the TCP sockets of `family` in `states`; with `counters`, only
// sockets whose byte counters came along are kept.
bool dumpFamily(int fd, std::uint8_t family, std::uint32_t states, bool counters, std::vector<TcpSocketInfo> &out,
                std::vector<char> &buffer)
{
    // The braces zero the socket id as well; a dump whose ports are 0 is not narrowed to any port.
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    message.header.nlmsg_seq = family;
    message.request.sdiag_family = family;
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.idiag_states = states;
    // Extensions are numbered from 1 but the mask's bits from 0, hence the minus one:
    // INET_DIAG_INFO is 2 and sets bit 1.
    message.request.idiag_ext = counters ? 1u << (INET_DIAG_INFO - 1) : 0;

    // The port id stays 0, which addresses the kernel itself.
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(fd, &message, sizeof message, 0, reinterpret_cast<sockaddr *>(&kernel), sizeof kernel) < 0)
        return false;

    // A dump may span many datagrams, so reading goes on until one carries the end marker or an
    // error. Sockets appended before a failure stay in `out`; dumpOn discards them.
    for (;;) {
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        switch (parseDatagram(std::span<const char>(buffer.data(), size_t(n)), out, counters)) {
        case DumpState::more:
            continue;
        case DumpState::done:
            return true;
        case DumpState::failed:
            return false;
        }
    }
}

// Both families share one descriptor, and each dump is read to its end before the next is sent,
// since a netlink socket runs one dump at a time. If either fails the result is none, so IPv4
// alone is not taken for the full list.
std::optional<std::vector<TcpSocketInfo>> dumpOn(int fd, std::uint32_t states, bool counters)
{
    thread_local std::vector<char> buffer(32768);
    std::vector<TcpSocketInfo> sockets;
    for (const std::uint8_t family : {std::uint8_t(AF_INET), std::uint8_t(AF_INET6)}) {
        if (!dumpFamily(fd, family, states, counters, sockets, buffer))
            return std::nullopt;
    }
    return sockets;
}

// The socket blocks, so that dumpFamily can wait in recv() for the next part; lookUp asks for
// MSG_DONTWAIT call by call instead.
UniqueFd diagSocket()
{
    return UniqueFd(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
}

std::optional<std::vector<TcpSocketInfo>> dump(std::uint32_t states, bool counters)
{
    const UniqueFd fd = diagSocket();
    if (!fd)
        return std::nullopt;
    return dumpOn(fd.get(), states, counters);
}

// One socket of a SOCK_DIAG_BY_FAMILY answer; none when it is left out (see parseDatagram).
std::optional<TcpSocketInfo> parseSocket(const nlmsghdr *header, bool counters)
{
    // The length must cover the netlink header and the whole fixed struct before a field is read.
    // A shorter message is left out like a socket that does not qualify.
    if (header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
        return std::nullopt;
    const auto *diag = static_cast<const inet_diag_msg *>(NLMSG_DATA(header));
    // A socket no process holds can still move its last bytes, so it is dropped only when counters
    // are not wanted.
    if (diag->idiag_inode == 0 && !counters)
        return std::nullopt;

    TcpSocketInfo socket;
    // Low half first, and lookUp splits it the same way: halves 1 and 2 give 0x200000001.
    socket.cookie = std::uint64_t(diag->id.idiag_cookie[0]) | std::uint64_t(diag->id.idiag_cookie[1]) << 32;
    socket.inode = diag->idiag_inode;
    socket.uid = diag->idiag_uid;
    socket.family = diag->idiag_family;
    socket.interfaceIndex = diag->id.idiag_if;
    // An IPv4 address fills the first 4 bytes and the other 12 keep their zeros. Addresses stay in
    // network byte order, while the ports below are turned into host order.
    const size_t addressSize = diag->idiag_family == AF_INET ? 4 : 16;
    std::memcpy(socket.localAddress.data(), diag->id.idiag_src, addressSize);
    std::memcpy(socket.remoteAddress.data(), diag->id.idiag_dst, addressSize);
    socket.localPort = ntohs(diag->id.idiag_sport);
    socket.remotePort = ntohs(diag->id.idiag_dport);

    bool haveCounters = false;
    // What is left after the fixed struct; the length check at the top keeps it from starting
    // below 0. It is signed because RTA_NEXT subtracts each attribute's padded size, which may
    // take it past 0 at the last one.
    int attributesLength = int(header->nlmsg_len - NLMSG_LENGTH(sizeof(*diag)));
    for (auto *attribute = reinterpret_cast<rtattr *>(const_cast<inet_diag_msg *>(diag + 1));
         RTA_OK(attribute, attributesLength); attribute = RTA_NEXT(attribute, attributesLength)) {
        if (attribute->rta_type != INET_DIAG_INFO)
            continue;
        // Older kernels send a shorter tcp_info: use what is there.
        tcp_info info{};
        const size_t length = std::min<size_t>(RTA_PAYLOAD(attribute), sizeof info);
        std::memcpy(&info, RTA_DATA(attribute), length);
        // tcpi_bytes_acked lies before tcpi_bytes_received in the struct, so reaching the end of
        // the latter means both were copied.
        if (length >= offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received) {
            // The kernel counts the acknowledged SYN as one byte sent, and a FIN
            // as one byte each way. The state is the one read with the
            // counters: the message's own is read earlier, and a FIN landing
            // between the two reads would count as a byte of data.
            const unsigned state = info.tcpi_state;
            // In close-wait, 501 bytes acknowledged and 201 received become 500 and 200: the SYN
            // goes from the first, the peer's FIN from the second. In the closed state 2 go from
            // the first, as our own FIN is through too.
            const std::uint64_t controlOut = 1 + (finAcknowledged(state) ? 1 : 0);
            const std::uint64_t controlIn = finReceived(state) ? 1 : 0;
            // Held at 0 because the types are unsigned: 1 byte acknowledged less a controlOut of 2
            // would wrap to a huge count.
            socket.bytesAcked = info.tcpi_bytes_acked > controlOut ? info.tcpi_bytes_acked - controlOut : 0;
            socket.bytesReceived = info.tcpi_bytes_received > controlIn ? info.tcpi_bytes_received - controlIn : 0;
            haveCounters = true;
        }
    }
    // When counters are wanted, their absence drops the socket, which lookUp relies on to treat it
    // as ended.
    if (haveCounters || !counters)
        return socket;
    return std::nullopt;
}

} // namespace

// Takes the messages in order and stops at the first end marker or error; sockets appended before
// that stay in `out`. Other message types are skipped. Running out of messages gives `more`, and
// so does an empty datagram.
DumpState parseDatagram(std::span<const char> datagram, std::vector<TcpSocketInfo> &out, bool counters)
{
    // NLMSG_OK checks that a message fits in what remains, and NLMSG_NEXT subtracts its aligned
    // length. That may go below 0 when the last message lacks its padding, hence a signed type.
    int remaining = int(datagram.size());
    for (auto *header = reinterpret_cast<const nlmsghdr *>(datagram.data()); NLMSG_OK(header, remaining);
         header = NLMSG_NEXT(header, remaining)) {
        if (header->nlmsg_type == NLMSG_DONE)
            return DumpState::done;
        if (header->nlmsg_type == NLMSG_ERROR)
            return DumpState::failed;
        if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY)
            continue;
        if (auto socket = parseSocket(header, counters))
            out.push_back(*socket);
    }
    return DumpState::more;
}

// Walks names and values in step, so columns are found by name and may move or grow in number.
// With ActiveOpens 3, PassiveOpens 4, InSegs 100 and OutSegs 90, opens becomes 7 and segments 190.
std::optional<TcpCounters> parseTcpCounters(std::string_view all)
{
    // Two "Tcp:" lines: the field names, then their values.
    const size_t names = all.find("\nTcp: ");
    // A failed first search hands its npos on, so the one check below covers both lines.
    const size_t values = names == std::string_view::npos ? names : all.find("\nTcp: ", names + 1);
    if (values == std::string_view::npos)
        return std::nullopt;
    const auto line = [&all](size_t start) {
        const size_t end = all.find('\n', start + 1);
        // 6 is the length of the searched text, counted from the newline at `start`. A last line
        // without a newline runs to the end of the text.
        return all.substr(start + 6, end == std::string_view::npos ? std::string_view::npos : end - start - 6);
    };
    std::string_view nameLine = line(names);
    std::string_view valueLine = line(values);
    TcpCounters counters;
    int found = 0;
    while (!nameLine.empty() && !valueLine.empty()) {
        // At the last word find() gives npos, which min() brings down to the length of the line.
        const size_t nameEnd = std::min(nameLine.find(' '), nameLine.size());
        const size_t valueEnd = std::min(valueLine.find(' '), valueLine.size());
        const std::string_view name = nameLine.substr(0, nameEnd);
        const bool segments = name == "InSegs" || name == "OutSegs";
        if (segments || name == "ActiveOpens" || name == "PassiveOpens") {
            std::uint64_t value = 0;
            const std::string_view digits = valueLine.substr(0, valueEnd);
            // A word that does not start with a digit, or a number too large for 64 bits, voids
            // the whole answer and not just its column.
            if (std::from_chars(digits.data(), digits.data() + digits.size(), value).ec != std::errc())
                return std::nullopt;
            (segments ? counters.segments : counters.opens) += value;
            ++found;
        }
        // Drops the word and the space after it. The last word has no space, and remove_prefix
        // must not be asked for more than is there.
        nameLine.remove_prefix(std::min(nameEnd + 1, nameLine.size()));
        valueLine.remove_prefix(std::min(valueEnd + 1, valueLine.size()));
    }
    // All four columns have to turn up, since a partial sum would look like a real, smaller count.
    return found == 4 ? std::optional<TcpCounters>(counters) : std::nullopt;
}

std::optional<TcpCounters> tcpCounters()
{
    // The file is opened anew on each call, so this follows the calling thread's namespace of the
    // moment, unlike a TcpCountersFile that is kept.
    return TcpCountersFile().read();
}

TcpCountersFile::TcpCountersFile()
    : m_fd(::open("/proc/thread-self/net/snmp", O_RDONLY | O_CLOEXEC))
{
}

std::optional<TcpCounters> TcpCountersFile::read() const
{
    if (!m_fd)
        return std::nullopt;
    // From the start each time: the kernel writes the file anew for a read at offset 0.
    char text[4096];
    size_t length = 0;
    // One read may bring less than asked, so this goes on at a growing offset until end of file or
    // until 4095 bytes are held. pread() leaves the descriptor's own position alone, so no rewind
    // is needed.
    for (ssize_t n; length < sizeof text - 1
         && (n = ::pread(m_fd.get(), text + length, sizeof text - 1 - length, off_t(length))) != 0;) {
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        length += size_t(n);
    }
    return parseTcpCounters(std::string_view(text, length));
}

std::optional<std::uint64_t> tcpSegments()
{
    const auto counters = tcpCounters();
    return counters ? std::optional<std::uint64_t>(counters->segments) : std::nullopt;
}

// The socket is built in a local and moved to m_fd only at the end: an early return closes it and
// leaves isListening() false. Both groups must be joined, as IPv4 alone would pass for hearing
// every close.
TcpCloseListener::TcpCloseListener()
{
    // Non-blocking, so that takeClosed ends on an empty queue instead of waiting for the next
    // close.
    UniqueFd fd(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_SOCK_DIAG));
    if (!fd)
        return;
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    if (::bind(fd.get(), reinterpret_cast<sockaddr *>(&local), sizeof local) != 0)
        return;
    for (const int group : {SKNLGRP_INET_TCP_DESTROY, SKNLGRP_INET6_TCP_DESTROY}) {
        if (::setsockopt(fd.get(), SOL_NETLINK, NETLINK_ADD_MEMBERSHIP, &group, sizeof group) != 0)
            return; // EPERM without CAP_NET_ADMIN
    }
    // Room for the closes of a busy second between two looks.
    const int size = 1 << 20;
    ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    m_fd = std::move(fd);
}

std::vector<TcpSocketInfo> TcpCloseListener::takeClosed()
{
    std::vector<TcpSocketInfo> closed;
    if (!m_fd)
        return closed;
    thread_local std::vector<char> buffer(32768);
    for (;;) {
        const ssize_t n = ::recv(m_fd.get(), buffer.data(), buffer.size(), 0);
        if (n < 0 && (errno == EINTR || errno == ENOBUFS))
            continue; // ENOBUFS: some were dropped; the rest still count
        if (n <= 0)
            break;
        // The returned state is of no use here, as announcements are no dump with an end. The
        // default `counters` matters: without it parseSocket would drop these sockets for their
        // inode of 0.
        parseDatagram(std::span<const char>(buffer.data(), size_t(n)), closed);
    }
    return closed;
}

TcpTable::TcpTable()
    : m_fd(diagSocket())
{
}

std::optional<std::vector<TcpSocketInfo>> TcpTable::dump()
{
    if (!m_fd)
        return std::nullopt;
    return dumpOn(m_fd.get(), trafficStates, true);
}

// Sends the requests in batches of up to 32 and reads until each has its answer. Sequence numbers
// run on across batches: 70 known sockets go out as 1 to 32, 33 to 64 and 65 to 70. An empty
// `known` gives an empty list, not none.
std::optional<std::vector<TcpSocketInfo>> TcpTable::lookUp(std::span<const TcpSocketInfo> known)
{
    if (!m_fd)
        return std::nullopt;
    struct Request
    {
        nlmsghdr header;
        inet_diag_req_v2 request;
    };
    // The kernel steps from request to request by aligned length, so the vector's elements must
    // lie exactly that far apart.
    static_assert(sizeof(Request) == NLMSG_ALIGN(sizeof(Request)), "requests follow one another unpadded");
    thread_local std::vector<char> buffer(32768);
    // What a failed look left unread is not an answer to this one.
    while (::recv(m_fd.get(), buffer.data(), buffer.size(), MSG_DONTWAIT) > 0) {
    }
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    std::vector<TcpSocketInfo> open;
    std::vector<Request> requests;
    for (size_t start = 0; start < known.size(); start += requestsPerMessage) {
        const auto batch = known.subspan(start, std::min(requestsPerMessage, known.size() - start));
        // Zeroes every request again, so the tail of an IPv6 address from the last batch cannot
        // linger behind an IPv4 one.
        requests.assign(batch.size(), Request{});
        for (size_t i = 0; i < batch.size(); ++i) {
            const TcpSocketInfo &socket = batch[i];
            Request &request = requests[i];
            request.header.nlmsg_len = sizeof(Request);
            request.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
            request.header.nlmsg_flags = NLM_F_REQUEST; // one socket, no dump
            // Numbering starts at 1 in every call, which is why leftovers are drained first: an
            // old answer could carry a number of this batch.
            request.header.nlmsg_seq = std::uint32_t(start + i + 1);
            request.request.sdiag_family = std::uint8_t(socket.family);
            request.request.sdiag_protocol = IPPROTO_TCP;
            request.request.idiag_states = ~0u;
            request.request.idiag_ext = 1u << (INET_DIAG_INFO - 1);
            inet_diag_sockid &id = request.request.id;
            id.idiag_sport = htons(socket.localPort);
            id.idiag_dport = htons(socket.remotePort);
            const size_t addressSize = socket.family == AF_INET ? 4 : 16;
            std::memcpy(id.idiag_src, socket.localAddress.data(), addressSize);
            std::memcpy(id.idiag_dst, socket.remoteAddress.data(), addressSize);
            id.idiag_if = socket.interfaceIndex;
            // A new connection on the same ports is another socket: the kernel answers ESTALE.
            id.idiag_cookie[0] = std::uint32_t(socket.cookie);
            id.idiag_cookie[1] = std::uint32_t(socket.cookie >> 32);
        }
        const size_t size = requests.size() * sizeof(Request);
        if (::sendto(m_fd.get(), requests.data(), size, 0, reinterpret_cast<sockaddr *>(&kernel), sizeof kernel)
            != ssize_t(size))
            return std::nullopt;
        // The kernel answers each request before sendto() returns: one socket,
        // or an error (ENOENT, ESTALE) for one that has ended.
        size_t answered = 0;
        // Counts messages, not datagrams. With all answers queued by now, an empty queue means one
        // is missing, and MSG_DONTWAIT turns that into a failure where a blocking read would hang.
        while (answered < batch.size()) {
            const ssize_t n = ::recv(m_fd.get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return std::nullopt; // an answer was dropped: no socket is taken for ended
            int remaining = int(n);
            for (auto *header = reinterpret_cast<const nlmsghdr *>(buffer.data()); NLMSG_OK(header, remaining);
                 header = NLMSG_NEXT(header, remaining)) {
                // For the batch at 32 with 32 requests, only numbers 33 to 64 count.
                if (header->nlmsg_seq <= start || header->nlmsg_seq > start + batch.size())
                    continue;
                if (header->nlmsg_type == NLMSG_ERROR) {
                    ++answered;
                } else if (header->nlmsg_type == SOCK_DIAG_BY_FAMILY) {
                    // Counted before parsing, because an answer without counters is still the
                    // answer to its request; otherwise the loop would wait for one more.
                    ++answered;
                    // In time-wait it has no counters left: ended.
                    if (auto socket = parseSocket(header, true))
                        open.push_back(*socket);
                }
            }
        }
    }
    return open;
}

std::optional<std::vector<TcpSocketInfo>> dumpTcp()
{
    return dump(trafficStates, true);
}

std::optional<std::vector<TcpSocketInfo>> dumpListeningTcp()
{
    // With counters off, parseSocket also drops listening sockets that have no inode.
    return dump(1u << tcpListen, false);
}

} // namespace Orlicat::SockDiag
