/*
 * Turns the text the kernel generates under /proc into plain structs. File text is read into the
 * one buffer m_buffer, and a static parser copies the numbers out of it; a view of that text is
 * gone with the next read, so it must be parsed or copied first. sample() takes stat first,
 * because its start time shows whether kept descriptors still belong to the same process and its
 * flags whether status and io are worth reading. It then reads those two and merges everything in
 * sampleOf(). A process may exit between two reads, so a failed read gives an empty optional.
 */
#include "Platform/Proc/ProcReader.h"

#include "Core/MachineFormat.h"

#include <QFile>

#include <cerrno>
#include <charconv>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Orlicat {

namespace {

constexpr quint32 kernelThreadFlag = 0x00200000; // PF_KTHREAD

// The whole text must be digits: from_chars takes no leading blank or plus sign, and a number too
// large for 64 bits fails too. With "12x" the result is false though `out` already holds 12, so
// `out` counts only after true.
bool parseUnsigned(std::string_view text, quint64 &out)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

template <typename T>
bool parseSigned(std::string_view text, T &out)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Splits off the next blank-separated field.
std::string_view nextField(std::string_view &rest)
{
    // A newline ends a field but is not skipped, so at the end of a line each further call gives
    // an empty field. From " 7 ab\n" come "7", then "ab", then nothing.
    size_t start = 0;
    while (start < rest.size() && (rest[start] == ' ' || rest[start] == '\t'))
        ++start;
    size_t end = start;
    while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t' && rest[end] != '\n')
        ++end;
    const std::string_view field = rest.substr(start, end - start);
    rest.remove_prefix(end);
    return field;
}

// "   1234 kB" → bytes.
// Calls `take(key, value)` for each "key: value" line of `text` (value with the
// text after the colon) until it returns false.
template <typename Take>
void forEachKeyValue(std::string_view text, Take take)
{
    while (!text.empty()) {
        const size_t eol = text.find('\n');
        const std::string_view line = text.substr(0, eol);
        // A last line without a newline has eol == npos, where eol + 1 would wrap to 0 and the
        // loop would never end.
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        const size_t colon = line.find(':');
        if (colon != std::string_view::npos && !take(line.substr(0, colon), line.substr(colon + 1)))
            return;
    }
}

// Only the number is read, the unit after it is not checked: " 8 kB" gives 8192. Text without a
// leading number gives none, not 0.
std::optional<quint64> parseKilobytes(std::string_view value)
{
    std::string_view rest = value;
    quint64 kb = 0;
    if (!parseUnsigned(nextField(rest), kb))
        return std::nullopt;
    return kb * 1024;
}

// "<pid>/<leaf>", a path relative to /proc: one lookup, no handle on the process's folder.
class PidPath
{
public:
    PidPath(qint32 pid, std::string_view leaf)
    {
        const auto [end, ec] = std::to_chars(m_text, m_text + 16, pid);
        // The 2 stands for the slash and the closing zero byte. Pid 1234 with "stat" leaves 44 of
        // the 48 bytes after its digits and needs 6. On failure m_text is no usable string, so
        // callers ask isValid() before get().
        m_valid = pid > 0 && ec == std::errc() && leaf.size() + 2 <= size_t(m_text + sizeof m_text - end);
        if (!m_valid)
            return;
        *end = '/';
        std::memcpy(end + 1, leaf.data(), leaf.size());
        end[1 + leaf.size()] = '\0';
    }
    bool isValid() const { return m_valid; }
    const char *get() const { return m_text; }

private:
    char m_text[48];
    bool m_valid = false;
};

} // namespace

bool ProcStat::isKernelThread() const
{
    return (flags & kernelThreadFlag) != 0;
}

// Presence decides, not value: an RssAnon of 0 kB still rules out VmRSS. One of the two missing
// counts as 0. VmRSS is only the fallback because it also counts file-backed pages, which
// processes may share.
quint64 ProcStatus::footprint() const
{
    if (rssAnon || rssShmem)
        return rssAnon.value_or(0) + rssShmem.value_or(0);
    return vmRss.value_or(0);
}

