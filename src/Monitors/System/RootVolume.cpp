#include "Monitors/System/RootVolume.h"

#include "Core/Observable.h"

#include <QCoreApplication>

namespace Orlicat {

QString RootVolume::volumeName() const
{
    return m_volumeName.isEmpty() ? QCoreApplication::translate("DiskMonitor", "Disk") : m_volumeName;
}

void RootVolume::applyLabel(const QString &label)
{
    if (!label.isEmpty() && label != m_volumeName) {
        m_volumeName = label;
        Q_EMIT volumeNameChanged();
    }
}

void RootVolume::applySpace(const FileSystemSpace &space, const QDateTime &now)
{
    assignIfChanged(m_availableBytes, std::optional(space.availableBytes), [this] { Q_EMIT availableBytesChanged(); });
    m_availableHistory.append(double(space.availableBytes), now);
    Q_EMIT availableHistoryChanged();
    assignIfChanged(m_totalBytes, std::optional(space.totalBytes), [this] { Q_EMIT totalBytesChanged(); });
}

} // namespace Orlicat
