/*
 * Starts weston as a child process in the constructor and ends it in the destructor, so a test has
 * a display for as long as it keeps the object. The constructor blocks until the socket file
 * appears or the process ends. It does not throw: a failed start leaves its reason in m_why, which
 * a test reads before it connects a client.
 */
#pragma once

#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace Orlicat::TestSupport {

// Weston's headless compositor with one 1280 × 800 output, on a socket of
// the runtime folder `runtimeDir`; stopped when it goes.
class HeadlessWeston
{
public:
    explicit HeadlessWeston(const QString &runtimeDir) : m_runtimeDir(runtimeDir)
    {
        const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
        if (weston.isEmpty()) {
            m_why = QStringLiteral("weston is not installed (scripts/install-deps)");
            return;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(weston, {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--width=1280"),
                                 QStringLiteral("--height=800"), QStringLiteral("--socket=") + socket(),
                                 QStringLiteral("--idle-time=0")});
        // A started process does not yet take clients, so the wait is for its socket file. It also
        // ends when weston exits, since no socket would come after that.
        const bool up = m_process.waitForStarted(5000) && spinUntil([this] {
            return QFile::exists(m_runtimeDir + u'/' + socket()) || m_process.state() != QProcess::Running;
        });
        // The wait succeeds on an early exit too, so the state is asked once more to tell that
        // from a socket.
        if (!up || m_process.state() != QProcess::Running)
            m_why = QStringLiteral("weston did not start: ") + QString::fromLocal8Bit(m_process.readAll());
    }
    ~HeadlessWeston()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    HeadlessWeston(const HeadlessWeston &) = delete;
    HeadlessWeston &operator=(const HeadlessWeston &) = delete;

    static QString socket() { return QStringLiteral("orlicat-test"); }
    qint64 processId() const { return m_process.processId(); }
    // Why it is not running; empty when it is.
    QString whyNot() const { return m_why; }

private:
    QString m_runtimeDir;
    QProcess m_process;
    QString m_why;
};

} // namespace Orlicat::TestSupport
