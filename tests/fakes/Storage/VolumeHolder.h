#pragma once

#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

namespace Orlicat {

// A child that sleeps with its working folder in `folder`, and optionally
// with `file` held open: what keeps a volume busy.
class VolumeHolder
{
public:
    explicit VolumeHolder(const QString &folder, const QString &file = {})
    {
        m_process.setWorkingDirectory(folder);
        if (file.isEmpty())
            m_process.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
        else
            m_process.start(QStringLiteral("/bin/sh"),
                            {QStringLiteral("-c"), QStringLiteral("exec 3<\"$0\" 4<\"$0\"; exec /bin/sleep 60"), file});
        m_process.waitForStarted();
    }
    ~VolumeHolder()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    VolumeHolder(const VolumeHolder &) = delete;
    VolumeHolder &operator=(const VolumeHolder &) = delete;

    static QString sleepProgram() { return QFileInfo(QStringLiteral("/bin/sleep")).canonicalFilePath(); }

    qint32 pid() const { return qint32(m_process.processId()); }
    // Waits until the exec of sleep shows in /proc.
    bool settled() const
    {
        return TestSupport::spinUntil([this] {
            return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid())) == sleepProgram();
        });
    }

private:
    QProcess m_process;
};

} // namespace Orlicat
