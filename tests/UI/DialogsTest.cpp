/*
 * Checks the confirmation, alert, text, list, file and folder dialogs, first as boxes built
 * directly and then as questions asked through a DialogPresenter. The direct tests own their box,
 * press keys or buttons in it and read the answer from it. The presenter tests install a presenter
 * for a scope, ask with a context object and expect the call to return while the dialog is still
 * open. The answer then arrives through a callback, and deleting the context first withdraws the
 * question without one.
 */
#include "UI/Theme/Dialogs.h"
#include "Kit/ThemeState.h"

#include "DialogFakes.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>

using namespace Orlicat;

namespace {

// Shared by several tests; the texts are compared literally, so a change here must be made in
// those checks too.
const ConfirmationRequest quitRequest{QStringLiteral("Quit “Firefox”?"), QStringLiteral("It may ask you to save open documents first."),
                                      QStringLiteral("Quit app")};

// Finds the button by its destructive role, so it works for whatever verb a request uses. It
// returns null for a box without such a button, which openConfirmation() uses to pass over other
// message boxes.
QPushButton *confirmButton(QMessageBox &box)
{
    for (QAbstractButton *button : box.buttons()) {
        if (box.buttonRole(button) == QMessageBox::DestructiveRole)
            return qobject_cast<QPushButton *>(button);
    }
    return nullptr;
}

// Returns the text as a reader sees it. The labels are found by the object names Qt gives them
// inside QMessageBox, and the text goes through a QTextDocument, so escaped markup comes back as
// typed while real markup would vanish. A missing label gives an empty string.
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
    // With this attribute the box counts as visible without appearing on the screen, so
    // isVisible() can later tell whether the key closed it.
    box.setAttribute(Qt::WA_DontShowOnScreen);
    box.show();
    // sendEvent() delivers at once, so the key has taken effect when this function returns. Press
    // and release are both sent, as a button may act on either.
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
    // Escape and Return must lead to the same harmless button.
    EXPECT_EQ(box->escapeButton(), box->defaultButton());
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(confirm->isDefault());
    // Push buttons in a dialog are auto-default unless told otherwise: one that gains focus
    // becomes the default, and Return would then press it. Both flags must be off for the confirm
    // button.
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
        // The box must also have closed. A key that was simply ignored would leave confirmed()
        // false as well and prove nothing.
        EXPECT_FALSE(box->isVisible()) << key;
        EXPECT_FALSE(Confirmation::confirmed(*box)) << key;
    }
    // Only the confirm button confirms.
    std::unique_ptr<QMessageBox> box(Confirmation::makeBox(quitRequest));
    box->setAttribute(Qt::WA_DontShowOnScreen);
    box->show();
    // This is the counterpart to the keys: without it, a confirmed() that is false for every box
    // would pass.
    confirmButton(*box)->click();
    EXPECT_TRUE(Confirmation::confirmed(*box));
}

TEST(Confirmation, ShowsTheCallersTextsVerbatim)
{
    // Markup in a name (a process, a folder) is shown as typed, never read.
    const ConfirmationRequest request{QStringLiteral("Move “<b>notes</b> & more” to the Trash?"),
                                      QStringLiteral("It takes up 2 GB.\nYou can put it back."), QStringLiteral("Move to Trash")};
    // The title holds a tag and an ampersand, the message a line break. In HTML a bare newline
    // collapses into a space, so the message matches only if the break survives as a real one.
    std::unique_ptr<QMessageBox> box(Confirmation::makeBox(request));
    EXPECT_EQ(shownText(*box, "qt_msgbox_label"), request.title);
    EXPECT_EQ(shownText(*box, "qt_msgbox_informativelabel"), request.message);
    EXPECT_EQ(confirmButton(*box)->text(), request.confirm);
}

