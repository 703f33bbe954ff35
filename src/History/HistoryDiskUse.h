#pragma once

#include "History/RetentionPolicy.h"
#include "History/SampleRecorder.h"

#include <QtGlobal>

namespace Orlicat {

// What a day of history takes on disk, from the size of a row as the
// stores write it (a compact sample row with its share of the key's pages,
// a per-process row) and the rows a day brings: every metric each flush,
// and the usual two dozen tracked processes each minute.
struct HistoryDiskUse
{
    static constexpr qint64 bytesPerSample = 24;
    static constexpr qint64 bytesPerProcessSample = 75;
    static constexpr qint64 samplesPerDay = RetentionPolicy::daySeconds / SampleRecorder::flushSeconds * 27;
    static constexpr qint64 processSamplesPerDay = RetentionPolicy::daySeconds / 60 * 24;
    static constexpr qint64 estimatedBytesPerDay =
        samplesPerDay * bytesPerSample + processSamplesPerDay * bytesPerProcessSample;
};

} // namespace Orlicat
