// The main window as the program opens it: sections from links, the sidebar
// and the menu, the header's items, and what closing leaves behind.

#include "UI/Window/WindowTestFixture.h"

#include "Alerts/AlertEngine.h"
#include "Alerts/PillarSlot.h"
#include "Monitors/Processes/ProcessMonitor.h"
#include "Monitors/System/DiskMonitor.h"
#include "Monitors/Network/NetworkMonitor.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Window/Pillars/Network/NetworkPage.h"
#include "UI/Window/Pillars/Network/TracerouteBlock.h"
#include "UI/Preferences/PreferencesForm.h"
#include "Program/ViewWiring.h"
#include "UI/Popover/SilenceMenu.h"
#include "UI/Theme/SegmentedPicker.h"
#include "UI/Theme/StatusDot.h"
#include "Kit/ThemeState.h"
#include "UI/Window/MainMenu.h"
#include "UI/Window/WindowGeometry.h"
#include "UI/Window/WindowHeader.h"
#include "UI/Window/WindowShell.h"
#include "UI/Window/WindowSidebar.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>

#include <gtest/gtest.h>

using namespace Orlicat;
using Kind = WindowSection::Kind;
using Item = WindowChromeModel::Item;

namespace {

// Objects passed to deleteLater() live on until their deferred delete event is delivered, which
// needs an event loop these tests mostly do not run. This delivers those events for every receiver
// and leaves other posted events in the queue.
void dropDeferred()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each call builds an equal section, which lets a test compare the section it returns to with a
// new one. The numbers 4242 and 77 must match the ProcessKey pinned in the closing test.
WindowSection firefox()
{
    return WindowSection::ofProcess(ProcessRef{4242, 77, QStringLiteral("Firefox"), QStringLiteral("firefox")});
}

} // namespace

TEST(MainWindow, DeepLinksOpenTheirSection)
{
    WindowTest::Stage stage;
    ASSERT_TRUE(stage.controller);
    EXPECT_FALSE(stage.controller->window()); // nothing until asked

    // The link arrives while there is no window, so opening it has to create the window as well as
    // choose the section.
    stage.delegate->openURLs({QStringLiteral("orlicat://pillar/cpu")});
    MainWindow *window = stage.controller->window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(stage.controller->model().section(), WindowSection::ofPillar(Pillar::cpu));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Processor"));
    EXPECT_EQ(window->shell()->header()->title(), QStringLiteral("Processor"));

    stage.delegate->openURLs({QStringLiteral("orlicat://summary")});
    // The pointer is compared, not only the section: a second link must move the existing window
    // instead of replacing it.
    EXPECT_EQ(stage.controller->window(), window); // one window
    EXPECT_EQ(stage.controller->model().section(), WindowSection::of(Kind::summary));
    EXPECT_EQ(window->shell()->header()->subtitle(), QStringLiteral("Last 7 days"));
}

TEST(MainWindow, ShowingTheCurrentSectionKeepsThePage)
{
    WindowTest::Stage stage;
    // No section is named here. A first opening then lands on the overview; later calls keep or
    // restore the section last shown.
    stage.controller->show(std::nullopt);
    MainWindow *window = stage.controller->window();
    ASSERT_TRUE(window);
    EXPECT_EQ(stage.controller->model().section(), WindowSection::of(Kind::overview));
    // A QPointer turns null when its widget is destroyed, so the same variable can prove first
    // that the page was kept and later that it was deleted.
    const QPointer<QWidget> page = window->shell()->page();
    stage.controller->show(WindowSection::of(Kind::overview));
    EXPECT_EQ(window->shell()->page(), page.data());
    stage.controller->show(WindowSection::of(Kind::devices));
    // Without this, a page waiting for its deferred delete would still exist and the null check
    // would fail.
    dropDeferred();
    EXPECT_TRUE(page.isNull()); // a fresh page for a new section
    // This stage was given no pages of its own, so the shell fills the section with its
    // placeholder.
    EXPECT_EQ(window->shell()->page()->objectName(), QStringLiteral("placeholderPage"));

    window->showMinimized();
    // Asking for the window without a section must also bring it back from the minimized state.
    stage.controller->show(std::nullopt);
    EXPECT_FALSE(window->isMinimized());
}

