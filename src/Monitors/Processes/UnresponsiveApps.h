#pragma once

#include "Readings/ProcessRecords.h"
#include "Monitors/Processes/ProcessWalker.h"

#include <QList>
#include <QObject>
#include <QSet>

namespace Orlicat {

class ProcessIdentities;

// The applications that stopped answering, as rows in name order; those
// that have exited since leave the list at the next cycle. Main thread.
class UnresponsiveApps final : public QObject
{
    Q_OBJECT
public:
    explicit UnresponsiveApps(ProcessIdentities &identities, QObject *parent = nullptr);

    void set(const QSet<ProcessKey> &processes);
    // Drops those a walk found gone, and names those it read for the first time.
    void update(const ProcessWalk &walk);

    const QSet<ProcessKey> &keys() const { return m_keys; }
    const QList<ProcessUsage> &rows() const { return m_rows; }

private:
    ProcessIdentities &m_identities;
    QSet<ProcessKey> m_keys;
    QList<ProcessUsage> m_rows;
};

} // namespace Orlicat
