/*
 * Keeps the root volume's last known name and space; each space reading replaces the figures and
 * adds the available bytes to the history.
 */
#include "Monitors/System/RootVolume.h"


#include <QCoreApplication>

namespace Orlicat {

QString RootVolume::volumeName() const
{
    return m_volumeName.isEmpty() ? QCoreApplication::translate("DiskMonitor", "Disk") : m_volumeName;
}

void RootVolume::applyLabel(const QString &label)
{
    if (!label.isEmpty())
        m_volumeName = label;
}

void RootVolume::applySpace(const FileSystemSpace &space, const QDateTime &now)
{
    m_availableBytes = space.availableBytes;
    m_availableHistory.append(double(space.availableBytes), now);
    m_totalBytes = space.totalBytes;
}

} // namespace Orlicat
