#include "UI/Theme/Dialogs.h"

#include "UI/Theme/ThemeState.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace Orlicat {

namespace {

constexpr char confirmButtonName[] = "confirm";
constexpr char alertIndexProperty[] = "alertIndex";
constexpr int textWidth = 300;

// Dialogs open in front of the window the person is using (the popover, the
// main window), which keeps the popover open while they answer.
QWidget *dialogParent()
{
    return QApplication::activeWindow();
}

void bringToFront(QWidget *dialog)
{
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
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
    box->setInformativeText(message.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    box->setWindowTitle(QStringLiteral("Orlicat"));
    // Wide enough that a title of a few words stays on one or two lines.
    for (const char *name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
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

DialogPresenter *DialogPresenter::s_installed = nullptr;

DialogPresenter::~DialogPresenter() = default;

std::optional<int> DialogPresenter::chooseItem(const ItemRequest &)
{
    return std::nullopt;
}

DialogPresenter &DialogPresenter::current()
{
    static WidgetDialogPresenter widgets;
    return s_installed ? *s_installed : widgets;
}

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
    QMessageBox *box = Confirmation::makeBox(request, dialogParent());
    // Null once the context has started to go, so an answer never reaches a
    // half-destroyed asker.
    const QPointer<QObject> asker(context);
    const bool bound = context != nullptr;
    QObject::connect(box, &QDialog::finished, box, [box, asker, bound, done = std::move(done)] {
        box->deleteLater();
        if ((!bound || asker) && done)
            done(Confirmation::confirmed(*box));
    });
    // A question about something no longer shown is withdrawn.
    if (context)
        QObject::connect(context, &QObject::destroyed, box, &QDialog::reject);
    box->open();
    box->raise();
    box->activateWindow();
}

std::optional<int> WidgetDialogPresenter::ask(const AlertRequest &request)
{
    QPointer<QMessageBox> box = makeAlertBox(request, dialogParent());
    bringToFront(box);
    box->exec();
    const std::optional<int> answer = box ? alertAnswer(*box) : std::nullopt;
    delete box;
    return answer;
}

std::optional<QString> WidgetDialogPresenter::askText(const TextRequest &request)
{
    QPointer<QInputDialog> dialog = makeTextInputDialog(request, dialogParent());
    bringToFront(dialog);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    std::optional<QString> answer;
    if (dialog && accepted)
        answer = dialog->textValue();
    delete dialog;
    return answer;
}

std::optional<int> WidgetDialogPresenter::chooseItem(const ItemRequest &request)
{
    QPointer<ItemChooserDialog> dialog = new ItemChooserDialog(request, dialogParent());
    bringToFront(dialog);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    std::optional<int> answer;
    if (dialog && accepted)
        answer = dialog->chosen();
    delete dialog;
    return answer;
}

std::optional<QString> WidgetDialogPresenter::chooseFile(const FileRequest &request)
{
    const QString filter = request.filters.join(QStringLiteral(";;"));
    QString path;
    if (request.mode == FileRequest::Mode::save) {
        const QString suggested = QDir(startFolder(request.folder)).filePath(request.suggestedName);
        path = QFileDialog::getSaveFileName(dialogParent(), request.title, suggested, filter);
    } else {
        path = QFileDialog::getOpenFileName(dialogParent(), request.title, startFolder(request.folder), filter);
    }
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> WidgetDialogPresenter::chooseFolder(const FolderRequest &request)
{
    const QString path = QFileDialog::getExistingDirectory(dialogParent(), request.title, startFolder(request.folder));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

namespace Confirmation {

void ask(const ConfirmationRequest &request, QObject *context, std::function<void(bool)> done)
{
    DialogPresenter::current().confirm(request, context, std::move(done));
}

QMessageBox *makeBox(const ConfirmationRequest &request, QWidget *parent)
{
    QMessageBox *box = makeMessageBox(QMessageBox::Warning, request.title, request.message, parent);

    QPushButton *confirm = box->addButton(request.confirm, QMessageBox::DestructiveRole);
    confirm->setObjectName(QLatin1String(confirmButtonName));
    confirm->setAutoDefault(false);
    confirm->setDefault(false);
    QPalette red = confirm->palette();
    red.setColor(QPalette::ButtonText, ThemeState::shared().palette().red);
    confirm->setPalette(red);

    QPushButton *cancel = box->addButton(cancelText(), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    return box;
}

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
        const QMessageBox::ButtonRole role = i == 0   ? QMessageBox::AcceptRole
                                             : i == 1 ? QMessageBox::RejectRole
                                                      : QMessageBox::ActionRole;
        QPushButton *button = box->addButton(request.buttons.at(i), role);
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
        item->setData(Qt::UserRole, i);
        const QString icon = request.icons.value(i);
        if (!icon.isEmpty())
            item->setIcon(QFileInfo(icon).isAbsolute() ? QIcon(icon) : QIcon::fromTheme(icon));
    }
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
    connect(m_list, &QListWidget::currentRowChanged, ok, [this, ok] { ok->setEnabled(chosen().has_value()); });
    ok->setEnabled(chosen().has_value());

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_filter);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    resize(360, 420);
    m_filter->setFocus();
}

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
    if (!current || current->isHidden())
        m_list->setCurrentItem(firstShown);
}

std::optional<int> ItemChooserDialog::chosen() const
{
    const QListWidgetItem *item = m_list->currentItem();
    if (!item || item->isHidden())
        return std::nullopt;
    return item->data(Qt::UserRole).toInt();
}

} // namespace Orlicat
