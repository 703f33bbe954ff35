/*
 * Carries a function to another thread as a Qt event: post() wraps and queues it, and the
 * receiver's event() recognises it by its registered type and runs it. handOver() and takeOver()
 * mark the event's address as released and acquired for ThreadSanitizer.
 */
#include "Core/PostedWork.h"

#include <QCoreApplication>

#include <utility>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace Orlicat {

namespace {

void handOver([[maybe_unused]] const void *event)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void *>(event));
#endif
}

} // namespace

void PostedWork::takeOver([[maybe_unused]] const QEvent *event)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<QEvent *>(event));
#endif
}

QEvent::Type PostedWork::kind()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

PostedWork::PostedWork(std::function<void()> work)
    : QEvent(kind())
    , m_work(std::move(work))
{
}

PostedWork::~PostedWork()
{
    // Runs before m_work is destroyed, which covers an event deleted without being run.
    takeOver(this);
}

void PostedWork::run()
{
    m_work();
}

void WorkReceiver::post(WorkReceiver *receiver, std::function<void()> work)
{
    auto *const event = new PostedWork(std::move(work));
    // Must come before postEvent(), which takes ownership: the receiver may already have deleted
    // the event when it returns.
    handOver(event);
    QCoreApplication::postEvent(receiver, event);
}

bool WorkReceiver::event(QEvent *event)
{
    // Before even its type is read.
    PostedWork::takeOver(event);
    if (event->type() != PostedWork::kind())
        return QObject::event(event);
    static_cast<PostedWork *>(event)->run();
    return true;
}

} // namespace Orlicat
