#pragma once

#include "History/EventStore.h"
#include "History/HistoryStore.h"
#include "History/ProcessHistory.h"
#include "support/TestSupport.h"

#include <QObject>

#include <optional>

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

// What the process history's open found, asked as the program asks it; none
// when it never answered. Its queue is serial: the answer comes after
// whatever was asked of the store before.
inline std::optional<ProcessHistory::Opened> processHistoryOpened(ProcessHistory &store)
{
    std::optional<ProcessHistory::Opened> found;
    QObject context;
    store.whenOpen(&context, [&](const ProcessHistory::Opened &opened) { found = opened; });
    TestSupport::spinUntil([&] { return found.has_value(); });
    return found;
}

// Waits, as the program does, for what was asked of the process history before.
inline bool processHistorySettled(ProcessHistory &store)
{
    return processHistoryOpened(store).has_value();
}

// Whether the process history has its file open now.
inline bool processHistoryIsOpen(ProcessHistory &store)
{
    const std::optional<ProcessHistory::Opened> found = processHistoryOpened(store);
    return found && found->open;
}

} // namespace Orlicat
