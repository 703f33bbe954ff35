/*
 * Starts the desktop's link opener and system monitor off the event loop's back and reports in a
 * message box when that fails. A link first waits for `withOpener`, which looks for `xdg-open` on
 * a queue of its own and then hands the path back to the event loop. `open` keeps the started
 * process as a child so that its exit code can still raise the message, while `openQuietly`
 * detaches it and logs a failed start. The programs started here get their environment from
 * `UserHomes::forChildren`.
 */
#include "UI/Platform/LinkOpener.h"

#include "App/NotificationManager.h"
#include "App/SystemMonitorLookup.h"
#include "Core/LeftWork.h"
#include "Core/Logging.h"
#include "Core/SerialQueue.h"
#include "Core/UserHomes.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <memory>

namespace Orlicat::LinkOpener {

// The box lives on the heap and deletes itself when closed, because `open` at the end returns at
// once and the caller goes on. With an empty `url` and no `offer.act` it holds just the message
// and Close.
void tellCannotOpen(const QString &message, const QUrl &url, const Offer &offer)
{
    auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("Orlicat"), message, QMessageBox::NoButton,
                                QApplication::activeWindow());
    box->setObjectName(QStringLiteral("cannotOpenMessage"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Shown as written: with Qt's automatic detection, a message or address that looks like HTML
    // would be rendered as markup.
    box->setTextFormat(Qt::PlainText);
    if (!url.isEmpty()) {
        box->setText(message + QStringLiteral("\n\n") + url.toString());
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        QPushButton *copy =
            box->addButton(QCoreApplication::translate("LinkOpener", "Copy Link"), QMessageBox::AcceptRole);
        // The address is copied into the handler, since the click comes after `url`, a reference
        // of the caller's, may be gone.
        QObject::connect(copy, &QPushButton::clicked, [text = url.toString()] {
            QGuiApplication::clipboard()->setText(text);
        });
    }
    if (offer.act) {
        QPushButton *instead = box->addButton(offer.label, QMessageBox::AcceptRole);
        QObject::connect(instead, &QPushButton::clicked, instead, offer.act);
    }
    box->addButton(QMessageBox::Close);
    box->open();
}

namespace {

// Programs Orlicat starts get the user's homes, also where this run looks elsewhere.
bool startDetached(const QString &program, const QStringList &arguments = {})
{
    // The local QProcess may go out of scope here: a detached program runs on without it. True
    // means that the program started, not that it did its work.
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(UserHomes::forChildren(QProcessEnvironment::systemEnvironment()));
    return process.startDetached();
}

} // namespace

void openSystemMonitor(std::function<void()> showProcesses, std::function<QString()> find)
{
    // Runs once the lookup is done. A program that was found but would not start falls through to
    // the same message as one that was not found.
    const auto start = [showProcesses = std::move(showProcesses)](const SystemMonitorLookup::Found &found) {
        if (!found.program.isEmpty() && startDetached(found.program))
            return;
        // An entry someone else could have planted is named, so the person knows why nothing started.
        const QString refused = found.refusal.isEmpty() ? QString() : found.refusal + QStringLiteral("\n\n");
        if (!showProcesses) {
            tellCannotOpen(refused + QCoreApplication::translate("LinkOpener", "Orlicat found no system monitor to open. Your "
                                                                               "distribution's software center offers one."));
            return;
        }
        tellCannotOpen(refused + QCoreApplication::translate("LinkOpener",
                                                             "Orlicat found no system monitor to open. Its own "
                                                             "Processes page lists what runs, and your distribution's "
                                                             "software center offers a system monitor."),
                       {}, {QCoreApplication::translate("LinkOpener", "Show Processes"), showProcesses});
    };
    std::function<SystemMonitorLookup::Found()> look;
    // A caller's `find` yields a path without a refusal. Otherwise the home folder is read here,
    // before the lookup runs, and travels by value with it.
    if (find)
        look = [find = std::move(find)] { return SystemMonitorLookup::Found{find(), {}}; };
    else
        look = [home = QDir::homePath()] { return SystemMonitorLookup::look(home); };
    SystemMonitorLookup::lookUpJudged(qApp, start, std::move(look));
}

namespace {

// Runs the opener as a child of the application and waits for its end by signals. A missing
// opener, a failed start, a crash and a nonzero exit code all lead to the same message.
void start(const QUrl &url, const QString &opener)
{
    const auto failed = [url] {
        tellCannotOpen(QCoreApplication::translate("LinkOpener", "No browser opened the link. You can copy it and "
                                                                 "open it yourself:"),
                       url);
    };
    if (opener.isEmpty()) {
        qCWarning(lcApp) << "Orlicat: no xdg-open to open a link";
        failed();
        return;
    }
    auto *process = new QProcess(qApp);
    process->setProgram(opener);
    // One argument, handed over without a shell, so nothing in the address is split or expanded; a
    // space travels as %20.
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setProcessEnvironment(UserHomes::forChildren(QProcessEnvironment::systemEnvironment()));
    // Whatever the opener says stays out of Orlicat's own log.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // `finish` is copied into two handlers, and a plain bool would be copied with it. The shared
    // one lets the message appear at most once for a process.
    auto told = std::make_shared<bool>(false);
    const auto finish = [process, failed, told](bool ok) {
        if (!ok && !std::exchange(*told, true))
            failed();
        // Deferred because this runs inside a signal of the very process being deleted.
        process->deleteLater();
    };
    QObject::connect(process, &QProcess::finished, process, [finish](int code, QProcess::ExitStatus status) {
        finish(status == QProcess::NormalExit && code == 0);
    });
    // Qt sends no `finished` after a failed start, so that case ends here. A crash does send it,
    // with CrashExit, and is left to the handler above.
    QObject::connect(process, &QProcess::errorOccurred, process, [finish](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(false);
    });
    process->start();
}

// Hands the desktop's opener to `then` on the event loop, empty when there is
// none. PATH holds folders of the home (~/.local/bin), which may not answer:
// looked through off the event loop.
void withOpener(std::function<void(const QString &opener)> then)
{
    // Never destroyed: a look the folders of PATH never answer may outlive everything.
    static SerialQueue *const queue = new SerialQueue(QStringLiteral("me.orlicat.linkopener"));
    LeftWork::runOn(
        *queue, qApp, [] { return QStandardPaths::findExecutable(QStringLiteral("xdg-open")); }, std::move(then));
}

} // namespace

void open(const QUrl &url)
{
    withOpener([url](const QString &opener) { start(url, opener); });
}

// The process is detached, so an opener that starts and then fails goes unnoticed. The log gets
// the scheme alone, which keeps the path or address out of it.
void openQuietly(const QUrl &url)
{
    withOpener([url](const QString &opener) {
        if (opener.isEmpty() || !startDetached(opener, {url.toString(QUrl::FullyEncoded)}))
            qCWarning(lcApp) << "Orlicat: nothing opened" << url.scheme() << "link";
    });
}

} // namespace Orlicat::LinkOpener
