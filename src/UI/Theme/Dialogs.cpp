/*
 * Asks the user questions through dialogs that never block the caller: the answer arrives later in
 * a callback. Requests go to the presenter that DialogPresenter::current() returns, either one
 * installed through Scoped or the widget-based default. The widget presenter builds a dialog for
 * the request and hands it to openBound, which opens it, ties it to the asking object, reads the
 * answer on closing and disposes of the dialog. An empty optional, or false for a confirmation,
 * means that the user declined. ItemChooserDialog is the one dialog built here from scratch, a
 * filtered list that answers with an index into the request.
 */
#include "UI/Theme/Dialogs.h"

#include "Kit/ThemeState.h"
#include "UI/Theme/AppIcons.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace Orlicat {

namespace {

// Object name by which confirmed() recognises the button, since nothing keeps a pointer to it.
constexpr char confirmButtonName[] = "confirm";
constexpr char alertIndexProperty[] = "alertIndex";
constexpr int textWidth = 300;

// Dialogs open in front of the window the person is using (the popover, the
// main window), which keeps the popover open while they answer.
QWidget *dialogParent()
{
    // Null when no window of the application is active; the dialog then has no parent, and the
    // deleteLater in openBound is what frees it.
    return QApplication::activeWindow();
}

// Opens `dialog` without a loop of its own. `answer` reads it once it is
// closed, only while `context` lives (a null context: always); when the
// context goes first the dialog is withdrawn unanswered. The dialog deletes
// itself later, never under its own signal.
template <typename Dialog>
void openBound(Dialog *dialog, QObject *context, std::function<void(Dialog &dialog, int result)> answer)
{
    // Null once the context has started to go, so an answer never reaches a
    // half-destroyed asker.
    const QPointer<QObject> asker(context);
    // Kept apart from the QPointer, which is null both when no context was given and when the
    // context has gone; only the second must silence the answer.
    const bool bound = context != nullptr;
    // Shared, because both lambdas below need the same flag: one sets it and the other reads it.
    auto withdrawn = std::make_shared<bool>(false);
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog, asker, bound, withdrawn, answer = std::move(answer)](int result) {
                         // The dialog is still emitting its signal here, so it may only be deleted
                         // once control is back in the event loop. The answer below can therefore
                         // still read its widgets.
                         dialog->deleteLater();
                         if (!*withdrawn && (!bound || asker) && answer)
                             answer(*dialog, result);
                     });
    // A question about something no longer shown is withdrawn.
    if (context) {
        QObject::connect(context, &QObject::destroyed, dialog, [dialog, withdrawn] {
            *withdrawn = true;
            // reject() emits finished synchronously, so the flag has to be set before this call or
            // the handler above could still deliver an answer.
            dialog->reject();
        });
    }
    // open() returns at once and makes the dialog window-modal, unlike exec(), which would run a
    // nested event loop.
    dialog->open();
    dialog->raise();
    dialog->activateWindow();
}

// Our own words for the standard buttons, so that they follow the
// application's language rather than Qt's.
QString cancelText()
{
    return QCoreApplication::translate("Dialogs", "Cancel");
}

// A box with the caller's texts shown as given (escaped, never read as
// markup), the title as the bold first line.
QMessageBox *makeMessageBox(QMessageBox::Icon icon, const QString &title, const QString &message, QWidget *parent)
{
    auto *box = new QMessageBox(parent);
    box->setIcon(icon);
    box->setTextFormat(Qt::RichText);
    box->setText(QStringLiteral("<b>%1</b>").arg(title.toHtmlEscaped()));
    // Escaping comes first; the other way round, the line breaks just inserted would be escaped as
    // well and show as text.
    box->setInformativeText(message.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    box->setWindowTitle(QStringLiteral("Orlicat"));
    // Wide enough that a title of a few words stays on one or two lines.
    for (const char *name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
        // These are the object names Qt gives the labels inside a QMessageBox. The informative
        // label exists only after a non-empty informative text is set, so this loop must follow
        // that call, and a missing label is skipped.
        if (auto *label = box->findChild<QLabel *>(QLatin1String(name)))
            label->setMinimumWidth(textWidth);
    }
    return box;
}

QString startFolder(const QString &folder)
{
    return folder.isEmpty() ? QDir::homePath() : folder;
}

} // namespace

