#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QFileDialog;
class QInputDialog;
class QLineEdit;
class QListWidget;
class QMessageBox;
class QWidget;

namespace Orlicat {

// A question before a destructive action; the texts come localised from the caller.
struct ConfirmationRequest
{
    QString title;   // the bold first line
    QString message; // the explanation under it
    QString confirm; // the destructive verb ("Delete", "Quit app")

    bool operator==(const ConfirmationRequest &) const = default;
};

// A question with a few answers (a consent, "Run it anyway?"); the texts
// come localised from the caller. The first button is the default (Return).
struct AlertRequest
{
    QString title;       // the bold first line
    QString message;     // the explanation under it
    QStringList buttons; // in the order offered

    bool operator==(const AlertRequest &) const = default;
};

// A line of text to ask for.
struct TextRequest
{
    QString title;
    QString label;
    QString text;    // the text offered at first
    QString confirm; // empty: the dialog's standard OK text

    bool operator==(const TextRequest &) const = default;
};

// One entry to pick from a list (an application): the list can be narrowed
// by typing.
struct ItemRequest
{
    QString title;
    QStringList items; // the names shown, in this order
    QStringList icons; // per item: a theme icon name or an icon file; may be shorter
    QString confirm;   // empty: the dialog's standard OK text

    bool operator==(const ItemRequest &) const = default;
};

// A file to open or to save.
struct FileRequest
{
    enum class Mode { open, save };
    Mode mode = Mode::open;
    QString title;
    QString folder;        // where the dialog starts; empty: the home folder
    QString suggestedName; // saving: the name offered
    QStringList filters;   // "CSV files (*.csv)"

    bool operator==(const FileRequest &) const = default;
};

// A folder to choose.
struct FolderRequest
{
    QString title;
    QString folder; // where the dialog starts; empty: the home folder

    bool operator==(const FolderRequest &) const = default;
};

// Asks the person something and answers when they have answered. The
// application's presenter opens Qt's dialogs; tests install one that answers
// at once, so no test waits for a person.
//
// No question runs a loop of its own: each call returns at once and answers
// later through its callback, which runs only while its context lives (a
// null context: always). When the context goes first (its page was replaced,
// its popover closed), the question is withdrawn and never answered.
class DialogPresenter
{
public:
    virtual ~DialogPresenter();

    // `done` gets true only when the confirm button was chosen.
    virtual void confirm(const ConfirmationRequest &request, QObject *context, std::function<void(bool)> done) = 0;
    // The index of the button chosen; none when the alert was closed without one.
    virtual void ask(const AlertRequest &request, QObject *context, std::function<void(std::optional<int>)> done) = 0;
    // None when the person cancelled.
    virtual void askText(const TextRequest &request, QObject *context,
                         std::function<void(std::optional<QString>)> done) = 0;
    // The index of the item chosen; none when the person cancelled (and at
    // once from a presenter that offers no lists).
    virtual void chooseItem(const ItemRequest &request, QObject *context, std::function<void(std::optional<int>)> done);
    // The absolute path chosen; none when the person cancelled.
    virtual void chooseFile(const FileRequest &request, QObject *context,
                            std::function<void(std::optional<QString>)> done) = 0;
    virtual void chooseFolder(const FolderRequest &request, QObject *context,
                              std::function<void(std::optional<QString>)> done) = 0;

    // The presenter in force: the last one installed, else the widgets'.
    static DialogPresenter &current();

    // Puts `presenter` in force for its own life; installs nest.
    class Scoped
    {
    public:
        explicit Scoped(DialogPresenter &presenter);
        ~Scoped();
        Scoped(const Scoped &) = delete;
        Scoped &operator=(const Scoped &) = delete;

    private:
        DialogPresenter *m_previous;
    };

private:
    static DialogPresenter *s_installed;
};

// The presenter of the running application: Qt's dialogs, modal, in front of
// the active window; each deletes itself once closed.
class WidgetDialogPresenter final : public DialogPresenter
{
public:
    void confirm(const ConfirmationRequest &request, QObject *context, std::function<void(bool)> done) override;
    void ask(const AlertRequest &request, QObject *context, std::function<void(std::optional<int>)> done) override;
    void askText(const TextRequest &request, QObject *context, std::function<void(std::optional<QString>)> done) override;
    void chooseItem(const ItemRequest &request, QObject *context, std::function<void(std::optional<int>)> done) override;
    void chooseFile(const FileRequest &request, QObject *context,
                    std::function<void(std::optional<QString>)> done) override;
    void chooseFolder(const FolderRequest &request, QObject *context,
                      std::function<void(std::optional<QString>)> done) override;
};

// The one confirmation before a destructive action.
namespace Confirmation {

// Asks through the presenter in force; `done` gets true only when the person
// chose `confirm`, and runs only while `context` lives.
void ask(const ConfirmationRequest &request, QObject *context, std::function<void(bool)> done);

// The confirmation's window, not yet shown: a warning with `title` as its
// text and `message` as its informative text; the confirm button first, red
// and never the default; "Cancel" second, the default (Return) and the escape
// button, so that no key confirms by accident.
QMessageBox *makeBox(const ConfirmationRequest &request, QWidget *parent = nullptr);
// Whether the box's answer was the confirm button.
bool confirmed(const QMessageBox &box);

} // namespace Confirmation

// The alert's window, not yet shown: `title` as its text, `message` as its
// informative text, the buttons of the request with the first the default
// (Return) and the second, when there is one, the escape button; the desktop's
// style decides their places.
QMessageBox *makeAlertBox(const AlertRequest &request, QWidget *parent = nullptr);
// The request's index of the box's answer; none when no button of the request was chosen.
std::optional<int> alertAnswer(const QMessageBox &box);

// The text-input window, not yet shown.
QInputDialog *makeTextInputDialog(const TextRequest &request, QWidget *parent = nullptr);

// The file or folder window, not yet shown: Qt's own where the desktop has
// none, else the desktop's.
QFileDialog *makeFileDialog(const FileRequest &request, QWidget *parent = nullptr);
QFileDialog *makeFolderDialog(const FolderRequest &request, QWidget *parent = nullptr);

// A warning with one OK button, opened at once without a loop of its own; it
// deletes itself once closed.
void showWarning(const QString &title, const QString &message);

// The list window, not yet shown: a filter field over the items and OK and
// Cancel; Return takes the selected item, a double click takes the one clicked.
class ItemChooserDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit ItemChooserDialog(const ItemRequest &request, QWidget *parent = nullptr);

    // Shows only the items whose name holds `text` (ignoring case).
    void setFilter(const QString &text);
    // The request's index of the selected item; none when nothing shown is selected.
    std::optional<int> chosen() const;
    QListWidget *list() const { return m_list; }

private:
    QLineEdit *m_filter;
    QListWidget *m_list;
};

} // namespace Orlicat
