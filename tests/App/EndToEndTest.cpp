/*
 * Starts the built program as a child process in a temporary home and judges it from outside: by
 * its output, its exit status and the files it leaves. The environment is prepared first, since a
 * child takes it over at start. The test then waits for the running message, lets five seconds
 * pass, sends SIGTERM, and reads the databases after the process has ended.
 */
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "support/ProcessOutput.h"
#include "support/RunningOrlicat.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cerrno>
#include <csignal>

namespace {

// Runs a query that yields one number and returns the first column of its first row. The result
// stays -1 if the file can't be opened, the SQL doesn't compile or no row comes back, so a missing
// database or table fails the caller's comparison instead of passing for an empty one.
qint64 rowCount(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    qint64 rows = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            rows = sqlite3_column_int64(statement, 0);
        // Finalizing comes before closing, because sqlite3_close refuses a connection that still
        // has statements. A null statement, left by a failed prepare, is a harmless no-op.
        sqlite3_finalize(statement);
    }
    // Runs after a failed open too: SQLite usually hands out a handle even then, and it has to be
    // released.
    sqlite3_close(db);
    return rows;
}

} // namespace

// The real program in a home of its own: it runs for about five seconds,
// stops on SIGTERM, leaves its databases with samples and no process behind.
TEST(EndToEnd, RunsSamplesAndStopsCleanly)
{
    if (const QString why = Orlicat::TestSupport::whyNoOwnNetwork(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString runtime = home.filePath("run");
    QDir().mkpath(runtime);
    // A runtime directory is expected to be open to its owner alone, mode 0700.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
    env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
    env.insert("XDG_CACHE_HOME", home.filePath(".cache"));
    env.insert("XDG_STATE_HOME", home.filePath(".local/state"));
    env.insert("XDG_RUNTIME_DIR", runtime);
    // The inherited address would connect the program to the session bus of whoever runs the test.
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_LOGGING_RULES", "com.ketterby.Orlicat.app=true");

    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    Orlicat::TestSupport::startsInOwnNetwork(program);
    program.start(QStringLiteral(ORLICAT_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(5000));
    // Kept now because processId() is 0 once the process has finished, and kill() with pid 0
    // signals the caller's whole process group.
    const pid_t pid = pid_t(program.processId());

    QByteArray output;
    ASSERT_TRUE(Orlicat::TestSupport::readUntil(program, output, "Orlicat: running, version",
                                                30'000 * Orlicat::TestSupport::slowdown));

    // Five heartbeats at the default refresh; the program must still be running then.
    EXPECT_FALSE(program.waitForFinished(5000)) << output.constData();
    ::kill(pid, SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000));
    output += program.readAll();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.constData();
    EXPECT_EQ(program.exitCode(), 0) << output.constData();
    EXPECT_TRUE(output.contains("Orlicat: stopped")) << output.constData();
    // Signal 0 delivers nothing and just asks whether the pid exists. ESRCH means that it is gone
    // and already reaped, as a zombie would still be found.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);

    const QString data = home.filePath(".local/share/orlicat/");
    EXPECT_GT(rowCount(data + "history.sqlite",
                       "SELECT COUNT(*) FROM samples WHERE metric = (SELECT id FROM metrics WHERE name = 'cpu')"),
              0);
    // More than five means at least six different metrics have samples, so sampling went beyond
    // the processor row checked above.
    EXPECT_GT(rowCount(data + "history.sqlite", "SELECT COUNT(DISTINCT metric) FROM samples"), 5);
    EXPECT_GE(rowCount(data + "events.sqlite", "SELECT COUNT(*) FROM sqlite_master"), 1);
    EXPECT_FALSE(QFile::exists(runtime + "/orlicat/instance"));
}
