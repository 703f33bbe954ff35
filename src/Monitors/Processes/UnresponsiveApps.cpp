/*
 * Turns a set of process keys into name-sorted rows, taking names and icons from the shared
 * identities. A new set replaces keys and rows together; each later walk is checked against the
 * keys, and the rows are rebuilt through the same path only when something changed.
 */
#include "Monitors/Processes/UnresponsiveApps.h"

#include "Monitors/Processes/ProcessIdentities.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace Orlicat {

UnresponsiveApps::UnresponsiveApps(ProcessIdentities &identities, QObject *parent)
    : QObject(parent)
    , m_identities(identities)
{
}

void UnresponsiveApps::set(const QSet<ProcessKey> &processes)
{
    m_keys = processes;
    QList<ProcessUsage> rows;
    for (const ProcessKey &key : processes) {
        ProcessUsage row;
        row.id = key.pid;
        row.startTime = key.startTime;
        const ProcessIdentities::Identity &id = m_identities.identity(key);
        row.name = id.name;
        row.icon = id.icon;
        row.historyKey = id.historyKey;
        row.isUnresponsive = true;
        rows.append(row);
    }
    // Sorted as file managers sort names: case-insensitive, digits as numbers.
    QCollator collator{QLocale()};
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(rows.begin(), rows.end(), [&collator](const ProcessUsage &a, const ProcessUsage &b) {
        return collator.compare(a.name, b.name) < 0;
    });
    // The rows go in only once sorted. Names that compare equal, such as "app" and "App", keep the
    // order in which the set yielded them.
    m_rows = std::move(rows);
}

void UnresponsiveApps::update(const ProcessWalk &walk)
{
    QSet<ProcessKey> stillThere = m_keys;
    for (const ProcessKey &key : std::as_const(walk.gone))
        stillThere.remove(key);
    // One reported before any walk had read it is named now.
    const bool named = std::any_of(m_keys.cbegin(), m_keys.cend(),
                                   [&](const ProcessKey &key) { return walk.executables.contains(key); });
    // With keys A and B, a walk listing B as gone rebuilds the rows with A alone; a walk that
    // touches neither leaves them as they are.
    if (stillThere != m_keys || named)
        set(stillThere);
}

} // namespace Orlicat
