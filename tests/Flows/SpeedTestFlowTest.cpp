// The speed test started from the popover, as a person does it: the
// questions before it (M-Lab's consent, the hotspot's data) open without a
// loop of their own and are answered with their buttons, also after the
// popover closed. What they decide is kept by the program (the consent, the
// centre's test), so an answer counts while the question is on screen.

#include "Flows/ProgramFixture.h"

#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/SpeedTest/SpeedTestCenter.h"
#include "Platform/Network/PathSnapshot.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Popover/PopoverHost.h"
#include "fakes/SpeedTest/FakeSpeedTest.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>

#include <gtest/gtest.h>

using namespace Orlicat;
using namespace Orlicat::Flows;
using TestSupport::spinUntil;

namespace {

// The program on a fake ndt7 client: a started test only records its steps.
struct SpeedTestProgram
{
    QStringList calls;
    Program program{[this](Application::Platform &p) {
        SpeedTestCenter::Engines engines;
        engines.makeClient = [this] { return std::make_unique<FakeNDT7Client>(calls); };
        p.speedTestEngines = engines;
    }};

    SpeedTestCenter &center() { return *program.delegate->monitors().speedTests; }
    bool consented() { return program.delegate->defaults().boolValue(SettingsKey::speedTestConsent); }

    void joinHotspot()
    {
        program.fixture.network.path->set(PathSnapshot{
            true, {PathInterface{QStringLiteral("wlan0"), InterfaceType::wifi}}, true, false, UnsatisfiedReason::notAvailable});
        spinUntil([this] { return program.delegate->monitors().network->link().meteredKind() == MeteredKind::hotspot; }, 5000);
    }
};

// Starts a test from the popover: Simple's "More" menu, Advanced's "Test
// Speed" link. The question on screen afterwards, if any.
QMessageBox *startFromPopover(Program &program, bool advanced)
{
    program.setAdvanced(advanced);
    if (!program.openPopover())
        return nullptr;
    if (advanced) {
        if (!clickNamed(program.popoverContent(), QStringLiteral("Test Speed")))
            return nullptr;
    } else {
        if (!answerMenuOf([&program] { return program.popoverContent(); }, QStringLiteral("More"), [](QMenu *menu) {
                if (!clickMenuEntry(menu, QStringLiteral("Test Internet Speed\u2026")))
                    menu->close();
            }))
            return nullptr;
    }
    QMessageBox *box = nullptr;
    spinUntil([&] { return (box = shownQuestion()) != nullptr; }, 2000);
    return box;
}

} // namespace

TEST(SpeedTestFlows, TheQuestionsBeforeATestAnsweredYesNoOrAfterThePopoverClosed)
{
    struct Case
    {
        const char *name;
        bool advanced;
        bool onHotspot; // consented before; the hotspot's question is asked
        bool closeFirst;
        const char *button;
        bool started;
    };
    const Case cases[] = {
        {"Simple, consent given", false, false, false, "Run Test", true},
        {"Advanced, consent declined", true, false, false, "Cancel", false},
        {"Simple, popover closed, then consent given", false, false, true, "Run Test", true},
        {"Advanced, hotspot confirmed", true, true, false, "Run Test", true},
        {"Simple, hotspot declined", false, true, false, "Cancel", false},
        {"Advanced, popover closed, then hotspot confirmed", true, true, true, "Run Test", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SpeedTestProgram f;
        if (c.onHotspot) {
            f.program.delegate->defaults().setValue(SettingsKey::speedTestConsent, true);
            f.joinHotspot();
        }
        QPointer<QMessageBox> box = startFromPopover(f.program, c.advanced);
        ASSERT_TRUE(box) << f.program.nestedDialogs.join(u'|').toStdString();
        EXPECT_EQ(box->text(), c.onHotspot ? QStringLiteral("<b>You're on a hotspot</b>")
                                           : QStringLiteral("<b>Test your internet speed with M-Lab?</b>"));
        EXPECT_TRUE(f.center().isIdle()) << "nothing starts before the answer";
        if (c.closeFirst) {
            f.program.popover().closePopover();
            settle();
            ASSERT_FALSE(f.program.isPopoverShown());
            ASSERT_TRUE(box && box->isVisible()) << "the question stays to be answered";
        }
        ASSERT_TRUE(answerQuestion(box, QString::fromUtf8(c.button)));
        settle();
        EXPECT_TRUE(box.isNull()) << "the question is gone once answered";
        EXPECT_EQ(f.consented(), c.onHotspot || c.started);
        EXPECT_EQ(!f.center().isIdle(), c.started);
        if (c.started) {
            EXPECT_TRUE(spinUntil([&] { return f.calls.contains(QStringLiteral("locate")); }, 2000));
        }
        EXPECT_TRUE(f.program.nestedDialogs.isEmpty()) << f.program.nestedDialogs.join(u'|').toStdString();
    }
}
