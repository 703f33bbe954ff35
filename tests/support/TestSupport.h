#pragma once

#include "Platform/SysRoot.h"
#include "support/Slowdown.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocale>
#include <QProcess>
#include <QSize>
#include <QString>

#include <initializer_list>
#include <string>
#include <vector>

namespace Orlicat::TestSupport {

// A fixture file or folder below tests/fixtures.
QString fixturePath(const QString &relative);
// A fixture tree standing in for the machine's /proc and /sys.
SysRoot fixtureRoot(const QString &relative);
// The bytes of a fixture file; empty when it cannot be read.
QByteArray fixtureBytes(const QString &relative);
// Bytes written as numbers, for packets and binary records.
QByteArray bytes(std::initializer_list<int> values);

// Prepares the process for tests: a private home and XDG folders in a
// temporary directory (no test touches the real ones, and it goes when the
// process ends), UTC, English (US). Called by the test mains before the
// application object exists.
void prepareEnvironment();

// Runs `command` (an absolute program path, then its arguments) when this
// process ends: at exit, or on a signal that ends it (any but SIGKILL). A copy
// of the process made by fork() never runs it. Commands run newest first.
void runWhenProcessEnds(std::vector<std::string> command);

// Runs the event loop until `done` holds or `ms` milliseconds pass; returns
// whether it held. `done` is asked once per turn and its answer is the one
// returned: a predicate with state (a view that must stand still) would
// otherwise be judged again on a world that has moved on. A generous default
// keeps loaded CI machines from failing.
template <typename Pred>
bool spinUntil(Pred done, int ms = 10'000)
{
    const QDeadlineTimer deadline(ms);
    bool held = done();
    while (!held && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        held = done();
    }
    return held;
}

// spinUntil for an answer from the desktop (a tray, a window manager, a
// panel): five seconds, longer where sanitized code runs slower.
template <typename Pred>
bool waitForDesktop(Pred done, int ms = 5000 * slowdown)
{
    return spinUntil(done, ms);
}

// Runs the event loop until what was posted to it before the call has run,
// then what that posted in turn, `turns` times over: the positive event after
// which a test may say that nothing else happened.
bool drainEvents(int turns = 2);

// Switches the default locale and Orlicat's translations for one scope.
class ScopedLanguage
{
public:
    explicit ScopedLanguage(const QLocale &locale);
    ~ScopedLanguage();
    ScopedLanguage(const ScopedLanguage &) = delete;
    ScopedLanguage &operator=(const ScopedLanguage &) = delete;

private:
    QLocale m_previous;
};

// Runs one scope in another time zone (TZ), as the C library and Qt's
// system time zone see it.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char *zone);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    QByteArray m_previous;
};

// Sets an environment variable for one scope.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name)
        , m_old(qgetenv(name))
        , m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};

// An Xvfb server of its own on a free display, stopped at the end of the
// scope. `isRunning()` is false when Xvfb is missing or did not start.
class XvfbServer
{
public:
    explicit XvfbServer(QSize screen = {1024, 600});
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    bool isRunning() const { return m_running; }
    // ":<number>", as DISPLAY takes it.
    QString display() const { return m_display; }
    qint64 processId() const { return m_process.processId(); }

private:
    QProcess m_process;
    QString m_display;
    bool m_running = false;
};

} // namespace Orlicat::TestSupport
