#include "Core/UserHomes.h"

#include "Core/BareThread.h"
#include "Core/LeftWork.h"
#include "Core/Logging.h"
#include "Core/PrivateFiles.h"
#include "Core/SafeFile.h"
#include "Core/UniqueFd.h"

#include <QDir>
#include <QFile>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace Orlicat::UserHomes {

namespace {

struct Facts
{
    const char *variable;
    const char *standInName;
    QStandardPaths::StandardLocation location;
};

Facts facts(Home home)
{
    switch (home) {
    case Home::config:
        return {"XDG_CONFIG_HOME", "config", QStandardPaths::GenericConfigLocation};
    case Home::data:
        return {"XDG_DATA_HOME", "data", QStandardPaths::GenericDataLocation};
    case Home::cache:
        return {"XDG_CACHE_HOME", "cache", QStandardPaths::GenericCacheLocation};
    case Home::whole:
        return {"HOME", "home", QStandardPaths::HomeLocation};
    }
    return {"XDG_CONFIG_HOME", "config", QStandardPaths::GenericConfigLocation};
}

// A home this process's variable no longer names, and what it named before.
struct StandIn
{
    Home home;
    std::optional<QByteArray> original; // none when the variable was not set
    QString real;
    QString folder;
    // Whether the user's names for their folders are in the stand-in (a settings home's only).
    std::shared_ptr<const std::atomic_bool> namesCopied;

    // While the variable still names the stand-in (a test may set it again).
    bool inForce() const { return qgetenv(facts(home).variable) == QFile::encodeName(folder); }
};

struct StandIns
{
    std::mutex mutex;
    QList<StandIn> list;
};

StandIns &standIns()
{
    // Never destroyed: threads left running may ask for a folder at the end.
    static StandIns *const instance = new StandIns;
    return *instance;
}

QList<StandIn> standInsInForce()
{
    StandIns &all = standIns();
    const std::lock_guard lock(all.mutex);
    QList<StandIn> inForce;
    for (const StandIn &standIn : all.list) {
        if (standIn.inForce())
            inForce.append(standIn);
    }
    return inForce;
}

QString real(const QString &path, const QList<StandIn> &inForce)
{
    for (const StandIn &standIn : inForce) {
        if (path == standIn.folder || path.startsWith(standIn.folder + QLatin1Char('/')))
            return standIn.real + path.mid(standIn.folder.size());
    }
    return path;
}

// The stand-ins live in the session's own folder, as the program's socket does.
QString standInsFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString base = QDir::isAbsolutePath(runtime)
                             ? QDir::cleanPath(runtime)
                             : QDir::tempPath() + QStringLiteral("/orlicat-runtime-%1").arg(::getuid());
    return base + QStringLiteral("/orlicat/homes");
}

// The user's names for their folders, read from the settings home `real` on a
// thread of its own whenever it answers, and written into its stand-in, where
// Qt looks for them. Set once Qt's answers are the user's: the names are in
// place, or the home holds none Qt could read either.
std::shared_ptr<const std::atomic_bool> copyUserFolderNames(const QString &real, const QString &standIn)
{
    auto copied = std::make_shared<std::atomic_bool>(false);
    LeftWork::begin();
    // Before Qt starts: on a bare thread, left behind, as the home may never answer.
    const bool started = BareThread::run("homes", [](const std::shared_ptr<std::atomic_bool> &copied,
                                                    const QString &real, const QString &standIn) {
        const QString name = QStringLiteral("/user-dirs.dirs");
        const SafeFile::Read names = SafeFile::read(real + name, 64 * 1024);
        *copied = names.outcome != SafeFile::Read::Outcome::read
                  || !SafeFile::write(standIn + name, names.bytes, SafeFile::ownerOnly, SafeFile::Flush::none);
        LeftWork::end();
    }, copied, real, standIn);
    if (!started)
        LeftWork::end();
    return copied;
}

} // namespace

QList<bool> answering(const QStringList &folders, std::chrono::milliseconds deadline)
{
    struct Asked
    {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<bool> answered;
    };
    auto asked = std::make_shared<Asked>();
    asked->answered.assign(size_t(folders.size()), false);
    for (qsizetype i = 0; i < folders.size(); ++i) {
        LeftWork::begin();
        // Before Qt starts: on a bare thread, left behind when the folder's server stopped answering.
        const bool started = BareThread::run("homes", [](const std::shared_ptr<Asked> &asked, qsizetype i,
                                                        const QByteArray &path) {
            // Opened and listed: both go to the folder's server, which a cached attribute may not.
            // Any answer counts, a missing folder too.
            if (const UniqueFd folder(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); folder) {
                char entries[1024];
                (void)::getdents64(folder.get(), entries, sizeof entries);
            }
            {
                const std::lock_guard lock(asked->mutex);
                asked->answered[size_t(i)] = true;
            }
            asked->changed.notify_all();
            LeftWork::end();
        }, asked, i, QFile::encodeName(folders.at(i)));
        if (!started) {
            // No thread to ask with: the folder is taken as it is.
            LeftWork::end();
            const std::lock_guard lock(asked->mutex);
            asked->answered[size_t(i)] = true;
        }
    }
    std::unique_lock lock(asked->mutex);
    asked->changed.wait_for(lock, deadline, [&asked] {
        return std::all_of(asked->answered.begin(), asked->answered.end(), [](bool answered) { return answered; });
    });
    return QList<bool>(asked->answered.begin(), asked->answered.end());
}

