#include "Core/SerialQueue.h"

#include <QCoreApplication>
#include <QThread>

namespace Orlicat {
namespace {

QThread::Priority threadPriority(SerialQueue::Priority priority)
{
    switch (priority) {
    case SerialQueue::Priority::Utility:
        return QThread::LowPriority;
    case SerialQueue::Priority::Default:
        return QThread::NormalPriority;
    case SerialQueue::Priority::UserInitiated:
        return QThread::HighPriority;
    }
    return QThread::NormalPriority;
}

} // namespace

SerialQueue::SerialQueue(const QString &label, Priority priority)
    : m_label(label)
    , m_thread(new QThread)
    , m_receiver(new QObject)
{
    // The kernel keeps 15 characters of a thread's name: keep the distinctive end.
    const QString name = label.startsWith(QLatin1String("me.orlicat.")) ? label.mid(11) : label;
    m_thread->setObjectName(name.left(15));
    m_receiver->moveToThread(m_thread);
    m_thread->start(threadPriority(priority));
}

SerialQueue::~SerialQueue()
{
    // Quit only after the work queued before this point has run.
    QMetaObject::invokeMethod(m_receiver, [] { QThread::currentThread()->quit(); }, Qt::QueuedConnection);
    m_thread->wait();
    delete m_receiver;
    delete m_thread;
}

void SerialQueue::async(std::function<void()> work)
{
    QMetaObject::invokeMethod(m_receiver, std::move(work), Qt::QueuedConnection);
}

void SerialQueue::sync(const std::function<void()> &work)
{
    if (isCurrent()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(m_receiver, work, Qt::BlockingQueuedConnection);
}

void SerialQueue::waitUntilIdle()
{
    sync([] {});
}

bool SerialQueue::isCurrent() const
{
    return QThread::currentThread() == m_thread;
}

void SerialQueue::postToMainThread(std::function<void()> fn)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

} // namespace Orlicat
