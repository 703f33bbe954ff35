/*
 * Runs the application on fakes and drives it the way a person would, through its tray item,
 * widgets, table rows and menus. The constructor wires the fakes into the platform, launches the
 * delegate and starts a watchdog against blocking dialogs and menus. Reaching a page is a chain:
 * openSection relies on openWindow, which relies on openPopover, and each waits for the state it
 * needs. The free helpers find a visible target, click it and let the event loop settle. Process
 * and traffic data are shared with the monitor, so busy processes are added first and then grown
 * by each sampling round.
 */
#include "support/ProcessCycle.h"
#include "Flows/ProgramFixture.h"

#include "Alerts/PillarStatus.h"
#include "App/Heartbeat.h"
#include "History/EventStore.h"
#include "History/HistoryStore.h"
#include "Monitors/Processes/ProcessMonitor.h"
#include "Monitors/System/DeviceMonitor.h"
#include "Settings/SettingsKey.h"
#include "Program/ViewWiring.h"
#include "UI/Popover/PopoverHost.h"
#include "UI/ContextMenu.h"
#include "UI/Platform/LinkOpener.h"
#include "UI/Popover/PopoverWindow.h"
#include "UI/Preferences/PreferencesForm.h"
#include "UI/TrayItem/TrayStatusItem.h"
#include "UI/Theme/PaintedTable.h"
#include "UI/Window/WindowShell.h"
#include "UI/Window/WindowSidebar.h"
#include "support/Slowdown.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScrollArea>
#include <QTimer>
#include <QtTest/QTest>

