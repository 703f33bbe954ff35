#pragma once

#include <QString>

namespace Orlicat::TestSupport {

// A small file system that a test can fill to the last byte: a tmpfs in a
// mount namespace of the test process's own, so nothing outside sees it.
// Needs root (CI runs as root); `skipReason()` says why it could not be made.
class SmallDisk
{
public:
    explicit SmallDisk(int kilobytes = 256);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isReady() const { return m_skipReason.isEmpty(); }
    QString skipReason() const { return m_skipReason; }
    QString path() const { return m_path; }
    QString filePath(const QString &name) const { return m_path + QLatin1Char('/') + name; }

    // Takes every free byte; free() gives them back.
    void fill();
    void free();

private:
    QString m_path;
    QString m_skipReason;
};

} // namespace Orlicat::TestSupport
