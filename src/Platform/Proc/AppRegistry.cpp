/*
 * Matches the processes under /proc to installed desktop entries and folds those that belong
 * together into one application with helpers. A walk first brings the entry maps up to date, then
 * classifies processes by systemd unit, by launch environment or by program name, in that order.
 * It then picks a top process for the matched ones; the tops become applications, the others
 * helpers. What was learnt of settled processes, of launches and of the last pid is carried from
 * walk to walk, so these caches must stay consistent with the entries and are replaced together by
 * a completed walk.
 */
#include "Platform/Proc/AppRegistry.h"

#include "Platform/KeyFile.h"
#include "Platform/Proc/DeadlineReader.h"
#include "Platform/Proc/ProcReader.h"
#include "Core/UserHomes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

namespace Orlicat {

namespace {

// Undoes systemd's unit-name escaping ("\x2d" → "-").
QString unescapeUnit(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape needs three characters after the backslash. For "\x2d" the two digits give
        // 0x2d, a dash; skipping three here and one in the loop header passes all four. Text that
        // does not parse as hex is copied unchanged.
        if (text[i] == QLatin1Char('\\') && i + 3 < text.size() && text[i + 1] == QLatin1Char('x')) {
            bool ok = false;
            const int code = text.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Scanned in place: every process is read once a minute, most have long environments.
QByteArray environValue(const QByteArray &environ, const QByteArray &name)
{
    const QByteArrayView text(environ);
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf('\0', start);
        if (end < 0)
            end = text.size();
        const QByteArrayView entry = text.sliced(start, end - start);
        // The size test comes first so that the index is valid, and the '=' test keeps a longer
        // name from matching: "AB=2" starts with "A" but has 'B' where '=' must be. A variable
        // with an empty value gives the same empty result as a missing one.
        if (entry.size() > name.size() && entry.startsWith(name) && entry[name.size()] == '=')
            return entry.sliced(name.size() + 1).toByteArray();
        start = end + 1;
    }
    return {};
}

} // namespace

// The default reader is made from `m_root`, not from `root`, which has been moved from by then.
// This relies on `m_root` being declared before `m_memoryReader`, since members are initialised in
// declaration order.
LinuxAppRegistry::LinuxAppRegistry(SysRoot root, QStringList applicationDirs, uid_t sessionUid,
                                   std::shared_ptr<DeadlineReader> memoryReader)
    : m_root(std::move(root))
    , m_dirs(std::move(applicationDirs))
    , m_sessionUid(sessionUid)
    , m_memoryReader(memoryReader ? std::move(memoryReader) : DeadlineReader::forRoot(m_root))
{
}

QStringList LinuxAppRegistry::defaultApplicationDirs()
{
    return UserHomes::standardLocations(QStandardPaths::ApplicationsLocation);
}

std::optional<DesktopEntry> LinuxAppRegistry::parseDesktopEntry(const QString &id, const QByteArray &text)
{
    // A missing Type compares unequal to "Application", so such a file is rejected as well.
    const KeyFile file = KeyFile::parse(text, KeyFile::Syntax::DesktopEntry);
    const QString main = QStringLiteral("Desktop Entry");
    if (file.value(main, u"Type") != QLatin1String("Application")
        || file.value(main, u"Hidden") == QLatin1String("true"))
        return std::nullopt;
    DesktopEntry entry;
    entry.id = id;
    // Localised names: the most specific match of the application's locale wins.
    const QString full = QLocale().name();                      // pt_BR
    const QString language = full.section(QLatin1Char('_'), 0, 0); // pt
    // Ranks are 0 for plain Name, 1 for the language and 2 for the full locale; -1 never wins.
    // With pt_BR, a file holding Name and Name[pt] gives the latter, whatever their order. Among
    // equal ranks the first line stays.
    int nameRank = -1;
    for (const KeyFile::Entry &line : file.entries(main)) {
        int rank = -1;
        if (line.key == QLatin1String("Name")) {
            rank = 0;
        } else if (line.key.startsWith(QLatin1String("Name[")) && line.key.endsWith(QLatin1Char(']'))) {
            // Five characters of "Name[" and the closing bracket are dropped: "Name[pt]" has 8, so
            // 2 are taken from position 5, "pt".
            const QString locale = line.key.mid(5, line.key.size() - 6);
            rank = locale == full ? 2 : (locale == language ? 1 : -1);
        }
        if (rank > nameRank) {
            entry.name = line.value;
            nameRank = rank;
        }
    }
    if (entry.name.isEmpty())
        return std::nullopt;
    entry.icon = file.value(main, u"Icon").value_or(QString());
    entry.noDisplay = file.value(main, u"NoDisplay") == QLatin1String("true");
    entry.program = QFileInfo(desktopExecProgram(file.value(main, u"Exec").value_or(QString()))).fileName();
    // "Version" is the version of the entry format, not of the application.
    entry.version = file.value(main, u"X-AppImage-Version")
                        .value_or(file.value(main, u"X-GNOME-Bugzilla-Version").value_or(QString()));
    return entry;
}

std::optional<QString> LinuxAppRegistry::desktopIdOfUnit(const QString &unit, const QHash<QString, DesktopEntry> &entries)
{
    // app[-<launcher>]-<id>[@<random>].service, app[-<launcher>]-<id>-<random>.scope
    if (!unit.startsWith(QLatin1String("app-")))
        return std::nullopt;
    QString body;
    // The lengths taken off are those of "app-" (4) and of the suffix, 6 for ".scope" and 8 for
    // ".service".
    if (unit.endsWith(QLatin1String(".scope")))
        body = unit.mid(4, unit.size() - 4 - 6);
    else if (unit.endsWith(QLatin1String(".service")))
        body = unit.mid(4, unit.size() - 4 - 8).section(QLatin1Char('@'), 0, 0);
    else
        return std::nullopt;
    // The id may hold escaped dashes; split first, unescape each word.
    QStringList words = body.split(QLatin1Char('-'));
    for (QString &word : words)
        word = unescapeUnit(word);
    // Tries the words with and without a leading launcher, longest run first, so that "foo-bar" is
    // preferred to "foo". For "gnome-org.gnome.Terminal-1234" with only org.gnome.Terminal known,
    // the runs from "gnome" fail, then dropping the first word and the trailing number matches.
    for (qsizetype first = 0; first < std::min<qsizetype>(2, words.size()); ++first) {
        for (qsizetype last = words.size(); last > first; --last) {
            const QString candidate = words.mid(first, last - first).join(QLatin1Char('-'));
            if (entries.contains(candidate))
                return candidate;
        }
    }
    return std::nullopt;
}

QString LinuxAppRegistry::unitOfCgroup(const QByteArray &cgroup)
{
    // Lines of other hierarchies are passed over. A process in the root group ("0::/") has nothing
    // after the slash and yields an empty unit, which matches no application.
    for (const QByteArray &line : cgroup.split('\n')) {
        if (!line.startsWith("0::"))
            continue;
        const qsizetype slash = line.lastIndexOf('/');
        return QString::fromUtf8(line.mid(slash + 1).trimmed());
    }
    return {};
}

QString LinuxAppRegistry::bundlePathOf(const QString &executable)
{
    // The leading slash makes the first part empty. "/opt/foo/bin/foo" has five parts and gives
    // "/opt/foo", while a file directly in /opt has only three and gives no prefix.
    const QStringList parts = executable.split(QLatin1Char('/'));
    // "", "opt", "<name>", ...
    if (parts.size() > 3 && parts[0].isEmpty() && parts[1] == QLatin1String("opt"))
        return QStringLiteral("/opt/") + parts[2];
    if (parts.size() > 2 && parts[0].isEmpty() && parts[1] == QLatin1String("app"))
        return QStringLiteral("/app");
    if (parts.size() > 3 && parts[0].isEmpty() && parts[1] == QLatin1String("tmp")
        && parts[2].startsWith(QLatin1String(".mount_")))
        return QStringLiteral("/tmp/") + parts[2];
    return {};
}

void LinuxAppRegistry::loadEntries()
{
    // Reloaded only when an applications folder changed.
    qint64 stamp = 0;
    for (const QString &dir : std::as_const(m_dirs))
        stamp ^= QFileInfo(dir).lastModified().toMSecsSinceEpoch() + dir.size();
    // The kept stamp starts at -1, so that even an empty folder list, whose stamp is 0, is taken
    // as a change on the first call.
    if (stamp == m_entriesStamp)
        return;
    m_entriesStamp = stamp;
    // What processes were found to be depends on the entries.
    m_settled.clear();
    // `m_launches` need not be cleared: it holds what the environments said, and its ids are
    // checked against the entries again on each walk.
    m_entries.clear();
    m_byProgram.clear();
    for (const DesktopEntry &entry : installedApplications(m_dirs)) {
        // Where several entries start the same program, the first one listed keeps it, so folder
        // precedence holds here too.
        if (!entry.program.isEmpty() && !m_byProgram.contains(entry.program))
            m_byProgram.insert(entry.program, entry.id);
        m_entries.insert(entry.id, entry);
    }
}

QList<DesktopEntry> LinuxAppRegistry::installedApplications(const QStringList &applicationDirs)
{
    QList<DesktopEntry> entries;
    QSet<QString> seen;
    for (const QString &dir : applicationDirs) {
        QDirIterator it(dir, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QString id = QDir(dir).relativeFilePath(path);
            // Drops ".desktop", 8 characters; "kde/foo.desktop" then becomes "kde-foo" with the
            // slash replaced.
            id.chop(8);
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (seen.contains(id))
                continue; // an earlier folder takes precedence
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // At most 256 KiB are read, which bounds the memory that one file can take.
            if (auto entry = parseDesktopEntry(id, file.read(256 * 1024))) {
                seen.insert(id);
                entries.append(*entry);
            }
        }
    }
    return entries;
}

// Works in passes: cheap reads for each pid, one joint read of the environments needed,
// classification, choice of a top process, then the snapshot. A failed pid listing returns before
// the last walk's pid and settled processes are touched, so these two still describe the same
// walk.
AppSnapshot LinuxAppRegistry::runningApplications()
{
    loadEntries();
    AppSnapshot snapshot;
    if (m_entries.isEmpty())
        return snapshot;

    ProcReader reader(m_root);
    std::vector<qint32> pids;
    if (!reader.listPids(pids))
        return snapshot;
    std::sort(pids.begin(), pids.end());

    // Ticks since boot, to tell settled processes from ones that may still exec or change scope.
    std::optional<quint64> now;
    // The first field is the uptime in seconds: "50.00 80.00" at 100 ticks a second gives 5000. If
    // it cannot be read, no further process becomes settled in this walk.
    if (const auto uptime = m_root.readLine(QStringLiteral("/proc/uptime"))) {
        bool ok = false;
        const double seconds = QString::fromLatin1(uptime->left(uptime->indexOf(' '))).toDouble(&ok);
        if (ok && seconds > 0)
            now = quint64(seconds * double(reader.clockTicksPerSecond()));
    }
    const quint64 settledTicks = quint64(settledSeconds) * quint64(reader.clockTicksPerSecond());
    // While the pids handed out have not wrapped round since the last walk, a
    // pid seen then still names the same process: a settled process that is
    // no application is not read at all.
    std::optional<qint64> lastPid;
    if (const auto loadavg = m_root.readLine(QStringLiteral("/proc/loadavg"))) {
        bool ok = false;
        // The fifth field is the last pid: "0.20 0.18 0.12 1/80 11206" gives 11206. A shorter line
        // yields an empty value, which fails to parse.
        const qint64 value = loadavg->trimmed().split(' ').value(4).toLongLong(&ok);
        if (ok && value > 0)
            lastPid = value;
    }
    const bool samePids = lastPid && m_lastPid && *lastPid >= *m_lastPid;
    // Stored even when empty: after a failed read the next walk has nothing to compare with and
    // reads every process again.
    m_lastPid = lastPid;

    struct Found
    {
        qint32 pid;
        qint32 ppid;
        Classified what;
    };
    // A process read this walk, to be classified once the environments it needs have come.
    struct Open
    {
        qint32 pid;
        qint32 ppid;
        Classified what;
        bool settles = false;
        bool byLaunch = false;    // classified by its launch and program
        bool readEnviron = false; // its launch is to be read
        Launch launch;
    };
    QHash<qint32, Found> found;
    QHash<qint32, Classified> settled;
    QHash<qint32, Launch> launches;
    std::vector<Open> open;
    for (const qint32 pid : pids) {
        const auto known = m_settled.constFind(pid);
        // Applications do not take this shortcut, because their parent pid is needed below. The
        // entry must be carried over, since `settled` replaces the old map at the end.
        if (samePids && known != m_settled.cend() && known->desktopId.isEmpty()) {
            settled.insert(pid, *known);
            continue;
        }
        const auto stat = reader.stat(pid);
        if (!stat || stat->isKernelThread())
            continue;
        // The start time tells a process from a later one that was given the same pid.
        const bool wasSettled = known != m_settled.cend() && known->startTime == stat->startTime;
        Open process{pid, stat->ppid, {}, false, false, false, {}};
        // The comparison before the subtraction matters: the uptime was read earlier, so a process
        // may have started since, say at 5003 with `now` at 5000, and the unsigned difference
        // would wrap to a huge age. At 100 ticks a second, one started at 4000 has an age of 1000
        // and just settles.
        process.settles =
            wasSettled || (now && *now >= stat->startTime && *now - stat->startTime >= settledTicks);
        if (wasSettled) {
            process.what = *known;
        } else {
            process.what.startTime = stat->startTime;
            // The unit is tried first because it gives both the id and the group, with no need for
            // the executable or the environment.
            const QString unit = unitOfCgroup(reader.readFile(pid, "cgroup").value_or(QByteArray()));
            if (const auto id = desktopIdOfUnit(unit, m_entries)) {
                process.what.desktopId = *id;
                process.what.group = unit;
            } else {
                const auto status = reader.status(pid);
                if (!status)
                    continue; // gone meanwhile
                // Another user's process is none of the session's applications, for good.
                if (status->uid == m_sessionUid) {
                    process.byLaunch = true;
                    // Its environment is read once per program it runs: exec gives it a new executable and name.
                    process.launch.startTime = stat->startTime;
                    process.launch.executable = reader.executablePath(pid).value_or(QString());
                    process.launch.comm = reader.comm(pid);
                    // All three must agree for the launch to be reused: the start time rules out a
                    // reused pid, the executable and name a program run since.
                    const auto before = m_launches.constFind(pid);
                    if (before != m_launches.cend() && before->startTime == process.launch.startTime
                        && before->executable == process.launch.executable && before->comm == process.launch.comm)
                        process.launch = *before;
                    else
                        process.readEnviron = true;
                }
            }
        }
        open.push_back(std::move(process));
    }

    // The environments of one walk go to the reader in one hand-over.
    std::vector<DeadlineReader::Process> environs;
    for (const Open &process : open)
        if (process.readEnviron)
            environs.push_back({process.pid, process.launch.startTime});
    // The results come back in the order of `environs`, which is the order of the flagged
    // processes in `open`. The loop below depends on it and advances the iterator exactly once for
    // each flagged process.
    std::vector<std::optional<QByteArray>> environTexts = m_memoryReader->readEach(environs, "environ");
    auto environText = environTexts.begin();
    for (Open &process : open) {
        if (process.readEnviron) {
            // A process that could not be read counts as having an empty environment and is left
            // to the match by program.
            const QByteArray environ = environText++->value_or(QByteArray());
            const QByteArray launched = environValue(environ, "GIO_LAUNCHED_DESKTOP_FILE");
            if (!launched.isEmpty()) {
                QString id = QFileInfo(QFile::decodeName(launched)).fileName();
                if (id.endsWith(QLatin1String(".desktop")))
                    id.chop(8);
                process.launch.desktopId = id;
                // A missing or malformed number becomes 0, which stands for no launcher.
                process.launch.launcherPid = environValue(environ, "GIO_LAUNCHED_DESKTOP_FILE_PID").toInt();
            }
        }
        Classified &what = process.what;
        if (process.byLaunch) {
            if (!process.launch.desktopId.isEmpty() && m_entries.contains(process.launch.desktopId)) {
                what.desktopId = process.launch.desktopId;
                const qint32 launcher = process.launch.launcherPid;
                // Children inherit the variable. With a value of 500, process 500 itself gets 0
                // and is free to be a top, while its child 510 gets 500 and can be folded into it.
                what.launchedBy = launcher > 0 && launcher != process.pid ? launcher : 0;
            }
            // Reached also when the launch names an entry that is not installed.
            if (what.desktopId.isEmpty()) {
                const QString program = QFileInfo(process.launch.executable).fileName();
                const auto byProgram = m_byProgram.constFind(program);
                if (!program.isEmpty() && byProgram != m_byProgram.cend())
                    what.desktopId = *byProgram;
            }
            // A settled process has its result in `settled`, so its launch is not needed again.
            if (!process.settles)
                launches.insert(process.pid, process.launch);
        }
        // Processes that are no application are kept too; their empty id is what lets the next
        // walk skip them.
        if (process.settles)
            settled.insert(process.pid, what);
        if (!what.desktopId.isEmpty())
            found.insert(process.pid, Found{process.pid, process.ppid, what});
    }
    m_launches = std::move(launches);

    // Without a scope, a process belongs to the application of its launcher or
    // of its nearest matched ancestor with the same desktop entry.
    QHash<qint32, qint32> root;
    for (const qint32 pid : pids) {
        const auto it = found.constFind(pid);
        if (it == found.cend())
            continue;
        qint32 top = pid;
        if (!it->what.group.isEmpty()) {
            // Root of the scope: the member whose parent is outside it.
            while (true) {
                // With 520 under 510 under 500 in one scope, 520 climbs to 500 and stops there, as
                // the parent of 500 is not in the scope.
                const auto parent = found.constFind(found.value(top).ppid);
                if (parent == found.cend() || parent->what.group != it->what.group || parent->pid == top)
                    break;
                top = parent->pid;
            }
        } else if (it->what.launchedBy && found.contains(it->what.launchedBy)
                   && found.value(it->what.launchedBy).what.desktopId == it->what.desktopId) {
            // The launcher may itself have been folded into another process; that is resolved once
            // all tops are known.
            top = it->what.launchedBy;
        } else {
            // Climbs at most eight parents, and not into a process that has a scope. A longer
            // chain stops partway, and the lookup below goes on from there.
            for (int steps = 0; steps < 8; ++steps) {
                const auto parent = found.constFind(found.value(top).ppid);
                if (parent == found.cend() || parent->what.desktopId != it->what.desktopId
                    || !parent->what.group.isEmpty() || parent->pid == top)
                    break;
                top = parent->pid;
            }
        }
        root.insert(pid, top);
    }
    for (auto it = root.cbegin(); it != root.cend(); ++it) {
        // A helper whose chosen top was itself folded resolves to that top's root.
        qint32 top = it.value();
        // If 710 points to 705 and 705 to 700, this moves from 705 to 700. The bound ends the loop
        // even when two processes name each other as launcher.
        for (int guard = 0; guard < 8 && root.value(top, top) != top; ++guard)
            top = root.value(top, top);
        if (top != it.key()) {
            snapshot.helpers.insert(RunningProcess{it.key(), found[it.key()].what.startTime},
                                    RunningProcess{top, found[top].what.startTime});
            continue;
        }
        Found &f = found[it.key()];
        // Unset means not looked up yet, empty means there is no prefix. Storing the answer in
        // `settled` as well spares later walks the lookup.
        if (!f.what.bundlePath) {
            const auto exe = reader.executablePath(f.pid);
            f.what.bundlePath = exe ? bundlePathOf(*exe) : QString();
            if (settled.contains(f.pid))
                settled[f.pid].bundlePath = f.what.bundlePath;
        }
        // The id is a key of `m_entries`: it was matched against the current entries, or kept from
        // a walk since they were loaded. Otherwise the operator would insert a blank entry.
        const DesktopEntry &entry = m_entries[f.what.desktopId];
        snapshot.applications.append(RunningApplication{f.pid, f.what.startTime, f.what.desktopId, entry.name,
                                                        entry.icon, *f.what.bundlePath, !entry.noDisplay,
                                                        entry.version});
    }
    // Done only after the loop above, which still adds bundle paths to `settled`. Replacing the
    // whole map also drops processes that have ended.
    m_settled = std::move(settled);
    // `root` is a hash with no defined order; sorting makes equal sets of applications compare
    // equal as lists.
    std::sort(snapshot.applications.begin(), snapshot.applications.end(),
              [](const RunningApplication &a, const RunningApplication &b) { return a.pid < b.pid; });
    return snapshot;
}

} // namespace Orlicat
