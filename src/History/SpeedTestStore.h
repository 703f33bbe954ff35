#pragma once

#include <QString>

#include <memory>

namespace Orlicat {

// The file of the last speed-test results (speedtests.json), as the history
// store sees it: it is emptied with all history and counted in its size. The
// results themselves are kept by the speed-test work that fills this in.
class SpeedTestStore
{
public:
    explicit SpeedTestStore(QString url);
    virtual ~SpeedTestStore() = default;

    static QString fileName() { return QStringLiteral("speedtests.json"); }
    static QString fileURL();

    QString url() const { return m_url; }

    // Removes the results and their file.
    virtual void deleteAll();
    // The file's size; 0 when it does not exist or cannot be read.
    virtual quint64 fileSizeBytes() const;

private:
    QString m_url;
};

} // namespace Orlicat