TEST(MainWindow, ClosingReleasesWhatThePagesHeldAndReopeningRestores)
{
    WindowTest::Stage stage;
    ProcessMonitor &processes = *stage.delegate->monitors().processes;
    // The ranking limit shows whether a window is open: 5 without one, 30 while it is, and 5 again
    // after closing.
    EXPECT_EQ(processes.rankings().limit(), 5);

    stage.controller->show(firefox());
    QPointer<MainWindow> window = stage.controller->window();
    ASSERT_TRUE(window);
    EXPECT_EQ(processes.rankings().limit(), 30);
    // What a process page and the devices and disk pages start.
    processes.tracking().pin(ProcessKey{4242, 77});
    // Registers a client of the device inventory directly on the model, with no page behind it, so
    // closing itself has to bring the count back to zero.
    stage.controller->model().devices().start(DeviceMonitor::Scope::inventory);
    stage.delegate->monitors().disk->externalVolumes().beginListing();
    int closedSignals = 0;
    QObject::connect(&stage.controller->model(), &MainWindowModel::windowClosed, [&] { ++closedSignals; });
    window->resize(1000, 700);
    // Taken before closing, because the window is no longer there to ask afterwards.
    const QRect frame = window->geometry();

    // The checks that follow run before any deferred delete is delivered, so what was held must be
    // released by the close itself and not by the destructors of the window or its pages.
    window->close();
    EXPECT_EQ(processes.rankings().limit(), 5);
    EXPECT_FALSE(processes.tracking().pinnedPID());
    EXPECT_EQ(closedSignals, 1);
    EXPECT_FALSE(stage.controller->model().devices().isRefreshing());
    EXPECT_EQ(stage.controller->model().devices().clientCount(DeviceMonitor::Scope::inventory), 0);
    // The controller forgets the window at once, while the widget may last until the deferred
    // deletes run. Code that asks the controller must therefore expect null straight after a
    // close.
    EXPECT_FALSE(stage.controller->window());
    dropDeferred();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(stage.fixture.defaults.stringValue(WindowGeometry::frameKey), WindowGeometry::format(frame));

    // Back at the process page it left, in the frame it had.
    stage.controller->show(std::nullopt);
    MainWindow *again = stage.controller->window();
    ASSERT_TRUE(again);
    // The section outlives the window that showed it: it is compared with a newly built process
    // section, since the model keeps it across the close.
    EXPECT_EQ(stage.controller->model().section(), firefox());
    EXPECT_EQ(again->geometry().size(), frame.size());
    EXPECT_EQ(processes.rankings().limit(), 30);
}

// Qt keeps the pixmaps it scales for painting an icon under the icon's
// identity: a reopened window paints its toolbar with the icons it had, so
// that opening and closing the window adds nothing to that cache.
// A window still open when the program quits keeps its frame: set before
// the settings' last save, so it is in the file.
TEST(MainWindow, AWindowOpenAtTheQuitKeepsItsFrameInTheFile)
{
    WindowTest::Stage stage;
    stage.controller->show(std::nullopt);
    QPointer<MainWindow> window = stage.controller->window();
    ASSERT_TRUE(window);
    window->resize(1010, 690);
    // Noted while the window is open. The size differs from the one used in the closing test, and
    // the text form is what the settings store.
    const QString frame = WindowGeometry::format(window->geometry());

    // The window is not closed first, so the quit itself has to record the frame.
    stage.delegate->applicationWillTerminate();
    // Opens the settings again from their path, read-only. Asking the stage's own defaults would
    // pass even if the value had been set in memory and never written.
    const auto stored = UserDefaults::readOnly(stage.fixture.defaults.path());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->persistentValue(WindowGeometry::frameKey).toString(), frame);
}

