/*
 * Answers questions about a single process by pid, mostly by reading its files under /proc afresh
 * on each call, so no call has to come before another. What is kept between calls is the boot time
 * and the last list of running applications, both filled on first use under one mutex; the other
 * look-ups take no lock. A process can end between two reads, so a failed read gives an absent
 * field or an empty result. Sockets take two steps: descriptors() yields the inodes one process
 * holds, and listeningTcpPorts() maps inodes to ports for a caller to join.
 */
#include "Platform/Proc/ProcessInfoSource.h"

#include "Core/UniqueFd.h"
#include "Platform/Proc/AppRegistry.h"
#include "Platform/Proc/BootTime.h"
#include "Platform/Proc/ProcReader.h"
#include "Platform/Proc/ProcSockets.h"
#include "Platform/Proc/SockDiag.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include <dirent.h>
#include <elf.h>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace Orlicat {

namespace {

// One look at the running applications serves the lookups of one inspection
// (the process and its parent) without scanning every process twice.
constexpr qint64 applicationsReuseMs = 2000;

} // namespace

struct LinuxProcessInfoSource::Private
{
    // Set in the constructor and only read afterwards, so it needs no lock.
    SysRoot root;
    QMutex mutex; // guards everything below
    std::shared_ptr<AppRegistry> apps;
    std::optional<AppSnapshot> snapshot;
    // Started only when a snapshot is stored, so it means nothing while `snapshot` is empty;
    // application() tests the snapshot first.
    QElapsedTimer snapshotAge;
    // The outer optional tells whether a read was tried, the inner one whether it succeeded: a
    // failed read is remembered too and not tried again.
    std::optional<std::optional<QDateTime>> bootTime;
};

LinuxProcessInfoSource::LinuxProcessInfoSource(SysRoot root, std::shared_ptr<AppRegistry> apps)
    : d(std::make_unique<Private>())
{
    d->root = std::move(root);
    // Uses d->root because the parameter `root` has been moved from by now.
    d->apps = apps ? std::move(apps) : std::make_shared<LinuxAppRegistry>(d->root);
}

// Defined here, where Private is complete: the unique_ptr cannot delete it from the header's
// forward declaration.
LinuxProcessInfoSource::~LinuxProcessInfoSource() = default;

std::optional<ProcTaskInfo> LinuxProcessInfoSource::taskInfo(qint32 pid)
{
    ProcReader reader(d->root);
    const auto stat = reader.stat(pid);
    if (!stat)
        return std::nullopt;
    ProcTaskInfo info;
    info.startTime = stat->startTime;
    // User and system time together: 250 + 50 ticks at 100 ticks a second give 3.0 seconds.
    info.cpuSeconds = double(stat->utimeTicks + stat->stimeTicks) / double(reader.clockTicksPerSecond());
    info.threadCount = stat->threadCount;
    info.virtualBytes = stat->virtualBytes;
    info.pageIns = stat->majorFaults;
    // If status cannot be read, the figures from stat are still returned and only the resident
    // size stays absent.
    if (const auto status = reader.status(pid))
        info.residentBytes = status->vmRss;
    return info;
}

std::optional<ProcBasicInfo> LinuxProcessInfoSource::basicInfo(qint32 pid)
{
    ProcReader reader(d->root);
    const auto stat = reader.stat(pid);
    const auto status = reader.status(pid);
    if (!stat || !status)
        return std::nullopt;
    ProcBasicInfo info;
    info.ppid = stat->ppid;
    info.uid = status->uid;
    std::optional<QDateTime> boot;
    {
        const QMutexLocker lock(&d->mutex);
        if (!d->bootTime)
            d->bootTime = readBootTime(d->root);
        boot = *d->bootTime;
    }
    if (boot) {
        // Multiplying before dividing keeps the fraction of a second: 12345 ticks at 100 a second
        // give 123450 ms after boot.
        const qint64 ms = qint64(stat->startTime * 1000 / quint64(reader.clockTicksPerSecond()));
        info.startDate = boot->addMSecs(ms);
    }
    return info;
}

std::optional<ProcResourceUsage> LinuxProcessInfoSource::resourceUsage(qint32 pid)
{
    ProcReader reader(d->root);
    const auto status = reader.status(pid);
    const auto io = reader.io(pid);
    // Either file alone is enough for a partial answer.
    if (!status && !io)
        return std::nullopt;
    ProcResourceUsage usage;
    if (status && (status->vmRss || status->rssAnon || status->rssShmem))
        usage.footprintBytes = status->footprint(); // kernel threads have no memory of their own
    if (io) {
        usage.diskReadBytes = io->readBytes;
        usage.diskWrittenBytes = io->writeBytes;
    }
    return usage;
}

std::optional<QString> LinuxProcessInfoSource::userName(uid_t uid)
{
    // sysconf gives -1 where the system sets no size; 1024 bytes then serve as a first try.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 1024));
    for (;;) {
        passwd entry{};
        passwd *found = nullptr;
        const int error = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found);
        // ERANGE means the entry did not fit, so the buffer doubles and the look-up repeats. From
        // 1 MiB on, ERANGE counts as a failure, which ends the loop.
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // An unknown uid is no error to getpwuid_r: it returns 0 and leaves `found` null.
        if (error != 0 || !found || !found->pw_name || !*found->pw_name)
            return std::nullopt;
        // pw_name points into `buffer`, so the name is copied out before the buffer goes.
        return QString::fromUtf8(found->pw_name);
    }
}

std::optional<QString> LinuxProcessInfoSource::executablePath(qint32 pid)
{
    return ProcReader(d->root).executablePath(pid);
}

QString LinuxProcessInfoSource::executableName(qint32 pid)
{
    return ProcReader(d->root).executableName(pid);
}