// Not owned; null selects the widget presenter.
DialogPresenter *DialogPresenter::s_installed = nullptr;

DialogPresenter::~DialogPresenter() = default;

// Presenters that do not override this answer "nothing chosen" at once, before the call returns.
void DialogPresenter::chooseItem(const ItemRequest &, QObject *, std::function<void(std::optional<int>)> done)
{
    if (done)
        done(std::nullopt);
}

DialogPresenter &DialogPresenter::current()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static WidgetDialogPresenter widgets;
    return s_installed ? *s_installed : widgets;
}

// Scopes can nest: each remembers the presenter it replaced, so they must end in the reverse order
// of their creation. The presenter has to outlive its scope, since only its address is kept.
DialogPresenter::Scoped::Scoped(DialogPresenter &presenter)
    : m_previous(s_installed)
{
    s_installed = &presenter;
}

DialogPresenter::Scoped::~Scoped()
{
    s_installed = m_previous;
}

void WidgetDialogPresenter::confirm(const ConfirmationRequest &request, QObject *context, std::function<void(bool)> done)
{
    // The template argument is spelled out because it cannot be deduced from the dialog and a
    // lambda together. The result code goes unused: for custom buttons QMessageBox makes it
    // opaque, so the clicked button decides.
    openBound<QMessageBox>(Confirmation::makeBox(request, dialogParent()), context,
                           [done = std::move(done)](QMessageBox &box, int) {
                               if (done)
                                   done(Confirmation::confirmed(box));
                           });
}

void WidgetDialogPresenter::ask(const AlertRequest &request, QObject *context, std::function<void(std::optional<int>)> done)
{
    openBound<QMessageBox>(makeAlertBox(request, dialogParent()), context,
                           [done = std::move(done)](QMessageBox &box, int) {
                               if (done)
                                   done(alertAnswer(box));
                           });
}

void WidgetDialogPresenter::askText(const TextRequest &request, QObject *context,
                                    std::function<void(std::optional<QString>)> done)
{
    openBound<QInputDialog>(makeTextInputDialog(request, dialogParent()), context,
                            [done = std::move(done)](QInputDialog &dialog, int result) {
                                if (!done)
                                    return;
                                // Accepting an empty field answers with an empty string, which
                                // callers can tell apart from the missing value of a cancelled
                                // dialog.
                                if (result == QDialog::Accepted)
                                    done(dialog.textValue());
                                else
                                    done(std::nullopt);
                            });
}

void WidgetDialogPresenter::chooseItem(const ItemRequest &request, QObject *context,
                                       std::function<void(std::optional<int>)> done)
{
    openBound<ItemChooserDialog>(new ItemChooserDialog(request, dialogParent()), context,
                                 [done = std::move(done)](ItemChooserDialog &dialog, int result) {
                                     // chosen() can be empty even on acceptance, when no shown
                                     // item is current.
                                     if (done)
                                         done(result == QDialog::Accepted ? dialog.chosen() : std::nullopt);
                                 });
}

namespace {

// The first path the dialog was accepted with; none when cancelled.
std::function<void(QFileDialog &, int)> chosenPath(std::function<void(std::optional<QString>)> done)
{
    return [done = std::move(done)](QFileDialog &dialog, int result) {
        if (!done)
            return;
        // value(0) gives an empty string for an empty list instead of failing, so cancelling and
        // accepting without a path both end as no answer.
        const QString path = result == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
        if (path.isEmpty())
            done(std::nullopt);
        else
            done(path);
    };
}

} // namespace

void WidgetDialogPresenter::chooseFile(const FileRequest &request, QObject *context,
                                       std::function<void(std::optional<QString>)> done)
{
    openBound<QFileDialog>(makeFileDialog(request, dialogParent()), context, chosenPath(std::move(done)));
}

void WidgetDialogPresenter::chooseFolder(const FolderRequest &request, QObject *context,
                                         std::function<void(std::optional<QString>)> done)
{
    openBound<QFileDialog>(makeFolderDialog(request, dialogParent()), context, chosenPath(std::move(done)));
}