TEST(MainWindow, AReopenedWindowReusesItsToolbarIcons)
{
    WindowTest::Stage stage;
    // Looks the button up again on each call, because the reopened window has a header of its own.
    // A missing button gives 0, which the first check rejects, so two failed lookups cannot count
    // as equal icons.
    const auto silenceIcon = [&] {
        auto *bell = qobject_cast<ToolbarButton *>(stage.controller->window()->shell()->header()->item(Item::silence));
        return bell ? bell->icon().cacheKey() : 0;
    };
    stage.controller->show(WindowSection::of(Kind::overview));
    // Copies of one QIcon share a cache key, while an icon built anew gets another even if it
    // looks the same. Equal keys therefore show that the icon was reused, not redrawn.
    const qint64 first = silenceIcon();
    ASSERT_NE(first, 0);
    stage.controller->window()->close();
    // Lets the first window and its buttons be destroyed before the second opens, so the icon must
    // have been kept somewhere other than in them.
    dropDeferred();
    stage.controller->show(std::nullopt);
    EXPECT_EQ(silenceIcon(), first);
}

TEST(MainWindow, SmallScreenClampsTheWindow)
{
    // The expected size leaves 40 pixels free in each direction: 1024 − 40 = 984 and 640 − 40 =
    // 600. The minimum of 600 × 480 still fits within that.
    WindowTest::Stage stage({}, QRect(0, 0, 1024, 640));
    stage.controller->show(std::nullopt);
    MainWindow *window = stage.controller->window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->geometry().size(), QSize(984, 600));
    EXPECT_EQ(window->minimumSize(), QSize(600, 480));
}

TEST(MainWindow, SidebarSelectsAndFollowsTheSection)
{
    WindowTest::Stage stage;
    // Must come before the window is shown: the sidebar has rows only for pillars the engine
    // lists, and the memory row is needed below.
    stage.delegate->heartbeat().tick(); // the engine lists its pillars
    stage.controller->show(std::nullopt);
    WindowSidebar *sidebar = stage.controller->window()->shell()->sidebar();
    // Brings the rows up to date now, so the test need not wait for the sidebar to refresh by
    // itself.
    sidebar->refreshNow();
    MainWindowModel &model = stage.controller->model();

    SidebarRow *memory = sidebar->row(WindowSection::ofPillar(Pillar::memory));
    ASSERT_TRUE(memory);
    // The click goes through the row to the model, and the highlight must follow. The next step
    // runs the other way: the model changes and the sidebar follows.
    memory->click();
    EXPECT_EQ(model.section(), WindowSection::ofPillar(Pillar::memory));
    EXPECT_TRUE(memory->isCurrent());

    // A process page keeps "Processes" highlighted.
    model.setSection(firefox());
    EXPECT_TRUE(sidebar->row(WindowSection::of(Kind::processes))->isCurrent());
    EXPECT_FALSE(memory->isCurrent());

    sidebar->userButton()->click();
    EXPECT_EQ(model.section(), WindowSection::of(Kind::machine));
    EXPECT_EQ(sidebar->userButton()->toolTip(), QStringLiteral("This Computer"));
    EXPECT_EQ(sidebar->footer().initials, QStringLiteral("AB"));

    // Rows only for the pillars the engine evaluates.
    for (const Pillar pillar : allCases<Pillar>())
        EXPECT_EQ(sidebar->row(WindowSection::ofPillar(pillar)) != nullptr,
                  stage.delegate->monitors().alerts->pillars().contains(pillar))
            << rawValue(pillar).toStdString();

    // A pillar in trouble gets a dot, and screen readers hear its level.
    stage.delegate->monitors().alerts->slot(Pillar::memory)->setLevel(AlertLevel::critical);
    // The level was set on the slot directly, with no evaluation by the engine, so the row is
    // asked to read it now.
    sidebar->refreshNow();
    EXPECT_EQ(memory->row().dot, AlertLevel::critical);
    EXPECT_EQ(memory->accessibleDescription(), QStringLiteral("Critical"));
    EXPECT_EQ(sidebar->row(WindowSection::ofPillar(Pillar::memory)), memory); // the same row, repainted

    const NetworkMonitor &network = *stage.delegate->monitors().network;
    const Palette &colors = ThemeState::shared().palette();
    // The expected colour comes from the monitor's own state, so the check holds whether or not
    // the machine running the tests is connected.
    EXPECT_EQ(sidebar->connectionDot()->color(), network.link().isConnected() ? colors.green : colors.red);
}