std::optional<ProcApplication> LinuxProcessInfoSource::application(qint32 pid)
{
    // Held during the scan as well, so a second caller waits and then reuses the fresh snapshot
    // instead of scanning too. A process started after the snapshot may go unfound until it is
    // renewed.
    const QMutexLocker lock(&d->mutex);
    if (!d->snapshot || d->snapshotAge.elapsed() >= applicationsReuseMs) {
        d->snapshot = d->apps->runningApplications();
        d->snapshotAge.start();
    }
    for (const RunningApplication &app : std::as_const(d->snapshot->applications)) {
        if (app.pid == pid)
            return ProcApplication{app.name, app.desktopId, app.version};
    }
    return std::nullopt;
}

std::optional<QString> LinuxProcessInfoSource::elfArchitecture(QByteArrayView header)
{
    // The machine number takes up bytes 18 and 19, hence at least 20 bytes.
    if (header.size() < 20 || !header.startsWith(QByteArrayView(ELFMAG, SELFMAG)))
        return std::nullopt;
    // Goes through unsigned char because plain char may be signed: 0xB7, the low byte of
    // EM_AARCH64, would otherwise turn into a huge number.
    const auto byte = [&](qsizetype i) { return unsigned(static_cast<unsigned char>(header[i])); };
    unsigned machine = 0;
    // The file states its own byte order, whatever this machine's is: 3E 00 in a little-endian
    // file reads as 0x3E, EM_X86_64.
    if (byte(EI_DATA) == ELFDATA2LSB)
        machine = byte(18) | (byte(19) << 8);
    else if (byte(EI_DATA) == ELFDATA2MSB)
        machine = (byte(18) << 8) | byte(19);
    else
        return std::nullopt;
    // RISC-V has one machine number for both widths, so only the class byte tells them apart.
    const bool wide = byte(EI_CLASS) == ELFCLASS64;
    switch (machine) {
    case EM_X86_64: return QStringLiteral("x86-64");
    case EM_386: return QStringLiteral("x86");
    case EM_AARCH64: return QStringLiteral("ARM64");
    case EM_ARM: return QStringLiteral("ARM");
    case EM_RISCV: return wide ? QStringLiteral("RISC-V 64") : QStringLiteral("RISC-V 32");
    default: return std::nullopt;
    }
}

std::optional<QString> LinuxProcessInfoSource::architecture(qint32 pid)
{
    const QString path = d->root.path(QStringLiteral("/proc/%1/exe").arg(pid));
    const UniqueFd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        return std::nullopt;
    char header[20];
    ssize_t n;
    do
        n = ::pread(fd.get(), header, sizeof header, 0);
    while (n < 0 && errno == EINTR);
    // A file shorter than the header is no ELF file that could be named.
    if (n != ssize_t(sizeof header))
        return std::nullopt;
    return elfArchitecture(QByteArrayView(header, sizeof header));
}

std::optional<std::vector<std::uint64_t>> LinuxProcessInfoSource::descriptors(qint32 pid)
{
    const QString path = d->root.path(QStringLiteral("/proc/%1/fd").arg(pid));
    const UniqueFd dirFd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dirFd)
        return std::nullopt;
    // closedir() closes the descriptor the stream was given, so the stream gets a duplicate; dirFd
    // must stay open for the readlinkat() calls below.
    DIR *dir = ::fdopendir(::dup(dirFd.get()));
    if (!dir)
        return std::nullopt;
    std::vector<int> fds;
    // readdir() returns null both at the end and on an error; only errno, cleared beforehand,
    // tells them apart.
    errno = 0;
    while (const dirent *entry = ::readdir(dir)) {
        int fd = 0;
        const char *name = entry->d_name;
        const char *end = name + std::strlen(name);
        const auto [last, ec] = std::from_chars(name, end, fd);
        // The whole name must be a number, which leaves out "." and "..".
        if (ec == std::errc() && last == end && name != end)
            fds.push_back(fd);
    }
    const bool failed = errno != 0; // an ended process's folder cannot be read
    ::closedir(dir);
    if (failed)
        return std::nullopt;
    // Numeric order, which the callers are promised and readdir() does not guarantee.
    std::sort(fds.begin(), fds.end());

    std::vector<std::uint64_t> out;
    out.reserve(fds.size());
    char name[16];
    char link[64];
    for (const int fd : fds) {
        auto [end, ec] = std::to_chars(name, name + sizeof name - 1, fd);
        *end = '\0';
        const ssize_t n = ::readlinkat(dirFd.get(), name, link, sizeof link);
        std::uint64_t inode = 0;
        // readlinkat() cuts a long target silently, so a full buffer counts as no socket. The
        // longest socket link, with a 20-digit inode, has 29 characters and fits.
        if (n > 0 && size_t(n) < sizeof link)
            inode = ProcSockets::socketInode(std::string_view(link, size_t(n))).value_or(0);
        out.push_back(inode); // a descriptor closed meanwhile still counted as open when listed
    }
    return out;
}

std::optional<QHash<std::uint64_t, quint16>> LinuxProcessInfoSource::listeningTcpPorts()
{
    const auto sockets = SockDiag::dumpListeningTcp();
    if (!sockets)
        return std::nullopt;
    QHash<std::uint64_t, quint16> ports;
    ports.reserve(qsizetype(sockets->size()));
    for (const TcpSocketInfo &socket : *sockets)
        ports.insert(socket.inode, socket.localPort);
    return ports;
}

QString LinuxProcessInfoSource::cgroupUnit(qint32 pid)
{
    // An unreadable cgroup file is handed on as empty text.
    return LinuxAppRegistry::unitOfCgroup(ProcReader(d->root).readFile(pid, "cgroup").value_or(QByteArray()));
}

} // namespace Orlicat