namespace Orlicat::Flows {

using TestSupport::spinUntil;

Program::Program(const std::function<void(Application::Platform &)> &adjust)
{
    machine.chassisType = 10;
    machine.userFullName = QStringLiteral("Ana Beatriz Souza");
    machine.userShortName = QStringLiteral("ana");
    machine.computerName = QStringLiteral("ana-laptop");
    delegate = fixture.make([this, &adjust](Application::Platform &p) {
        p.processes.source = processes;
        p.processes.networkInterval = 0;
        using Traffic = std::shared_ptr<NetworkTraffic>;
        // The sample is copied into the return value while the lock is still held, so the
        // monitor's queue never sees counters that sampleProcesses is halfway through changing.
        p.processes.networkRead = NetworkUsageSampler::ReadFunction::bind([](const Traffic &traffic) -> std::optional<NetworkUsage::Sample> {
            const std::lock_guard locker(traffic->lock);
            return traffic->sample;
        }, traffic);
        p.processes.networkUptime = NetworkUsageSampler::UptimeFunction::bind([](const Traffic &traffic) {
            const std::lock_guard locker(traffic->lock);
            return traffic->uptime;
        }, traffic);
        p.makeStatusItem = [this](Application &d) { return tray.makeStatusItem(trayContext(d)); };
        p.makePopover = [this](Application &d) { return tray.makePopover(trayContext(d)); };
        p.openSystemMonitor = [](std::function<void()> showProcesses) {
            LinkOpener::openSystemMonitor(std::move(showProcesses));
        };
        p.makeMainWindow = [this](Application &d) {
            PreferencesContext preferences = preferencesContext(d);
            // Quitting from the preferences or from the window only raises a counter, so the test
            // process goes on.
            preferences.quit = [this] { ++quits; };
            preferences.startNewInstance = [] { return false; };
            preferences.revealFile = [this](const QString &path) { opened.append(QUrl::fromLocalFile(path)); };
            MainWindowController::Hooks hooks;
            hooks.openURL = [this](const QUrl &url) { opened.append(url); };
            hooks.quit = [this] { ++quits; };
            hooks.about = [this](QWidget *) { ++abouts; };
            // The window code gets a pointer to this member, so the machine's details must stay in
            // place for as long as the window is in use.
            hooks.machine = &machine;
            auto made = std::make_unique<MainWindowController>(windowSources(d),
                                                               standardWindowPages(d, preferences), hooks,
                                                               std::make_unique<DeviceMonitor>(devices));
            // Ownership goes to the caller; this raw pointer only lets the tests look in. It stays
            // null until the delegate asks for a main window, which is why window() checks it.
            controller = made.get();
            return made;
        };
        // Runs last, so a test can replace any of the choices made above.
        if (adjust)
            adjust(p);
    });
    // Must be stored before the launch on the next line, so that the launch already finds the
    // onboarding completed.
    delegate->defaults().setValue(SettingsKey::hasCompletedOnboarding, true);
    delegate->applicationDidFinishLaunching();

    // A flow must never hang: a dialog in a loop of its own is noted and
    // cancelled, a menu left open in one (a menu button's) is closed.
    watchdog = std::make_unique<QTimer>();
    watchdog->setInterval(200);
    auto openTicks = std::make_shared<int>(0);
    QObject::connect(watchdog.get(), &QTimer::timeout, [this, openTicks] {
        // Level zero means that no event loop is executing on this thread, so nothing is blocking
        // the flow and the popup count starts again.
        if (QThread::currentThread()->loopLevel() == 0) {
            *openTicks = 0;
            return;
        }
        if (QWidget *modal = QApplication::activeModalWidget()) {
            const auto *box = qobject_cast<QMessageBox *>(modal);
            // Noted before the dialog is dismissed, while its text can still be read. A message
            // box adds its text, any other modal widget its window title.
            nestedDialogs.append(QString::fromLatin1(modal->metaObject()->className()) + u' '
                                 + (box ? box->text() : modal->windowTitle()));
            // Rejecting ends a dialog's own loop with the cancelled result; a modal widget that is
            // no dialog can only be closed.
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        } else if (QWidget *popup = QApplication::activePopupWidget(); popup && ++*openTicks > 10) {
            // Reached on the eleventh counted tick, about 2.2 seconds at 200 ms each, which leaves
            // whenMenuOpens, polling every 10 ms, time to answer the menu first.
            popup->close();
            *openTicks = 0;
        }
    });
    watchdog->start();
}

Program::~Program()
{
    // Whatever a flow left open closes as it would on quitting.
    if (tray.popover())
        tray.popover()->closePopover();
    // Lets the closing finish while every member still exists. After this body they are destroyed
    // in reverse order of declaration, the delegate first.
    settle();
}

void Program::addBusyProcess(qint32 pid, const QString &name)
{
    // The process and its network counters get the same start time, so both describe one process.
    // For pid 4242 it is 5242, and the connection's local port is 44242.
    const quint64 startTime = 1000 + quint64(pid);
    processes->add(pid, startTime, 1, name, 1).sample.footprint = 200ull << 20;
    const std::lock_guard locker(traffic->lock);
    NetworkUsage::Counters &counters = traffic->sample[pid];
    counters.name = name;
    counters.startTime = startTime;
    counters.byFourTuple[QStringLiteral("tcp4 10.0.0.2:%1<->203.0.113.5:443").arg(40000 + pid)] = {};
}

void Program::sampleProcesses()
{
    // The fake clock and the network uptime both move by two seconds, so the growth below gives
    // steady rates: 1 second of processor time is half a core, and 4,000,000 bytes in are 2 MB per
    // second.
    fixture.clock.advance(2);
    {
        const std::lock_guard locker(traffic->lock);
        traffic->uptime += 2;
        for (NetworkUsage::Counters &counters : traffic->sample)
            for (auto &[key, flow] : counters.byFourTuple) {
                flow.bytesIn += 4'000'000;
                flow.bytesOut += 1'000'000;
            }
    }
    for (FakeProcessSource::Process &process : processes->processes) {
        process.sample.cpuNanoseconds += 1'000'000'000;
        // Disk counters are optional in a sample; a process without them is left as it is.
        if (process.sample.io) {
            process.sample.io->readBytes += 20'000'000;
            process.sample.io->writeBytes += 10'000'000;
        }
    }
    ProcessMonitor &monitor = *delegate->monitors().processes;
    TestSupport::sampleProcesses(monitor, 5000);
    // As in the program, the beat that ran the round publishes what it ranked.
    delegate->heartbeat().tick();
    settle();
}

void Program::recordEvent(Pillar pillar, const QString &title)
{
    PillarStatus status;
    status.pillar = pillar;
    status.level = AlertLevel::warning;
    status.title = title;
    // Read once from the fake clock, so the problem begins at exactly the moment it is noted.
    const QDateTime now = fixture.clock.now();
    delegate->historyStore().events().problems().note(status, ProblemPhase::began(now, false), now);
    settle();
}

void Program::setAdvanced(bool advanced)
{
    delegate->defaults().setValue(SettingsKey::uiMode, advanced ? QStringLiteral("advanced") : QStringLiteral("simple"));
    settle();
}

bool Program::openPopover()
{
    // The icon's signal is emitted directly, in place of a real click on the desktop's tray. A
    // popover already shown gets no second activation.
    if (!isPopoverShown())
        Q_EMIT tray.statusItem()->embedded().trayIcon().activated(QSystemTrayIcon::Trigger);
    return spinUntil([this] { return isPopoverShown() && popoverWindow().content(); }, 5000);
}

bool Program::openTrayMenu()
{
    Q_EMIT tray.statusItem()->embedded().trayIcon().activated(QSystemTrayIcon::Context);
    return spinUntil([this] { return tray.contextMenu()->isVisible(); }, 5000);
}

QWidget *Program::popoverContent() const
{
    // Checked first because popoverWindow() dereferences the tray's popover without a test of its
    // own.
    return isPopoverShown() ? popoverWindow().content() : nullptr;
}

bool Program::isPopoverShown() const
{
    return tray.popover() && tray.popover()->isShown();
}

PopoverHost &Program::popover() const
{
    // Call only once the tray has made its popover, for instance after openPopover() returned
    // true.
    return *tray.popover();
}

PopoverWindow &Program::popoverWindow() const
{
    return tray.popover()->window();
}

bool Program::openWindow()
{
    if (window() && window()->isVisible())
        return true;
    // The window is opened through the popover's own button, so this step also fails when the
    // popover does not open or lacks that button.
    if (!openPopover() || !clickNamed(popoverContent(), QStringLiteral("Open Window")))
        return false;
    return spinUntil([this] { return window() && window()->isVisible() && page(); }, 5000);
}

MainWindow *Program::window() const
{
    return controller ? controller->window() : nullptr;
}

WindowShell *Program::shell() const
{
    return window() ? window()->shell() : nullptr;
}

QWidget *Program::page() const
{
    return shell() ? shell()->page() : nullptr;
}

bool Program::openSection(const QString &title)
{
    if (!openWindow())
        return false;
    SidebarRow *target = nullptr;
    // The loop runs to the end, so the last of several rows with the same title would be chosen.
    for (SidebarRow *row : shell()->sidebar()->rows())
        if (row->row().title == title)
            target = row;
    if (!target)
        return false;
    // Copied before the click, because the click may rebuild the sidebar and take the row with it.
    const WindowSection section = target->row().section;
    click(target);
    return spinUntil([&] { return page() && controller->model().section() == section; }, 5000);
}

QWidget *findWidget(QWidget *root, const QString &name)
{
    if (!root)
        return nullptr;
    const auto matches = [&name](QWidget *widget) {
        // Qt also reports a widget as not visible when one of its parents is hidden, so the
        // contents of hidden pages are passed over.
        if (!widget->isVisible())
            return false;
        if (widget->accessibleName() == name || widget->toolTip() == name || widget->objectName() == name)
            return true;
        // Mnemonic marks are dropped before comparing: a button reading "&Open Window" is found as
        // "Open Window".
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            return button->text().remove(u'&') == name;
        if (auto *label = qobject_cast<QLabel *>(widget))
            return label->text() == name;
        return false;
    };
    // The root is tried by itself because findChildren returns only its descendants.
    if (matches(root))
        return root;
    for (QWidget *child : root->findChildren<QWidget *>())
        if (matches(child))
            return child;
    return nullptr;
}

QList<QAbstractButton *> visibleButtons(QWidget *root)
{
    QList<QAbstractButton *> buttons;
    if (!root)
        return buttons;
    // Disabled buttons are left out as well, since a click on them would do nothing.
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>())
        if (button->isVisible() && button->isEnabled())
            buttons.append(button);
    return buttons;
}

