#pragma once

#include "Core/UniqueFd.h"

#include <QObject>

class QSocketNotifier;

namespace Orlicat {

// Turns SIGINT, SIGTERM and SIGHUP into a Qt signal on the main thread, so that
// quitting runs the normal, orderly shutdown.
class UnixSignals final : public QObject
{
    Q_OBJECT
public:
    // Catches the signals from now on: call it first in main(), so that one
    // that comes before the main loop runs still quits in order. They are
    // caught by a handler, not blocked, so that the programs Orlicat starts
    // inherit no blocked signals and can still be ended.
    static void catchTerminationSignals();

    explicit UnixSignals(QObject *parent = nullptr);
    bool isValid() const { return m_fd.isValid(); }

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    void readPending();

    UniqueFd m_fd;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace Orlicat
