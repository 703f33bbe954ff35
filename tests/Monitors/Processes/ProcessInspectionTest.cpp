#include "Monitors/Processes/BackgroundItemIndex.h"
#include "Monitors/Processes/ProcessInspection.h"
#include "Monitors/Processes/ProcessInspector.h"
#include "fakes/CpuMemory/SignalCounter.h"
#include "fakes/Proc/FakeProcessInfoSource.h"
#include "support/QueueGate.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>


using namespace Orlicat;

namespace {

using Process = FakeProcessInfoSource::Process;

const QDateTime started = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

Process process(qint32 ppid, uid_t uid, const QString &path)
{
    Process p;
    p.task = ProcTaskInfo{900, 12.5, 7, 4096, 1 << 20, 3};
    p.basic = ProcBasicInfo{ppid, uid, started};
    p.usage = ProcResourceUsage{2048, 100, 200};
    p.path = path;
    p.name = QFileInfo(path).fileName();
    p.architecture = QStringLiteral("x86-64");
    p.descriptors = std::vector<std::uint64_t>{0, 0, 0};
    return p;
}

// An index over one autostart folder whose entries tests add.
struct IndexFolder
{
    IndexFolder() : index({{dir.path(), BackgroundItemIndex::Kind::Autostart}}, {}) {}

    QString add(const char *id)
    {
        const QString path = dir.filePath(QLatin1String(id) + QStringLiteral(".desktop"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("[Desktop Entry]\nType=Application\nExec=/usr/bin/none\n");
        return path;
    }

    QTemporaryDir dir;
    BackgroundItemIndex index;
};

} // namespace

TEST(ProcessInspector, ReadsIdentityOnceAndTheLivePartEachTime)
{
    FakeProcessInfoSource source;
    source.users.insert(1000, QStringLiteral("ana"));
    source.processes.insert(1, process(0, 0, QStringLiteral("/usr/lib/systemd/systemd")));
    Process app = process(1, 1000, QStringLiteral("/opt/editor/editor"));
    app.application = ProcApplication{QStringLiteral("Editor"), QStringLiteral("org.example.Editor"),
                                      QStringLiteral("2.1")};
    source.processes.insert(500, app);
    // A helper of the editor, of a user without an account name, that is no application itself.
    source.processes.insert(600, process(500, 4242, QStringLiteral("/opt/editor/helper")));

    const auto editor = ProcessInspector::inspect(500, std::nullopt, source);
    ASSERT_TRUE(editor);
    ProcessDetails expected;
    expected.pid = 500;
    expected.startTime = 900;
    expected.parentPID = 1;
    expected.parentName = QStringLiteral("systemd");
    expected.user = QStringLiteral("ana");
    expected.startDate = started;
    expected.path = QStringLiteral("/opt/editor/editor");
    expected.desktopId = QStringLiteral("org.example.Editor");
    expected.version = QStringLiteral("2.1");
    expected.architecture = QStringLiteral("x86-64");
    expected.cpuTime = 12.5;
    expected.threadCount = 7;
    expected.residentBytes = 4096;
    expected.virtualBytes = 1 << 20;
    expected.pageIns = 3;
    expected.footprintBytes = 2048;
    expected.diskReadBytes = 100;
    expected.diskWrittenBytes = 200;
    EXPECT_EQ(*editor, expected);

    // The parent's application name; the uid in decimal; no application fields.
    const auto helper = ProcessInspector::inspect(600, std::nullopt, source);
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->parentName, QStringLiteral("Editor"));
    EXPECT_EQ(helper->user, QStringLiteral("4242"));
    EXPECT_FALSE(helper->desktopId);
    EXPECT_FALSE(helper->version);

    // Parent pid 0: no parent fields.
    const auto init = ProcessInspector::inspect(1, std::nullopt, source);
    ASSERT_TRUE(init);
    EXPECT_FALSE(init->parentPID);
    EXPECT_FALSE(init->parentName);
    EXPECT_EQ(init->user, QStringLiteral("0"));

    // An application without a desktop id keeps its version.
    source.processes[500].application->desktopId.clear();
    const auto anonymous = ProcessInspector::inspect(500, std::nullopt, source);
    EXPECT_FALSE(anonymous->desktopId);
    EXPECT_EQ(anonymous->version, QStringLiteral("2.1"));

