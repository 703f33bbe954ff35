// The running program's way to a speed test: the popover's menu starts one
// through the start flow, against the test's own ndt7 server on 127.0.0.1;
// the Simple dashboard's speed row shows the progress and then the result,
// which the history keeps.

#include "ShellFixture.h"

#include "Core/AppInfo.h"
#include "History/HistoryStore.h"
#include "History/SpeedTestStore.h"
#include "Monitors/SpeedTest/NDT7Client.h"
#include "Settings/SettingsKey.h"
#include "UI/Popover/SimpleDashboard.h"
#include "UI/SpeedTest/SpeedTestViews.h"

#include "DialogFakes.h"
#include "fakes/SpeedTest/NDT7TestServers.h"
#include "support/TestSupport.h"

#include <QMenu>

#include <gtest/gtest.h>

using namespace Orlicat;
using TestSupport::spinUntil;

TEST(SpeedTestPopover, ThePopoverStartsATestAndShowsItsProgressAndResult)
{
    // The server and the locate responder are declared before the shell because the client factory
    // below keeps a reference to the responder. Locals are destroyed in reverse order, so the
    // shell and its clients go first.
    NDT7Test::TestServer server;
    NDT7Test::LocateResponder locate;
    locate.body = server.locateReply();
    // Shell calls this inside its constructor, before it makes the delegate, so the engines are in
    // place by the time the program launches.
    ShellTest::Shell shell([&](Application::Platform &p) {
        SpeedTestCenter::Engines engines;
        engines.makeClient = [&locate] {
            return std::make_unique<NDT7Client>(AppInfo::version(), NDT7Test::clientOptions(locate.url()));
        };
        p.speedTestEngines = engines;
    });
    FakeDialogPresenter dialogs;
    dialogs.alertAnswer = [](const AlertRequest &) -> std::optional<int> { return 0; }; // "Run Test"
    DialogPresenter::Scoped installed(dialogs);

    shell.popover().showPopover();
    // The dashboard is looked up after the popover is shown, because the content is made anew at
    // each opening.
    auto *dashboard = shell.popover().window().content()->findChild<SimpleDashboard *>();
    ASSERT_NE(dashboard, nullptr);
    auto *row = dashboard->findChild<SpeedTestRow *>();
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->isVisible()) << "nothing to show before the first test";

    QMenu menu;
    dashboard->populateMenu(&menu);
    // Stays null when no entry has this text, which the assertion below turns into a clear failure
    // instead of a crash at trigger().
    QAction *start = nullptr;
    for (QAction *action : menu.actions())
        if (action->text() == QStringLiteral("Test Internet Speed\u2026"))
            start = action;
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(start->isEnabled());
    start->trigger();

    // The consent was asked and kept; the row shows the running test at once.
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(shell.delegate->defaults().boolValue(SettingsKey::speedTestConsent));
    SpeedTestCenter &center = *shell.delegate->monitors().speedTests;
    EXPECT_FALSE(center.isIdle());
    ASSERT_TRUE(spinUntil([&] { return row->isVisible() && row->shown().running; }));
    // A second menu is filled because the first holds the actions as they were before the start.
    QMenu busy;
    dashboard->populateMenu(&busy);
    for (const QAction *action : busy.actions()) {
        if (action->text() == QStringLiteral("Test Internet Speed\u2026")) {
            EXPECT_FALSE(action->isEnabled()) << "no second start while one runs";
        }
    }

    // The longer limit leaves room for a whole test over real sockets; the other waits only cover
    // a view catching up.
    ASSERT_TRUE(spinUntil([&] { return center.isIdle(); }, 30'000));
    EXPECT_EQ(center.failure(), std::nullopt);
    const QList<SpeedTestResult> &stored = shell.delegate->historyStore().speedTests().results();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_GT(stored.first().downloadBytesPerSecond.value_or(0), 0);
    // The centre turning idle does not mean the row has redrawn yet, so the row gets its own wait.
    ASSERT_TRUE(spinUntil([&] { return !row->shown().running && row->shown().button == QStringLiteral("Test Again"); }));
    EXPECT_TRUE(row->isVisible());
    EXPECT_FALSE(row->shown().lines.isEmpty()) << "the verdict of the result";
}