TEST(Confirmation, AsksThroughThePresenterInForce)
{
    // Declared outside the inner scope because its list of requests is read after the presenter
    // has been uninstalled.
    FakeDialogPresenter outer;
    outer.confirmAnswer = true;
    {
        DialogPresenter::Scoped installed(outer);
        // An optional tells an answer of no from a callback that never ran.
        std::optional<bool> outerAnswer;
        Confirmation::ask(quitRequest, nullptr, [&](bool confirmed) { outerAnswer = confirmed; });
        EXPECT_EQ(outerAnswer, true);
        FakeDialogPresenter inner;
        {
            DialogPresenter::Scoped nested(inner);
            std::optional<bool> innerAnswer;
            Confirmation::ask({QStringLiteral("Delete?"), QString(), QStringLiteral("Delete")}, nullptr,
                              [&](bool confirmed) { innerAnswer = confirmed; });
            // The inner presenter keeps its default answer of false, while the outer one says
            // true, so the value shows which of them was asked.
            EXPECT_EQ(innerAnswer, false);
        }
        // Leaving the nested scope puts the previous presenter back in force.
        EXPECT_EQ(&DialogPresenter::current(), &outer);
        EXPECT_EQ(inner.confirmations.size(), 1);
    }
    // Exactly one request: the nested question must not have reached the outer presenter.
    EXPECT_EQ(outer.confirmations, QList<ConfirmationRequest>{quitRequest});
    // With both scopes gone, the presenter in force is the one that shows real widgets.
    EXPECT_NE(dynamic_cast<WidgetDialogPresenter *>(&DialogPresenter::current()), nullptr);
}

namespace {

// The confirmation the application's presenter has open, if any.
QMessageBox *openConfirmation()
{
    // The presenter does not hand out its box, so it is looked up among the application's
    // top-level widgets.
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
    // An expected nullopt means that the callback must not run at all, which differs from an
    // answer of false.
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
        // A plain pointer, because one case deletes the asker halfway. It is then set to null, so
        // the delete at the end of the loop does nothing.
        auto *asker = new QObject;
        std::optional<bool> answer;
        int answers = 0;
        Confirmation::ask(quitRequest, asker, [&](bool confirmed) {
            answer = confirmed;
            ++answers;
        });
        // The call returned with the question still open: no loop of its own.
        QPointer<QMessageBox> box = openConfirmation();
        // The box may delete itself once closed; the QPointer then turns null instead of dangling.
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_EQ(answers, 0) << c.name;
        if (c.askerGoesFirst) {
            delete asker;
            asker = nullptr;
            // Checked before any events are processed: deleting the asker has to hide the question
            // right away.
            EXPECT_TRUE(box.isNull() || !box->isVisible()) << c.name << ": the question is withdrawn";
        } else {
            QAbstractButton *button = c.clickConfirm ? static_cast<QAbstractButton *>(confirmButton(*box)) : box->escapeButton();
            QTest::mouseClick(button, Qt::LeftButton);
        }
        // Closing may need the event loop, so events run for up to two seconds until the box is
        // gone or hidden.
        TestSupport::spinUntil([&] { return box.isNull() || !box->isVisible(); }, 2000);
        EXPECT_TRUE(box.isNull() || !box->isVisible()) << c.name << ": the box is closed once answered";
        EXPECT_EQ(answer, c.expected) << c.name;
        // Guards against a second callback, for instance one from the click and another from the
        // closing.
        EXPECT_LE(answers, 1) << c.name;
        delete asker;
    }
}

