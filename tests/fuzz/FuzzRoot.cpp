/*
 * Turns one byte string into a tree of files and links under a single temporary folder. write()
 * cuts the input into sections and hands each header and content to put(), which has components()
 * check the path before it touches the disk. A refused section is dropped silently and the next
 * one is tried. Both public writers call clear() first, and sections are applied in order, so an
 * earlier one can decide whether a later one fits.
 */
#include "FuzzRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace Orlicat::Fuzz {

namespace {

// Counts sections rather than files on disk: one that put() refuses uses up the limit too.
constexpr int maximumFiles = 64;

// Shared memory where there is one: a run writes a tree per input.
QString temporaryTemplate()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return base + QStringLiteral("/orlicat-fuzz-XXXXXX");
}

bool isSafeComponent(QByteArrayView component)
{
    // An empty component, as a leading, trailing or doubled slash gives, refuses the whole path.
    if (component.isEmpty() || component.size() > 64 || component == "." || component == "..")
        return false;
    for (const char c : component) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
            || c == '.' || c == ':' || c == '+' || c == '-' || c == '\\';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

FuzzRoot::FuzzRoot()
    : m_folder(temporaryTemplate())
{
}

void FuzzRoot::clear()
{
    QDir folder(m_folder.path());
    for (const QString &entry : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString path = folder.filePath(entry);
        // A link to a folder is removed as a link, since recursing into it would delete what it
        // points at.
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
}

// The components of a relative path; none when one is not allowed.
std::optional<QStringList> components(QByteArrayView path, bool allowUp)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= path.size(); ++i) {
        // The end of the path closes the last component as a slash would, so an empty path yields
        // one empty part and is refused.
        if (i < path.size() && path[i] != '/')
            continue;
        const QByteArrayView part = path.sliced(start, i - start);
        if (!(allowUp && part == "..") && !isSafeComponent(part))
            return std::nullopt;
        parts.append(QString::fromLatin1(part));
        start = i + 1;
    }
    return parts;
}

void FuzzRoot::put(QByteArrayView header, QByteArrayView content)
{
    // The first arrow splits the header. A second one stays in the target, where its spaces are
    // refused.
    const qsizetype arrow = header.indexOf(" -> ");
    const std::optional<QStringList> path = components(arrow < 0 ? header : header.first(arrow), false);
    if (!path)
        return;
    const QString file = m_folder.filePath(path->join(QLatin1Char('/')));
    // A path already written as a folder, or under a file, is left out.
    if (!QDir().mkpath(QFileInfo(file).path()) || QFileInfo(file).isDir() || QFileInfo(file).isSymLink())
        return;
    if (arrow >= 0) {
        const std::optional<QStringList> target = components(header.sliced(arrow + 4), true);
        if (!target)
            return;
        // Resolved from the link's folder, the target must stay in the tree.
        qsizetype depth = path->size() - 1;
        for (const QString &part : *target) {
            depth += part == QLatin1String("..") ? -1 : 1;
            if (depth < 0)
                return;
        }
        QFile::link(target->join(QLatin1Char('/')), file);
        return;
    }
    QFile out(file);
    // Truncating lets a later section for the same path replace the earlier content.
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(content.data(), content.size());
}

void FuzzRoot::writeFile(const QString &relativePath, QByteArrayView content)
{
    clear();
    put(relativePath.toLatin1(), content);
}

void FuzzRoot::write(Input input)
{
    clear();
    const QByteArrayView all(reinterpret_cast<const char *>(input.data()), qsizetype(input.size()));
    // Sections start at the beginning of the input or after a newline.
    qsizetype at = all.startsWith('@') ? 0 : all.indexOf("\n@");
    if (at > 0)
        ++at;
    int files = 0;
    while (at >= 0 && at < all.size() && files < maximumFiles) {
        const qsizetype pathEnd = all.indexOf('\n', at);
        const QByteArrayView path = all.sliced(at + 1, (pathEnd < 0 ? all.size() : pathEnd) - at - 1);
        // The search starts on the path's own newline, so a header directly followed by another
        // gives an empty file.
        qsizetype next = pathEnd < 0 ? -1 : all.indexOf("\n@", pathEnd);
        const qsizetype contentStart = pathEnd < 0 ? all.size() : pathEnd + 1;
        // The newline before the next "@" ends this file's last line.
        const qsizetype contentEnd = next < 0 ? all.size() : next + 1;
        // For "@a\nx\n@b\ny", next is 4 and a gets bytes 3 to 4, "x\n"; b then gets "y", with no
        // newline added.
        put(path, all.sliced(contentStart, std::max<qsizetype>(0, contentEnd - contentStart)));
        ++files;
        at = next < 0 ? -1 : next + 1;
    }
}

} // namespace Orlicat::Fuzz
