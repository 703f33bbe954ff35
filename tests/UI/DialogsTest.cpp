#include "UI/Theme/Dialogs.h"
#include "UI/Theme/ThemeState.h"

#include "DialogFakes.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>

using namespace Orlicat;

namespace {

const ConfirmationRequest quitRequest{QStringLiteral("Quit “Firefox”?"), QStringLiteral("It may ask you to save open documents first."),
                                      QStringLiteral("Quit app")};

QPushButton *confirmButton(QMessageBox &box)
{
    for (QAbstractButton *button : box.buttons()) {
        if (box.buttonRole(button) == QMessageBox::DestructiveRole)
            return qobject_cast<QPushButton *>(button);
    }
    return nullptr;
}

QString shownText(const QMessageBox &box, const char *labelName)
{
    const auto *label = box.findChild<QLabel *>(QLatin1String(labelName));
    if (!label)
        return {};
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// Shows the box without a modal loop and presses `key` in it.
void press(QMessageBox &box, int key)
{
    box.setAttribute(Qt::WA_DontShowOnScreen);
    box.show();
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&box, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&box, &up);
}

} // namespace

TEST(Confirmation, CancelIsTheDefaultAndTheEscapeButton)
{
    std::unique_ptr<QMessageBox> box(Confirmation::makeBox(quitRequest));
    QPushButton *confirm = confirmButton(*box);
    ASSERT_NE(confirm, nullptr);
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_NE(box->defaultButton(), confirm);
    EXPECT_EQ(box->buttonRole(box->defaultButton()), QMessageBox::RejectRole);
    EXPECT_EQ(box->escapeButton(), box->defaultButton());
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(confirm->isDefault());
    EXPECT_FALSE(confirm->autoDefault());
    EXPECT_EQ(confirm->text(), QStringLiteral("Quit app"));
    // The destructive button is drawn in red.
    EXPECT_EQ(confirm->palette().color(QPalette::ButtonText), ThemeState::shared().palette().red);
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
}

TEST(Confirmation, ReturnAndEscapeNeverConfirm)
{
    for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        std::unique_ptr<QMessageBox> box(Confirmation::makeBox(quitRequest));
        press(*box, key);
        EXPECT_FALSE(box->isVisible()) << key;
        EXPECT_FALSE(Confirmation::confirmed(*box)) << key;
    }
    // Only the confirm button confirms.
    std::unique_ptr<QMessageBox> box(Confirmation::makeBox(quitRequest));
    box->setAttribute(Qt::WA_DontShowOnScreen);
    box->show();
    confirmButton(*box)->click();
    EXPECT_TRUE(Confirmation::confirmed(*box));
}

TEST(Confirmation, ShowsTheCallersTextsVerbatim)
{
    // Markup in a name (a process, a folder) is shown as typed, never read.
    const ConfirmationRequest request{QStringLiteral("Move “<b>notes</b> & more” to the Trash?"),
                                      QStringLiteral("It takes up 2 GB.\nYou can put it back."), QStringLiteral("Move to Trash")};
    std::unique_ptr<QMessageBox> box(Confirmation::makeBox(request));
    EXPECT_EQ(shownText(*box, "qt_msgbox_label"), request.title);
    EXPECT_EQ(shownText(*box, "qt_msgbox_informativelabel"), request.message);
    EXPECT_EQ(confirmButton(*box)->text(), request.confirm);
}

TEST(Confirmation, AsksThroughThePresenterInForce)
{
    FakeDialogPresenter outer;
    outer.confirmAnswer = true;
    {
        DialogPresenter::Scoped installed(outer);
        std::optional<bool> outerAnswer;
        Confirmation::ask(quitRequest, nullptr, [&](bool confirmed) { outerAnswer = confirmed; });
        EXPECT_EQ(outerAnswer, true);
        FakeDialogPresenter inner;
        {
            DialogPresenter::Scoped nested(inner);
            std::optional<bool> innerAnswer;
            Confirmation::ask({QStringLiteral("Delete?"), QString(), QStringLiteral("Delete")}, nullptr,
                              [&](bool confirmed) { innerAnswer = confirmed; });
            EXPECT_EQ(innerAnswer, false);
        }
        EXPECT_EQ(&DialogPresenter::current(), &outer);
        EXPECT_EQ(inner.confirmations.size(), 1);
    }
    EXPECT_EQ(outer.confirmations, QList<ConfirmationRequest>{quitRequest});
    EXPECT_NE(dynamic_cast<WidgetDialogPresenter *>(&DialogPresenter::current()), nullptr);
}