TEST(Dialogs, TextInputOffersTheTextAndTheConfirmVerb)
{
    // The fields are the title, the label, the offered text and the confirm verb.
    std::unique_ptr<QInputDialog> dialog(
        makeTextInputDialog({QStringLiteral("New profile"), QStringLiteral("Name:"), QStringLiteral("Travelling"), QStringLiteral("Create")}));
    EXPECT_EQ(dialog->textValue(), QStringLiteral("Travelling"));
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Name:"));
    EXPECT_EQ(dialog->okButtonText(), QStringLiteral("Create"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("New profile"));
    EXPECT_EQ(dialog->cancelButtonText(), QStringLiteral("Cancel"));
    // An empty confirm verb falls back to OK.
    std::unique_ptr<QInputDialog> plain(makeTextInputDialog({QStringLiteral("Rename"), QStringLiteral("Name:"), QString(), QString()}));
    EXPECT_EQ(plain->okButtonText(), QStringLiteral("OK"));
}

// Return chooses the first answer, Escape the second; every button answers its index.
TEST(Dialogs, AlertAnswersWithTheChosenButtonsIndex)
{
    // An answer is the position in this list, whatever order the buttons are laid out in. The
    // third button has no key of its own here, so it is clicked below.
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
    // A box nobody has answered must give no index, as 0 would mean the first button.
    EXPECT_EQ(alertAnswer(*box), std::nullopt);
    box->setAttribute(Qt::WA_DontShowOnScreen);
    box->show();
    // The button is found by its text, so the test does not depend on the order in which buttons()
    // lists them.
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == QStringLiteral("More"))
            button->click();
    }
    EXPECT_EQ(alertAnswer(*box), 2);
}

