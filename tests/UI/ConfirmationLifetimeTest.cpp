// Confirmations as a person meets them: the real dialog opens without a loop
// of its own, its buttons are clicked, and the view that asked may go while
// it is open (the popover closes, the page is replaced). Processes are fakes:
// nothing is signalled.

#include "UI/Popover/PopoverHost.h"
#include "UI/Popover/PopoverWindow.h"
#include "UI/Popover/ProcessActions.h"

#include "Kit/ButtonStyles.h"
#include "UI/Theme/Dialogs.h"
#include "fakes/Alerts/EngineFixture.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Orlicat;
using TestSupport::spinUntil;

namespace {

// The confirmation on screen, if any.
QMessageBox *shownConfirmation()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->isVisible())
            return box;
    }
    return nullptr;
}

QAbstractButton *boxButton(QMessageBox &box, const QString &text)
{
    for (QAbstractButton *button : box.buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// What the quit sequence would do to the machine, recorded.
struct FakeMachine
{
    QList<std::pair<qint32, bool>> signalled; // pid, forced
    int waits = 0;
    std::function<void(bool)> pendingWait;

    ProcessActions::Environment environment()
    {
        ProcessActions::Environment e = ProcessActions::Environment::system(nullptr);
        e.target = [](qint32 pid) { return std::optional(ProcessControl::Target{pid, 7, nullptr}); };
        e.nameOf = [](qint32, quint64) { return QStringLiteral("Editor"); };
        e.terminate = [this](const ProcessControl::Target &target, bool force) {
            signalled.append({target.pid, force});
            return force ? ProcessTerminationResult::forceQuitSent : ProcessTerminationResult::quitRequested;
        };
        e.waitForExit = [this](const ProcessControl::Target &, double, QObject *context, std::function<void(bool)> done) {
            ++waits;
            // Answered by the test, on the context's terms.
            pendingWait = [guard = QPointer<QObject>(context), done = std::move(done)](bool exited) {
                if (guard)
                    done(exited);
            };
        };
        e.beep = [] {};
        // The machine answers at once: these cases are about the question's lifetime, not threads.
        e.offGuiThread = [](QObject *context, std::function<void()> read, std::function<void()> then) {
            const QPointer<QObject> guard(context);
            read();
            if (guard)
                then();
        };
        return e;
    }
};

const ProcessRef editor{4242, 7, QStringLiteral("Editor"), QString()};

// A popover whose content is a "Quit Editor…" link, as the dashboards show it.
struct PopoverWithQuit
{
    EngineFixture engine;
    FakeMachine machine;
    WidgetDialogPresenter widgets;
    DialogPresenter::Scoped installed{widgets};
    QPointer<AdviceActionButton> button;
    PopoverHost host{*engine.engine, *engine.defaults,
                     PopoverHost::Hooks{
                         [] { return QRect(100, 0, 24, 24); },
                         [] { return true; },
                         [this](bool) {
                             auto *content = new QWidget;
                             content->setMinimumWidth(300);
                             auto *layout = new QVBoxLayout(content);
                             button = new AdviceActionButton(machine.environment(), *engine.defaults);
                             button->setAction(AdviceAction::quit(editor));
                             layout->addWidget(button);
                             return content;
                         },
                         {},
                         {},
                         {},
                         {},
                         {},
                     }};

    // Opens the popover and clicks its link; the question is on screen after.
    QMessageBox *clickQuit()
    {
        host.showPopover();
        if (!button)
            return nullptr;
        QTest::mouseClick(button->button(), Qt::LeftButton);
        return shownConfirmation();
    }
};

} // namespace

TEST(ConfirmationLifetime, QuitFromThePopoverAnsweredOrOutlivedByThePopover)
{
    struct Case
    {
        const char *name;
        const char *answer; // the dialog's button clicked; null: none
        bool closeFirst;    // the popover closes while the question is open
        QList<std::pair<qint32, bool>> signalled;
    };
    const Case cases[] = {
        {"confirmed", "Quit app", false, {{4242, false}}},
        {"cancelled", "Cancel", false, {}},
        {"popover closed, then nothing to answer", nullptr, true, {}},
    };
    for (const Case &c : cases) {
        PopoverWithQuit f;
        QPointer<QMessageBox> box = f.clickQuit();
        ASSERT_TRUE(box) << c.name;
        EXPECT_EQ(box->text(), QStringLiteral("<b>Quit Editor?</b>")) << c.name;
        EXPECT_TRUE(f.machine.signalled.isEmpty()) << c.name << ": nothing before the answer";
        if (c.closeFirst) {
            f.host.closePopover();
            ASSERT_TRUE(spinUntil([&] { return f.button.isNull(); }, 2000)) << c.name << ": the content goes";
            // The question went with the link that asked it.
            EXPECT_TRUE(spinUntil([&] { return box.isNull() || !box->isVisible(); }, 2000)) << c.name;
        } else {
            QTest::mouseClick(boxButton(*box, QString::fromUtf8(c.answer)), Qt::LeftButton);
        }
        spinUntil([&] { return box.isNull() || !box->isVisible(); }, 2000);
        EXPECT_TRUE(box.isNull() || !box->isVisible()) << c.name;
        EXPECT_EQ(f.machine.signalled, c.signalled) << c.name;
    }
}

TEST(ConfirmationLifetime, ForceQuitAfterAStallAnsweredYesAndNo)
{
    PopoverWithQuit f;
    QPointer<QMessageBox> box = f.clickQuit();
    ASSERT_TRUE(box);
    QTest::mouseClick(boxButton(*box, QStringLiteral("Quit app")), Qt::LeftButton);
    ASSERT_TRUE(f.machine.pendingWait);
    f.machine.pendingWait(false);
    ASSERT_EQ(f.button->button()->text(), QStringLiteral("Force quit\u2026"));

    // Declined: back to the quit link.
    QTest::mouseClick(f.button->button(), Qt::LeftButton);
    box = shownConfirmation();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("<b>Force Editor to quit?</b>"));
    QTest::mouseClick(boxButton(*box, QStringLiteral("Cancel")), Qt::LeftButton);
    EXPECT_EQ(f.button->button()->text(), QStringLiteral("Quit Editor\u2026"));
    EXPECT_EQ(f.machine.signalled.size(), 1);

    // Stalled again and confirmed: SIGKILL.
    QTest::mouseClick(f.button->button(), Qt::LeftButton);
    box = shownConfirmation();
    ASSERT_TRUE(box);
    QTest::mouseClick(boxButton(*box, QStringLiteral("Quit app")), Qt::LeftButton);
    f.machine.pendingWait(false);
    QTest::mouseClick(f.button->button(), Qt::LeftButton);
    box = shownConfirmation();
    ASSERT_TRUE(box);
    QTest::mouseClick(boxButton(*box, QStringLiteral("Force Quit")), Qt::LeftButton);
    EXPECT_EQ(f.machine.signalled.last(), std::make_pair(qint32(4242), true));
}
