// The quit sequence on real child processes: a quit that ends the child, a
// child that ignores SIGTERM and turns the button into "Force quit…", and a
// reference whose pid now names another instance, which sends nothing.

#include "UI/Popover/ProcessActions.h"

#include "ChildProcess.h"
#include "DialogFakes.h"
#include "UI/Theme/ButtonStyles.h"
#include "fakes/Alerts/EngineFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Orlicat;
using TestSupport::spinUntil;

namespace {

using Child = ChildProcess;

struct Harness
{
    Harness()
        : environment(ProcessActions::Environment::system(nullptr))
    {
        environment.beep = [this] { ++beeps; };
    }
    EngineFixture fixture;
    FakeDialogPresenter dialogs;
    DialogPresenter::Scoped installed{dialogs};
    ProcessActions::Environment environment;
    int beeps = 0;
};

} // namespace

TEST(ProcessActionsLive, QuitWithConfirmationEndsTheChild)
{
    Harness h;
    Child child(false);
    ASSERT_TRUE(child.running());
    h.dialogs.confirmAnswer = true;
    AdviceActionButton button(h.environment, *h.fixture.defaults);
    button.setAction(AdviceAction::quit(child.ref()));
    EXPECT_EQ(button.button()->text(), QStringLiteral("Quit sleep\u2026"));
    button.trigger();
    ASSERT_EQ(h.dialogs.confirmations.size(), 1);
    EXPECT_EQ(h.dialogs.confirmations.first().title, QStringLiteral("Quit sleep?"));
    EXPECT_TRUE(child.process.waitForFinished(5000));
    EXPECT_EQ(child.process.exitStatus(), QProcess::CrashExit) << "ended by a signal";
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_EQ(button.button()->text(), QStringLiteral("Quit sleep\u2026")) << "no stall";
    EXPECT_EQ(h.beeps, 0);
}

TEST(ProcessActionsLive, AChildThatIgnoresQuitTurnsTheButtonIntoForceQuit)
{
    Harness h;
    Child child(true);
    ASSERT_TRUE(child.running());
    h.dialogs.confirmAnswer = true;
    AdviceActionButton button(h.environment, *h.fixture.defaults);
    button.setAction(AdviceAction::quit(child.ref()));
    button.trigger();
    ASSERT_TRUE(spinUntil([&] { return button.stalledPID().has_value(); }, 10'000));
    EXPECT_EQ(button.button()->text(), QStringLiteral("Force quit\u2026"));
    EXPECT_TRUE(child.running());

    // Declining the force quit turns it back.
    h.dialogs.confirmAnswer = false;
    button.trigger();
    ASSERT_EQ(h.dialogs.confirmations.size(), 2);
    EXPECT_EQ(h.dialogs.confirmations.last().title, QStringLiteral("Force sleep to quit?"));
    EXPECT_EQ(button.button()->text(), QStringLiteral("Quit sleep\u2026"));
    EXPECT_TRUE(child.running());

    // Confirming it ends the child silently.
    button.setAction(AdviceAction::forceQuit(child.ref()));
    h.dialogs.confirmAnswer = true;
    button.trigger();
    EXPECT_TRUE(child.process.waitForFinished(5000));
    EXPECT_EQ(h.beeps, 0);
}

TEST(ProcessActionsLive, AReferenceToAnotherInstanceOrNameSendsNothing)
{
    Harness h;
    Child child(false);
    ASSERT_TRUE(child.running());
    h.dialogs.confirmAnswer = true;
    ProcessRef recycled = child.ref();
    recycled.startTime += 1; // the pid was given to a later process
    ProcessRef renamed = child.ref();
    renamed.name = QStringLiteral("Firefox");
    for (const ProcessRef &ref : {recycled, renamed}) {
        AdviceActionButton button(h.environment, *h.fixture.defaults);
        button.setAction(AdviceAction::quit(ref));
        button.trigger();
        button.setAction(AdviceAction::forceQuit(ref));
        button.trigger();
    }
    EXPECT_TRUE(h.dialogs.confirmations.isEmpty()) << "no dialog";
    EXPECT_EQ(h.beeps, 0) << "no sound";
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_TRUE(child.running());
}
