// Confirmations met on the way, answered with the dialog's own buttons:
// yes, no, and after the window was closed or its page replaced meanwhile.
// A question about something held by a page (the history form) goes with the
// page; one about what the program keeps (the settings) counts while it is
// still on screen to be answered.

#include "Flows/ProgramFixture.h"

#include "Intents/WindowSection.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Popover/PopoverHost.h"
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

// Opens the window from the popover, clicks its Settings section, clicks
// `name` there and waits for its question.
QMessageBox *askFromSettings(Program &program, const QString &name)
{
    if (!program.openWindow() || !program.openSection(QStringLiteral("Settings")))
        return nullptr;
    if (!spinUntil([&] { return program.page() != nullptr; }, 2000) || !clickNamed(program.page(), name))
        return nullptr;
    QMessageBox *box = nullptr;
    spinUntil([&] { return (box = shownQuestion()) != nullptr; }, 2000);
    return box;
}

} // namespace

TEST(ConfirmationFlows, RestoringTheSettingsAnsweredYesNoOrAfterThePageChanged)
{
    struct Case
    {
        const char *name;
        const char *button;
        bool closeFirst;
        bool restored;
    };
    const Case cases[] = {
        {"cancelled", "Cancel", false, false},
        {"restored", "Restore", false, true},
        {"page replaced (a deep link), then restored", "Restore", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Program program;
        UserDefaults &defaults = program.delegate->defaults();
        const QString original = defaults.stringValue(SettingsKey::processSort).value_or(QString());
        const QString changed = original == QStringLiteral("memory") ? QStringLiteral("cpu") : QStringLiteral("memory");
        defaults.setValue(SettingsKey::processSort, changed);

        QPointer<QMessageBox> box = askFromSettings(program, QStringLiteral("Restore defaults"));
        ASSERT_TRUE(box);
        if (c.closeFirst) {
            program.controller->show(WindowSection::of(WindowSection::Kind::overview));
            settle();
            // The settings outlive the page: the question stays.
            ASSERT_TRUE(box && box->isVisible());
        }
        ASSERT_TRUE(answerQuestion(box, QString::fromUtf8(c.button)));
        settle();
        EXPECT_EQ(defaults.stringValue(SettingsKey::processSort).value_or(QString()), c.restored ? original : changed);
        EXPECT_TRUE(program.nestedDialogs.isEmpty()) << program.nestedDialogs.join(u'|').toStdString();
    }
}

// The history form asks; its page is replaced (a deep link) or the window
// closes under the question: the question goes with the form.
TEST(ConfirmationFlows, AHistoryQuestionGoesWithItsPage)
{
    for (const bool closeWindow : {false, true}) {
        SCOPED_TRACE(closeWindow ? "window closed" : "page replaced");
        Program program;
        QPointer<QMessageBox> box = askFromSettings(program, QStringLiteral("Delete history…"));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), QStringLiteral("<b>Delete all history?</b>"));
        if (closeWindow)
            program.window()->close();
        else
            program.controller->show(WindowSection::of(WindowSection::Kind::overview));
        settle(); // the event loop's turn, which deletes the replaced page
        EXPECT_TRUE(spinUntil([&] { return box.isNull() || !box->isVisible(); }, 2000));
        settle();
        EXPECT_TRUE(program.nestedDialogs.isEmpty()) << program.nestedDialogs.join(u'|').toStdString();

        // The window opens again, whole.
        ASSERT_TRUE(program.openWindow());
        EXPECT_TRUE(program.page());
    }
}
