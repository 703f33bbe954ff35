#pragma once

#include "App/AppDelegateTestFixture.h"
#include "Readings/MachineInfo.h"
#include "UI/ShellTray.h"
#include "UI/Window/MainWindowController.h"
#include "fakes/Devices/FakeDeviceReaders.h"
#include "fakes/Proc/FakeProcessSource.h"
#include "Monitors/Processes/NetworkUsage.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <mutex>

class QAbstractButton;
class QAction;
class QMenu;
class QMessageBox;
class QTimer;
class QWidget;

namespace Orlicat {

class PaintedTable;
class PopoverHost;
class PopoverWindow;
class WindowShell;

namespace Flows {

// The program as main.cpp builds it (the delegate, the tray with its popover
// and menu, the window controller with the standard pages) on the project's
// fakes, launched. What would leave the program (a browser, quitting, the
// about box) is recorded instead.
struct Program
{
    // `adjust` changes the platform further before the delegate is made.
    explicit Program(const std::function<void(Application::Platform &)> &adjust = {});
    ~Program();

    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // Simple or Advanced, as the settings choose it.
    void setAdvanced(bool advanced);

    // The popover, as a click on the tray item opens it (the tray host
    // reports the click); true once it is shown with its content.
    bool openPopover();
    // The tray's menu, as a context click on the tray item opens it; true once it shows.
    bool openTrayMenu();
    // The popover's content while it is shown; null otherwise.
    QWidget *popoverContent() const;
    bool isPopoverShown() const;
    PopoverHost &popover() const;
    PopoverWindow &popoverWindow() const;

    // The window as the popover's "Open Window" button opens it, at the
    // section shown last; true once it shows a page.
    bool openWindow();
    MainWindow *window() const;
    WindowShell *shell() const;
    // The page shown now; null without a window.
    QWidget *page() const;
    // Clicks the sidebar row titled `title`; true once its page is shown.
    bool openSection(const QString &title);

    // A process of the user that keeps working (processor and disk) from one
    // sample to the next.
    void addBusyProcess(qint32 pid, const QString &name);
    // One round of the process monitor, two seconds after the last.
    void sampleProcesses();
    // An event of `pillar` that began now and goes on.
    void recordEvent(Pillar pillar, const QString &title);

    // What the per-process network reader finds: each busy process's one
    // connection, growing at every sample. Read on the monitor's queue.
    struct NetworkTraffic
    {
        std::mutex lock;
        NetworkUsage::Sample sample;
        double uptime = 1000;
    };

    ShellTest::DelegateFixture fixture;
    std::shared_ptr<FakeProcessSource> processes = std::make_shared<FakeProcessSource>();
    std::shared_ptr<NetworkTraffic> traffic = std::make_shared<NetworkTraffic>();
    MachineInfo machine;
    std::shared_ptr<FakeDeviceReaders> devices = std::make_shared<FakeDeviceReaders>();
    QList<QUrl> opened;
    // Dialogs that ran a loop of their own (answered "Cancel" by the fixture so
    // that the flow goes on): views must never do that.
    QStringList nestedDialogs;
    int quits = 0;
    int abouts = 0;
    ShellTray tray{[this] { ++quits; }};
    std::unique_ptr<QTimer> watchdog;
    MainWindowController *controller = nullptr;
    std::unique_ptr<Application> delegate;
};

// The visible widget under `root` whose accessible name, text, tool tip or
// object name is `name`, the first in the widget tree's order; null when none.
QWidget *findWidget(QWidget *root, const QString &name);
// All visible buttons under `root`, in the widget tree's order.
QList<QAbstractButton *> visibleButtons(QWidget *root);

// A left click at `at` (the middle by default), as the window system delivers
// it; the events run through the loop afterwards. Whether the widget still
// exists afterwards, so that a caller can tell the click went through a
// widget that its own handler removed.
bool click(QWidget *widget, QPoint at = {});
// Finds `name` under `root` and clicks it; false when none is shown.
bool clickNamed(QWidget *root, const QString &name);

// The first shown table under `root` with a row that reads `text` in one of
// its cells, and that row; null and -1 when none.
std::pair<PaintedTable *, int> findTableRow(QWidget *root, const QString &text);
// Clicks that row, scrolled into view first; false when there is none.
bool clickTableRow(QWidget *root, const QString &text);

// The question (a message box) on screen, if any.
QMessageBox *shownQuestion();
// Clicks the question's button that reads `button`; false when it has none.
bool answerQuestion(QMessageBox *box, const QString &button);

// Runs `answer` once the next popup menu is open (a menu button blocks in its
// own loop while the menu is shown): how a test reaches into a menu that a
// click is about to open.
// `noMenu` runs instead when none opens within 500 of its polls.
void whenMenuOpens(std::function<void(QMenu *menu)> answer, std::function<void()> noMenu = {});
// Clicks the button named `button` under `root()` and runs `answer` in the
// menu it opens, as a person does: clicking again (at most three times) when
// the menu went before it could be answered, as it does when a window opens
// meanwhile (the launch's advice on a missing tray, for one). `root` is
// asked anew at every click: it may reopen what that window closed. True
// once answered.
bool answerMenuOf(const std::function<QWidget *()> &root, const QString &button,
                  const std::function<void(QMenu *menu)> &answer);
// The entries a person can choose in `menu`: enabled, visible, not separators.
QList<QAction *> choosableActions(QMenu *menu);
// Clicks the entry of `menu` whose text (without its mnemonic mark) is `text`.
bool clickMenuEntry(QMenu *menu, const QString &text);
// A menu entry's text as a person reads it.
QString entryText(const QAction *action);

// Lets the work queued on the event loop run, what it queues in turn, and the
// deferred deletions.
void settle();

} // namespace Flows

} // namespace Orlicat