TEST(MainWindow, MenuNavigatesAndDisablesMissingPillars)
{
    WindowTest::Stage stage;
    stage.delegate->heartbeat().tick();
    stage.controller->show(std::nullopt);
    QMenuBar *bar = stage.controller->window()->menuBar();
    const QList<Pillar> present = stage.delegate->monitors().alerts->pillars();
    for (const Pillar pillar : allCases<Pillar>()) {
        // Every pillar has its menu entry, even one the engine does not evaluate; such an entry is
        // disabled rather than left out. The assertion comes before the state is read, as a null
        // action could not be asked.
        QAction *action = MainMenu::sectionAction(bar, WindowSection::ofPillar(pillar));
        ASSERT_TRUE(action);
        EXPECT_EQ(action->isEnabled(), present.contains(pillar)) << rawValue(pillar).toStdString();
    }
    QAction *cpu = MainMenu::sectionAction(bar, WindowSection::ofPillar(Pillar::cpu));
    EXPECT_EQ(cpu->shortcut(), QKeySequence(QStringLiteral("Ctrl+3")));
    cpu->trigger();
    EXPECT_EQ(stage.controller->model().section(), WindowSection::ofPillar(Pillar::cpu));
    MainMenu::sectionAction(bar, WindowSection::of(Kind::machine))->trigger();
    EXPECT_EQ(stage.controller->model().section(), WindowSection::of(Kind::machine));

    // Searches all the actions below the menu bar, submenus included, and returns the first whose
    // text matches exactly, or null. The ellipsis in a title is one character, not three dots, so
    // a title typed otherwise is not found.
    const auto find = [bar](const QString &title) -> QAction * {
        for (QAction *action : bar->findChildren<QAction *>())
            if (action->text() == title)
                return action;
        return nullptr;
    };
    ASSERT_TRUE(find(QStringLiteral("Settings…")));
    find(QStringLiteral("Settings…"))->trigger();
    EXPECT_EQ(stage.controller->model().section(), WindowSection::of(Kind::preferences));
    find(QStringLiteral("Orlicat Help"))->trigger();
    find(QStringLiteral("Privacy Policy"))->trigger();
    // Help and the privacy policy add one entry each to what the stage recorded as opened.
    EXPECT_EQ(stage.opened.size(), 2);
    find(QStringLiteral("Quit Orlicat"))->trigger();
    // Quitting is only counted by the stage, so the test goes on with its window still open.
    EXPECT_EQ(stage.quits, 1);
    // The silence entries sit in the application menu.
    EXPECT_TRUE(find(QStringLiteral("Mute Notifications for 1 Hour")));

    // Has to be the last entry used: the menu bar belongs to the window, and the search above
    // still holds a pointer to it.
    find(QStringLiteral("Close"))->trigger();
    EXPECT_FALSE(stage.controller->window());
}

