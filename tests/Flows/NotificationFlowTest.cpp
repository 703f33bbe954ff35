#include "Flows/ProgramFixture.h"

#include "Alerts/SilenceCenter.h"
#include "App/NotificationManager.h"
#include "App/SystemMonitorLookup.h"
#include "Platform/Notifications/NotificationServer.h"
#include "Settings/SettingsKey.h"
#include "UI/Platform/LinkOpener.h"
#include "UI/Window/MainWindowModel.h"
#include "fakes/Notifications/MockNotificationDaemon.h"
#include "support/Gate.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Orlicat;
using namespace Orlicat::Flows;
using TestSupport::ScopedEnv;
using TestSupport::spinUntil;

// Named, not anonymous: test files are compiled in batches, and these names stay apart.
namespace NotificationFlows {

// The message that says something could not be opened, while it shows.
QMessageBox *shownMessage()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible())
            return box;
    }
    return nullptr;
}

bool writeFile(const QString &path, const QByteArray &text, QFile::Permissions permissions)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) && file.write(text) == text.size()
        && file.setPermissions(permissions);
}

} // namespace NotificationFlows

using namespace NotificationFlows;

// "Open System Monitor" on an alert's notification, clicked where the
// desktop shows it (its server reports the action): the desktop's system
// monitor starts; one removed since Orlicat started is told in a message that
// blocks nothing, never only in the log; an entry another user planted since
// in a folder others may write is not started, and the message says why.
TEST(NotificationFlows, OpenSystemMonitorStartsItOrSaysThereIsNone)
{
    enum class Since { nothing, removed, planted };
    for (const Since since : {Since::nothing, Since::removed, Since::planted}) {
        const bool installed = since == Since::nothing;
        SCOPED_TRACE(since == Since::nothing ? "installed" : since == Since::removed ? "removed since launch"
                                                                                    : "planted since launch");
        // In the home: what the desktop's folders hold is trusted only there or in root's folders.
        QTemporaryDir desktop(QDir::homePath() + QStringLiteral("/desktop-XXXXXX"));
        const QString monitor = desktop.filePath(QStringLiteral("bin/gnome-system-monitor"));
        const QString started = desktop.filePath(QStringLiteral("started"));
        const QFile::Permissions executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        ASSERT_TRUE(writeFile(monitor, "#!/bin/sh\necho > '" + QFile::encodeName(started) + "'\n", executable));
        ASSERT_TRUE(writeFile(desktop.filePath(QStringLiteral("applications/gnome-system-monitor.desktop")),
                              "[Desktop Entry]\nType=Application\nName=System Monitor\nExec="
                                  + QFile::encodeName(monitor) + "\n",
                              QFile::ReadOwner | QFile::WriteOwner));
        const ScopedEnv dataDirs("XDG_DATA_DIRS", QFile::encodeName(desktop.path()));
        const ScopedEnv dataHome("XDG_DATA_HOME", QFile::encodeName(desktop.filePath(QStringLiteral("home"))));

        Fakes::MockNotificationDaemon daemon;
        if (const QString problem = daemon.start(QStringLiteral("body actions")); !problem.isEmpty())
            GTEST_SKIP() << qPrintable(problem);
        std::unique_ptr<NotificationServer> server;
        std::unique_ptr<SilenceCenter> silences;
        NotificationManager *manager = nullptr;
        Program program([&](Application::Platform &p) {
            server = std::make_unique<NotificationServer>(daemon.bus);
            silences = std::make_unique<SilenceCenter>(*p.defaults, p.clock->now());
            NotificationManager::Setup setup;
            setup.digestStatePath = desktop.filePath(QStringLiteral("digest-date"));
            setup.systemMonitor = SystemMonitorLookup::find();
            auto made = std::make_unique<NotificationManager>(*server, *p.defaults, *silences, *p.clock, setup);
            manager = made.get();
            p.services.notifications = std::move(made);
        });
        ASSERT_NE(manager, nullptr);
        program.delegate->defaults().setValue(SettingsKey::notificationsEnabled, true);

        PillarStatus busy;
        busy.pillar = Pillar::cpu;
        busy.level = AlertLevel::critical;
        busy.title = QStringLiteral("Processor busy");
        busy.message = QStringLiteral("It has been at 97% for two minutes.");
        manager->handle(busy, NotificationKind::alert, program.delegate->clock().now());
        ASSERT_TRUE(spinUntil([&] { return daemon.calls().size() == 1; }));
        ASSERT_TRUE(daemon.calls().first().actions.contains(QStringLiteral("openSystemMonitor")));
        if (since == Since::removed) {
            ASSERT_TRUE(QFile::remove(monitor));
        }
        // The data home's folder that others may write, and what another user put there.
        const QString planted = desktop.filePath(QStringLiteral("planted"));
        if (since == Since::planted) {
            const QString open = desktop.filePath(QStringLiteral("home"));
            ASSERT_TRUE(QDir().mkpath(open));
            ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
            ASSERT_TRUE(writeFile(open + QStringLiteral("/bin/theirs"),
                                  "#!/bin/sh\necho > '" + QFile::encodeName(planted) + "'\n", executable));
            ASSERT_TRUE(writeFile(open + QStringLiteral("/applications/org.gnome.SystemMonitor.desktop"),
                                  "[Desktop Entry]\nType=Application\nExec=" + QFile::encodeName(open)
                                      + "/bin/theirs\n",
                                  QFile::ReadOwner | QFile::WriteOwner));
        }

        daemon.invoke(1, QStringLiteral("openSystemMonitor"));
        if (installed) {
            EXPECT_TRUE(spinUntil([&] { return QFile::exists(started); }));
            settle();
            EXPECT_EQ(shownMessage(), nullptr);
        } else {
            ASSERT_TRUE(spinUntil([] { return shownMessage() != nullptr; }));
            EXPECT_TRUE(shownMessage()->text().contains(QStringLiteral("no system monitor")))
                << shownMessage()->text().toStdString();
            if (since == Since::planted) {
                EXPECT_TRUE(shownMessage()->text().contains(QStringLiteral("is not started: ") + desktop.filePath(QStringLiteral("home"))
                                                            + QStringLiteral(" (others may write in it)")))
                    << shownMessage()->text().toStdString();
                EXPECT_FALSE(QFile::exists(planted)) << "another user's program ran as the user";
                EXPECT_FALSE(QFile::exists(started));
            }
            // It offers Orlicat's own Processes page, as the popover does.
            ASSERT_TRUE(clickNamed(shownMessage(), QStringLiteral("Show Processes")));
            ASSERT_TRUE(spinUntil([&] {
                return program.window() && program.window()->isVisible()
                    && program.controller->model().section().kind == WindowSection::Kind::processes;
            }));
            settle();
        }
        EXPECT_TRUE(program.nestedDialogs.isEmpty()) << program.nestedDialogs.join(u'\n').toStdString();
    }
}