namespace Confirmation {

void ask(const ConfirmationRequest &request, QObject *context, std::function<void(bool)> done)
{
    DialogPresenter::current().confirm(request, context, std::move(done));
}

// Builds the box so that an accidental key press does no harm: Return and Escape both cancel, and
// the destructive action takes a deliberate choice of its button.
QMessageBox *makeBox(const ConfirmationRequest &request, QWidget *parent)
{
    QMessageBox *box = makeMessageBox(QMessageBox::Warning, request.title, request.message, parent);

    QPushButton *confirm = box->addButton(request.confirm, QMessageBox::DestructiveRole);
    confirm->setObjectName(QLatin1String(confirmButtonName));
    // Push buttons in a dialog are auto-default unless told otherwise, and Return would trigger
    // this one when it has focus.
    confirm->setAutoDefault(false);
    confirm->setDefault(false);
    // Works on a copy of the button's palette, so only the text colour differs from its
    // neighbours.
    QPalette red = confirm->palette();
    red.setColor(QPalette::ButtonText, ThemeState::shared().palette().red);
    confirm->setPalette(red);

    QPushButton *cancel = box->addButton(cancelText(), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    return box;
}

// False also when no button was clicked, so anything but the confirm button counts as a refusal.
bool confirmed(const QMessageBox &box)
{
    const QAbstractButton *clicked = box.clickedButton();
    return clicked && clicked->objectName() == QLatin1String(confirmButtonName);
}

} // namespace Confirmation

QMessageBox *makeAlertBox(const AlertRequest &request, QWidget *parent)
{
    QMessageBox *box = makeMessageBox(QMessageBox::Question, request.title, request.message, parent);
    for (int i = 0; i < request.buttons.size(); ++i) {
        // Position sets the meaning: button 0 accepts and is the default, button 1 rejects and
        // answers Escape, later ones are plain actions. With three buttons, Return answers 0,
        // Escape 1 and a click on the last one 2.
        const QMessageBox::ButtonRole role = i == 0   ? QMessageBox::AcceptRole
                                             : i == 1 ? QMessageBox::RejectRole
                                                      : QMessageBox::ActionRole;
        QPushButton *button = box->addButton(request.buttons.at(i), role);
        // QMessageBox arranges buttons by role and platform, so the request's index travels with
        // the button instead of being read from its place.
        button->setProperty(alertIndexProperty, i);
        if (i == 0)
            box->setDefaultButton(button);
        else if (i == 1)
            box->setEscapeButton(button);
    }
    return box;
}

std::optional<int> alertAnswer(const QMessageBox &box)
{
    const QAbstractButton *clicked = box.clickedButton();
    if (!clicked)
        return std::nullopt;
    const QVariant index = clicked->property(alertIndexProperty);
    // A button without the property was not in the request, such as the OK button QMessageBox adds
    // to a box that has none; it reads as no answer.
    return index.isValid() ? std::optional<int>(index.toInt()) : std::nullopt;
}

QInputDialog *makeTextInputDialog(const TextRequest &request, QWidget *parent)
{
    auto *dialog = new QInputDialog(parent);
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setWindowTitle(request.title);
    dialog->setLabelText(request.label);
    dialog->setTextValue(request.text);
    dialog->setOkButtonText(request.confirm.isEmpty() ? QCoreApplication::translate("Dialogs", "OK") : request.confirm);
    dialog->setCancelButtonText(cancelText());
    return dialog;
}

QFileDialog *makeFileDialog(const FileRequest &request, QWidget *parent)
{
    const bool saving = request.mode == FileRequest::Mode::save;
    // When saving, the start path includes the file name, which QFileDialog then proposes: folder
    // /data and name a.txt give /data/a.txt. When opening, it is just the folder.
    const QString start = saving ? QDir(startFolder(request.folder)).filePath(request.suggestedName)
                                 : startFolder(request.folder);
    auto *dialog = new QFileDialog(parent, request.title, start, request.filters.join(QStringLiteral(";;")));
    dialog->setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving must accept a name that does not exist yet; opening must not.
    dialog->setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    return dialog;
}

QFileDialog *makeFolderDialog(const FolderRequest &request, QWidget *parent)
{
    auto *dialog = new QFileDialog(parent, request.title, startFolder(request.folder));
    dialog->setFileMode(QFileDialog::Directory);
    // Qt honours this option only in the Directory file mode set above.
    dialog->setOption(QFileDialog::ShowDirsOnly);
    return dialog;
}

void showWarning(const QString &title, const QString &message)
{
    // No context and no callback: the warning stays until the user closes it, and openBound still
    // deletes it.
    openBound<QMessageBox>(new QMessageBox(QMessageBox::Warning, title, message, QMessageBox::Ok, dialogParent()),
                           nullptr, {});
}

// The filter field and list start without a parent; adding them to the layout below makes the
// dialog their owner.
ItemChooserDialog::ItemChooserDialog(const ItemRequest &request, QWidget *parent)
    : QDialog(parent)
    , m_filter(new QLineEdit)
    , m_list(new QListWidget)
{
    setWindowTitle(request.title);
    m_filter->setClearButtonEnabled(true);
    m_filter->setPlaceholderText(QCoreApplication::translate("Dialogs", "Search"));
    m_list->setIconSize(QSize(16, 16));
    m_list->setUniformItemSizes(true);
    for (int i = 0; i < request.items.size(); ++i) {
        auto *item = new QListWidgetItem(request.items.at(i), m_list);
        // The index into the request travels with the item, and chosen() returns it.
        item->setData(Qt::UserRole, i);
        // value() yields an empty string when there are fewer icons than items, and such an item
        // goes without an icon.
        const QString icon = request.icons.value(i);
        if (!icon.isEmpty())
            item->setIcon(AppIcons::icon(icon));
    }
    // A file's icon comes off the event loop.
    connect(&AppIcons::shared(), &AppIcons::loaded, m_list, [list = m_list, icons = request.icons](const QString &path) {
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem *item = list->item(row);
            if (icons.value(item->data(Qt::UserRole).toInt()) == path)
                item->setIcon(AppIcons::icon(path));
        }
    });
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    auto *buttons = new QDialogButtonBox;
    QPushButton *ok = buttons->addButton(
        request.confirm.isEmpty() ? QCoreApplication::translate("Dialogs", "OK") : request.confirm,
        QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(cancelText(), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(m_filter, &QLineEdit::textChanged, this, &ItemChooserDialog::setFilter);
    // Also covers filtering: when setFilter leaves nothing to select, the row becomes -1 and OK is
    // disabled.
    connect(m_list, &QListWidget::currentRowChanged, ok, [this, ok] { ok->setEnabled(chosen().has_value()); });
    // The first row was selected before the connection above existed, so the starting state is set
    // by hand; an empty list starts with OK disabled.
    ok->setEnabled(chosen().has_value());

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_filter);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    resize(360, 420);
    // Typing narrows the list right away, without a click into the field first.
    m_filter->setFocus();
}

// Hides items rather than removing them, so rows and stored indexes stay as they were. With Mail,
// Maps and Notes and Mail current, typing "AP" leaves only Maps; it becomes current and chosen()
// answers 1.
void ItemChooserDialog::setFilter(const QString &text)
{
    const QString needle = text.trimmed();
    QListWidgetItem *firstShown = nullptr;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        const bool shown = needle.isEmpty() || item->text().contains(needle, Qt::CaseInsensitive);
        item->setHidden(!shown);
        if (shown && !firstShown)
            firstShown = item;
    }
    // The selection stays on something shown, so Return always takes what is seen.
    QListWidgetItem *current = m_list->currentItem();
    // Runs after all items are updated, so the row change it triggers sees final visibility. With
    // no match firstShown is null, which clears the current item; once the filter matches again,
    // the first shown item is selected.
    if (!current || current->isHidden())
        m_list->setCurrentItem(firstShown);
}

std::optional<int> ItemChooserDialog::chosen() const
{
    const QListWidgetItem *item = m_list->currentItem();
    // A hidden item can still be the current one, and it must not be returned as an answer the
    // user cannot see.
    if (!item || item->isHidden())
        return std::nullopt;
    return item->data(Qt::UserRole).toInt();
}

} // namespace Orlicat