ProcReader::ProcReader(SysRoot root, long clockTicksPerSecond)
    : m_root(std::move(root))
    , m_ticks(clockTicksPerSecond > 0 ? clockTicksPerSecond : ::sysconf(_SC_CLK_TCK))
    , m_buffer(16384)
    , m_euid(::geteuid())
{
    // sysconf gives -1 on failure, and sampleOf divides by this value, so it has to be positive.
    if (m_ticks <= 0)
        m_ticks = 100;
    m_proc.reset(::open(QFile::encodeName(m_root.path(QStringLiteral("/proc"))).constData(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool ProcReader::listPids(std::vector<qint32> &pids) const
{
    pids.clear();
    if (!m_proc)
        return false;
    // A fresh descriptor per listing: the directory stream of /proc must start at its beginning.
    const UniqueFd dirFd(::openat(m_proc.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dirFd)
        return false;
    alignas(8) char buffer[32768];
    for (;;) {
        const long n = ::syscall(SYS_getdents64, dirFd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Pids found before the failure stay in `pids`, so the list is complete only when the
            // result is true.
            return false;
        }
        if (n == 0)
            break;
        for (long offset = 0; offset < n;) {
            struct Entry {
                ino64_t d_ino;
                off64_t d_off;
                unsigned short d_reclen;
                unsigned char d_type;
                char d_name[];
            };
            const auto *entry = reinterpret_cast<const Entry *>(buffer + offset);
            // Records differ in length, so d_reclen leads to the next one. It is added before the
            // filters below, whose `continue` would otherwise repeat the same record for ever.
            offset += entry->d_reclen;
            const char *name = entry->d_name;
            if (name[0] < '1' || name[0] > '9')
                continue;
            qint32 pid = 0;
            if (parseSigned(std::string_view(name), pid) && pid > 0)
                pids.push_back(pid);
        }
    }
    return true;
}

std::optional<qint64> ProcReader::lastPid()
{
    if (!m_loadavg && m_proc)
        m_loadavg = UniqueFd(::openat(m_proc.get(), "loadavg", O_RDONLY | O_CLOEXEC));
    if (!m_loadavg)
        return std::nullopt;
    const auto text = readFd(m_loadavg.get());
    if (!text)
        return std::nullopt;
    std::string_view rest = *text;
    // Skips the three load averages and the running/total pair: "0.50 0.40 0.30 2/345 6789" leaves
    // 6789.
    for (int field = 1; field < 5; ++field)
        nextField(rest);
    qint64 pid = 0;
    if (!parseSigned(nextField(rest), pid) || pid <= 0)
        return std::nullopt;
    return pid;
}

std::optional<std::string_view> ProcReader::readFd(int fd)
{
    // From the start each time: kernel files are generated afresh at offset 0.
    size_t used = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, m_buffer.data() + used, m_buffer.size() - used, off_t(used));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt; // ESRCH: the process has gone
        }
        used += size_t(n);
        // Kernel files come whole in one read when the buffer has room: a short read is the end.
        if (n == 0 || used < m_buffer.size())
            break;
        // The buffer is full, so there may be more. resize keeps the bytes read so far, and the
        // larger size stays for later reads. A file of 20000 bytes fills 16384, then brings 3616
        // more into a buffer of 32768, which ends the loop.
        m_buffer.resize(m_buffer.size() * 2);
    }
    return std::string_view(m_buffer.data(), used);
}

std::optional<ProcStat> ProcReader::parseStat(std::string_view text)
{
    // "pid (comm) S ppid ..."; comm may hold blanks and parentheses, so the
    // fields resume after the LAST ')'.
    const size_t open = text.find('(');
    const size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return std::nullopt;
    ProcStat stat;
    std::string_view head = text.substr(0, open);
    if (!parseSigned(nextField(head), stat.pid))
        return std::nullopt;
    // What follows the name starts at field 3, so the loop counts from there. For "42 (a) b) S 1"
    // the rest is " S 1": state S, parent 1.
    std::string_view rest = text.substr(close + 1);
    // Field numbers as in proc(5): 3 state, 4 ppid, 9 flags, 12 majflt, 14 utime, 15 stime, 20 num_threads,
    // 22 starttime, 23 vsize, 24 rss. Kernels before 2.6 end at 22; the resident pages only tell the sampler
    // that memory changed.
    for (int field = 3; field <= 24; ++field) {
        const std::string_view value = nextField(rest);
        if (value.empty()) {
            // Text may end after field 22, leaving vsize and rss at 0; an earlier end fails the
            // parse. A malformed number in a field read below fails it too, even in 23 or 24.
            if (field > 22)
                break;
            return std::nullopt;
        }
        switch (field) {
        case 3: stat.state = value.front(); break;
        case 4: if (!parseSigned(value, stat.ppid)) return std::nullopt; break;
        case 9: if (!parseSigned(value, stat.flags)) return std::nullopt; break;
        case 12: if (!parseUnsigned(value, stat.majorFaults)) return std::nullopt; break;
        case 14: if (!parseUnsigned(value, stat.utimeTicks)) return std::nullopt; break;
        case 15: if (!parseUnsigned(value, stat.stimeTicks)) return std::nullopt; break;
        case 20: if (!parseSigned(value, stat.threadCount)) return std::nullopt; break;
        case 22: if (!parseUnsigned(value, stat.startTime)) return std::nullopt; break;
        case 23: if (!parseUnsigned(value, stat.virtualBytes)) return std::nullopt; break;
        case 24: if (!parseUnsigned(value, stat.residentPages)) return std::nullopt; break;
        default: break;
        }
    }
    return stat;
}

std::optional<ProcStatus> ProcReader::parseStatus(std::string_view text)
{
    ProcStatus status;
    bool haveUid = false;
    forEachKeyValue(text, [&](std::string_view key, std::string_view value) {
        if (key == "Uid") {
            quint64 uid = 0;
            if (parseUnsigned(nextField(value), uid)) {
                status.uid = uid_t(uid);
                haveUid = true;
            }
        } else if (key == "VmRSS") {
            status.vmRss = parseKilobytes(value);
        } else if (key == "RssAnon") {
            status.rssAnon = parseKilobytes(value);
        } else if (key == "RssShmem") {
            // The early stop relies on the kernel's order, in which Uid, VmRSS and RssAnon come
            // before RssShmem.
            status.rssShmem = parseKilobytes(value);
            return false; // nothing later in the file is needed
        }
        return true;
    });
    // Uid is the one line required. The memory lines may be missing, as they are for a zombie, and
    // then stay empty.
    if (!haveUid)
        return std::nullopt;
    return status;
}

std::optional<ProcIo> ProcReader::parseIo(std::string_view text)
{
    ProcIo io;
    int found = 0;
    forEachKeyValue(text, [&](std::string_view key, std::string_view value) {
        // Keys are compared whole, so cancelled_write_bytes is not taken for write_bytes. Both
        // counters must parse, or the result is none rather than a misleading 0.
        if (key == "read_bytes" && parseUnsigned(nextField(value), io.readBytes))
            ++found;
        else if (key == "write_bytes" && parseUnsigned(nextField(value), io.writeBytes))
            ++found;
        return true;
    });
    if (found != 2)
        return std::nullopt;
    return io;
}

std::optional<quint64> ProcReader::parseRunTime(std::string_view text)
{
    quint64 nanoseconds = 0;
    if (!parseUnsigned(nextField(text), nanoseconds))
        return std::nullopt;
    return nanoseconds;
}

UniqueFd ProcReader::openRunTime(qint32 pid) const
{
    const PidPath path(pid, "schedstat");
    if (!m_proc || !path.isValid())
        return {};
    return UniqueFd(::openat(m_proc.get(), path.get(), O_RDONLY | O_CLOEXEC));
}

std::optional<quint64> ProcReader::readRunTime(const UniqueFd &schedstat)
{
    if (!schedstat)
        return std::nullopt;
    const auto text = readFd(schedstat.get());
    return text ? parseRunTime(*text) : std::nullopt;
}

std::optional<std::string_view> ProcReader::readKept(qint32 pid, std::string_view leaf, UniqueFd *kept)
{
    // A kept descriptor of a dead process fails; the file is then opened afresh.
    if (kept && kept->isValid()) {
        if (auto text = readFd(kept->get()))
            return text;
        // Closes the dead descriptor and falls through to a new open. By then the pid may name
        // another process, which sample() notices by the start time.
        kept->reset();
    }
    const PidPath path(pid, leaf);
    if (!m_proc || !path.isValid())
        return std::nullopt;
    UniqueFd fd(::openat(m_proc.get(), path.get(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        return std::nullopt;
    auto text = readFd(fd.get());
    // Kept only after a successful read; otherwise it closes on return. The text stays valid
    // either way, since it lies in m_buffer.
    if (text && kept)
        *kept = std::move(fd);
    return text;
}

std::optional<ProcStat> ProcReader::readStat(qint32 pid, UniqueFd *kept)
{
    const auto text = readKept(pid, "stat", kept);
    return text ? parseStat(*text) : std::nullopt;
}

std::optional<ProcDetails> ProcReader::readDetails(qint32 pid, const ProcStat &stat, UniqueFd *keptStatus,
                                                   UniqueFd *keptIo)
{
    // Kernel threads have no memory and no io of their own, and run as root.
    if (stat.isKernelThread())
        return ProcDetails{};
    // status has to be parsed before io is read: both land in m_buffer, and parseStatus copies the
    // numbers out.
    const auto statusText = readKept(pid, "status", keptStatus);
    const auto status = statusText ? parseStatus(*statusText) : std::nullopt;
    if (!status)
        return std::nullopt; // vanished since its stat was read
    ProcDetails details;
    details.uid = status->uid;
    details.residentSize = status->vmRss.value_or(0);
    details.footprint = status->footprint();
    // Another user's io is readable only with privileges.
    if (m_euid == 0 || details.uid == m_euid) {
        if (const auto ioText = readKept(pid, "io", keptIo))
            details.io = parseIo(*ioText);
    }
    return details;
}

ProcSample ProcReader::sampleOf(qint32 pid, const ProcStat &stat, const ProcDetails &details) const
{
    ProcSample sample;
    sample.pid = pid;
    sample.startTime = stat.startTime;
    sample.ppid = stat.ppid;
    sample.kernelThread = stat.isKernelThread();
    // The product is taken in 128 bits because ticks times 10^9 no longer fit in 64 bits from
    // about 18.4 thousand million ticks. At 100 ticks a second, 250 ticks give 2,500,000,000 ns.
    sample.cpuNanoseconds = quint64((__uint128_t(stat.cpuTicks()) * 1'000'000'000u) / quint64(m_ticks));
    sample.uid = details.uid;
    sample.footprint = details.footprint;
    sample.residentSize = details.residentSize;
    sample.io = details.io;
    return sample;
}

std::optional<ProcSample> ProcReader::sample(qint32 pid, ProcHandles *handles)
{
    const auto stat = readStat(pid, handles ? &handles->stat : nullptr);
    if (!stat) {
        if (handles)
            *handles = ProcHandles{}; // gone: nothing kept is of use
        return std::nullopt;
    }
    // This comes before readDetails so that status and io are opened anew for the new process. On
    // first use, with the kept start time still 0, the resets find nothing to close.
    if (handles && handles->startTime != stat->startTime) {
        // Another process under the same pid: nothing kept belongs to it.
        handles->status.reset();
        handles->io.reset();
        handles->startTime = stat->startTime;
    }
    const auto details =
        readDetails(pid, *stat, handles ? &handles->status : nullptr, handles ? &handles->io : nullptr);
    if (!details)
        return std::nullopt;
    return sampleOf(pid, *stat, *details);
}

std::optional<ProcStat> ProcReader::stat(qint32 pid)
{
    return readStat(pid, nullptr);
}

std::optional<ProcStatus> ProcReader::status(qint32 pid)
{
    const auto text = readKept(pid, "status", nullptr);
    return text ? parseStatus(*text) : std::nullopt;
}

std::optional<ProcIo> ProcReader::io(qint32 pid)
{
    const auto text = readKept(pid, "io", nullptr);
    return text ? parseIo(*text) : std::nullopt;
}

QString ProcReader::comm(qint32 pid)
{
    const auto text = readKept(pid, "comm", nullptr);
    if (!text)
        return {};
    std::string_view name = *text;
    while (!name.empty() && (name.back() == '\n' || name.back() == '\0'))
        name.remove_suffix(1);
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

std::optional<QString> ProcReader::executablePath(qint32 pid) const
{
    const PidPath link(pid, "exe");
    if (!m_proc || !link.isValid())
        return std::nullopt;
    char target[4096];
    const ssize_t n = ::readlinkat(m_proc.get(), link.get(), target, sizeof target);
    // readlinkat writes no closing zero and cuts a long target silently, so a completely filled
    // buffer is taken as cut off and gives none.
    if (n <= 0 || size_t(n) >= sizeof target)
        return std::nullopt;
    std::string_view path(target, size_t(n));
    constexpr std::string_view deleted = " (deleted)";
    // The kernel adds this mark once the file has been unlinked, as when an update replaces a
    // running program: "/usr/bin/app (deleted)" becomes "/usr/bin/app".
    if (path.size() > deleted.size() && path.substr(path.size() - deleted.size()) == deleted)
        path.remove_suffix(deleted.size());
    if (path.empty())
        return std::nullopt;
    return QFile::decodeName(QByteArray(path.data(), qsizetype(path.size())));
}

// Kernel threads have no readable exe target, so their name comes from comm; the pid is left for
// when both fail, as for a process that has gone.
QString ProcReader::executableName(qint32 pid)
{
    if (const auto path = executablePath(pid)) {
        const QString last = path->section(QLatin1Char('/'), -1);
        if (!last.isEmpty())
            return last;
    }
    const QString name = comm(pid);
    if (!name.isEmpty())
        return name;
    return QStringLiteral("PID ") + QString::number(pid);
}

std::optional<QByteArray> ProcReader::readFile(qint32 pid, const char *name)
{
    const auto text = readKept(pid, name, nullptr);
    if (!text)
        return std::nullopt;
    // A copy, as the next read overwrites the buffer behind `text`.
    return QByteArray(text->data(), qsizetype(text->size()));
}

} // namespace Orlicat