// The applications folders may sit on a home that stops answering: the
// launch and a click on "Open System Monitor" look for the desktop's monitor
// off the event loop, and the program answers meanwhile.
TEST(NotificationFlows, TheSystemMonitorIsLookedForOffTheEventLoop)
{
    Fakes::MockNotificationDaemon daemon;
    if (const QString problem = daemon.start(QStringLiteral("body actions")); !problem.isEmpty())
        GTEST_SKIP() << qPrintable(problem);
    auto atLaunch = std::make_shared<TestSupport::Gate>();
    Program program([&](Application::Platform &p) {
        // The program's own notification manager, which looks for the monitor.
        p.services.notifications.reset();
        p.notificationServer = std::make_unique<NotificationServer>(daemon.bus);
        p.findSystemMonitor = [atLaunch] {
            atLaunch->hold();
            return QStringLiteral("/usr/bin/true");
        };
    });
    ASSERT_TRUE(spinUntil([&] { return atLaunch->entered() == 1; }));
    EXPECT_FALSE(atLaunch->heldOnMainThread()) << "the launch waited for the applications folders";
    EXPECT_TRUE(program.openPopover()) << "the program answers while the scan waits";
    atLaunch->open();

    auto onClick = std::make_shared<TestSupport::Gate>();
    bool shown = false;
    LinkOpener::openSystemMonitor([&] { shown = true; }, [onClick] {
        onClick->hold();
        return QString();
    });
    ASSERT_TRUE(spinUntil([&] { return onClick->entered() == 1; }));
    EXPECT_FALSE(onClick->heldOnMainThread()) << "the click waited for the applications folders";
    onClick->open();
    // No monitor: the message offers Orlicat's own page.
    ASSERT_TRUE(spinUntil([] { return shownMessage() != nullptr; }));
    ASSERT_TRUE(clickNamed(shownMessage(), QStringLiteral("Show Processes")));
    EXPECT_TRUE(shown);
}