TEST(MainWindow, HeaderItemsActOnTheModelAndTheSettings)
{
    WindowTest::Stage stage;
    stage.controller->show(firefox());
    WindowHeader *header = stage.controller->window()->shell()->header();
    auto *back = qobject_cast<QToolButton *>(header->item(Item::back));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->shortcut(), QKeySequence(Qt::Key_Escape));
    // The window opened straight on the process page, with no page before it, and going back still
    // leads to the process list: the target is the parent section, not a history of visits.
    back->click();
    EXPECT_EQ(stage.controller->model().section(), WindowSection::of(Kind::processes));
    // The button leaves the header as a result of its own click, so the earlier pointer is not
    // used again from here on.
    EXPECT_FALSE(header->item(Item::back));

    stage.controller->show(WindowSection::of(Kind::overview));
    auto *range = qobject_cast<SegmentedPicker *>(header->item(Item::timeRange));
    ASSERT_TRUE(range);
    EXPECT_EQ(range->options().value(range->currentIndex()), QStringLiteral("5m"));
    // Segments count from zero: this is the third, "1h". The setting stores that text and not the
    // position.
    range->segment(2)->click();
    EXPECT_EQ(stage.fixture.defaults.stringValue(SettingsKey::timeRange), QStringLiteral("1h"));
    // Another page reads the same setting.
    stage.controller->show(WindowSection::ofPillar(Pillar::cpu));
    // Fetched again, because the header's items change with the section and the earlier pointer
    // may belong to a button that is gone.
    range = qobject_cast<SegmentedPicker *>(header->item(Item::timeRange));
    EXPECT_EQ(range->options().value(range->currentIndex()), QStringLiteral("1h"));
    EXPECT_FALSE(stage.controller->window()->shell()->header()->item(Item::eventsFilter));

    // The silence menu's bell turns into the crossed bell with the mute's end.
    auto *bell = qobject_cast<ToolbarButton *>(header->item(Item::silence));
    ASSERT_TRUE(bell);
    EXPECT_EQ(bell->shown().symbol, QStringLiteral("bell"));
    // Built on the stage's own settings, silence state and clock, so the mute lands where the
    // window's header will read it. The header shows it after the refresh.
    SilenceControls{&stage.fixture.defaults, stage.delegate->monitors().silence.get(), &stage.fixture.clock}.mute();
    header->refreshNow();
    EXPECT_EQ(bell->shown().symbol, QStringLiteral("bell.slash"));
    EXPECT_EQ(bell->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);

    // The events filter follows the model.
    stage.controller->show(WindowSection::of(Kind::events));
    // Both parts are set, so the label has to join them as "Disk · Critical". They also give the
    // summary's link, further down, a filter to clear.
    stage.controller->model().setEventPillar(Pillar::disk);
    stage.controller->model().setEventLevel(AlertLevel::critical);
    header->refreshNow();
    auto *filter = qobject_cast<ToolbarButton *>(header->item(Item::eventsFilter));
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->text(), QStringLiteral("Disk · Critical"));
    // The export writes every event, not only the filtered ones: its label says so.
    auto *exportAll = qobject_cast<ToolbarButton *>(header->item(Item::exportEvents));
    ASSERT_TRUE(exportAll);
    EXPECT_EQ(exportAll->shown().title, QStringLiteral("Export all events…"));

    // The weekly summary's link opens the events unfiltered.
    stage.controller->show(WindowSection::of(Kind::summary));
    // The pillar and the level were both set above, so finding them empty after this click shows
    // that nothing of that filter is left on the events page.
    qobject_cast<QToolButton *>(header->item(Item::eventsLink))->click();
    EXPECT_EQ(stage.controller->model().section(), WindowSection::of(Kind::events));
    EXPECT_FALSE(stage.controller->model().eventPillar());
    EXPECT_FALSE(stage.controller->model().eventLevel());
}

