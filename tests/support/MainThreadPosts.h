#pragma once

#include "Core/PostedWork.h"
#include "Core/SerialQueuePool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QThread>

namespace Orlicat::TestSupport {

// Counts what other threads post to the main thread while it lives: each one a wake-up.
class MainThreadPosts final : public QObject
{
public:
    MainThreadPosts() { QCoreApplication::instance()->installEventFilter(this); }
    ~MainThreadPosts() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Installed on the application, it sees the events of every object of
        // the main thread, some posted by other threads, before their receivers.
        PostedWork::takeOver(event);
        if ((watched == QCoreApplication::instance() && event->type() == QEvent::MetaCall)
            || event->type() == PostedWork::kind())
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

// Holds the main thread, its loop not running, until every pooled thread
// waits for work (at most ten seconds): a pass posted before has then ended
// before the main thread could come for it.
inline bool holdUntilThePoolIsIdle()
{
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < 10'000) {
        const SerialQueuePool::Counts counts = SerialQueuePool::counts();
        if (counts.idle == counts.threads)
            return true;
        QThread::msleep(1);
    }
    return false;
}

} // namespace Orlicat::TestSupport
