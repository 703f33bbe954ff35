#include "History/SpeedTestStore.h"

#include "History/HistoryStore.h"

#include <QFile>
#include <QFileInfo>

namespace Orlicat {

SpeedTestStore::SpeedTestStore(QString url)
    : m_url(std::move(url))
{
}

QString SpeedTestStore::fileURL()
{
    static const QString url = HistoryStore::directory() + QLatin1Char('/') + fileName();
    return url;
}

void SpeedTestStore::deleteAll()
{
    QFile::remove(m_url);
}

quint64 SpeedTestStore::fileSizeBytes() const
{
    const QFileInfo info(m_url);
    return info.exists() ? quint64(info.size()) : 0;
}

} // namespace Orlicat
