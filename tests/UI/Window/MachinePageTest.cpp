// The This Computer page: its groups with and without a battery and
// peripherals, the hero, and the copy control's texts and feedback.

#include "UI/Window/Computer/MachinePage.h"
#include "Core/LeftWork.h"
#include "Core/SerialQueue.h"
#include "UI/Window/Computer/DiagnosticReport.h"
#include "UI/Window/InfoViews.h"
#include "fakes/FakeClock.h"
#include "fakes/Window/MachineFixture.h"
#include "support/QueueGate.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <memory>
#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

struct MachineRig
{
    explicit MachineRig(MachineInfo machine, LiveMachineFacts live = {},
                        MachinePageSources::BootDateReader readBootDate = {})
        : info(std::move(machine))
    {
        MachinePageSources sources;
        sources.readBootDate = std::move(readBootDate);
        sources.info = &info;
        sources.clock = &clock;
        sources.readLive = MachinePageSources::LiveReader::bind(
            [](const LiveMachineFacts &live, const std::shared_ptr<std::atomic<int>> &reads) {
                ++*reads;
                return live;
            },
            live, liveReads);
        page = std::make_unique<MachinePage>(sources, clipboard);
        page->resize(900, 700);
    }

    QStringList titles() const
    {
        QStringList result;
        for (const InfoGroup *group : page->shownGroups())
            result.append(group->title());
        return result;
    }

    MachineInfo info;
    std::shared_ptr<std::atomic<int>> liveReads = std::make_shared<std::atomic<int>>(0);
    FakeClock clock{MachineFixture::now()};
    MachineFixture::RecordingClipboard clipboard;
    std::unique_ptr<MachinePage> page;
};

} // namespace

TEST(MachinePageTest, WithoutBatteryOrPeripheralsTheGroupsShiftAndTheEmptyCellStays)
{
    MachineRig p(MachineInfo{});
    p.page->refreshNow();
    p.page->show(); // the grid takes its columns from the width it is shown at
    ASSERT_TRUE(TestSupport::drainEvents());
    // No battery: seven groups, Language & Region alone in the last row.
    EXPECT_EQ(p.titles(),
        (QStringList{QStringLiteral("Hardware"), QStringLiteral("System"), QStringLiteral("Storage"),
            QStringLiteral("Displays"), QStringLiteral("Network"), QStringLiteral("Language & Region")}));
    EXPECT_EQ(p.page->findChild<GroupGrid *>()->rowCount(), 4);
    EXPECT_EQ(p.page->heroName(), QStringLiteral("Computer"));

    // Peripherals appear once read off the main thread.
    LiveMachineFacts live;
    live.cameras = {QStringLiteral("Integrated Camera")};
    MachineRig q(MachineFixture::info(), live);
    q.page->show();
    q.page->waitForLiveFacts();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return q.titles().contains(QStringLiteral("Peripherals")); }));
    EXPECT_EQ(q.page->heroName(), QStringLiteral("ThinkPad X1 Carbon Gen 11"));
    EXPECT_EQ(q.page->heroModelLine(),
        QStringLiteral("13th Gen Intel(R) Core(TM) i7-1365U · 32 GB · Debian GNU/Linux 12 (6.1.0-18-amd64)"));
}

