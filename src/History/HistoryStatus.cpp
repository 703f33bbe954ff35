/*
 * Holds the state behind the Settings row and signals after it changes. The setters compare first
 * and stay silent on an equal value; the two adders emit at each call.
 */
#include "History/HistoryStatus.h"

#include <QLoggingCategory>

#include <utility>

// The category is defined in HistoryStore.cpp, so both files log under one name.
Q_DECLARE_LOGGING_CATEGORY(lcHistory)

namespace Orlicat {

void HistoryStatus::setLastError(const std::optional<QString> &error)
{
    if (m_lastError == error)
        return;
    m_lastError = error;
    Q_EMIT lastErrorChanged();
}

void HistoryStatus::setPause(const std::optional<HistoryPause> &pause)
{
    if (m_pause == pause)
        return;
    m_pause = pause;
    Q_EMIT pauseChanged();
}

void HistoryStatus::setNotes(const HistoryNotes &notes)
{
    if (m_notes == notes)
        return;
    m_notes = notes;
    Q_EMIT notesChanged();
}

void HistoryStatus::addSetAside(const QString &file)
{
    m_setAside.append(file);
    Q_EMIT lastErrorChanged();
}

void HistoryStatus::addDroppedSamples(qint64 count)
{
    m_notes.droppedSamples += count;
    Q_EMIT notesChanged();
}

void HistoryStatus::noteSyncFailed()
{
    // The exchange returns the old flag, so a second failure neither logs nor emits while the flag
    // stays set.
    if (std::exchange(m_notes.syncFailed, true))
        return;
    qCWarning(lcHistory) << "SQLite could not sync history.sqlite to the disk: what was written last may be lost "
                            "if the computer stops now";
    Q_EMIT notesChanged();
}

} // namespace Orlicat