namespace {

// The one dialog the application's presenter has open, if any.
QDialog *openDialog()
{
    // Returns the first visible dialog found, so a test must have closed its dialog before it
    // opens the next.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(widget);
        if (dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Searches all descendants and skips hidden buttons. Ampersands are removed before comparing,
// because a button's text may carry one to mark its shortcut letter.
QAbstractButton *buttonNamed(QWidget *root, const QString &text)
{
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->text().remove(u'&') == text)
            return button;
    }
    return nullptr;
}

// Both overloads turn an answer into text, so index and string questions fit into one table; no
// answer reads as "none".
QString shown(const std::optional<int> &answer)
{
    return answer ? QString::number(*answer) : QStringLiteral("none");
}

QString shown(const std::optional<QString> &answer)
{
    return answer.value_or(QStringLiteral("none"));
}

// A question as a person meets it: asked of the application's presenter
// with `context`, answered by `reply` with the dialog's own controls; the
// answer as text.
struct Question
{
    const char *name;
    // Opens the question for `context` and must pass its answer to `answered` as text.
    std::function<void(QObject *context, std::function<void(QString)> answered)> ask;
    // Runs only while the asker lives, once the dialog is open.
    std::function<void(QDialog &dialog)> reply;
    QString expected;
};

void clickButton(QDialog &dialog, const QString &text)
{
    QAbstractButton *button = buttonNamed(&dialog, text);
    // A failed ASSERT leaves only this helper; the caller carries on, and the unanswered dialog
    // then fails the checks that follow.
    ASSERT_NE(button, nullptr) << text.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

// Types `text` into the dialog's first text field, replacing what it offered.
void typeText(QDialog &dialog, const QString &text)
{
    auto *field = dialog.findChild<QLineEdit *>();
    ASSERT_NE(field, nullptr);
    // Without the selection the typed text would join what was offered, "Default 2" and
    // "Travelling" in one.
    field->selectAll();
    QTest::keyClicks(field, text);
}

// A file dialog pointed at `path`, then accepted with its button `accept`.
void chooseInFileDialog(QDialog &dialog, const QString &path, const QString &accept)
{
    // The cast succeeds only for Qt's file dialog class. Choosing a folder goes through it as
    // well, with "Choose" as the accepting button.
    auto *files = qobject_cast<QFileDialog *>(&dialog);
    ASSERT_NE(files, nullptr);
    files->selectFile(path);
    clickButton(dialog, accept);
}

// Asks every question once answered and once outlived by its context: the
// call returns with the dialog open, the answer comes from the person's
// input, and a question whose asker went is withdrawn unanswered.
void checkQuestions(const QList<Question> &questions)
{
    // One presenter serves all the questions, so each of them must leave no dialog behind for the
    // next.
    WidgetDialogPresenter widgets;
    DialogPresenter::Scoped installed(widgets);
    for (const Question &q : questions) {
        for (const bool askerGoesFirst : {false, true}) {
            SCOPED_TRACE(std::string(q.name) + (askerGoesFirst ? ", asker gone" : ""));
            auto *asker = new QObject;
            QStringList answers;
            // A list instead of a single value, so that a second callback would show up as an
            // extra entry.
            q.ask(asker, [&answers](const QString &answer) { answers.append(answer); });
            // The call returned with the question still open: no loop of its own.
            QPointer<QDialog> dialog = openDialog();
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(answers.isEmpty());
            if (askerGoesFirst) {
                // Nothing is clicked in this round; the dialog must go just because its context
                // did.
                delete asker;
                asker = nullptr;
            } else {
                q.reply(*dialog);
            }
            TestSupport::spinUntil([&] { return dialog.isNull() || !dialog->isVisible(); }, 2000);
            // A dialog that calls deleteLater() goes away only when its DeferredDelete event is
            // delivered. Sending those events here makes the check for null meaningful without
            // returning to the main event loop.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(dialog.isNull()) << "the dialog deletes itself once closed";
            // Once outlived, a question must leave the list empty; an entry of "none" would be a
            // callback that should not have run.
            EXPECT_EQ(answers, askerGoesFirst ? QStringList() : QStringList{q.expected});
            delete asker;
        }
    }
}

} // namespace

TEST(Dialogs, AlertsAndTextAnswerLaterThroughTheirButtonsWhileTheirAskerLives)
{
    const AlertRequest alert{QStringLiteral("Run the test?"), QStringLiteral("It uses data."),
                             {QStringLiteral("Run Test"), QStringLiteral("Cancel"), QStringLiteral("More")}};
    const TextRequest text{QStringLiteral("New profile"), QStringLiteral("Name:"), QStringLiteral("Default 2"),
                           QStringLiteral("Create")};
    // The request is captured by value, so the copies stored in the table stand on their own. The
    // presenter is looked up when the question is asked, which is after checkQuestions() has
    // installed its own.
    const auto askAlert = [alert](QObject *context, std::function<void(QString)> answered) {
        DialogPresenter::current().ask(alert, context, [answered](std::optional<int> a) { answered(shown(a)); });
    };
    const auto askText = [text](QObject *context, std::function<void(QString)> answered) {
        DialogPresenter::current().askText(text, context, [answered](std::optional<QString> a) { answered(shown(a)); });
    };
    // The alert's expected texts are button indexes: "Run Test" is 0, "More" is 2, and Escape
    // stands for the second button, 1. The text cases cover a replaced, an accepted and a
    // cancelled offer.
    checkQuestions({
        {"alert, first button", askAlert, [](QDialog &d) { clickButton(d, QStringLiteral("Run Test")); }, QStringLiteral("0")},
        {"alert, third button", askAlert, [](QDialog &d) { clickButton(d, QStringLiteral("More")); }, QStringLiteral("2")},
        {"alert, Escape", askAlert, [](QDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); }, QStringLiteral("1")},
        {"text typed", askText,
         [](QDialog &d) {
             typeText(d, QStringLiteral("Travelling"));
             clickButton(d, QStringLiteral("Create"));
         },
         QStringLiteral("Travelling")},
        {"text offered, Return", askText, [](QDialog &d) { QTest::keyClick(d.findChild<QLineEdit *>(), Qt::Key_Return); },
         QStringLiteral("Default 2")},
        {"text cancelled", askText,
         [](QDialog &d) {
             // Typing before cancelling shows that the typed text is dropped and not handed on.
             typeText(d, QStringLiteral("Nope"));
             clickButton(d, QStringLiteral("Cancel"));
         },
         QStringLiteral("none")},
    });
}