namespace {

// The confirmation the application's presenter has open, if any.
QMessageBox *openConfirmation()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->isVisible() && confirmButton(*box))
            return box;
    }
    return nullptr;
}

} // namespace

TEST(Confirmation, TheApplicationsPresenterAnswersLaterAndOnlyWhileItsAskerLives)
{
    WidgetDialogPresenter widgets;
    DialogPresenter::Scoped installed(widgets);
    struct Case
    {
        const char *name;
        bool clickConfirm;
        bool askerGoesFirst;
        std::optional<bool> expected;
    };
    const Case cases[] = {
        {"confirmed", true, false, true},
        {"cancelled", false, false, false},
        {"asker gone", true, true, std::nullopt},
    };
    for (const Case &c : cases) {
        auto *asker = new QObject;
        std::optional<bool> answer;
        int answers = 0;
        Confirmation::ask(quitRequest, asker, [&](bool confirmed) {
            answer = confirmed;
            ++answers;
        });
        // The call returned with the question still open: no loop of its own.
        QPointer<QMessageBox> box = openConfirmation();
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_EQ(answers, 0) << c.name;
        if (c.askerGoesFirst) {
            delete asker;
            asker = nullptr;
            EXPECT_TRUE(box.isNull() || !box->isVisible()) << c.name << ": the question is withdrawn";
        } else {
            QAbstractButton *button = c.clickConfirm ? static_cast<QAbstractButton *>(confirmButton(*box)) : box->escapeButton();
            QTest::mouseClick(button, Qt::LeftButton);
        }
        TestSupport::spinUntil([&] { return box.isNull() || !box->isVisible(); }, 2000);
        EXPECT_TRUE(box.isNull() || !box->isVisible()) << c.name << ": the box is closed once answered";
        EXPECT_EQ(answer, c.expected) << c.name;
        EXPECT_LE(answers, 1) << c.name;
        delete asker;
    }
}

TEST(Dialogs, TextInputOffersTheTextAndTheConfirmVerb)
{
    std::unique_ptr<QInputDialog> dialog(
        makeTextInputDialog({QStringLiteral("New profile"), QStringLiteral("Name:"), QStringLiteral("Travelling"), QStringLiteral("Create")}));
    EXPECT_EQ(dialog->textValue(), QStringLiteral("Travelling"));
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Name:"));
    EXPECT_EQ(dialog->okButtonText(), QStringLiteral("Create"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("New profile"));
    EXPECT_EQ(dialog->cancelButtonText(), QStringLiteral("Cancel"));
    std::unique_ptr<QInputDialog> plain(makeTextInputDialog({QStringLiteral("Rename"), QStringLiteral("Name:"), QString(), QString()}));
    EXPECT_EQ(plain->okButtonText(), QStringLiteral("OK"));
}

// Return chooses the first answer, Escape the second; every button answers its index.
TEST(Dialogs, AlertAnswersWithTheChosenButtonsIndex)
{
    const AlertRequest request{QStringLiteral("Run the <b>test</b>?"), QStringLiteral("It uses data."),
                               {QStringLiteral("Run Test"), QStringLiteral("Cancel"), QStringLiteral("More")}};
    const struct
    {
        int key;
        std::optional<int> answer;
    } keys[] = {{Qt::Key_Return, 0}, {Qt::Key_Escape, 1}};
    for (const auto &c : keys) {
        std::unique_ptr<QMessageBox> box(makeAlertBox(request));
        press(*box, c.key);
        EXPECT_FALSE(box->isVisible()) << c.key;
        EXPECT_EQ(alertAnswer(*box), c.answer) << c.key;
    }
    std::unique_ptr<QMessageBox> box(makeAlertBox(request));
    EXPECT_EQ(shownText(*box, "qt_msgbox_label"), request.title);
    EXPECT_EQ(alertAnswer(*box), std::nullopt);
    box->setAttribute(Qt::WA_DontShowOnScreen);
    box->show();
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == QStringLiteral("More"))
            button->click();
    }
    EXPECT_EQ(alertAnswer(*box), 2);
}
