// The owners of queues whose work may wait in the kernel (a folder, a bus
// service or a name server that stopped answering), destroyed on the GUI
// thread while that work waits: each returns at once and leaves the work
// behind, counted, to end by itself; none waits, which where waits are
// forbidden would be reported and end this test program. The quit's end
// waits for left work only within the quit's one deadline.

#include "App/AlertScriptRunner.h"
#include "App/AppResponsiveness.h"
#include "Core/Clock.h"
#include "Core/LeftWork.h"
#include "Core/SerialQueue.h"
#include "History/CSVExporter.h"
#include "History/HistoryStore.h"
#include "Monitors/Network/HostResolver.h"
#include "Monitors/Processes/BackgroundItemIndex.h"
#include "Monitors/Storage/DiskArbiter.h"
#include "Monitors/Storage/FolderListing.h"
#include "Monitors/Storage/SleepUnmounter.h"
#include "Monitors/Storage/VolumeEjector.h"
#include "Platform/Display/WindowPinger.h"
#include "Platform/Storage/UDisksStorage.h"
#include "Settings/UserDefaults.h"
#include "UI/Window/Computer/DiagnosticReport.h"
#include "fakes/FakeClock.h"
#include "fakes/Power/PrivateBus.h"
#include "support/QueueGate.h"
#include "support/QueueThreads.h"
#include "support/TestSupport.h"
#include "StoppedMount.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

using namespace Orlicat;
using TestSupport::QueueGate;
using TestSupport::StoppedMount;
using TestSupport::spinUntil;

namespace {

// An arbiter with nothing to unmount: the unmounter's plan is held before it asks.
class NothingToUnmount final : public DiskArbiter
{
public:
    std::optional<DiskDescription> describe(const QString &) override { return std::nullopt; }
    bool unmount(const QString &) override { return false; }
    std::optional<QString> mountByUUID(const QString &) override { return std::nullopt; }
};

// A display whose windows do not answer the ping until the gate opens.
class HeldPinger final : public WindowPinger
{
public:
    explicit HeldPinger(QueueGate gate)
        : m_gate(std::move(gate))
    {
    }
    std::optional<QHash<qint32, bool>> ping(qint32, std::chrono::milliseconds) override
    {
        m_gate.hold();
        return std::nullopt;
    }

private:
    QueueGate m_gate;
};

// An owner whose work now waits, and what lets that work go.
struct Held
{
    std::shared_ptr<void> owner;
    std::function<void()> release;
    QString whyNot; // why this machine cannot hold it; the owner is empty then
};

// Work held by a gate the test holds, behind a function the owner is given.
Held heldByGate(const std::function<std::shared_ptr<void>(const QueueGate &)> &make)
{
    const QueueGate gate;
    std::shared_ptr<void> owner = make(gate);
    gate.waitUntilHeld();
    return {owner, [gate] {
                gate.release();
                EXPECT_FALSE(gate.heldToTheLimit()) << "the work was waited for";
            },
            {}};
}

// Work that reads a folder whose server stopped answering, seen waiting
// there by its queue's thread.
Held heldByStoppedFolder(const QByteArray &queueThread,
                         const std::function<std::shared_ptr<void>(const QString &folder)> &make)
{
    auto mount = std::make_shared<StoppedMount>();
    if (!mount->whyNot().isEmpty())
        return {{}, {}, mount->whyNot()};
    std::shared_ptr<void> owner = make(mount->path());
    EXPECT_TRUE(spinUntil([&] { return TestSupport::waitsInTheKernel(queueThread); })) << "the work did not start";
    return {owner, [mount] { mount->resume(); }, {}};
}

} // namespace