QList<Home> standInForSilentHomes(std::chrono::milliseconds deadline)
{
    const QList<Home> homes{Home::config, Home::data, Home::cache, Home::whole};
    QStringList folders;
    for (const Home home : homes)
        folders.append(folder(home));
    const QList<bool> answered = answering(folders, deadline);
    QList<Home> silent;
    for (qsizetype i = 0; i < homes.size(); ++i) {
        if (answered.at(i))
            continue;
        silent.append(homes.at(i));
        if (homes.at(i) == Home::whole) {
            // fontconfig reads ~/.fonts.conf, ~/.fonts.conf.d and ~/.fonts on the GUI thread, whatever the
            // variables say: told before it starts, it leaves the home out (this process only, no variable).
            FcConfigEnableHome(FcFalse);
            continue;
        }
        const Facts home = facts(homes.at(i));
        const QString standIn = standInsFolder() + QLatin1Char('/') + QLatin1String(home.standInName);
        // Private: what the libraries keep there (fontconfig's caches) is the user's alone.
        if (!PrivateFiles::makeFolder(standIn))
            continue;
        StandIns &all = standIns();
        const std::lock_guard lock(all.mutex);
        all.list.append({homes.at(i),
                         qEnvironmentVariableIsSet(home.variable) ? std::optional(qgetenv(home.variable)) : std::nullopt,
                         folders.at(i), standIn,
                         homes.at(i) == Home::config ? copyUserFolderNames(folders.at(i), standIn) : nullptr});
        qputenv(home.variable, QFile::encodeName(standIn));
    }
    return silent;
}

QList<Home> standInAtStart()
{
    const QList<Home> silent = standInForSilentHomes(startDeadline);
    for (const Home home : silent) {
        if (home == Home::whole)
            qCWarning(lcApp).noquote() << "Orlicat: the folder" << folder(home)
                                       << "does not answer; the fonts are looked for outside it";
        else
            qCWarning(lcApp).noquote() << "Orlicat: the folder" << folder(home)
                                       << "does not answer; Qt and its libraries look in a private folder instead";
    }
    return silent;
}

std::chrono::milliseconds launchWait(Home home, std::chrono::milliseconds deadline)
{
    const QList<StandIn> inForce = standInsInForce();
    const bool silent = std::any_of(inForce.begin(), inForce.end(),
                                    [home](const StandIn &standIn) { return standIn.home == home; });
    return silent ? std::chrono::milliseconds(0) : deadline;
}

QString writableLocation(QStandardPaths::StandardLocation location)
{
    return real(QStandardPaths::writableLocation(location), standInsInForce());
}

QStringList standardLocations(QStandardPaths::StandardLocation location)
{
    const QList<StandIn> inForce = standInsInForce();
    QStringList folders = QStandardPaths::standardLocations(location);
    for (QString &folder : folders)
        folder = real(folder, inForce);
    return folders;
}

QString folder(Home home)
{
    return writableLocation(facts(home).location);
}

QStringList foldersToName(const QList<Home> &silent)
{
    const QString home = silent.contains(Home::whole) ? folder(Home::whole) : QString();
    QStringList named;
    for (const Home each : silent) {
        const QString path = folder(each);
        if (each == Home::whole || home.isEmpty() || !path.startsWith(home + QLatin1Char('/')))
            named.append(path);
    }
    return named;
}

bool userFolderNamesKnown()
{
    const QList<StandIn> inForce = standInsInForce();
    return std::all_of(inForce.begin(), inForce.end(),
                       [](const StandIn &standIn) { return !standIn.namesCopied || *standIn.namesCopied; });
}

QProcessEnvironment forChildren(QProcessEnvironment environment)
{
    for (const StandIn &standIn : standInsInForce()) {
        const QString variable = QLatin1String(facts(standIn.home).variable);
        if (standIn.original)
            environment.insert(variable, QFile::decodeName(*standIn.original));
        else
            environment.remove(variable);
    }
    return environment;
}

QList<QByteArray> environmentForChildren()
{
    const QList<StandIn> inForce = standInsInForce();
    QList<QByteArray> entries;
    for (char **entry = environ; *entry; ++entry) {
        const QByteArray text(*entry);
        const bool replaced = std::any_of(inForce.begin(), inForce.end(), [&text](const StandIn &standIn) {
            return text.startsWith(QByteArray(facts(standIn.home).variable) + '=');
        });
        if (!replaced)
            entries.append(text);
    }
    for (const StandIn &standIn : inForce) {
        if (standIn.original)
            entries.append(QByteArray(facts(standIn.home).variable) + '=' + *standIn.original);
    }
    return entries;
}

} // namespace Orlicat::UserHomes
