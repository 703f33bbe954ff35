/*
 * Puts a root prefix before absolute machine paths, then reads files, lists folders and follows
 * links there. The prefix has no trailing slash, and an empty one means the real root; path()
 * relies on that form. resolvedPath() takes the prefix off again, so its answer can be passed back
 * to the other methods.
 */
#include "Platform/SysRoot.h"

#include "Core/UniqueFd.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Orlicat {

SysRoot::SysRoot(QString root)
    : m_root(root == QLatin1String("/") ? QString() : std::move(root))
{
    // "/tmp/tree/" becomes "/tmp/tree", so that adding "/proc/stat" leaves a single slash between
    // them.
    while (m_root.endsWith(QLatin1Char('/')))
        m_root.chop(1);
}

QString SysRoot::path(const QString &absolute) const
{
    return m_root + absolute;
}

std::optional<QByteArray> SysRoot::read(const QString &absolute) const
{
    const UniqueFd fd(::open(QFile::encodeName(path(absolute)).constData(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        return std::nullopt;
    QByteArray data;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            // A signal interrupted the call before any data came, so the read is repeated.
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (n == 0)
            break;
        data.append(buffer, n);
    }
    return data;
}

std::optional<QByteArray> SysRoot::readLine(const QString &absolute) const
{
    const auto data = read(absolute);
    if (!data)
        return std::nullopt;
    // A file without a newline counts as one line. A blank first line gives none even when text
    // follows it.
    const qsizetype end = data->indexOf('\n');
    QByteArray line = (end < 0 ? *data : data->left(end)).trimmed();
    if (line.isEmpty())
        return std::nullopt;
    return line;
}

QStringList SysRoot::list(const QString &absoluteFolder) const
{
    return QDir(path(absoluteFolder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                                                QDir::Name);
}

bool SysRoot::exists(const QString &absolute) const
{
    return QFileInfo::exists(path(absolute));
}

std::optional<QString> SysRoot::resolvedPath(const QString &absolute) const
{
    const QString target = QFileInfo(path(absolute)).canonicalFilePath();
    if (target.isEmpty())
        return std::nullopt;
    if (m_root.isEmpty())
        return target;
    // The root may itself be reached through a link, so it is resolved before comparing. The added
    // slash keeps "/tmp/tree2/x" from passing as part of "/tmp/tree".
    const QString base = QFileInfo(m_root).canonicalFilePath();
    if (base.isEmpty() || !target.startsWith(base + QLatin1Char('/')))
        return std::nullopt;
    return target.mid(base.size());
}

} // namespace Orlicat