TEST(MachinePageTest, CopiesWithAndWithoutIdentifiersAndSaysCopiedForTwoSecondsFromTheFirst)
{
    MachineRig p(MachineFixture::info());
    QToolButton *button = p.page->copyControl();
    EXPECT_EQ(button->text(), QStringLiteral("Copy"));
    const auto actions = button->menu()->actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Copy without identifiers"));
    EXPECT_FALSE(actions[1]->toolTip().isEmpty());

    button->click();
    ASSERT_EQ(p.clipboard.copies.size(), 1);
    EXPECT_TRUE(p.clipboard.copies[0].contains(QStringLiteral("Serial number: PF3XK2QZ")));
    EXPECT_EQ(button->text(), QStringLiteral("Copied"));

    QElapsedTimer elapsed;
    elapsed.start();
    TestSupport::spinUntil([&] { return elapsed.elapsed() >= 1500; });
    actions[1]->trigger();
    EXPECT_FALSE(p.clipboard.copies[1].contains(QStringLiteral("PF3XK2QZ")));
    EXPECT_TRUE(p.clipboard.copies[1].contains(QStringLiteral("HARDWARE\nModel: ThinkPad X1 Carbon Gen 11")));
    // Back to "Copy" two seconds after the first copy, not the second.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !p.page->isCopied(); }, 5000));
    EXPECT_LT(elapsed.elapsed(), 3400); // a restarted feedback would last until 3500
    EXPECT_EQ(button->text(), QStringLiteral("Copy"));

    actions[4]->trigger(); // the full diagnostic without identifiers
    ASSERT_TRUE(TestSupport::spinUntil([&] { return p.clipboard.copies.size() == 3; }));
    EXPECT_TRUE(p.clipboard.copies[2].startsWith(QStringLiteral("Orlicat ")));
    EXPECT_FALSE(p.clipboard.copies[2].contains(QStringLiteral("marta-thinkpad")));
    EXPECT_TRUE(p.clipboard.copies[2].contains(QStringLiteral("No problems recorded.")));
}

TEST(MachinePageTest, TheLiveRoundRunsOnlyWhileShownAndStartsAtOnceOnReturn)
{
    MachineRig p(MachineFixture::info());
    EXPECT_FALSE(p.page->isRefreshing());
    EXPECT_EQ(*p.liveReads, 0);
    p.page->show();
    p.page->waitForLiveFacts();
    QCoreApplication::processEvents(); // its result, already posted
    EXPECT_TRUE(p.page->isRefreshing());
    EXPECT_EQ(*p.liveReads, 1);
    p.page->hide();
    EXPECT_FALSE(p.page->isRefreshing());
    // Back on screen: a read at once, not five seconds later.
    p.page->show();
    p.page->waitForLiveFacts();
    EXPECT_EQ(*p.liveReads, 2);
}

// The boot time comes from a kernel file: read off the main thread, whose
// event loop never waits for a file, and shown as the uptime once read.
TEST(MachinePageTest, ReadsTheBootTimeOffTheMainThread)
{
    const auto readOnMainThread = std::make_shared<std::atomic_bool>(false);
    MachineRig p(MachineFixture::info(), {},
                 MachinePageSources::BootDateReader::bind(
                     [](const std::shared_ptr<std::atomic_bool> &onMain, const QDateTime &boot) {
                         *onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
                         return std::optional<QDateTime>(boot);
                     },
                     readOnMainThread, MachineFixture::now().addSecs(-(3 * 24 + 4) * 3600)));
    QToolButton *copy = p.page->copyControl();
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        copy->click();
        return p.clipboard.copies.last().contains(QStringLiteral("Uptime: 3 d 4 h"));
    }));
    EXPECT_FALSE(*readOnMainThread);
}

// A read that waits (the system bus stopped answering) does not hold the
// page's end, which quitting runs: the page goes at once, where waits are
// forbidden, and leaves the read behind, counted, for the quit's end to wait
// for within its one deadline.
TEST(MachinePageTest, GoesAtOnceLeavingAReadThatWaitsBehind)
{
    const TestSupport::QueueGate gate;
    const int leftBefore = LeftWork::count();
    auto p = std::make_unique<MachineRig>(MachineFixture::info(), LiveMachineFacts{},
                                          MachinePageSources::BootDateReader::bind(
                                              [](const TestSupport::QueueGate &gate) {
                                                  gate.hold();
                                                  return std::optional<QDateTime>();
                                              },
                                              gate));
    gate.waitUntilHeld();
    SerialQueue::forbidWaitsOnThisThread(true);
    p->page.reset();
    SerialQueue::forbidWaitsOnThisThread(false);
    EXPECT_EQ(LeftWork::count(), leftBefore + 1) << "the waiting read was not left behind";
    gate.release();
    EXPECT_FALSE(gate.heldToTheLimit()) << "the read was waited for";
    EXPECT_TRUE(TestSupport::spinUntil([&] { return LeftWork::count() == leftBefore; }));
}
