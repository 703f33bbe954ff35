#include "Platform/DisplayLoss.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace Orlicat {

namespace {

// What the message handler and the exit hook, process-wide both, find.
struct Watch
{
    std::function<void()> lastSteps;
    std::chrono::milliseconds deadline{0};
    std::atomic<QtMessageHandler> previous = nullptr;
    QThread *mainThread = nullptr;
    std::atomic_bool armed = false;
    std::atomic_bool ran = false;
    std::mutex lock;
    std::condition_variable written;
    bool done = false;
};

Watch &watch()
{
    static Watch shared;
    return shared;
}

// On the main thread, where the steps' objects live.
void runLastSteps()
{
    Watch &w = watch();
    if (!w.armed || w.ran.exchange(true))
        return;
    w.lastSteps();
    const std::lock_guard guard(w.lock);
    w.done = true;
    w.written.notify_all();
}

// Qt ends the process right after telling, on whichever thread told: the main
// thread writes, and another thread that told holds the end until it has
// (or the deadline has passed).
void writeBeforeTheEnd()
{
    Watch &w = watch();
    if (!w.armed)
        return;
    if (QThread::currentThread() == w.mainThread) {
        runLastSteps();
        return;
    }
    QMetaObject::invokeMethod(qApp, runLastSteps, Qt::QueuedConnection);
    std::unique_lock guard(w.lock);
    w.written.wait_for(guard, w.deadline, [&w] { return w.done; });
}

void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (const QtMessageHandler previous = watch().previous)
        previous(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    if ((type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) && DisplayLoss::saysDisplayLost(message))
        writeBeforeTheEnd();
}

// An exit() while the program runs ends it from inside the event loop, the
// xcb plugin's among them.
void onExit()
{
    writeBeforeTheEnd();
}

} // namespace

DisplayLoss::DisplayLoss(std::chrono::milliseconds deadline, std::function<void()> lastSteps)
{
    Watch &w = watch();
    w.lastSteps = std::move(lastSteps);
    w.deadline = deadline;
    w.mainThread = QThread::currentThread();
    w.ran = false;
    // Quitting runs the same steps itself.
    if (auto *app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, [] { watch().ran = true; });
    static const bool hooked = std::atexit(onExit) == 0;
    Q_UNUSED(hooked);
    w.previous = qInstallMessageHandler(onMessage);
    w.armed = true;
}

DisplayLoss::~DisplayLoss()
{
    Watch &w = watch();
    w.armed = false;
    qInstallMessageHandler(w.previous);
}

bool DisplayLoss::saysDisplayLost(QStringView message)
{
    return message.startsWith(u"The X11 connection broke") || message.startsWith(u"The Wayland connection broke")
        || message.startsWith(u"The Wayland connection experienced a fatal error");
}

} // namespace Orlicat
