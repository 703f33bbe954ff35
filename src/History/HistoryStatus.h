#pragma once

#include "History/HistoryPause.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace Orlicat {

// What the Settings row shows about the stored history: the last error, a
// pause, the notes and the files set aside. Main thread; the store's queue
// reaches it by posting.
class HistoryStatus final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The last open or write failure; absent while all is well.
    const std::optional<QString> &lastError() const { return m_lastError; }
    // Why samples are held back for now; absent while they are written.
    const std::optional<HistoryPause> &pause() const { return m_pause; }
    // What else the Settings row tells; `notesChanged` says when it changes.
    const HistoryNotes &notes() const { return m_notes; }
    // The damaged databases and foreign journals set aside, at the open or
    // later (full paths); a later one is announced by `lastErrorChanged`.
    const QStringList &setAsideFiles() const { return m_setAside; }

    void setLastError(const std::optional<QString> &error);
    void setPause(const std::optional<HistoryPause> &pause);
    void setNotes(const HistoryNotes &notes);
    void addSetAside(const QString &file);
    void addDroppedSamples(qint64 count);
    // Notes a failed sync of the file, once.
    void noteSyncFailed();

Q_SIGNALS:
    void lastErrorChanged();
    void pauseChanged();
    void notesChanged();

private:
    std::optional<QString> m_lastError;
    std::optional<HistoryPause> m_pause;
    HistoryNotes m_notes;
    QStringList m_setAside;
};

} // namespace Orlicat
