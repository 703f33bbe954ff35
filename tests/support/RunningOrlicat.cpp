#include "support/RunningOrlicat.h"

#include <csignal>

namespace Orlicat::TestSupport {

QProcessEnvironment environmentOn(const QString &busAddress)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("com.ketterby.Orlicat.*=true"));
    if (!busAddress.isEmpty())
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    return env;
}

RunningOrlicat::RunningOrlicat()
{
    if (!m_bus.isRunning()) {
        m_why = QStringLiteral("no private bus: ") + m_bus.error();
        return;
    }
    m_app.setProcessEnvironment(env());
    m_app.setProcessChannelMode(QProcess::MergedChannels);
    m_app.start(QStringLiteral(ORLICAT_PROGRAM), {});
    if (!m_app.waitForStarted(5000) || !waitForLog("Orlicat: running, version"))
        m_why = QStringLiteral("Orlicat did not start: ") + QString::fromLocal8Bit(m_log);
}

RunningOrlicat::~RunningOrlicat()
{
    if (m_app.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(m_app.processId()), SIGTERM);
    if (!m_app.waitForFinished(10000))
        m_app.kill();
    m_app.waitForFinished(5000);
}

bool RunningOrlicat::waitForLog(const char *text)
{
    while (!m_log.contains(text) && m_app.waitForReadyRead(10000))
        m_log += m_app.readAll();
    m_log += m_app.readAll();
    return m_log.contains(text);
}

} // namespace Orlicat::TestSupport
