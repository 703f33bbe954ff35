// What the views ask of the user's folders (a folder's place in the Trash
// rules, the names of the user's folders, the folder remembered from last
// time, a shortcut's folder, an application's icon file, the link opener in
// the folders of PATH) is asked off the event loop: with the folder on a server that stopped answering, each call
// returns at once, and its answer comes once the folder answers.

#include "Core/LeftWork.h"
#include "Monitors/Storage/FolderListing.h"
#include "Monitors/Storage/FolderScanner.h"
#include "Settings/UserDefaults.h"
#include "UI/Platform/LinkOpener.h"
#include "UI/Theme/AppIcons.h"
#include "UI/Window/MainWindowModel.h"
#include "fakes/FakeClock.h"
#include "support/QueueThreads.h"
#include "support/TestSupport.h"
#include "StoppedMount.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

using namespace Orlicat;
using TestSupport::spinUntil;
using TestSupport::StoppedMount;

namespace {

// Whether system call `call` waits for another thread, an event or time:
// none of them a file's.
bool waitsForOthers(long call)
{
    static const long calls[] = {
        SYS_futex, SYS_ppoll, SYS_epoll_pwait, SYS_nanosleep, SYS_clock_nanosleep,
#ifdef SYS_poll
        SYS_poll,
#endif
#ifdef SYS_epoll_wait
        SYS_epoll_wait,
#endif
    };
    return std::find(std::begin(calls), std::end(calls), call) != std::end(calls);
}

// Whether this process's main thread (the GUI thread) sleeps inside a call
// other than one that waits for another thread or for time: a file's.
bool mainThreadWaitsOnAFile()
{
    const QString task = QStringLiteral("/proc/self/task/%1/").arg(::getpid());
    QFile stat(task + QStringLiteral("stat"));
    QFile syscall(task + QStringLiteral("syscall"));
    if (!stat.open(QIODevice::ReadOnly) || !syscall.open(QIODevice::ReadOnly))
        return false;
    const QByteArray fields = stat.readAll();
    const qsizetype nameEnd = fields.lastIndexOf(')');
    const char state = nameEnd >= 0 && nameEnd + 2 < fields.size() ? fields.at(nameEnd + 2) : '?';
    bool inCall = false;
    const long call = syscall.readAll().split(' ').value(0).toLong(&inCall);
    return (state == 'S' || state == 'D') && inCall && !waitsForOthers(call);
}

// Runs `call` on this thread, a watcher beside it; whether the call waited
// on a file. A call that does is let go (the folder answers again) so that
// the test goes on to say so.
bool waitedOnTheFolder(StoppedMount &mount, const std::function<void()> &call)
{
    std::atomic_bool done{false};
    std::atomic_bool waited{false};
    std::thread watcher([&] {
        while (!done) {
            if (mainThreadWaitsOnAFile()) {
                waited = true;
                mount.resume();
                return;
            }
            std::this_thread::yield();
        }
    });
    call();
    done = true;
    watcher.join();
    return waited;
}

QString settingsIn(const QTemporaryDir &dir)
{
    return dir.filePath(QStringLiteral("settings.json"));
}

// One look at a folder on the stopped server: `ask` is what the window
// calls on the event loop, `answered` whether its answer has come.
struct Look
{
    std::function<void()> ask;
    std::function<bool()> answered;
    std::shared_ptr<void> keep; // what the look needs while it lasts
};

struct Case
{
    const char *name;
    QByteArray queue; // the thread the look waits on
    std::function<Look(const StoppedMount &mount, UserDefaults &defaults)> make;
};

// The desktop's opener, alone in PATH, on the stopped folder: it writes down
// what it was asked to open.
struct Opener
{
    std::shared_ptr<void> keep; // PATH and the note, while the look lasts
    QString note;

    QByteArray opened() const
    {
        QFile said(note);
        return said.open(QIODevice::ReadOnly) ? said.readAll().trimmed() : QByteArray();
    }
};

Opener openerIn(const StoppedMount &mount)
{
    auto notes = std::make_shared<QTemporaryDir>();
    const QString note = notes->filePath(QStringLiteral("opened"));
    QFile opener(mount.backing() + QStringLiteral("/xdg-open"));
    EXPECT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\necho \"$1\" > '" + QFile::encodeName(note) + "'\n");
    opener.close();
    opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    auto path = std::make_shared<TestSupport::ScopedEnv>("PATH", QFile::encodeName(mount.path()));
    return {std::make_shared<std::pair<decltype(notes), decltype(path)>>(notes, path), note};
}

ProtectedPlaces placesWithHome(const QString &home)
{
    ProtectedPlaces places;
    places.home = home;
    return places;
}

} // namespace

