#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Orlicat {

class UserDefaults;

// Brings the data and settings of a former Flatpak install over, once, before
// any store opens; never changes the former install and never replaces data
// or settings newer than what it brings.
class SandboxMigration final
{
public:
    static inline const QString doneKey = QStringLiteral("sandboxMigrationDone");
    static inline const QString attemptKey = QStringLiteral("sandboxMigrationAttempt");
    // The families an earlier attempt copied; a retry leaves them alone.
    static inline const QString copiedKey = QStringLiteral("sandboxMigrationCopied");

    // What one run did.
    struct Report
    {
        QStringList copied;
        QStringList preferences;
        QStringList setAside;
        QStringList failures;
    };

    // Where the former install kept its things, and where they go.
    struct Places
    {
        QString container;    // ~/.var/app/me.orlicat.Orlicat
        QString formerData;   // container/data/orlicat
        QString formerSettings; // container/config/orlicat/settings.json
        QString data;         // the data folder of this install

        // From the account's real home folder, not $HOME; empty without one.
        static Places standard();
    };

    // The program's entry calls this before the stores exist.
    static void runAtLaunch();
    // One run with the given places, settings, version and whether this
    // process itself runs inside a Flatpak sandbox.
    static Report run(const Places &places, UserDefaults &defaults, const QString &version, bool sandboxed,
                      const QDateTime &now);

    static void copyFiles(const QString &from, const QString &to, UserDefaults &defaults, Report &report,
                          const QDateTime &now);
    static QString uniqueFolder(const QString &in, const QDateTime &now);
    static void importPreferences(const QString &file, UserDefaults &defaults, Report &report);
};

} // namespace Orlicat
