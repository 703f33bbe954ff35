#pragma once

#include "History/EventStore.h"
#include "History/HistoryStore.h"
#include "History/ProcessHistory.h"
#include "support/TestSupport.h"

#include <QObject>

namespace Orlicat {

// The history store's own queue, for tests that hold it or wait for it to go idle.
struct HistoryStoreQueue
{
    static AbandonableQueue &of(HistoryStore &store) { return store.m_queue; }
};

// The speed-test store's own queue, for tests that hold it.
struct SpeedTestStoreQueue
{
    static AbandonableQueue &of(SpeedTestStore &store) { return store.m_queue; }
};

// The event log's own queue, for tests that hold it or wait for it to go idle.
struct EventStoreQueue
{
    static AbandonableQueue &of(EventStore &store) { return *store.m_queue; }
};

// The process history's own queue, for tests that hold it.
struct ProcessHistoryQueue
{
    static AbandonableQueue &of(ProcessHistory &store) { return store.m_queue; }
};

// Waits, as the program does, for what was asked of the process history
// before: its queue is serial, so a later whenOpen answers after it.
inline bool processHistorySettled(ProcessHistory &store)
{
    bool answered = false;
    QObject context;
    store.whenOpen(&context, [&](const ProcessHistory::Opened &) { answered = true; });
    return TestSupport::spinUntil([&] { return answered; });
}

} // namespace Orlicat