    // The same pid again: identity carried over, live part fresh; storage
    // counters that became unreadable keep their last values.
    Process &changed = source.processes[500];
    changed.path = QStringLiteral("/opt/editor/other");
    changed.basic->uid = 4242;
    changed.task->cpuSeconds = 20;
    changed.usage = ProcResourceUsage{4096, std::nullopt, std::nullopt};
    const auto again = ProcessInspector::inspect(500, editor, source);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->path, expected.path);
    EXPECT_EQ(again->user, expected.user);
    EXPECT_EQ(again->cpuTime, 20.0);
    EXPECT_EQ(again->footprintBytes, 4096u);
    EXPECT_EQ(again->diskReadBytes, 100u);
    // Details of another pid are not reused.
    EXPECT_EQ(ProcessInspector::inspect(600, editor, source)->path, QStringLiteral("/opt/editor/helper"));

    // The process ended and another took its pid: nothing, not a mix of both.
    source.processes[500].task->startTime = 901;
    EXPECT_FALSE(ProcessInspector::inspect(500, again, source));
    EXPECT_EQ(ProcessInspector::inspect(500, std::nullopt, source)->path, QStringLiteral("/opt/editor/other"));

    // An ended process: nothing.
    source.processes[600].task.reset();
    EXPECT_FALSE(ProcessInspector::inspect(600, helper, source));
    EXPECT_FALSE(ProcessInspector::inspect(4711, std::nullopt, source));
}

TEST(ProcessInspector, ListeningPortsAmongTheFirstSockets)
{
    FakeProcessInfoSource source;
    // Inodes: 10/11 listen on 8080 (IPv4/IPv6), 12/13 on 443, 20 is connected, 30 is UDP.
    source.listening = QHash<std::uint64_t, quint16>{{10, 8080}, {11, 8080}, {12, 443}, {13, 443}, {99, 22}};
    Process server;
    server.descriptors = std::vector<std::uint64_t>{0, 0, 0, 10, 20, 11, 30, 12, 13};
    source.processes.insert(7, server);
    EXPECT_EQ(ProcessInspector::descriptors(7, source),
              (ProcessInspector::DescriptorFacts{9, {443, 8080}}));

    // Only the first 512 sockets are examined; every descriptor is counted.
    std::vector<std::uint64_t> many{0, 12};
    for (int i = 0; i < ProcessInspector::maxSocketsExamined - 1; ++i)
        many.push_back(1000 + i);
    many.push_back(0);
    many.push_back(10); // socket 513
    source.processes[7].descriptors = many;
    EXPECT_EQ(ProcessInspector::descriptors(7, source),
              (ProcessInspector::DescriptorFacts{int(many.size()), {443}}));

    // No sockets: the machine's sockets are not read at all.
    source.listeningReads = 0;
    source.processes[7].descriptors = std::vector<std::uint64_t>{0, 0};
    EXPECT_EQ(ProcessInspector::descriptors(7, source), (ProcessInspector::DescriptorFacts{2, {}}));
    EXPECT_EQ(source.listeningReads, 0);
    // The kernel's socket list unreadable: descriptors still counted, no ports.
    source.listening.reset();
    source.processes[7].descriptors = std::vector<std::uint64_t>{0, 10};
    EXPECT_EQ(ProcessInspector::descriptors(7, source), (ProcessInspector::DescriptorFacts{2, {}}));
    // The list itself unreadable (another user's process): nothing.
    source.processes[7].descriptors.reset();
    EXPECT_FALSE(ProcessInspector::descriptors(7, source));
}

TEST(ProcessInspection, ReadsDescriptorsEveryFifthRefreshAndStopsWhenTheProcessEnds)
{
    auto source = std::make_shared<FakeProcessInfoSource>();
    source->processes.insert(42, process(1, 1000, QStringLiteral("/usr/bin/tool")));
    IndexFolder folder;
    ProcessInspection inspection({source, &folder.index});
    SignalCounter changes(&inspection, &ProcessInspection::detailsChanged);

    const auto settle = [&] { ASSERT_TRUE(TestSupport::spinUntil([&] { return !inspection.isReading(); })); };
    inspection.start(42, 3600);
    settle();
    ASSERT_TRUE(inspection.details());
    EXPECT_EQ(inspection.details()->openFileCount, 3);
    EXPECT_EQ(source->descriptorReads, 1);

    // Refreshes 2 to 5 show refresh 1's descriptor facts; 6 and 11 read again.
    for (int refresh = 2; refresh <= 11; ++refresh) {
        source->edit([&](FakeProcessInfoSource &s) {
            s.processes[42].descriptors = std::vector<std::uint64_t>(size_t(refresh), 0);
        });
        inspection.refresh();
        settle();
        const int lastRead = refresh >= 11 ? 11 : refresh >= 6 ? 6 : 1;
        EXPECT_EQ(inspection.details()->openFileCount, lastRead == 1 ? 3 : lastRead) << refresh;
    }
    EXPECT_EQ(source->descriptorReads, 3);
    EXPECT_EQ(changes.count(), 11); // every assignment tells, equal or not

    // Unreadable descriptors keep the last facts.
    source->edit([](FakeProcessInfoSource &s) { s.processes[42].descriptors.reset(); });
    for (int i = 0; i < 5; ++i) {
        inspection.refresh();
        settle();
    }
    EXPECT_EQ(inspection.details()->openFileCount, 11);

    // The process ends: the timer stops, the last details stay.
    const ProcessDetails last = *inspection.details();
    source->edit([](FakeProcessInfoSource &s) { s.processes.remove(42); });
    inspection.refresh();
    settle();
    EXPECT_FALSE(inspection.isRunning());
    EXPECT_EQ(inspection.details(), last);
    // It comes back under the same pid: nothing until the next start.
    source->edit([](FakeProcessInfoSource &s) { s.processes.insert(42, process(1, 1000, QStringLiteral("/x"))); });
    inspection.refresh();
    settle();
    EXPECT_EQ(inspection.details(), last);
    inspection.start(42, 3600);
    settle();
    EXPECT_TRUE(inspection.isRunning());
    EXPECT_EQ(inspection.details()->path, QStringLiteral("/x"));
}

