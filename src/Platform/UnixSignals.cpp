#include "Platform/UnixSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace Orlicat {
namespace {

constexpr std::array terminationSignals{SIGINT, SIGTERM, SIGHUP}; // SIGHUP: a closed terminal or an ended session

// The pipe the handler writes each caught signal's number to; it lives as long
// as the process, as the handler does.
int caughtWriteEnd = -1;
int caughtReadEnd = -1;

void writeCaught(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a quit.
    [[maybe_unused]] const ssize_t written = ::write(caughtWriteEnd, &number, 1);
    errno = savedErrno;
}

} // namespace

void UnixSignals::catchTerminationSignals()
{
    static std::once_flag once;
    std::call_once(once, [] {
        int ends[2];
        if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0)
            return;
        caughtReadEnd = ends[0];
        caughtWriteEnd = ends[1];
        struct sigaction action = {};
        action.sa_handler = writeCaught;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        for (const int signalNumber : terminationSignals)
            ::sigaction(signalNumber, &action, nullptr);
    });
}

UnixSignals::UnixSignals(QObject *parent)
    : QObject(parent)
{
    catchTerminationSignals();
    if (caughtReadEnd < 0)
        return;
    m_fd.reset(::fcntl(caughtReadEnd, F_DUPFD_CLOEXEC, 0));
    if (!m_fd)
        return;
    m_notifier = new QSocketNotifier(m_fd.get(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UnixSignals::readPending);
}

void UnixSignals::readPending()
{
    unsigned char number = 0;
    while (::read(m_fd.get(), &number, 1) == 1)
        Q_EMIT terminationRequested(int(number));
}

} // namespace Orlicat
