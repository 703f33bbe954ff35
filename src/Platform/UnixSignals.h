#pragma once

#include "Core/UniqueFd.h"

#include <QObject>

class QSocketNotifier;

namespace Orlicat {

// Turns SIGINT, SIGTERM and SIGHUP into a Qt signal on the main thread (through a
// signalfd), so that quitting runs the normal, orderly shutdown.
class UnixSignals final : public QObject
{
    Q_OBJECT
public:
    // Blocks the signals in the calling thread; call it first in main(), before
    // any thread starts, so that every thread inherits the mask.
    static void blockTerminationSignals();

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
