// The quit sequence on real child processes: a quit that ends the child, a
// child that ignores SIGTERM and turns the button into "Force quit…", and a
// reference whose pid now names another instance, which sends nothing.

#include "UI/Popover/ProcessActions.h"

#include "ChildProcess.h"
#include "DialogFakes.h"
#include "Kit/ButtonStyles.h"
#include "fakes/Alerts/EngineFixture.h"
#include "support/Gate.h"
#include "support/TestSupport.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Orlicat;
using TestSupport::spinUntil;

namespace {

using Child = ChildProcess;

// Gives each test real processes with fake surroundings: dialogs are answered by `dialogs` and
// beeps are counted. The beep hook captures `this`, so a Harness has to stay where it was built;
// copying or moving it would leave the hook counting in the old object.
struct Harness
{
    Harness()
        : environment(ProcessActions::Environment::system(nullptr))
    {
        // Only the beep is replaced here. Lookups and signals stay those of the system
        // environment, so the tests act on live children.
        environment.beep = [this] { ++beeps; };
    }
    EngineFixture fixture;
    FakeDialogPresenter dialogs;
    // Declared after `dialogs` so that it is destroyed first; the presenter it refers to outlives
    // the installation.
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
    // The question comes only after a lookup on another thread, so it is awaited rather than
    // expected right after `trigger()`.
    ASSERT_TRUE(spinUntil([&] { return h.dialogs.confirmations.size() == 1; }));
    EXPECT_EQ(h.dialogs.confirmations.first().title, QStringLiteral("Quit sleep?"));
    EXPECT_TRUE(child.ended());
    EXPECT_EQ(child.process.exitStatus(), QProcess::CrashExit) << "ended by a signal";
    // Lets events still queued run first, so that a stall reported late would show in the button's
    // text.
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_EQ(button.button()->text(), QStringLiteral("Quit sleep\u2026")) << "no stall";
    EXPECT_EQ(h.beeps, 0);
}

// One button goes through the whole sequence: a confirmed quit that the child ignores, the stall
// that swaps in the force quit, then a declined force quit that restores the first text.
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
    // No new action is set: the stalled button itself now asks for the force quit. The count
    // awaited below is 2 because the first quit has already asked once.
    button.trigger();
    ASSERT_TRUE(spinUntil([&] { return h.dialogs.confirmations.size() == 2; }));
    EXPECT_EQ(h.dialogs.confirmations.last().title, QStringLiteral("Force sleep to quit?"));
    EXPECT_EQ(button.button()->text(), QStringLiteral("Quit sleep\u2026"));
    EXPECT_TRUE(child.running());

    // Confirming it ends the child silently.
    button.setAction(AdviceAction::forceQuit(child.ref()));
    h.dialogs.confirmAnswer = true;
    button.trigger();
    EXPECT_TRUE(child.ended());
    EXPECT_EQ(h.beeps, 0);
}

TEST(ProcessActionsLive, AReferenceToAnotherInstanceOrNameSendsNothing)
{
    Harness h;
    Child child(false);
    ASSERT_TRUE(child.running());
    h.dialogs.confirmAnswer = true;
    ProcessRef recycled = child.ref();
    // Pid and name still match, so the start time alone has to stop the action. The renamed
    // reference below does the same for the name.
    recycled.startTime += 1; // the pid was given to a later process
    ProcessRef renamed = child.ref();
    renamed.name = QStringLiteral("Firefox");
    // Keeps all four buttons (two references, two actions each) alive until the end, since their
    // checks answer after `trigger()` has returned.
    std::vector<std::unique_ptr<AdviceActionButton>> buttons;
    for (const ProcessRef &ref : {recycled, renamed}) {
        for (const AdviceAction &action : {AdviceAction::quit(ref), AdviceAction::forceQuit(ref)}) {
            buttons.push_back(std::make_unique<AdviceActionButton>(h.environment, *h.fixture.defaults));
            buttons.back()->setAction(action);
            buttons.back()->trigger();
        }
    }
    // The checks answer in order: once a later one asks its question, they have all answered.
    h.dialogs.confirmAnswer = false;
    // The probe carries the true reference, so it does ask, and the refusal set above keeps the
    // child running. Four silent buttons and one question make the expected total of 1.
    AdviceActionButton probe(h.environment, *h.fixture.defaults);
    probe.setAction(AdviceAction::quit(child.ref()));
    probe.trigger();
    ASSERT_TRUE(spinUntil([&] { return !h.dialogs.confirmations.isEmpty(); }));
    EXPECT_EQ(h.dialogs.confirmations.size(), 1) << "no dialog but the probe's";
    EXPECT_EQ(h.beeps, 0) << "no sound";
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_TRUE(child.running());
}

// What reads /proc or signals runs off the GUI thread: a process stuck in the
// kernel holds the read, and the program goes on answering meanwhile.
TEST(ProcessActionsLive, TheChecksAndTheSignalWaitOffTheGuiThread)
{
    Harness h;
    Child child(false);
    ASSERT_TRUE(child.running());
    // Shared because the hooks hold copies and run on other threads, where a reference to a local
    // could outlive this test's frame.
    auto lookup = std::make_shared<TestSupport::Gate>();
    auto signal = std::make_shared<TestSupport::Gate>();
    // The gate only delays the call; the real lookup follows. It also counts entries, which shows
    // below how often the process was checked.
    h.environment.target = [lookup](qint32 pid) {
        lookup->hold();
        return ProcessControl::target(pid);
    };
    h.environment.terminate = [signal](const ProcessControl::Target &target, bool force) {
        signal->hold();
        return ProcessControl::terminate(target, force);
    };
    h.dialogs.confirmAnswer = true;
    AdviceActionButton button(h.environment, *h.fixture.defaults);
    button.setAction(AdviceAction::quit(child.ref()));
    button.trigger();
    ASSERT_TRUE(spinUntil([&] { return lookup->entered() == 1; }));
    EXPECT_FALSE(lookup->heldOnMainThread()) << "the click read /proc on the GUI thread";
    bool turned = false;
    // A zero timer fires only from the event loop, so `turned` proves that the loop runs while the
    // lookup is still held.
    QTimer::singleShot(0, &button, [&] { turned = true; });
    EXPECT_TRUE(spinUntil([&] { return turned; }, 1000)) << "the event loop turns while the read waits";
    EXPECT_TRUE(h.dialogs.confirmations.isEmpty()) << "asked only once the process is known";
    // Opened once for both lookups: the one before the question and the one after the answer. The
    // sequence then stops at the second gate, just before the signal is sent.
    lookup->open();
    ASSERT_TRUE(spinUntil([&] { return signal->entered() == 1; }));
    EXPECT_EQ(h.dialogs.confirmations.size(), 1);
    EXPECT_EQ(lookup->entered(), 2) << "checked again after the answer";
    EXPECT_FALSE(signal->heldOnMainThread()) << "the confirmed quit signalled on the GUI thread";
    EXPECT_TRUE(child.running()) << "nothing sent while the check waits";
    signal->open();
    EXPECT_TRUE(child.ended());
    EXPECT_EQ(h.beeps, 0);
}
