#include "History/HistoryTestSupport.h"
#include "support/HeadlessWeston.h"
#include "support/RunningOrlicat.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <iostream>
#include <memory>

using namespace Orlicat;
using TestSupport::RunningOrlicat;

namespace {

// Waits until the running program answers `orlicat status` with a figure:
// it has measured, and the samples of its beats wait to be written.
bool hasMeasured(const RunningOrlicat &orlicat)
{
    return TestSupport::spinUntil(
        [&] {
            QProcess verb;
            verb.setProcessEnvironment(orlicat.env());
            verb.start(QStringLiteral(ORLICAT_PROGRAM), {QStringLiteral("status")});
            return verb.waitForFinished(10000) && verb.exitCode() == 0 && verb.readAllStandardOutput().contains('%');
        },
        30000);
}

// A session that ends one way: the program, started in a data folder of its
// own on a display the way makes, is ended by `end`, which says whether it ended.
struct SessionEnd
{
    const char *way;
    // Readies the display and the program's environment; why it cannot, if it cannot.
    std::function<QString(QProcessEnvironment &)> display;
    std::function<bool(RunningOrlicat &)> end;
    int exitCode;
};

} // namespace

// However a session ends, the samples that wait are written before the
// program does, and the end comes within the quit's deadline.
TEST(SessionEnd, EveryWayASessionEndsWritesWhatWaits)
{
    std::unique_ptr<TestSupport::XvfbServer> x11;
    std::unique_ptr<TestSupport::HeadlessWeston> wayland;
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QList<SessionEnd> ways{
        {"a hang-up", [](QProcessEnvironment &) { return QString(); },
         [](RunningOrlicat &orlicat) { return orlicat.signal(SIGHUP, 10000); }, 0},
        {"the X server going away",
         [&](QProcessEnvironment &env) {
             x11 = std::make_unique<TestSupport::XvfbServer>();
             if (!x11->isRunning())
                 return QStringLiteral("no Xvfb");
             env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
             env.insert(QStringLiteral("DISPLAY"), x11->display());
             env.remove(QStringLiteral("WAYLAND_DISPLAY"));
             return QString();
         },
         [&](RunningOrlicat &orlicat) {
             ::kill(pid_t(x11->processId()), SIGKILL);
             return orlicat.waitForEnd(10000);
         },
         1},
        {"the Wayland compositor going away",
         [&](QProcessEnvironment &env) {
             wayland = std::make_unique<TestSupport::HeadlessWeston>(runtime.path());
             if (!wayland->whyNot().isEmpty())
                 return wayland->whyNot();
             env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
             env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
             env.insert(QStringLiteral("WAYLAND_DISPLAY"), TestSupport::HeadlessWeston::socket());
             env.remove(QStringLiteral("DISPLAY"));
             return QString();
         },
         [&](RunningOrlicat &orlicat) {
             ::kill(pid_t(wayland->processId()), SIGKILL);
             return orlicat.waitForEnd(10000);
         },
         1},
    };
    for (const SessionEnd &way : ways) {
        SCOPED_TRACE(way.way);
        QTemporaryDir data(QDir::homePath() + QStringLiteral("/data-XXXXXX"));
        ASSERT_TRUE(data.isValid());
        QString why;
        RunningOrlicat orlicat({}, [&](QProcessEnvironment &env) {
            why = way.display(env);
            env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        });
        if (!why.isEmpty() || !orlicat.whyNot().isEmpty()) {
            std::cout << "skipped " << way.way << ": " << qPrintable(why + orlicat.whyNot()) << std::endl;
            continue;
        }
        ASSERT_TRUE(hasMeasured(orlicat)) << orlicat.log().constData();

        QElapsedTimer ending;
        ending.start();
        ASSERT_TRUE(way.end(orlicat)) << orlicat.log().constData();
        const qint64 took = ending.elapsed();
        std::cout << way.way << ": ended in " << took << " ms" << std::endl;
        EXPECT_EQ(orlicat.exitCode(), way.exitCode) << orlicat.log().constData();
        // The quit's own deadline, with room for a slow machine; never the 10 s of a hang.
        EXPECT_LT(took, 2500 + 2000 * TestSupport::slowdown);
        const std::optional<qint64> samples = HistoryTest::queryInt(
            data.filePath(QStringLiteral("orlicat/history.sqlite")), "SELECT COUNT(*) FROM samples");
        EXPECT_GT(samples.value_or(0), 0) << orlicat.log().constData();
        std::cout << way.way << ": " << samples.value_or(0) << " history rows" << std::endl;
    }
}
