#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <chrono>

namespace Orlicat {

// The user's settings, data and cache homes ($XDG_CONFIG_HOME, …). A home on
// a server that stopped answering (a dead NFS or sshfs home) stalls every
// lookup in it, and Qt and the libraries it loads look there on the GUI
// thread (Qt's log rules, fontconfig's fonts, configuration and caches). A
// home that does not answer as the process starts is replaced, for this
// process's variables, by a private folder of its own; the program's own
// files stay in the user's real homes, found through this namespace. A
// home folder ($HOME) that does not answer keeps fontconfig out of it
// (its ~/.fonts, ~/.fonts.conf and ~/.fonts.conf.d), for this process only.
namespace UserHomes {

// `whole` is the home folder itself, which holds the others unless their
// variables lead elsewhere; only the others are replaced.
enum class Home { config, data, cache, whole };

// Which of `folders` answer within `deadline`, each asked on a thread of its
// own. A folder that does not keeps its thread until the kernel lets it go,
// counted as left work.
QList<bool> answering(const QStringList &folders, std::chrono::milliseconds deadline);

// Before Qt starts and before the first log line: asks each home within
// `deadline` and points the variable of each that does not answer at a
// private folder that stands in for it; a home folder that does not answer
// is kept out of fontconfig's lookups. The homes that did not answer.
QList<Home> standInForSilentHomes(std::chrono::milliseconds deadline);

// How long a program's homes may take to answer as it starts.
inline constexpr std::chrono::milliseconds startDeadline{500};
// What each of Orlicat's programs does first, before Qt starts: the homes
// that do not answer within `startDeadline` replaced, each said in the log.
QList<Home> standInAtStart();

// How long the launch waits for what lies in `home` before it goes on
// without it: `deadline`, or nothing when the home did not answer as the
// process started (asked already: a second wait would only hold the launch;
// what the home holds comes once it answers).
std::chrono::milliseconds launchWait(Home home, std::chrono::milliseconds deadline);

// The user's real folder, also for a home this process replaced:
// QStandardPaths's answers with each stand-in turned back into the home.
QString writableLocation(QStandardPaths::StandardLocation location);
QStringList standardLocations(QStandardPaths::StandardLocation location);
// Where `home` lies for the user.
QString folder(Home home);
// The folders of `silent` to name to a person: a home inside another one
// that does not answer is left out (the home folder says it for all).
QStringList foldersToName(const QList<Home> &silent);

// Whether what QStandardPaths answers for the user's own folders (Desktop,
// Documents … under the names the user gave them in the settings home's
// user-dirs.dirs) is the user's: always, unless the settings home was
// replaced and has not answered since. Once it answers, its names are copied
// into the stand-in, off the calling thread.
bool userFolderNamesKnown();

// `environment` with the user's homes in place of this process's stand-ins:
// what the programs Orlicat starts are given.
QProcessEnvironment forChildren(QProcessEnvironment environment);
// This process's environment as "NAME=value" entries, so restored, for a
// child started without Qt.
QList<QByteArray> environmentForChildren();

} // namespace UserHomes

} // namespace Orlicat