bool click(QWidget *widget, QPoint at)
{
    // Becomes null when the widget is destroyed, which can happen during the wait or in the
    // click's own handlers.
    const QPointer<QWidget> guard(widget);
    // A person clicks what is drawn: a widget just shown has no area until
    // its layout has run, and a click at its middle would miss it.
    spinUntil([&] { return guard.isNull() || !widget->rect().isEmpty(); });
    if (guard.isNull())
        return false;
    // A default QPoint is (0, 0), so an explicit click at that corner also goes to the middle. For
    // a widget of 100 by 30 that is (49, 14).
    if (at.isNull())
        at = widget->rect().center();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    settle();
    return !guard.isNull();
}

bool clickNamed(QWidget *root, const QString &name)
{
    QWidget *widget = findWidget(root, name);
    if (!widget)
        return false;
    // The result is not passed on: a widget removed by its own handler was still clicked.
    click(widget);
    return true;
}

std::pair<PaintedTable *, int> findTableRow(QWidget *root, const QString &text)
{
    if (!root)
        return {nullptr, -1};
    for (PaintedTable *table : root->findChildren<PaintedTable *>()) {
        if (!table->isVisible())
            continue;
        // Rows are searched in the table's model, since they are not widgets that findWidget could
        // find. The cell's text must match exactly.
        const QList<TableRow> &rows = table->model().rows;
        for (qsizetype row = 0; row < rows.size(); ++row)
            for (const TableCell &cell : rows.at(row).cells)
                if (cell.text == text)
                    return {table, int(row)};
    }
    return {nullptr, -1};
}

