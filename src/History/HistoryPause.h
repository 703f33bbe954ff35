#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace Orlicat {

// Why new samples wait in memory instead of reaching history.sqlite: the
// stored samples are being rewritten in the compact layout, or that rewrite
// stopped (the disk was short of space, or it failed) and is tried again at
// `retryAt`. Samples gathered meanwhile are written once it is done; a quit
// before that keeps them in the file, in a table the rewrite leaves alone.
struct HistoryPause
{
    enum class Reason { rewriting, shortOfSpace, failed };
    Reason reason = Reason::rewriting;
    QDateTime retryAt;
    qint64 neededBytes = 0;
    qint64 freeBytes = 0;
    QString error;
    bool operator==(const HistoryPause &) const = default;
};

// What the Settings row tells about the stores besides an error and a pause.
struct HistoryNotes
{
    // Samples dropped this run: more waited in memory than are kept there.
    qint64 droppedSamples = 0;
    // SQLite could not sync history.sqlite to the disk this run.
    bool syncFailed = false;
    // The retention kept from the last prune: the stored choice went missing
    // from readable settings and nothing is pruned beyond it until one is chosen.
    std::optional<int> keptRetentionDays;
    // No settings could be read and history is stored: nothing is pruned.
    bool noSettingsRead = false;
    bool operator==(const HistoryNotes &) const = default;
};

} // namespace Orlicat
