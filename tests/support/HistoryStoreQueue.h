#pragma once

#include "History/HistoryStore.h"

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

} // namespace Orlicat
