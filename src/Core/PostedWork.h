#pragma once

#include <QEvent>
#include <QObject>

#include <functional>

namespace Orlicat {

// Work posted to the event loop of another thread, as an event that a
// WorkReceiver living there runs. Qt is not instrumented for
// ThreadSanitizer, which therefore cannot see that its event queue orders
// what the poster wrote before posting before what the thread that runs the
// work reads: posting and running say so themselves (in that build only).
class PostedWork final : public QEvent
{
public:
    static QEvent::Type kind();

    explicit PostedWork(std::function<void()> work);
    // Also dropped unrun, by whichever thread ends the receiver's thread.
    ~PostedWork() override;
    PostedWork(const PostedWork &) = delete;
    PostedWork &operator=(const PostedWork &) = delete;

    void run();

    // Before any read of an event that may have been posted from another
    // thread: its receiver does so, and so must a filter that sees it first.
    static void takeOver(const QEvent *event);

private:
    std::function<void()> m_work;
};

// Runs posted work on the thread it lives on, in the order it was posted,
// between that thread's other events.
class WorkReceiver final : public QObject
{
public:
    using QObject::QObject;

    // Any thread.
    static void post(WorkReceiver *receiver, std::function<void()> work);

    bool event(QEvent *event) override;
};

} // namespace Orlicat
