// A folder whose file system's server stopped answering, for the tests of
// what must not wait for it.
#pragma once

#include "support/ProcessOutput.h"
#include "support/Slowdown.h"

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace Orlicat::TestSupport {

// A folder on a FUSE file system that passes every call on to a folder of
// the test's, its server stopped (SIGSTOP) from the start: nothing reads the
// calls, as with the server of a dead NFS or sshfs share, and every call on
// the folder waits in the kernel until resume(). Everything is released when
// it goes.
class StoppedMount
{
public:
    StoppedMount()
    {
#ifndef ORLICAT_STUCK_FS_PROGRAM
        m_why = QStringLiteral("built without libfuse3");
#else
        if (const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC); fd >= 0)
            ::close(fd);
        else
            m_why = QStringLiteral("/dev/fuse cannot be opened: ") + QString::fromLocal8Bit(std::strerror(errno));
        if (m_why.isEmpty() && QStandardPaths::findExecutable(QStringLiteral("fusermount3")).isEmpty())
            m_why = QStringLiteral("no fusermount3 to unmount with");
        if (!m_why.isEmpty())
            return;
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(QStringLiteral(ORLICAT_STUCK_FS_PROGRAM), {QStringLiteral("pass"), m_backing.path(), path()});
        QByteArray said;
        TestSupport::readUntil(m_server, said, "mounted\n", 10'000 * TestSupport::slowdown);
        m_mounted = said.contains("mounted\n");
        if (m_mounted)
            signalServer(SIGSTOP);
        else
            m_why = QStringLiteral("the folder could not be mounted here");
#endif
    }

    ~StoppedMount()
    {
        if (m_server.state() != QProcess::NotRunning) {
            resume();
            m_server.kill();
            m_server.waitForFinished(5000);
        }
        if (m_mounted)
            QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-uz"), path()});
    }

    StoppedMount(const StoppedMount &) = delete;
    StoppedMount &operator=(const StoppedMount &) = delete;

    // Why it could not be stopped here; empty when it is.
    QString whyNot() const { return m_why; }
    QString path() const { return m_mountPoint.path(); }
    // The test's folder behind it, where the test puts what the mount shows.
    QString backing() const { return m_backing.path(); }
    void resume() { signalServer(SIGCONT); }

private:
    void signalServer(int signal)
    {
        if (const pid_t pid = pid_t(m_server.processId()); pid > 0)
            ::kill(pid, signal);
    }

    QTemporaryDir m_backing;
    QTemporaryDir m_mountPoint;
    QProcess m_server;
    bool m_mounted = false;
    QString m_why;
};

} // namespace Orlicat::TestSupport
