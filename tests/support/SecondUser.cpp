/*
 * Makes a system user while the tests run as root, wraps commands to run under it, and drives a
 * helper program that such a user runs on a test's bus. SecondUser::make() looks up the ids that
 * wrap() and give() then use. BusImpostor and its helper speak in lines on standard output: the
 * first must be "ready", and the later ones are gathered in m_calls, which calls() and stop()
 * return in full each time.
 */
#include "support/SecondUser.h"

#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <pwd.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace Orlicat::TestSupport {

namespace {

// One user per test program, so that programs running side by side do not
// remove each other's; it goes again when the program ends.
const std::string &userName()
{
    static const std::string name = "orlicat-other-" + std::to_string(::getpid());
    return name;
}

} // namespace

std::optional<SecondUser> SecondUser::make(QString *whyNot)
{
    const auto fail = [whyNot](const QString &why) {
        if (whyNot)
            *whyNot = why;
        return std::nullopt;
    };
    if (::geteuid() != 0)
        return fail(QStringLiteral("a second user needs root (useradd, setpriv)"));
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        return fail(QStringLiteral("setpriv is not installed"));
    // Suites run side by side: another may be adding the same user, and
    // useradd refuses while the user database is locked.
    const char *name = userName().c_str();
    // The user database decides, not the exit code of useradd. A user that is already there ends
    // the loop before any command runs; otherwise 50 tries with 100 ms pauses add up to about five
    // seconds of waiting.
    for (int attempt = 0; attempt < 50 && !::getpwnam(name); ++attempt) {
        QProcess::execute(QStringLiteral("useradd"), {QStringLiteral("--system"), QStringLiteral("--no-create-home"),
                                                      QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"),
                                                      QString::fromLatin1(name)});
        if (!::getpwnam(name))
            QThread::msleep(100);
    }
    // The entry lies in storage that a later getpwnam may overwrite, so only its two ids are kept.
    const struct passwd *entry = ::getpwnam(name);
    if (!entry)
        return fail(QStringLiteral("useradd could not make the user %1").arg(QString::fromLatin1(name)));
    // Static, so the removal is registered once however often make() is called, and only after the
    // user exists. --force lets userdel go ahead even if a process of the user still runs.
    static const bool removedAtEnd = [] {
        const QString userdel = QStandardPaths::findExecutable(QStringLiteral("userdel"));
        runWhenProcessEnds({QFile::encodeName(userdel).toStdString(), "--force", userName()});
        return true;
    }();
    Q_UNUSED(removedAtEnd);
    SecondUser user;
    user.m_uid = entry->pw_uid;
    user.m_gid = entry->pw_gid;
    return user;
}

QStringList SecondUser::wrap(const QStringList &command) const
{
    // --clear-groups drops the supplementary groups of root, which would otherwise still give the
    // command access. After "--" setpriv reads no more options, so those of the command stay its
    // own.
    return QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(m_uid),
                       QStringLiteral("--regid=%1").arg(m_gid), QStringLiteral("--clear-groups"), QStringLiteral("--")}
        + command;
}

bool SecondUser::give(const QString &path) const
{
    // lchown changes a symbolic link itself, not what it points to.
    return ::lchown(QFile::encodeName(path).constData(), m_uid, m_gid) == 0;
}

bool SecondUser::reach(const QString &address) const
{
    // From "unix:path=/tmp/t/bus,guid=1" this takes "/tmp/t/bus": what follows "path=", up to the
    // next comma.
    const qsizetype at = address.indexOf(QLatin1String("path="));
    if (at < 0)
        return false;
    const QString socket = address.mid(at + 5).section(QLatin1Char(','), 0, 0);
    const QByteArray folder = QFile::encodeName(QFileInfo(socket).absolutePath());
    // Connecting needs write permission on the socket and search permission on its folder. 0711
    // lets others pass through the folder without listing it; folders further up are left as they
    // are.
    return ::chmod(folder.constData(), 0711) == 0 && ::chmod(QFile::encodeName(socket).constData(), 0777) == 0;
}

BusImpostor::~BusImpostor()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool BusImpostor::start(const SecondUser &user, const QString &address, const QString &name, const QString &path)
{
    QStringList arguments = {QStringLiteral(ORLICAT_IMPOSTOR_PROGRAM), address};
    if (!name.isEmpty())
        arguments << name << path;
    const QStringList command = user.wrap(arguments);
    // Errors go to the test's own error output, so that standard output carries nothing but the
    // helper's lines.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(command.first(), command.mid(1));
    const QDeadlineTimer deadline(10'000);
    while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        // Only a whole line is read, so a "ready" that arrives in pieces is not mistaken for
        // another answer.
        if (m_process.canReadLine())
            return m_process.readLine().trimmed() == "ready";
        m_process.waitForReadyRead(100);
    }
    return false;
}

QStringList BusImpostor::calls()
{
    // Gives lines on their way up to 50 ms to arrive, and takes them in without an event loop.
    m_process.waitForReadyRead(50);
    while (m_process.canReadLine())
        m_calls.append(QString::fromUtf8(m_process.readLine().trimmed()));
    return m_calls;
}

QStringList BusImpostor::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // Read after the end, so that lines written just before the kill are counted too.
    while (m_process.canReadLine())
        m_calls.append(QString::fromUtf8(m_process.readLine().trimmed()));
    return m_calls;
}

} // namespace Orlicat::TestSupport
