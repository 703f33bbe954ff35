/*
 * Checks process inspection against real children and the live /proc of a Linux machine, with no
 * fakes in between. Each test starts a program through a guard that kills it on scope exit, waits
 * until the child is observably in the state needed, and then compares what the inspector reports
 * with figures obtained another way: the test's own pid and uid, a directory listing, or ports the
 * child prints. Two of the tests skip when a program or kernel facility they need is absent.
 */
#include "Monitors/Processes/BackgroundItemIndex.h"
#include "Monitors/Processes/ProcessInspection.h"
#include "Monitors/Processes/ProcessInspector.h"
#include "Platform/Proc/ProcessInfoSource.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Orlicat;

namespace {

#if defined(__x86_64__)
const char *const thisArchitecture = "x86-64";
#elif defined(__aarch64__)
const char *const thisArchitecture = "ARM64";
#else
// Null means there is no fixed name to expect; the sleeping child is then compared with the
// architecture reported for the test process itself.
const char *const thisArchitecture = nullptr;
#endif

// A child started by absolute path that is killed when the test ends.
struct Child
{
    // Starting does not block, so each test calls waitForStarted() before it reads the pid, which
    // is 0 until the child runs.
    explicit Child(const QString &program, const QStringList &arguments)
    {
        process.setProgram(program);
        process.setArguments(arguments);
        process.start();
    }
    // Also runs when a failed ASSERT returns early, so a 30 s child does not outlive its test. The
    // wait reaps it before the QProcess member is destroyed.
    ~Child()
    {
        process.kill();
        process.waitForFinished(5000);
    }
    QProcess process;
};

} // namespace

TEST(ProcessInspectorLive, InspectsASleepingChild)
{
    if (!QFileInfo(QStringLiteral("/bin/sleep")).isExecutable())
        GTEST_SKIP() << "no /bin/sleep";
    Child sleeper(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(sleeper.process.waitForStarted());
    const qint32 pid = qint32(sleeper.process.processId());
    LinuxProcessInfoSource source;

    // The child may still be between fork and exec: wait for the executable.
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        // Until exec the child still shows the test binary's path, and figures read then would
        // describe the wrong program.
        const auto path = source.executablePath(pid);
        return path && path->endsWith(QLatin1String("/sleep"));
    }));
    const auto details = ProcessInspector::inspect(pid, std::nullopt, source);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->parentPID, qint32(::getpid()));
    EXPECT_EQ(details->parentName, source.executableName(::getpid()));
    EXPECT_EQ(details->user, source.userName(::getuid()).value_or(QString::number(::getuid())));
    ASSERT_TRUE(details->startDate);
    EXPECT_LE(qAbs(details->startDate->secsTo(QDateTime::currentDateTimeUtc())), 60);
    EXPECT_EQ(details->threadCount, 1);
    // A missing figure becomes 0 and fails the check instead of dereferencing an empty optional.
    EXPECT_GT(details->residentBytes.value_or(0), 0u);
    EXPECT_GT(details->virtualBytes.value_or(0), 0u);
    // Only presence is checked here: a sleeping child may well have used no measurable time and
    // read nothing from disk.
    EXPECT_TRUE(details->cpuTime);
    EXPECT_TRUE(details->diskReadBytes);
    if (thisArchitecture)
        EXPECT_EQ(details->architecture, QString::fromLatin1(thisArchitecture));
    else
        EXPECT_EQ(details->architecture, source.architecture(::getpid()));

    // Standard input, output and error, and whatever else the test runner let it inherit.
    const auto descriptors = ProcessInspector::descriptors(pid, source);
    ASSERT_TRUE(descriptors);
    // Descriptors of pipes and sockets are links whose targets do not exist as paths; QDir lists
    // such broken links only with the System flag.
    const int listed = int(QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::AllEntries | QDir::System
                                                                                  | QDir::NoDotAndDotDot).size());
    EXPECT_GE(descriptors->openFiles, 3);
    EXPECT_EQ(descriptors->openFiles, listed);
    EXPECT_TRUE(descriptors->listeningPorts.isEmpty());

    // Waiting for the end reaps the child, so its /proc entry is gone. Inspecting must then yield
    // nothing, even when handed the earlier details.
    sleeper.process.kill();
    ASSERT_TRUE(sleeper.process.waitForFinished(5000));
    EXPECT_FALSE(ProcessInspector::inspect(pid, details, source));
}

