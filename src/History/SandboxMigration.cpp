/*
 * Copies a former install's data files and preferences into this one and records in the settings
 * how far it came. run() decides whether there is anything to do, then calls copyFiles and
 * importPreferences, which add to one shared Report and do not stop each other. An empty failure
 * list closes the migration for good; otherwise the current version is stored and that version
 * does not try again. Files are handled as families, a main file with its SQLite side files, which
 * are compared, set aside and copied together.
 */
#include "History/SandboxMigration.h"

#include "History/DatabaseFiles.h"
#include "Settings/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QLoggingCategory>
#include <QSet>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>

Q_LOGGING_CATEGORY(lcMigration, "com.ketterby.Orlicat.migration")

namespace Orlicat {
namespace {

const QString flatpakID = QStringLiteral("me.orlicat.Orlicat");
const QString backupName = QStringLiteral("pre-migration");

// The main name comes first, then the side files SQLite may keep next to a database. Most entries
// have none of these, so callers check which members exist.
QStringList family(const QString &name)
{
    return {name, name + QStringLiteral("-wal"), name + QStringLiteral("-shm"), name + QStringLiteral("-journal")};
}

// Side files are handled with their main file, so copyFiles skips them as entries of their own.
// One without a main file is therefore not copied.
bool isCompanion(const QString &name)
{
    return name.endsWith(QStringLiteral("-wal")) || name.endsWith(QStringLiteral("-shm"))
        || name.endsWith(QStringLiteral("-journal"));
}

// The last change of the newest member of a family in `folder`.
QDateTime newestChange(const QString &folder, const QString &name)
{
    // Recent writes to a database may sit only in its -wal file while the main file keeps an older
    // time, so the main file alone could look out of date. The result is invalid when no member
    // exists.
    QDateTime newest;
    for (const QString &member : family(name)) {
        const QFileInfo info(folder + u'/' + member);
        if (info.exists() && (!newest.isValid() || info.lastModified() > newest))
            newest = info.lastModified();
    }
    return newest;
}

// QFileInfo::exists() follows links and answers false for a dangling one. The second test makes
// such a link count as taking up its name.
bool exists(const QString &path)
{
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

} // namespace

SandboxMigration::Places SandboxMigration::Places::standard()
{
    Places places;
    const passwd *account = getpwuid(getuid());
    // Without a home folder the places stay empty, and run() returns on the empty container
    // without marking anything done, so a later launch looks again.
    if (!account || !account->pw_dir || !*account->pw_dir)
        return places;
    const QString home = QFile::decodeName(account->pw_dir);
    places.container = home + QStringLiteral("/.var/app/") + flatpakID;
    places.formerData = places.container + QStringLiteral("/data/orlicat");
    places.formerSettings = places.container + QStringLiteral("/config/orlicat/settings.json");
    places.data = DatabaseFiles::directory();
    return places;
}

void SandboxMigration::runAtLaunch()
{
    // Either sign is enough. Inside the sandbox run() does nothing and leaves the done mark unset.
    const bool sandboxed = qEnvironmentVariableIsSet("FLATPAK_ID") || QFileInfo::exists(QStringLiteral("/.flatpak-info"));
    // The version is what a failed attempt is remembered by, so builds without one share the mark
    // "?".
    const QString version = QCoreApplication::applicationVersion().isEmpty() ? QStringLiteral("?")
                                                                              : QCoreApplication::applicationVersion();
    UserDefaults &defaults = UserDefaults::standard();
    // Saved by the store's queue like any change: a folder that does not answer must not stop the launch.
    run(Places::standard(), defaults, version, sandboxed, QDateTime::currentDateTime());
}

SandboxMigration::Report SandboxMigration::run(const Places &places, UserDefaults &defaults, const QString &version,
                                               bool sandboxed, const QDateTime &now)
{
    Report report;
    if (defaults.boolValue(doneKey) || sandboxed || places.container.isEmpty())
        return report;
    // Nothing to bring over counts as done, so a container that appears later is not looked at.
    if (!exists(places.container)) {
        defaults.setValue(doneKey, true);
        return report;
    }
    // After a failure under 1.4, further launches of 1.4 stop here, while 1.5 tries once more.
    if (defaults.stringValue(attemptKey) == version)
        return report; // this build already tried and failed

    copyFiles(places.formerData, places.data, defaults, report, now);
    importPreferences(places.formerSettings, defaults, report);

    qCInfo(lcMigration, "migration from the former sandbox container: %lld files, %lld preferences, %lld failures",
           qlonglong(report.copied.size()), qlonglong(report.preferences.size()), qlonglong(report.failures.size()));
    // After a failure the list of copied families is kept, since the next attempt needs it to
    // leave them alone. After a success only the done mark is of use, and the other two keys go.
    if (!report.failures.isEmpty()) {
        for (const QString &failure : std::as_const(report.failures))
            qCWarning(lcMigration, "migration: %s", qUtf8Printable(failure));
        defaults.setValue(attemptKey, version);
    } else {
        defaults.setValue(doneKey, true);
        defaults.remove(attemptKey);
        defaults.remove(copiedKey);
    }
    return report;
}

// Goes through the source names in order: skips what is already brought or newer here, moves the
// existing family into the backup folder, then copies the former one. Problems are added to the
// report and the next name is still tried.
void SandboxMigration::copyFiles(const QString &from, const QString &to, UserDefaults &defaults, Report &report,
                                 const QDateTime &now)
{
    // A former install without a data folder is no failure, so it does not keep run() from marking
    // the migration done.
    if (!exists(from))
        return;
    QDir source(from);
    if (!source.isReadable()) {
        report.failures.append(QStringLiteral("read ") + QFileInfo(from).fileName() + QStringLiteral(": permission denied"));
        return;
    }
    QStringList names = source.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (!QDir().mkpath(to)) {
        report.failures.append(QStringLiteral("create ") + to + QStringLiteral(": the folder cannot be created"));
        return;
    }
    // Lets the copy loop pass over side files the source does not have, which would otherwise be
    // reported as failed copies.
    const QSet<QString> present(names.cbegin(), names.cend());
    // Only the name is chosen here. The folder is made when the first file has to be moved, so a
    // run that replaces nothing leaves no empty folder, and everything one run sets aside lands
    // together.
    const QString backup = uniqueFolder(to + u'/' + backupName, now);
    QStringList done = defaults.stringListValue(copiedKey).value_or(QStringList());

    std::sort(names.begin(), names.end()); // plain code-unit order, not the locale's
    for (const QString &name : std::as_const(names)) {
        if (name == backupName || isCompanion(name))
            continue;
        // A retry leaves what an earlier attempt brought: it may have changed since.
        if (done.contains(name))
            continue;
        const QString target = to + u'/' + name;
        // Data that changed here after the former install last wrote it is
        // newer than what the former install has: keep it.
        if (exists(target) && newestChange(to, name) >= newestChange(from, name))
            continue;

        // Side files are moved even when the main file is missing here: an old -wal or -journal
        // left beside the copied database would not belong to it.
        for (const QString &member : family(name)) {
            const QString path = to + u'/' + member;
            if (!exists(path))
                continue;
            if (!QDir().mkpath(backup)) {
                report.failures.append(QStringLiteral("set aside ") + member + QStringLiteral(": cannot create ")
                                       + backup);
                continue;
            }
            if (QFile::rename(path, backup + u'/' + member))
                report.setAside.append(member);
            else
                report.failures.append(QStringLiteral("set aside ") + member + QStringLiteral(": cannot move it"));
        }
        // Still there means that the move failed and is already reported. The file is left as it
        // is.
        if (exists(target))
            continue;

        bool whole = true;
        for (const QString &member : family(name)) {
            if (!present.contains(member))
                continue;
            QFile file(from + u'/' + member);
            if (file.copy(to + u'/' + member)) {
                report.copied.append(member);
            } else {
                whole = false;
                report.failures.append(QStringLiteral("copy ") + member + QStringLiteral(": ") + file.errorString());
            }
        }
        // A family counts as brought only when each member present in the source was copied. The
        // list is stored after every family, so a run cut short still leaves a record of the
        // finished ones.
        if (whole) {
            done.append(name);
            defaults.setValue(copiedKey, done);
        }
    }
}

// Finds a free name without creating the folder. The stamp goes down to the second; if it is
// taken, "-2" is tried, then "-3" and so on. The C locale keeps the digits the same whatever the
// user's language.
QString SandboxMigration::uniqueFolder(const QString &in, const QDateTime &now)
{
    const QString stamp = QLocale::c().toString(now.toLocalTime(), QStringLiteral("yyyy-MM-dd HHmmss"));
    QString candidate = in + u'/' + stamp;
    for (int n = 2; exists(candidate); ++n)
        candidate = in + u'/' + stamp + u'-' + QString::number(n);
    return candidate;
}

void SandboxMigration::importPreferences(const QString &file, UserDefaults &defaults, Report &report)
{
    if (!exists(file))
        return;
    // Checked first: the settings store would move a damaged file aside, and
    // the former install is never changed.
    QFile input(file);
    // A file that cannot be opened gives an empty document, which fails the same check below as
    // damaged JSON or a missing "values" object.
    const QJsonDocument document =
        input.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(input.readAll()) : QJsonDocument();
    const QJsonValue values = document.object().value(QLatin1String("values"));
    if (!document.isObject() || !values.isObject()) {
        report.failures.append(QStringLiteral("read ") + QFileInfo(file).fileName());
        return;
    }
    const UserDefaults former(file); // read only: nothing here writes to it
    QStringList keys = values.toObject().keys();
    std::sort(keys.begin(), keys.end());
    for (const QString &key : std::as_const(keys)) {
        // These marks tell of the former install's own runs. A done mark brought over from there
        // would end the migration here even after failures.
        if (key == doneKey || key == attemptKey || key == copiedKey)
            continue;
        // What the person already set in this install wins over the former one.
        if (defaults.persistentValue(key).isValid())
            continue;
        const QVariant value = former.persistentValue(key);
        // A value the settings refuse is left out of the report and not counted as a failure, so
        // it does not cause another attempt.
        if (value.isValid() && defaults.setValue(key, value))
            report.preferences.append(key);
    }
}

} // namespace Orlicat
