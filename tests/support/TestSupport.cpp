#include "support/TestSupport.h"

#include "Core/Translations.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QStandardPaths>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace Orlicat::TestSupport {

QString fixturePath(const QString &relative)
{
    return QStringLiteral(ORLICAT_FIXTURES_DIR "/") + relative;
}

SysRoot fixtureRoot(const QString &relative)
{
    return SysRoot(fixturePath(relative));
}

QByteArray fixtureBytes(const QString &relative)
{
    QFile file(fixturePath(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (const int value : values)
        result.append(char(value));
    return result;
}

namespace {

// A command run as the process ends, its argv built beforehand so that a
// signal handler can run it without allocating.
struct EndCommand
{
    std::vector<std::string> words;
    std::vector<char *> argv;
};

constexpr int maxEndCommands = 8;
std::array<EndCommand *, maxEndCommands> endCommands{};
std::atomic<int> endCommandCount = 0;
std::atomic<pid_t> endOwner = 0;
std::atomic_flag endCommandsRan = ATOMIC_FLAG_INIT;
constexpr std::array endingSignals{SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};

// Only what is safe in a signal handler: vfork, execve, waitpid.
void runEndCommands()
{
    if (::getpid() != endOwner.load() || endCommandsRan.test_and_set())
        return;
    for (int i = endCommandCount.load() - 1; i >= 0; --i) {
        char *const *argv = endCommands[size_t(i)]->argv.data();
        const pid_t child = ::vfork();
        if (child == 0) {
            ::execve(argv[0], argv, environ);
            ::_exit(127);
        }
        while (child > 0 && ::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

void endOnSignal(int signal)
{
    const int savedErrno = errno;
    runEndCommands();
    errno = savedErrno;
    // The handler was reset on entry: the signal, raised again, ends the process as it would have.
    ::raise(signal);
}

void watchProcessEnd()
{
    endOwner = ::getpid();
    std::atexit(runEndCommands);
    for (const int signal : endingSignals) {
        struct sigaction current = {};
        // A handler the process set itself stays.
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue;
        struct sigaction action = {};
        action.sa_handler = endOnSignal;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace

void runWhenProcessEnds(std::vector<std::string> command)
{
    static std::mutex mutex;
    static std::once_flag watching;
    const std::lock_guard lock(mutex);
    std::call_once(watching, watchProcessEnd);
    if (command.empty() || endCommandCount.load() == maxEndCommands)
        return;
    auto *entry = new EndCommand{std::move(command), {}}; // lives until the process ends
    for (std::string &word : entry->words)
        entry->argv.push_back(word.data());
    entry->argv.push_back(nullptr);
    endCommands[size_t(endCommandCount.load())] = entry;
    ++endCommandCount;
}

void prepareEnvironment()
{
    // Each line goes out as it is written: a test killed at its time limit
    // (a pipe to ctest is otherwise block-buffered) keeps what it said.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // mkdtemp rather than QTemporaryDir: this runs before Qt is set up, and the
    // folder must outlive every test; it goes when the process ends, not
    // crossing into anything a test left mounted below it.
    std::string base = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    base += "/orlicat-test-XXXXXX";
    const char *home = ::mkdtemp(base.data());
    if (home)
        runWhenProcessEnds({"/bin/rm", "-rf", "--one-file-system", "--", home});
    if (home) {
        const QByteArray h(home);
        for (const auto &[name, sub] : {std::pair{"HOME", ""}, std::pair{"XDG_CONFIG_HOME", "/.config"},
                                        std::pair{"XDG_DATA_HOME", "/.local/share"},
                                        std::pair{"XDG_CACHE_HOME", "/.cache"}}) {
            QDir().mkpath(QString::fromLocal8Bit(h + sub));
            qputenv(name, h + sub);
        }
    }
    if (home) {
        // The program's single-instance socket lives here: tests never meet a
        // running Orlicat, nor each other's programs.
        const QByteArray runtime = QByteArray(home) + "/runtime";
        QDir().mkpath(QString::fromLocal8Bit(runtime));
        QFile::setPermissions(QString::fromLocal8Bit(runtime),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime);
        // No test talks to the desktop's session bus; those that need a bus
        // start their own. A test's child half that runs under its own
        // dbus-run-session keeps that private bus.
        if (qgetenv("ORLICAT_TEST_OWN_SESSION_BUS") != "1" || qgetenv("DBUS_SESSION_BUS_ADDRESS").isEmpty())
            qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QByteArray(home) + "/no-session-bus");
    }
    // A program started by a test ends at once when its GUI thread waits for a queue.
    qputenv("ORLICAT_QUEUE_WAITS", "fatal");
    qputenv("TZ", "UTC");
    ::tzset();
    qputenv("LANG", "en_US.UTF-8");
    qunsetenv("LC_ALL");
    qunsetenv("LANGUAGE");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

bool drainEvents(int turns)
{
    for (int turn = 0; turn < turns; ++turn) {
        bool reached = false;
        QObject context;
        QMetaObject::invokeMethod(&context, [&reached] { reached = true; }, Qt::QueuedConnection);
        if (!spinUntil([&reached] { return reached; }))
            return false;
    }
    return true;
}

ScopedLanguage::ScopedLanguage(const QLocale &locale)
    : m_previous(QLocale())
{
    installTranslations(locale);
}

ScopedLanguage::~ScopedLanguage()
{
    installTranslations(m_previous);
}

ScopedTimeZone::ScopedTimeZone(const char *zone)
    : m_previous(qgetenv("TZ"))
{
    qputenv("TZ", zone);
    ::tzset();
}

ScopedTimeZone::~ScopedTimeZone()
{
    qputenv("TZ", m_previous);
    ::tzset();
}

XvfbServer::XvfbServer(QSize screen)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return;
    // The server picks a display number it could take and tells it on its
    // standard output once it accepts clients: a number picked here could be
    // taken by another test's server between the pick and the start, and that
    // server's socket would pass for this one's.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                           QStringLiteral("0"),
                           QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                           QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    spinUntil([this] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; },
              10000 * slowdown);
    if (m_process.state() == QProcess::NotRunning || !m_process.canReadLine())
        return;
    bool isNumber = false;
    const int number = QString::fromLatin1(m_process.readLine()).trimmed().toInt(&isNumber);
    if (!isNumber)
        return;
    m_display = QStringLiteral(":%1").arg(number);
    m_running = true;
}

XvfbServer::~XvfbServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }
}

} // namespace Orlicat::TestSupport