bool clickTableRow(QWidget *root, const QString &text)
{
    const auto [table, row] = findTableRow(root, text);
    if (!table)
        return false;
    const QPoint at = table->rowRect(row).center();
    // A person scrolls the row into view before clicking it.
    for (QWidget *up = table->parentWidget(); up; up = up->parentWidget()) {
        // The walk goes on to the outermost parent, so with nested scroll areas each one brings
        // the row into view.
        if (auto *scroll = qobject_cast<QScrollArea *>(up); scroll && scroll->widget()) {
            // ensureVisible expects coordinates of the scrolled content, while the point itself
            // stays in the table's coordinates and remains valid for the click after scrolling.
            const QPoint inside = table->mapTo(scroll->widget(), at);
            scroll->ensureVisible(inside.x(), inside.y(), 10, PaintedTable::rowHeight);
        }
    }
    click(table, at);
    return true;
}

void whenMenuOpens(std::function<void(QMenu *menu)> answer, std::function<void()> noMenu)
{
    // Polled from a timer of the outer loop: the menu's own loop runs its timers too.
    auto *poll = new QTimer;
    poll->setInterval(10);
    auto deadline = std::make_shared<int>(500);
    QObject::connect(poll, &QTimer::timeout, poll,
                     [poll, deadline, answer = std::move(answer), noMenu = std::move(noMenu)] {
                         auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                         // With 500 polls 10 ms apart, the wait without a menu ends after about 5
                         // seconds.
                         if (!menu && --*deadline > 0)
                             return;
                         // Stopped before the answer runs, because the answer may run events
                         // itself and would otherwise be called again by the next poll.
                         poll->stop();
                         poll->deleteLater();
                         if (menu)
                             answer(menu);
                         else if (noMenu)
                             noMenu();
                     });
    poll->start();
}

bool answerMenuOf(const std::function<QWidget *()> &root, const QString &button,
                  const std::function<void(QMenu *menu)> &answer)
{
    enum class Outcome { waiting, answered, noMenu };
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Shared with the callbacks, because the poll can outlive this call when the button is not
        // found and the function returns early.
        auto outcome = std::make_shared<Outcome>(Outcome::waiting);
        // Set up before the click, since a click that opens a blocking menu does not return until
        // that menu has closed.
        whenMenuOpens(
            [outcome, answer](QMenu *menu) {
                answer(menu);
                *outcome = Outcome::answered;
            },
            [outcome] { *outcome = Outcome::noMenu; });
        QWidget *at = root();
        if (!at || !clickNamed(at, button))
            return false;
        // On a busy machine the menu can open later than any fixed wait.
        if (!spinUntil([&] { return *outcome != Outcome::waiting; }, 10'000 * TestSupport::slowdown))
            return false;
        // Otherwise no menu was caught, and the next attempt asks for the root and clicks again.
        if (*outcome == Outcome::answered)
            return true;
    }
    return false;
}

QList<QAction *> choosableActions(QMenu *menu)
{
    QList<QAction *> actions;
    for (QAction *action : menu->actions())
        if (action->isVisible() && action->isEnabled() && !action->isSeparator() && !action->text().isEmpty())
            actions.append(action);
    return actions;
}

QString entryText(const QAction *action)
{
    QString text = action->text();
    // A doubled mark stands for a real ampersand, so it is set aside while the single marks are
    // removed: "Save && &Quit" becomes "Save & Quit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

bool clickMenuEntry(QMenu *menu, const QString &text)
{
    for (QAction *action : choosableActions(menu)) {
        if (entryText(action) != text)
            continue;
        const QRect place = menu->actionGeometry(action);
        // Hovering first, as a pointer would: it opens a submenu too.
        QTest::mouseMove(menu, place.center());
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, place.center());
        return true;
    }
    return false;
}

QMessageBox *shownQuestion()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        // A closed box can linger among the top-level widgets until it is deleted, so only a
        // visible one counts.
        if (box && box->isVisible())
            return box;
    }
    return nullptr;
}

bool answerQuestion(QMessageBox *box, const QString &button)
{
    for (QAbstractButton *candidate : box->buttons()) {
        // True whatever click() reports, because answering may close and delete the box along with
        // its button.
        if (candidate->text() == button)
            return click(candidate), true;
    }
    return false;
}

void settle()
{
    TestSupport::drainEvents(3);
    // Qt holds deleteLater back until control returns to an event loop, which a test body does not
    // do, so these deletions are sent explicitly. Tests that expect a replaced page to be gone
    // depend on this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Handles what the destructors just run may have posted.
    TestSupport::drainEvents(1);
}

} // namespace Orlicat::Flows