TEST(QueueOwners, GoAtOnceOnTheGUIThreadAndLeaveWorkThatWaitsInTheKernelBehind)
{
    struct Owner
    {
        const char *name;
        std::function<Held()> makeHeld;
    };
    const Owner owners[] = {
        {"folder listing",
         [] {
             return heldByStoppedFolder("folderscan", [](const QString &folder) {
                 auto listing = std::make_shared<FolderListing>(ProtectedPlaces{});
                 listing->scan(folder);
                 return listing;
             });
         }},
        {"background items",
         [] {
             return heldByGate([](const QueueGate &gate) {
                 auto index = std::make_shared<BackgroundItemIndex>(QList<BackgroundItemIndex::Directory>(), QStringList());
                 index->find(nullptr,
                             BackgroundItemIndex::Find::bind([](const QueueGate &gate, const QList<BackgroundItem> &) {
                                 gate.hold();
                                 return std::optional<BackgroundItem>();
                             }, gate),
                             {});
                 return index;
             });
         }},
        {"volume ejector",
         [] {
             // The storage service's bus stops answering.
             auto bus = std::make_shared<PrivateBus>();
             if (!bus->isRunning())
                 return Held{{}, {}, bus->error()};
             auto storage = std::make_shared<UDisksStorage>(bus->connection());
             bus->freezeBus(true);
             auto ejector = std::make_shared<VolumeEjector>(VolumeEjector::Setup{storage, nullptr, SysRoot()});
             ejector->eject(QStringLiteral("/media/u/Stick"), nullptr, {});
             EXPECT_TRUE(spinUntil([] { return TestSupport::waitsInTheKernel("eject"); })) << "the eject did not start";
             return Held{ejector, [bus] { bus->freezeBus(false); }, {}};
         }},
        {"sleep unmounter",
         [] {
             return heldByGate([](const QueueGate &gate) {
                 SleepUnmounter::Setup setup;
                 setup.arbiter = std::make_shared<NothingToUnmount>();
                 setup.readMounts = decltype(setup.readMounts)::bind([](const QueueGate &gate) {
                     gate.hold();
                     return QList<MountEntry>();
                 }, gate);
                 auto unmounter = std::make_shared<SleepUnmounter>(std::move(setup));
                 unmounter->prepareForSleep({});
                 return unmounter;
             });
         }},
        {"host resolver",
         [] {
             return heldByGate([](const QueueGate &gate) {
                 auto resolver = std::make_shared<HostResolver>(Clock::system(), [gate](const QString &) {
                     gate.hold();
                     return std::optional<SocketAddress>();
                 });
                 EXPECT_FALSE(resolver->resolve(QStringLiteral("stuck.example"), 0));
                 return resolver;
             });
         }},
        {"diagnostic reporter",
         [] {
             return heldByGate([](const QueueGate &gate) {
                 auto reporter = std::make_shared<DiagnosticReporter>();
                 reporter->request(DiagnosticReport{},
                                   DiagnosticReporter::FinishedEvents::bind([](const QueueGate &gate, int) {
                                       gate.hold();
                                       return QList<ProblemEvent>();
                                   }, gate),
                                   false, [](const QString &) {});
                 return reporter;
             });
         }},
        {"app responsiveness",
         [] {
             return heldByGate([](const QueueGate &gate) {
                 auto detector = std::make_shared<AppResponsiveness>(std::make_shared<HeldPinger>(gate), SysRoot(),
                                                                     std::chrono::hours(1));
                 detector->setEnabled(true);
                 return detector;
             });
         }},
        {"alert script runner",
         [] {
             // What the runner reads on the GUI thread outlives it.
             struct Around
             {
                 QTemporaryDir dir;
                 FakeClock clock;
                 UserDefaults defaults{dir.filePath(QStringLiteral("settings.json")), clock};
             };
             const auto around = std::make_shared<Around>();
             Held held = heldByGate([&around](const QueueGate &gate) {
                 AlertScriptRunner::Setup setup;
                 setup.scriptsFolder = around->dir.filePath(QStringLiteral("scripts"));
                 setup.home = around->dir.path();
                 setup.inputFolder = around->dir.filePath(QStringLiteral("inputs"));
                 auto runner = std::make_shared<AlertScriptRunner>(around->defaults, around->clock, setup);
                 PillarStatus status;
                 status.level = AlertLevel::critical;
                 EXPECT_TRUE(runner->run(QStringLiteral("held"), status, NotificationKind::alert,
                                         around->clock.monotonicSeconds(),
                                         AlertScriptRunner::Completion::bind(
                                             [](const QueueGate &gate, bool) { gate.hold(); }, gate)));
                 return runner;
             });
             held.release = [release = held.release, around] { release(); };
             return held;
         }},
    };
    for (const Owner &owner : owners) {
        SCOPED_TRACE(owner.name);
        const int leftBefore = LeftWork::count();
        Held held = owner.makeHeld();
        if (!held.owner) {
            std::cout << "[  SKIPPED ] " << owner.name << ": " << held.whyNot.toStdString() << std::endl;
            continue;
        }
        SerialQueue::forbidWaitsOnThisThread(true);
        held.owner.reset();
        SerialQueue::forbidWaitsOnThisThread(false);
        EXPECT_EQ(LeftWork::count(), leftBefore + 1) << "the waiting work was not left behind";

        held.release();
        EXPECT_TRUE(spinUntil([&] { return LeftWork::count() == leftBefore; })) << "the left work did not end";
    }
}