TEST(ProcessInspection, NamesTheBackgroundItemOnceAndDropsAStaleAnswer)
{
    auto source = std::make_shared<FakeProcessInfoSource>();
    Process a = process(1, 1000, QStringLiteral("/usr/bin/a"));
    a.unit = QStringLiteral("app-gnome-org.example.A-11.scope");
    Process b = process(1, 1000, QStringLiteral("/usr/bin/b"));
    b.unit = QStringLiteral("app-org.example.B@autostart.service");
    source->processes.insert(100, a);
    source->processes.insert(200, b);
    IndexFolder folder;
    folder.add("org.example.A");
    const QString bPath = folder.add("org.example.B");
    ProcessInspection inspection({source, &folder.index});

    // Hold the index's queue so that A's lookup is still pending when B starts.
    const TestSupport::QueueGate gate;
    gate.holdOn(folder.index.queue());
    inspection.start(100, 3600);
    inspection.start(200, 3600);
    gate.release();
    ASSERT_TRUE(TestSupport::spinUntil(
        [&] { return inspection.details() && inspection.details()->autostartEntryPath.has_value(); }));
    folder.index.queue().waitUntilIdle();
    QCoreApplication::processEvents();
    EXPECT_EQ(inspection.details()->pid, 200);
    EXPECT_EQ(inspection.details()->autostartEntryPath, bPath);

    // Later refreshes carry it over without looking again.
    QFile::remove(bPath);
    inspection.refresh();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !inspection.isReading(); }));
    folder.index.queue().waitUntilIdle();
    QCoreApplication::processEvents();
    EXPECT_EQ(inspection.details()->autostartEntryPath, bPath);

    // No item fits: the path stays absent.
    source->edit([](FakeProcessInfoSource &s) { s.processes[100].unit = QStringLiteral("session-3.scope"); });
    inspection.start(100, 3600);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !inspection.isReading() && inspection.details(); }));
    folder.index.queue().waitUntilIdle();
    QCoreApplication::processEvents();
    EXPECT_EQ(inspection.details()->pid, 100);
    EXPECT_FALSE(inspection.details()->autostartEntryPath);
}

// Working out a process's application walks every process: the inspection
// reads off the event loop, one read at a time, and goes without waiting.
TEST(ProcessInspection, ReadsOffTheEventLoopAndGoesWithoutWaiting)
{
    auto source = std::make_shared<FakeProcessInfoSource>();
    source->processes.insert(42, process(1, 1000, QStringLiteral("/usr/bin/tool")));
    source->applicationHeld = true;
    IndexFolder folder;
    auto inspection = std::make_unique<ProcessInspection>(ProcessInspection::Dependencies{source, &folder.index});
    QElapsedTimer timer;
    timer.start();
    inspection->start(42, 3600);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return source->applicationReads > 0; }));
    inspection->refresh();
    inspection->refresh();
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(inspection->isReading());
    EXPECT_FALSE(inspection->details());

    source->applicationHeld = false;
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !inspection->isReading() && inspection->details(); }));
    EXPECT_EQ(inspection->details()->pid, 42);

    // Another process that stalls likewise: the inspection goes at once.
    source->edit([](FakeProcessInfoSource &s) { s.processes.insert(43, process(1, 1000, QStringLiteral("/usr/bin/other"))); });
    const int before = source->applicationReads;
    source->applicationHeld = true;
    inspection->start(43, 3600);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return source->applicationReads > before; }));
    timer.restart();
    inspection.reset();
    EXPECT_LT(timer.elapsed(), 1000);
    source->applicationHeld = false;
}