TEST(Dialogs, ListsFilesAndFoldersAnswerLaterWhileTheirAskerLives)
{
    // Qt's own dialogs, whatever desktop the test runs on, so that their controls can be clicked.
    struct QtDialogs
    {
        // The attribute holds for the whole application. The destructor switches it off again even
        // when an ASSERT leaves the test early, so later tests are not affected.
        QtDialogs() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true); }
        ~QtDialogs() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false); }
    } qtDialogs;
    // The lambdas below refer to this directory, so it has to outlive checkQuestions(); it is
    // removed from disk at the end of the test.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Photos")));
    const QString existing = dir.filePath(QStringLiteral("notes.csv"));
    {
        // The block closes the file before a dialog looks at it. Its content does not matter, only
        // that there is a file to open.
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // No file of this name exists, so saving raises no question about overwriting. It also differs
    // from the suggested name, so the answer must come from the selection.
    const QString saved = dir.filePath(QStringLiteral("Orlicat-2026-12-13-1845.csv"));
    const QString photos = dir.filePath(QStringLiteral("Photos"));

    const ItemRequest apps{QStringLiteral("Choose application"),
                           {QStringLiteral("Files"), QStringLiteral("Firefox"), QStringLiteral("Terminal")}, {}, {}};
    const auto askItem = [apps](QObject *context, std::function<void(QString)> answered) {
        DialogPresenter::current().chooseItem(apps, context, [answered](std::optional<int> a) { answered(shown(a)); });
    };
    // Makes one asker per mode. The mode is copied into the returned lambda, as the parameter is
    // gone by the time the question is asked.
    const auto askFile = [&dir](FileRequest::Mode mode) {
        return [&dir, mode](QObject *context, std::function<void(QString)> answered) {
            FileRequest request;
            request.mode = mode;
            request.title = QStringLiteral("Export CSV…");
            request.folder = dir.path();
            request.suggestedName = QStringLiteral("Orlicat.csv");
            request.filters = {QStringLiteral("CSV files (*.csv)")};
            DialogPresenter::current().chooseFile(request, context,
                                                  [answered](std::optional<QString> a) { answered(shown(a)); });
        };
    };
    const auto askFolder = [&dir](QObject *context, std::function<void(QString)> answered) {
        DialogPresenter::current().chooseFolder({QStringLiteral("Analyze"), dir.path()}, context,
                                                [answered](std::optional<QString> a) { answered(shown(a)); });
    };
    checkQuestions({
        {"item narrowed by typing", askItem,
         [](QDialog &d) {
             // The lower-case "fire" matches "Firefox". The expected answer is 1, its place in the
             // full list, and not 0, its place in the narrowed one.
             typeText(d, QStringLiteral("fire"));
             clickButton(d, QStringLiteral("OK"));
         },
         QStringLiteral("1")},
        {"item double-clicked", askItem,
         [](QDialog &d) {
             auto *list = d.findChild<QListWidget *>();
             ASSERT_NE(list, nullptr);
             const QRect place = list->visualItemRect(list->item(2));
             // Item rectangles are in viewport coordinates, so the clicks go to the viewport and
             // not to the list. A single click comes first, as it does when a person
             // double-clicks.
             QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
             QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
         },
         QStringLiteral("2")},
        {"item cancelled", askItem, [](QDialog &d) { clickButton(d, QStringLiteral("Cancel")); }, QStringLiteral("none")},
        {"file to save", askFile(FileRequest::Mode::save),
         [saved](QDialog &d) { chooseInFileDialog(d, saved, QStringLiteral("Save")); }, saved},
        {"file to open", askFile(FileRequest::Mode::open),
         [existing](QDialog &d) { chooseInFileDialog(d, existing, QStringLiteral("Open")); }, existing},
        {"file cancelled", askFile(FileRequest::Mode::save),
         [](QDialog &d) { clickButton(d, QStringLiteral("Cancel")); }, QStringLiteral("none")},
        {"folder", askFolder, [photos](QDialog &d) { chooseInFileDialog(d, photos, QStringLiteral("Choose")); }, photos},
    });
}

// A failed export's warning returns at once and goes once its OK is clicked.
TEST(Dialogs, AWarningShowsWithoutALoopOfItsOwn)
{
    showWarning(QStringLiteral("The export failed"), QStringLiteral("The folder is read-only."));
    // The cast gives null for any other kind of dialog, so the check below also proves that a
    // message box is open.
    QPointer<QMessageBox> box = qobject_cast<QMessageBox *>(openDialog());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("The export failed"));
    EXPECT_EQ(box->text(), QStringLiteral("The folder is read-only."));
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    // The click is handled at once, so only the deferred deletion is left to run before the box
    // must be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
}