// An export into a folder whose server stopped answering waits there on its
// own queue: counted as left work, which the program's end leaves behind, and
// in nothing that the application's end waits for (Qt's global pool is waited
// for when the application goes), and holding up no other export; once the
// folder answers again it ends.
TEST(QueueOwners, AnExportIntoAFolderThatDoesNotAnswerIsLeftBehind)
{
    StoppedMount mount;
    if (!mount.whyNot().isEmpty())
        GTEST_SKIP() << mount.whyNot().toStdString();
    class AnsweringPanel final : public CSVExporter::Panel
    {
    public:
        explicit AnsweringPanel(QString path)
            : m_path(std::move(path))
        {
        }
        void chooseFile(const QString &, QObject *, std::function<void(std::optional<QString>)> chosen) override
        {
            chosen(m_path);
        }
        void showError(const QString &) override {}

    private:
        QString m_path;
    };
    QTemporaryDir dir;
    FakeClock clock(QDateTime::currentDateTimeUtc());
    UserDefaults defaults(dir.filePath(QStringLiteral("settings.json")), clock);
    HistoryStore store(dir.filePath(QStringLiteral("history.sqlite")), dir.filePath(QStringLiteral("processes.sqlite")),
                       std::nullopt, std::nullopt, defaults, clock);
    ASSERT_TRUE(spinUntil([&] { return store.isReady(); }));
    const int leftBefore = LeftWork::count();

    const auto result = std::make_shared<std::optional<CSVExporter::Result>>();
    CSVExporter::exportWithPanel(store, std::nullopt, CSVExporter::Content::measurements,
                                 std::make_shared<AnsweringPanel>(mount.path() + QStringLiteral("/export.csv")),
                                 [result](const CSVExporter::Result &r) { *result = r; });
    EXPECT_TRUE(spinUntil([] { return TestSupport::waitsInTheKernel("export"); })) << "the export did not start";
    EXPECT_EQ(LeftWork::count(), leftBefore + 1) << "the waiting export is not counted as left behind";
    EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0) << "the application's end would wait for it";

    // Another export, into a folder that answers, does not wait behind it.
    const auto second = std::make_shared<std::optional<CSVExporter::Result>>();
    CSVExporter::exportWithPanel(store, std::nullopt, CSVExporter::Content::events,
                                 std::make_shared<AnsweringPanel>(dir.filePath(QStringLiteral("events.csv"))),
                                 [second](const CSVExporter::Result &r) { *second = r; });
    ASSERT_TRUE(spinUntil([&] { return second->has_value(); })) << "the second export waited behind the first";
    EXPECT_EQ(**second, std::nullopt);
    EXPECT_FALSE(result->has_value());

    mount.resume();
    ASSERT_TRUE(spinUntil([&] { return result->has_value(); }));
    EXPECT_EQ(**result, std::nullopt);
    EXPECT_EQ(LeftWork::count(), leftBefore);
}
