/*
 * Decides whether an item may go to the Trash, and moves it there. trash() first asks
 * isProtected(), which resolves the path and holds it against system folders, mount roots and the
 * given places; then it compares the item's present identity with the listed one, and only then
 * moves it. ProtectedPlaces::current() gathers the places beforehand, and the checks work from
 * that copy. Unknown folder names or a missing listed identity mean that nothing is moved.
 */
#include "Monitors/Storage/FolderTrash.h"

#include "Core/UserHomes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <utility>

namespace Orlicat {
namespace {

// System folders protected as themselves; what lies inside is judged by the other rules.
const QStringList &systemFolders()
{
    static const QStringList folders = {
        QStringLiteral("/"),    QStringLiteral("/bin"),  QStringLiteral("/boot"), QStringLiteral("/dev"),
        QStringLiteral("/lib"), QStringLiteral("/lib32"), QStringLiteral("/lib64"), QStringLiteral("/libx32"),
        QStringLiteral("/etc"), QStringLiteral("/opt"),  QStringLiteral("/proc"), QStringLiteral("/root"),
        QStringLiteral("/run"), QStringLiteral("/sbin"), QStringLiteral("/srv"),  QStringLiteral("/sys"),
        QStringLiteral("/usr"), QStringLiteral("/var"),  QStringLiteral("/home"),
    };
    return folders;
}

// The home folder's own folders protected as wholes.
const QStringList &homeConfigFolders()
{
    static const QStringList names = {QStringLiteral(".config"), QStringLiteral(".local"), QStringLiteral(".cache")};
    return names;
}

QString withSlash(const QString &path)
{
    // The closing slash makes a prefix test respect whole names: "/home/us" starts with "/home/u",
    // but "/home/us/" does not start with "/home/u/".
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// `target` is `folder`, inside it, or one of the folders above it.
bool isAtInOrAbove(const QString &target, const QString &folder)
{
    // An empty folder would turn into "/", which every absolute path starts with.
    if (folder.isEmpty())
        return false;
    const QString t = withSlash(target);
    const QString f = withSlash(folder);
    // With folder /opt/app, the target /opt/app/lib passes the first test and /opt the second;
    // /opt/apple passes neither.
    return t.startsWith(f) || f.startsWith(t);
}

// Device and inode.
std::optional<std::pair<dev_t, ino_t>> identityAt(int dirFd, const char *name, int flags)
{
    struct stat st {};
    if (::fstatat(dirFd, name, &st, flags) != 0)
        return std::nullopt;
    return std::pair(st.st_dev, st.st_ino);
}

QString noPermissionMessage(const QString &path)
{
    // A path such as "/" has no file name, so the whole path is shown instead.
    return QCoreApplication::translate("FolderTrash", "You don't have permission to move “%1” to the Trash.")
        .arg(QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName());
}

} // namespace

std::optional<FileIdentity> FileIdentity::of(const QString &path)
{
    return at(AT_FDCWD, QFile::encodeName(path).constData());
}

std::optional<FileIdentity> FileIdentity::at(int folderFd, const char *name)
{
    struct statx st {};
    if (::statx(folderFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_INO | STATX_BTIME | STATX_CTIME, &st)
        != 0)
        return std::nullopt;
    const struct statx_timestamp &time = (st.stx_mask & STATX_BTIME) != 0 ? st.stx_btime : st.stx_ctime;
    // 5 s and 20 ns become 5,000,000,020.
    return FileIdentity{makedev(st.stx_dev_major, st.stx_dev_minor), st.stx_ino,
                        std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec};
}

QString ProtectedPlaces::realHome()
{
    const struct passwd *entry = ::getpwuid(::getuid());
    if (!entry || !entry->pw_dir || !*entry->pw_dir)
        return {};
    return QDir::cleanPath(QFile::decodeName(entry->pw_dir));
}

ProtectedPlaces ProtectedPlaces::current(const QString &dataFolder)
{
    ProtectedPlaces places;
    places.home = realHome();
    // Asked first: names that arrive meanwhile are taken at the next call.
    places.userFoldersKnown = UserHomes::userFolderNamesKnown();
    for (const auto location : {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation,
                                QStandardPaths::DownloadLocation, QStandardPaths::MusicLocation,
                                QStandardPaths::PicturesLocation, QStandardPaths::MoviesLocation,
                                QStandardPaths::PublicShareLocation, QStandardPaths::TemplatesLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (!folder.isEmpty())
            places.userFolders.append(folder);
    }
    places.downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    places.desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    places.documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A program in <prefix>/bin is installed under <prefix>; elsewhere its own folder stands for it.
    const QDir programDir(QCoreApplication::applicationDirPath());
    // /opt/app/bin gives /opt/app, while a program run from /opt/app/build gets /opt/app/build.
    places.installPrefix = programDir.dirName() == QLatin1String("bin") ? QDir::cleanPath(programDir.filePath(QStringLiteral("..")))
                                                                        : programDir.path();
    places.dataFolder = dataFolder;
    return places;
}

namespace FolderTrash {

bool isVolume(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct statx st {};
    // Asks about the item itself, not a link's goal, and without setting off an automount. A path
    // that cannot be asked counts as no mount root.
    if (::statx(AT_FDCWD, name.constData(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_INO, &st) != 0)
        return false;
    // The mask says whether this attribute is reported at all; without that test, an unsupported
    // attribute would read as a clear no.
    if (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT)
        return (st.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    // Older kernels: a mount root sits on another device than its parent, or is its own parent.
    const auto self = identityAt(AT_FDCWD, name.constData(), AT_SYMLINK_NOFOLLOW);
    const auto parent = identityAt(AT_FDCWD, QFile::encodeName(QDir::cleanPath(path + QStringLiteral("/.."))).constData(), 0);
    // A drive at /media/usb differs from /media in its device. For "/" the parent is "/" again, so
    // device and inode both match.
    return self && parent && (self->first != parent->first || self->second == parent->second);
}

QString resolved(const QString &path)
{
    // ".." is left to realpath, which takes it after following links, as the kernel does.
    QString current = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path;
    // With a trailing slash left on, the loop below would cut off an empty name first.
    while (current.size() > 1 && current.endsWith(QLatin1Char('/')))
        current.chop(1);
    QStringList trailing;
    QString base = QStringLiteral("/");
    // Names are cut from the end until realpath succeeds. If /data links to /mnt/d and /data/new/a
    // is missing, "a" and then "new" go to `trailing`, /data becomes /mnt/d, and the result is
    // /mnt/d/new/a.
    while (current != QLatin1String("/") && !current.isEmpty()) {
        if (char *real = ::realpath(QFile::encodeName(current).constData(), nullptr)) {
            base = QFile::decodeName(real);
            std::free(real);
            break;
        }
        const int slash = current.lastIndexOf(QLatin1Char('/'));
        trailing.prepend(current.mid(slash + 1));
        current = slash <= 0 ? QStringLiteral("/") : current.left(slash);
    }
    if (trailing.isEmpty())
        return base;
    // What does not exist holds no links: its dots are plain text.
    return QDir::cleanPath(withSlash(base) + trailing.join(QLatin1Char('/')));
}

bool isProtected(const QString &path, const ProtectedPlaces &places, const VolumeTest &isVolume)
{
    if (!places.userFoldersKnown)
        return true;
    // The tests below compare text, so target and places are both resolved first. A link is
    // therefore judged by where it leads: one in Downloads that points to /usr is refused.
    const QString target = resolved(path);
    if (systemFolders().contains(target))
        return true;
    // The folders listed above match as themselves; this covers what is inside /usr. Where /bin
    // links to /usr/bin, /bin/ls has already been resolved to /usr/bin/ls and ends here too.
    if (target.startsWith(QLatin1String("/usr/")))
        return true;
    // The parameter hides the function of the same name, which is its default; an empty one skips
    // this rule.
    if (isVolume && isVolume(target))
        return true;
    if (!places.home.isEmpty()) {
        const QString home = resolved(places.home);
        // The home folder and every folder above it.
        if (withSlash(home).startsWith(withSlash(target)))
            return true;
        for (const QString &name : homeConfigFolders()) {
            if (target == withSlash(home) + name)
                return true;
        }
        // Every hidden item directly in the home (keys, dotfiles) and, but for
        // the three folders above, what is inside it; and the keyrings.
        const QString inHome = target.startsWith(withSlash(home)) ? target.mid(withSlash(home).size()) : QString();
        // ".ssh/id" has the first part ".ssh", which is not among the three, so it is protected.
        // ".cache/thumbs" has ".cache" and goes on to the next rules.
        if (inHome.startsWith(QLatin1Char('.')) && !homeConfigFolders().contains(inHome.section(QLatin1Char('/'), 0, 0)))
            return true;
        // The keyrings lie under .local, whose contents the rule above lets through. The slash
        // added to the target makes the keyrings folder itself match as well.
        if (withSlash(target).startsWith(withSlash(home) + QStringLiteral(".local/share/keyrings/")))
            return true;
    }
    for (const QString &folder : places.userFolders) {
        // Matches the folder itself; an item inside it is not held back by this rule.
        if (!folder.isEmpty() && target == resolved(folder))
            return true;
    }
    for (const QString &own : {places.installPrefix, places.dataFolder}) {
        // These two are guarded in both directions, since moving a folder above them would take
        // them along.
        if (!own.isEmpty() && isAtInOrAbove(target, resolved(own)))
            return true;
    }
    return false;
}

QString itemChangedMessage()
{
    return QCoreApplication::translate("FolderTrash", "This item changed or is no longer there, so nothing was moved.");
}

Outcome trash(const QString &path, const std::optional<FileIdentity> &listed, const ProtectedPlaces &places)
{
    using Kind = Outcome::Kind;
    // Comes before the identity check, so a protected item gets the permission message even when
    // it has changed.
    if (isProtected(path, places))
        return {Kind::refused, {}, noPermissionMessage(path)};
    if (!listed)
        return {Kind::itemChanged, {}, itemChangedMessage()};
    const auto now = FileIdentity::of(path);
    if (!now || *now != *listed)
        return {Kind::itemChanged, {}, itemChangedMessage()};
    QFile file(path);
    if (!file.moveToTrash())
        return {Kind::failed, {}, file.errorString()};
    // After a successful move, QFile names the item's new place in the Trash.
    return {Kind::moved, file.fileName(), {}};
}

} // namespace FolderTrash

} // namespace Orlicat
