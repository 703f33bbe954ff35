/*
 * Mounts a tmpfs of limited size on a new folder in /tmp, which a test fills and empties through
 * one filler file. The constructor needs a mount namespace, the folder and the mount, in that
 * order. A failed step sets m_skipReason, which makes isReady() false and leaves the destructor
 * nothing to undo.
 */
#include "support/SmallDisk.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace Orlicat::TestSupport {

SmallDisk::SmallDisk(int kilobytes)
{
    const auto failed = [this](const char *step) {
        m_skipReason = QStringLiteral("no small file system to fill (%1: %2); needs root")
                           .arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(errno)));
    };
    // Private to this process, so the mount neither leaks out nor needs cleaning up.
    static const bool ownNamespace = [] {
        // A new namespace alone is not enough: shared mounts would still pass new ones on to the
        // old namespace, so the whole tree is made private.
        return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    if (!ownNamespace) {
        failed("unshare");
        return;
    }
    char pattern[] = "/tmp/orlicat-small-disk-XXXXXX";
    if (!::mkdtemp(pattern)) {
        failed("mkdtemp");
        return;
    }
    m_path = QString::fromLocal8Bit(pattern);
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0700";
    if (::mount("tmpfs", pattern, "tmpfs", 0, options.constData()) != 0) {
        // Comes before rmdir, which could overwrite the errno this reports.
        failed("mount");
        ::rmdir(pattern);
    }
}

SmallDisk::~SmallDisk()
{
    if (!isReady())
        return;
    const QByteArray path = QFile::encodeName(m_path);
    ::umount2(path.constData(), MNT_DETACH);
    ::rmdir(path.constData());
}

void SmallDisk::fill()
{
    const QByteArray path = QFile::encodeName(filePath(QStringLiteral(".filler")));
    // With O_APPEND a second fill() goes on at the filler's end instead of writing over its start.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const QByteArray block(4096, 'f');
    while (::write(fd, block.constData(), block.size()) > 0) {
    }
    // The last partial block too.
    while (::write(fd, block.constData(), 1) > 0) {
    }
    ::close(fd);
}

void SmallDisk::free()
{
    QFile::remove(filePath(QStringLiteral(".filler")));
}

} // namespace Orlicat::TestSupport