TEST(MainWindow, PagesPlugInAndAddToolbarItems)
{
    WindowPages pages;
    // Declared before the stage, and so destroyed after it: the page factory keeps a reference to
    // this counter.
    int made = 0;
    pages.set(Kind::devices, [&made](const PageContext &context) {
        ++made;
        auto *page = new QLabel(QStringLiteral("Devices page"));
        auto *item = new QToolButton;
        item->setObjectName(QStringLiteral("devicesItem"));
        context.toolbar->addItem(item);
        // The page is the connection's context object, so the connection ends when the page is
        // destroyed. The lambda copies the context because it runs long after the factory has
        // returned, when the reference passed to it may no longer be valid.
        QObject::connect(item, &QToolButton::clicked, page,
                         [context] { context.navigate(WindowSection::ofPillar(Pillar::disk)); });
        return page;
    });
    WindowTest::Stage stage(pages);
    stage.controller->show(WindowSection::of(Kind::devices));
    WindowShell *shell = stage.controller->window()->shell();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(qobject_cast<QLabel *>(shell->page())->text(), QStringLiteral("Devices page"));
    ASSERT_EQ(shell->header()->pageItems().size(), 1);
    // The click moves to another section, which takes away the very button that is still handling
    // the click.
    qobject_cast<QToolButton *>(shell->header()->pageItems().first())->click();
    EXPECT_EQ(stage.controller->model().section(), WindowSection::ofPillar(Pillar::disk));
    // Checked without delivering deferred deletes: the header must drop the item from its list
    // during the section change, whenever the widget itself is destroyed.
    EXPECT_TRUE(shell->header()->pageItems().isEmpty()); // gone with its page
}

TEST(MainWindow, TracerouteRequestOpensTheNetworkPageAndStartsATrace)
{
    // The third argument builds the program's standard pages from the application. The placeholder
    // would not do here, since a real network page has to take the request.
    WindowTest::Stage stage({}, QRect(0, 0, 1920, 1080), [](Application &d) { return standardWindowPages(d, {}); });
    // The trace goes to the first target: keep it on this machine.
    stage.delegate->defaults().setValue(SettingsKey::pingTargets, QStringList{QStringLiteral("127.0.0.1")});
    // The monitor may take up the new setting only once events run, so the test waits for it.
    // Requesting a trace earlier could aim it at a target from before the change.
    ASSERT_TRUE(TestSupport::spinUntil([&stage] {
        const QList<PingTarget> &targets = stage.delegate->monitors().network->pings().targets();
        return targets.size() == 1 && targets.first().host == QStringLiteral("127.0.0.1");
    }));

    // No window is open yet. The one call has to create it, choose the network section and hand
    // the request to the new page.
    stage.controller->requestTraceroute();
    EXPECT_EQ(stage.controller->model().section(), WindowSection::ofPillar(Pillar::network));
    EXPECT_FALSE(stage.controller->model().hasTracerouteRequest()); // the page took it
    WindowShell *shell = stage.controller->window()->shell();
    // The shell holds a frame around the pillar's page, so reaching the traceroute block takes two
    // casts, each checked before it is used.
    auto *frame = qobject_cast<PillarPage *>(shell->page());
    ASSERT_NE(frame, nullptr);
    auto *page = qobject_cast<NetworkPage *>(frame->page());
    ASSERT_NE(page, nullptr);
    // A reference into the page's block, valid only while that page lives. The second half of the
    // test relies on the page being kept.
    TracerouteRun &run = page->tracerouteBlock()->run();
    EXPECT_EQ(run.state(), TracerouteRun::State::running);
    EXPECT_EQ(run.target(), QStringLiteral("127.0.0.1"));
    const QList<QWidget *> items = shell->header()->pageItems();
    EXPECT_TRUE(std::any_of(items.cbegin(), items.cend(), [](QWidget *item) {
        return item->objectName() == QStringLiteral("speedTestToolbarButton");
    }));

    // A second request reaches the page already shown.
    run.cancel();
    stage.controller->requestTraceroute();
    EXPECT_EQ(qobject_cast<PillarPage *>(shell->page()), frame);
    EXPECT_EQ(run.state(), TracerouteRun::State::running);
    // Stops the trace before the stage and its window are torn down.
    run.cancel();
}