TEST(ProcessInspectorLive, ListsTheListeningPortsOfAChild)
{
    if (!QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable())
        GTEST_SKIP() << "no /usr/bin/python3";
    LinuxProcessInfoSource source;
    if (!source.listeningTcpPorts())
        GTEST_SKIP() << "the kernel's socket diagnostics cannot be read here";

    // Listens on two loopback ports (IPv6 too where it exists), connects a
    // client to the first and opens a UDP socket: only the listeners count.
    const char *script = R"(
import socket, sys, time
listeners = []
for family, host in ((socket.AF_INET, '127.0.0.1'), (socket.AF_INET, '127.0.0.1'), (socket.AF_INET6, '::1')):
    try:
        s = socket.socket(family, socket.SOCK_STREAM)
        s.bind((host, 0))
        s.listen()
        listeners.append(s)
    except OSError:
        pass
client = socket.create_connection(('127.0.0.1', listeners[0].getsockname()[1]))
served, _ = listeners[0].accept()
udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
udp.bind(('127.0.0.1', 0))
print(' '.join(str(s.getsockname()[1]) for s in listeners), udp.getsockname()[1], flush=True)
time.sleep(30)
)";
    // The script prints only after every socket is open, so the arrival of its line also means
    // that the descriptors are ready to be counted.
    Child server(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script)});
    ASSERT_TRUE(server.process.waitForStarted());
    // The line may come in pieces.
    while (!server.process.canReadLine())
        ASSERT_TRUE(server.process.waitForReadyRead(20000)) << server.process.readAllStandardError().constData();
    const QByteArray line = server.process.readLine();
    SCOPED_TRACE(line.toStdString());
    const QStringList words = QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Two IPv4 listeners and the UDP port make three words; IPv6 adds a fourth.
    ASSERT_GE(words.size(), 3);
    QList<int> expected;
    // Stops before the last word, the UDP port: "40001 40002 40003 50000" gives three expected
    // ports and leaves 50000 for udpPort.
    for (qsizetype i = 0; i + 1 < words.size(); ++i)
        expected << words[i].trimmed().toInt();
    // The kernel picks the ports, so their printed order is arbitrary, while the list compared
    // below is expected in ascending order.
    std::sort(expected.begin(), expected.end());
    const int udpPort = words.last().trimmed().toInt();

    const qint32 pid = qint32(server.process.processId());
    const auto descriptors = ProcessInspector::descriptors(pid, source);
    ASSERT_TRUE(descriptors);
    EXPECT_EQ(descriptors->listeningPorts, expected);
    EXPECT_FALSE(descriptors->listeningPorts.contains(udpPort));
    // 3 standard + listeners + client + accepted + UDP, at least.
    EXPECT_GE(descriptors->openFiles, 3 + int(expected.size()) + 3);
}

TEST(ProcessInspectorLive, NamesTheAutostartEntryOfARealChild)
{
    // A program of the user's own (system tools never match by path) and an
    // autostart entry that starts it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("my sleeper"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("autostart")));
    const QString entry = dir.filePath(QStringLiteral("autostart/org.example.Sleeper.desktop"));
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The program's path contains a space, so Exec needs the quotes to keep it one argument.
    file.write("[Desktop Entry]\nType=Application\nName=Sleeper\nExec=\"" + program.toUtf8() + "\" 30\n");
    file.close();

    Child sleeper(program, {QStringLiteral("30")});
    ASSERT_TRUE(sleeper.process.waitForStarted());
    const qint32 pid = qint32(sleeper.process.processId());
    auto source = std::make_shared<LinuxProcessInfoSource>();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return source->executablePath(pid) == program; }));

    // Declared before the inspection, which receives its address, so it is destroyed after it.
    BackgroundItemIndex index({{dir.filePath(QStringLiteral("autostart")), BackgroundItemIndex::Kind::Autostart}}, {});
    ProcessInspection inspection({source, &index});
    inspection.start(pid, 2);
    // Details arrive some time after start(), and the autostart path may come later still, hence a
    // separate wait for each.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return inspection.details().has_value(); }));
    EXPECT_EQ(inspection.details()->path, program);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return inspection.details()->autostartEntryPath.has_value(); }));
    EXPECT_EQ(inspection.details()->autostartEntryPath, entry);
}
