#pragma once

#include "support/ProcessOutput.h"
#include "support/Slowdown.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace Orlicat::TestSupport {

// A folder on a FUSE file system that passes every call on to a folder of
// the test's, until fail(): then the calls of its kind fail ("read", "write"
// or "sync" with EIO; "full": writes with ENOSPC; "all": reads, writes and
// syncs with EIO), or stop(): then none is answered; until answer().
// Released on every path: the server is killed and the mount lazily unmounted.
class PassThroughFolder
{
public:
    explicit PassThroughFolder(const QString &folder, const QString &kind = QStringLiteral("all"))
        : m_folder(folder)
    {
#ifdef ORLICAT_STUCK_FS_PROGRAM
        if (const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC); fd >= 0)
            ::close(fd);
        else
            m_why = QStringLiteral("/dev/fuse cannot be opened: ") + QString::fromLocal8Bit(std::strerror(errno));
        if (QStandardPaths::findExecutable(QStringLiteral("fusermount3")).isEmpty())
            m_why = QStringLiteral("no fusermount3 (Debian's fuse3) to unmount with");
        if (!m_why.isEmpty())
            return;
        QDir().mkpath(folder);
        QStringList arguments{QStringLiteral("pass"), m_backing.path(), folder};
        if (kind != QLatin1String("all"))
            arguments.append(kind);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(QStringLiteral(ORLICAT_STUCK_FS_PROGRAM), arguments);
        QByteArray said;
        TestSupport::readUntil(m_server, said, "mounted\n", 10'000 * TestSupport::slowdown);
        m_mounted = said.contains("mounted\n");
        if (!m_mounted)
            m_why = QStringLiteral("the folder could not be mounted here (exit %1)").arg(m_server.exitCode());
#else
        (void)kind;
        m_why = QStringLiteral("built without libfuse3");
#endif
    }
    ~PassThroughFolder()
    {
        if (m_server.state() != QProcess::NotRunning) {
            answer();
            m_server.kill();
            m_server.waitForFinished(5000);
        }
        if (m_mounted)
            QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-uz"), m_folder});
    }
    PassThroughFolder(const PassThroughFolder &) = delete;
    PassThroughFolder &operator=(const PassThroughFolder &) = delete;

    QString whyNot() const { return m_why; }
    void fail() { signalServer(SIGHUP); }
    // Its server reads no more calls, as a dead NFS or sshfs one: every call waits.
    void stop() { signalServer(SIGUSR1); }
    void answer() { signalServer(SIGUSR2); }
    // The file as stored, looked at beside the file system.
    QString backing(const QString &name) const { return m_backing.filePath(name); }
    QStringList setAside() const { return QDir(m_backing.path()).entryList({QStringLiteral("*.bad-*")}, QDir::Files); }

private:
    void signalServer(int signal)
    {
        if (const pid_t pid = pid_t(m_server.processId()); pid > 0)
            ::kill(pid, signal);
    }

    QString m_folder;
    QTemporaryDir m_backing;
    QProcess m_server;
    bool m_mounted = false;
    QString m_why;
};

} // namespace Orlicat::TestSupport