TEST(FolderLooksOffTheEventLoop, ReturnAtOnceAndAnswerOnceTheFolderAnswers)
{
    const Case cases[] = {
        {"whether a listed item may go to the Trash", "trashcheck",
         [](const StoppedMount &mount, UserDefaults &) {
             const QString folder = mount.path();
             auto listing = std::make_shared<FolderListing>(placesWithHome(QDir::homePath()));
             FolderEntry entry;
             entry.path = folder + QStringLiteral("/notes.txt");
             entry.name = QStringLiteral("notes.txt");
             return Look{[listing, entry] { EXPECT_FALSE(listing->canMoveToTrash(entry)); },
                         [listing, entry] { return listing->canMoveToTrash(entry); }, listing};
         }},
        {"the user's folder names, as the window's storage page starts", "folderplaces",
         [](const StoppedMount &mount, UserDefaults &defaults) {
             const QString folder = mount.path();
             // The names live in the settings home's user-dirs.dirs.
             auto config = std::make_shared<TestSupport::ScopedEnv>("XDG_CONFIG_HOME", QFile::encodeName(folder));
             auto model = std::make_shared<MainWindowModel>();
             auto scanner = std::make_shared<FolderScanner *>(nullptr);
             return Look{[model, scanner, &defaults] { *scanner = &model->folderScanner(defaults); },
                         [scanner] { return *scanner && !(*scanner)->chooserStart().isEmpty(); },
                         std::make_shared<std::pair<decltype(config), decltype(model)>>(config, model)};
         }},
        {"the folder remembered from last time, as the page shows", "folderbookmark",
         [](const StoppedMount &mount, UserDefaults &defaults) {
             const QString folder = mount.path();
             defaults.setValue(FolderBookmark::bookmarkKey, folder + QStringLiteral("/Projects"));
             auto scanner = std::make_shared<FolderScanner>(defaults, placesWithHome(QDir::homePath()));
             return Look{[scanner] { scanner->loadRemembered(); },
                         [scanner] { return scanner->bookmark().rememberedIsUnavailable(); }, scanner};
         }},
        {"the folder remembered from last time, analysed again", "folderbookmark",
         [](const StoppedMount &mount, UserDefaults &defaults) {
             const QString folder = mount.path();
             defaults.setValue(FolderBookmark::bookmarkKey, folder);
             auto scanner = std::make_shared<FolderScanner>(defaults, placesWithHome(QDir::homePath()));
             return Look{[scanner] { scanner->analyzeRemembered(); },
                         [scanner, folder] { return scanner->root() == folder; }, scanner};
         }},
        {"a shortcut's folder, remembered when it is there", "folderplaces",
         [](const StoppedMount &mount, UserDefaults &defaults) {
             const QString folder = mount.path();
             auto scanner = std::make_shared<FolderScanner>(defaults, placesWithHome(folder));
             return Look{[scanner] { scanner->analyze(FolderShortcut::home); },
                         [&defaults, folder] { return defaults.stringValue(FolderBookmark::bookmarkKey) == folder; },
                         scanner};
         }},
        {"an application's icon file, as a process list draws it", "appicons",
         [](const StoppedMount &mount, UserDefaults &) {
             QImage image(16, 16, QImage::Format_ARGB32);
             image.fill(Qt::red);
             EXPECT_TRUE(image.save(mount.backing() + QStringLiteral("/app.png")));
             const QString path = mount.path() + QStringLiteral("/app.png");
             return Look{[path] { EXPECT_TRUE(AppIcons::icon(path).isNull()); },
                         [path] { return !AppIcons::icon(path).isNull(); }, nullptr};
         }},
        {"the link opener, looked for in PATH (~/.local/bin is in the home)", "linkopener",
         [](const StoppedMount &mount, UserDefaults &) {
             const QUrl link(QStringLiteral("https://example.org/"));
             const Opener opener = openerIn(mount);
             return Look{[link] { LinkOpener::open(link); },
                         // Opened, and the opener's end taken (it goes with it).
                         [opener, link] {
                             return opener.opened() == link.toEncoded() && qApp->findChildren<QProcess *>().isEmpty();
                         },
                         opener.keep};
         }},
        {"the folder opener where no file manager answers, looked for in PATH", "linkopener",
         [](const StoppedMount &mount, UserDefaults &) {
             const QUrl folder = QUrl::fromLocalFile(QDir::tempPath());
             const Opener opener = openerIn(mount);
             return Look{[folder] { LinkOpener::openQuietly(folder); },
                         [opener, folder] { return opener.opened() == folder.toEncoded(); }, opener.keep};
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StoppedMount mount;
        if (!mount.whyNot().isEmpty())
            GTEST_SKIP() << mount.whyNot().toStdString();
        QTemporaryDir dir;
        FakeClock clock(QDateTime::currentDateTimeUtc());
        UserDefaults defaults(settingsIn(dir), clock);
        const int leftBefore = LeftWork::count();
        {
            Look look = c.make(mount, defaults);
            EXPECT_FALSE(waitedOnTheFolder(mount, look.ask)) << "the event loop waited for the folder";
            EXPECT_TRUE(spinUntil([&] { return TestSupport::waitsInTheKernel(c.queue); }))
                << "the look did not reach the folder";
            EXPECT_FALSE(look.answered()) << "an answer came from a folder that does not answer";

            mount.resume();
            EXPECT_TRUE(spinUntil([&] { return look.answered(); })) << "no answer once the folder answered";
        }
        EXPECT_TRUE(spinUntil([&] { return LeftWork::count() == leftBefore; })) << "the look did not end";
    }
}
