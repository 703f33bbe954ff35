// Every bus name Orlicat listens to or tells something is judged by the uid
// of its holder: on a bus that lets another user in, that user's portal,
// notification server, systemd manager, file manager or program under
// Orlicat's own name is not listened to and told nothing, while the user's
// own, taking the same name, is.

#include "Kit/ColorDifferentiation.h"
#include "Kit/ColorScheme.h"
#include "Platform/BusNameHolder.h"
#include "Platform/Desktop/FileManager.h"
#include "Platform/Notifications/DoNotDisturb.h"
#include "Platform/Notifications/NotificationPermission.h"
#include "Platform/Notifications/NotificationServer.h"
#include "Platform/Proc/AppLaunchWatcher.h"
#include "Shared/AppBus.h"
#include "Shared/WidgetSnapshot.h"
#include "Widget/ReloadListener.h"

#include "fakes/Power/PrivateBus.h"
#include "support/SecondUser.h"
#include "support/TestSupport.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

using namespace Orlicat;
using TestSupport::spinUntil;

namespace {

const QString portalName = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString notificationsName = QStringLiteral("org.freedesktop.Notifications");
const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString systemdName = QStringLiteral("org.freedesktop.systemd1");
const QString systemdPath = QStringLiteral("/org/freedesktop/systemd1");
const QString systemdManager = QStringLiteral("org.freedesktop.systemd1.Manager");
const QString fileManagerName = QStringLiteral("org.freedesktop.FileManager1");
const QString fileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");
const QString orlicatName = QString::fromLatin1(AppBus::serviceName);
const QString widgetPath = QString::fromLatin1(AppBus::widgetPath);
const QString widgetInterface = QString::fromLatin1(AppBus::widgetInterface);

QVariant variant(const QVariant &value)
{
    return QVariant::fromValue(QDBusVariant(value));
}

// A bus that admits another user, with that user at hand.
struct SharedBus
{
    std::optional<TestSupport::SecondUser> other;
    std::unique_ptr<PrivateBus> bus;
    QString why;

    bool open()
    {
        other = TestSupport::SecondUser::make(&why);
        if (!other)
            return false;
        bus = std::make_unique<PrivateBus>();
        if (!bus->isRunning()) {
            why = bus->error();
            return false;
        }
        if (!other->reach(bus->address())) {
            why = QStringLiteral("the other user cannot reach the bus");
            return false;
        }
        return true;
    }

    // dbusmock holding `name`, run as the other user or as this one.
    bool hold(const QString &name, const QStringList &mockArguments, bool byOther)
    {
        bus->stopServices();
        if (bus->startMock(mockArguments, name, byOther ? other->wrap({}) : QStringList()))
            return true;
        why = bus->error();
        return false;
    }

    // A method of dbusmock's control interface on whoever holds `name`.
    QVariant mock(const QString &name, const QString &path, const QString &method, const QVariantList &arguments)
    {
        QDBusMessage call =
            QDBusMessage::createMethodCall(name, path, QStringLiteral("org.freedesktop.DBus.Mock"), method);
        call.setArguments(arguments);
        const QDBusMessage reply = bus->connection().call(call, QDBus::Block, 5000);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
        return reply.arguments().value(0);
    }

    QStringList calledMethods(const QString &name, const QString &path)
    {
        const QDBusArgument received = mock(name, path, QStringLiteral("GetCalls"), {}).value<QDBusArgument>();
        QStringList methods;
        received.beginArray();
        while (!received.atEnd()) {
            quint64 time = 0;
            QString method;
            QVariantList arguments;
            received.beginStructure();
            received >> time >> method >> arguments;
            received.endStructure();
            methods.append(method);
        }
        received.endArray();
        return methods;
    }

    // Returns once a reader made before this call has judged the present
    // holder of `name`: a judge of the same name on the same connection asks
    // the same questions after it, and is answered after it.
    void judgedLikeReaders(const QString &name)
    {
        QObject context;
        bool settled = false;
        new BusNameHolder::Follower(bus->connection(), name, &context, [&settled] { settled = true; });
        ASSERT_TRUE(spinUntil([&] { return settled; }));
        TestSupport::drainEvents();
    }
};

// A reader of what a name's holder says, seen from outside.
struct Probe
{
    std::unique_ptr<QObject> reader;
    std::function<QString()> state;
};

struct Listener
{
    const char *what;
    QString name;
    QStringList mockArguments;
    QString path;
    // Makes the mock answer the reader's questions with the word that counts.
    std::function<void(SharedBus &)> prepare;
    // Has the mock announce that word; the signal's interface and member, for a witness.
    std::function<void(SharedBus &)> announce;
    QString signalInterface;
    QString signalMember;
    std::function<Probe(QDBusConnection)> listen;
    // The reader's state with another user holding the name; with this user's
    // holder after it announced; after that holder left.
    QString deaf;
    QString heard;
    QString left;
};

void announceSetting(SharedBus &shared, const QString &group, const QString &key, const QVariant &value)
{
    shared.mock(portalName, portalPath, QStringLiteral("EmitSignal"),
                {portalSettings, "SettingChanged", "ssv", QVariantList{variant(group), variant(key), variant(variant(value))}});
}

void portalAnswers(SharedBus &shared, const QString &python)
{
    shared.mock(portalName, portalPath, QStringLiteral("AddMethod"), {portalSettings, "Read", "ss", "v", python});
}

const QStringList portalMock = {portalName, portalPath, portalSettings};

std::vector<Listener> listeners()
{
    std::vector<Listener> rows;
    rows.push_back({"Do Not Disturb through the portal", portalName, portalMock, portalPath,
                    [](SharedBus &s) { portalAnswers(s, "ret = dbus.Boolean(False, variant_level=1)"); },
                    [](SharedBus &s) {
                        announceSetting(s, "org.gnome.desktop.notifications", "show-banners", false);
                    },
                    portalSettings, "SettingChanged",
                    [](QDBusConnection bus) {
                        auto dnd = std::make_unique<PortalDoNotDisturb>(bus);
                        const DoNotDisturbSource *source = dnd.get();
                        return Probe{std::move(dnd), [source] {
                                         return !source->isSettled() ? QStringLiteral("unsettled")
                                                : !source->isOn()    ? QStringLiteral("unknown")
                                                : *source->isOn()    ? QStringLiteral("on")
                                                                     : QStringLiteral("off");
                                     }};
                    },
                    "unknown", "on", "unknown"});
    rows.push_back({"the colour scheme through the portal", portalName, portalMock, portalPath,
                    [](SharedBus &s) { portalAnswers(s, "ret = dbus.UInt32(1, variant_level=1)"); },
                    [](SharedBus &s) { announceSetting(s, "org.freedesktop.appearance", "color-scheme", 1u); },
                    portalSettings, "SettingChanged",
                    [](QDBusConnection bus) {
                        auto scheme = std::make_unique<PortalColorScheme>(bus);
                        const ColorSchemeSource *source = scheme.get();
                        return Probe{std::move(scheme), [source] {
                                         const std::optional<ColorScheme> preferred = source->preferred();
                                         return !preferred                       ? QStringLiteral("none")
                                                : *preferred == ColorScheme::dark ? QStringLiteral("dark")
                                                                                   : QStringLiteral("light");
                                     }};
                    },
                    "none", "dark", "none"});
    rows.push_back({"the contrast through the portal", portalName, portalMock, portalPath,
                    [](SharedBus &s) { portalAnswers(s, "ret = dbus.UInt32(1, variant_level=1)"); },
                    [](SharedBus &s) { announceSetting(s, "org.freedesktop.appearance", "contrast", 1u); },
                    portalSettings, "SettingChanged",
                    [](QDBusConnection bus) {
                        auto contrast = std::make_unique<PortalHighContrast>(bus);
                        const ColorDifferentiationSource *source = contrast.get();
                        return Probe{std::move(contrast), [source] {
                                         return source->differentiateWithoutColor() ? QStringLiteral("more")
                                                                                    : QStringLiteral("plain");
                                     }};
                    },
                    "plain", "more", "plain"});
    rows.push_back({"Do Not Disturb through the notification server", notificationsName,
                    {"--template", "notification_daemon"}, notificationsPath,
                    [](SharedBus &s) {
                        s.mock(notificationsName, notificationsPath, QStringLiteral("AddProperty"),
                               {notificationsName, "Inhibited", variant(true)});
                    },
                    [](SharedBus &s) {
                        s.mock(notificationsName, notificationsPath, QStringLiteral("UpdateProperties"),
                               {notificationsName, QVariantMap{{QStringLiteral("Inhibited"), true}}});
                    },
                    propertiesInterface, "PropertiesChanged",
                    [](QDBusConnection bus) {
                        auto dnd = std::make_unique<InhibitedDoNotDisturb>(bus);
                        const DoNotDisturbSource *source = dnd.get();
                        return Probe{std::move(dnd), [source] {
                                         return !source->isSettled() ? QStringLiteral("unsettled")
                                                : !source->isOn()    ? QStringLiteral("unknown")
                                                : *source->isOn()    ? QStringLiteral("on")
                                                                     : QStringLiteral("off");
                                     }};
                    },
                    "unknown", "on", "unknown"});
    rows.push_back({"application launches through systemd", systemdName, {systemdName, systemdPath, systemdManager},
                    systemdPath,
                    [](SharedBus &s) {
                        s.mock(systemdName, systemdPath, QStringLiteral("AddMethod"),
                               {systemdManager, "Subscribe", "", "", ""});
                    },
                    [](SharedBus &s) {
                        s.mock(systemdName, systemdPath, QStringLiteral("EmitSignal"),
                               {systemdManager, "UnitNew", "so",
                                QVariantList{variant(QStringLiteral("app-gnome-firefox-2000.scope")),
                                             variant(QVariant::fromValue(QDBusObjectPath("/org/freedesktop/systemd1/unit/x")))}});
                    },
                    systemdManager, "UnitNew",
                    [](QDBusConnection bus) {
                        auto watcher = std::make_unique<AppLaunchWatcher>(bus);
                        const AppLaunchWatcher *source = watcher.get();
                        auto heard = std::make_shared<int>(0);
                        QObject::connect(source, &AppLaunchWatcher::applicationsChanged, [heard] { ++*heard; });
                        return Probe{std::move(watcher), [source, heard] {
                                         return QStringLiteral("%1, %2 launches")
                                             .arg(source->isWatching() ? QStringLiteral("watching")
                                                                       : QStringLiteral("not watching"))
                                             .arg(*heard);
                                     }};
                    },
                    "not watching, 0 launches", "watching, 1 launches", "not watching, 1 launches"});
    rows.push_back({"the widget's reloads from Orlicat's name", orlicatName, {orlicatName, widgetPath, widgetInterface},
                    widgetPath, [](SharedBus &) {},
                    [](SharedBus &s) {
                        s.mock(orlicatName, widgetPath, QStringLiteral("EmitSignal"),
                               {widgetInterface, "ReloadTimelines", "s",
                                QVariantList{variant(QString::fromLatin1(WidgetSnapshot::widgetKind))}});
                    },
                    widgetInterface, "ReloadTimelines",
                    [](QDBusConnection bus) {
                        auto listener = std::make_unique<ReloadListener>(bus);
                        auto heard = std::make_shared<int>(0);
                        QObject::connect(listener.get(), &ReloadListener::timelinesReloaded, [heard] { ++*heard; });
                        return Probe{std::move(listener), [heard] { return QStringLiteral("%1 reloads").arg(*heard); }};
                    },
                    "0 reloads", "1 reloads", "1 reloads"});
    return rows;
}

} // namespace

// Another user holds the name first: the reader neither takes its answer
// nor its signal. The user's own takes the name: its signal counts. It leaves
// and the other user takes the name back: what the user's said is forgotten
// and the other's signal ignored again.
TEST(BusNameHolders, OnlyTheUsersOwnHolderIsListenedTo)
{
    SharedBus shared;
    if (!shared.open())
        GTEST_SKIP() << qPrintable(shared.why);
    for (const Listener &row : listeners()) {
        SCOPED_TRACE(row.what);
        const auto announceAndWitness = [&] {
            QPointer<QObject> seen = new QObject;
            shared.bus->connection().connect(QString(), row.path, row.signalInterface, row.signalMember, seen.data(),
                                             SLOT(deleteLater()));
            row.announce(shared);
            ASSERT_TRUE(spinUntil([&] { return seen.isNull(); }));
            TestSupport::drainEvents();
        };

        ASSERT_TRUE(shared.hold(row.name, row.mockArguments, true)) << qPrintable(shared.why);
        row.prepare(shared);
        const Probe probe = row.listen(shared.bus->connection());
        shared.judgedLikeReaders(row.name);
        EXPECT_EQ(probe.state().toStdString(), row.deaf.toStdString());
        announceAndWitness();
        EXPECT_EQ(probe.state().toStdString(), row.deaf.toStdString());

        ASSERT_TRUE(shared.hold(row.name, row.mockArguments, false)) << qPrintable(shared.why);
        // What a holder says before it is judged does not count: the signal comes after.
        shared.judgedLikeReaders(row.name);
        row.prepare(shared);
        announceAndWitness();
        EXPECT_TRUE(spinUntil([&] { return probe.state() == row.heard; })) << qPrintable(probe.state());

        shared.bus->stopServices();
        EXPECT_TRUE(spinUntil([&] { return probe.state() == row.left; })) << qPrintable(probe.state());
        ASSERT_TRUE(shared.hold(row.name, row.mockArguments, true)) << qPrintable(shared.why);
        row.prepare(shared);
        shared.judgedLikeReaders(row.name);
        announceAndWitness();
        EXPECT_EQ(probe.state().toStdString(), row.left.toStdString());
        shared.bus->stopServices();
    }
}

namespace {

// Something Orlicat tells a name's holder; `done` gets whether it was told.
struct Teller
{
    const char *what;
    QString name;
    QStringList mockArguments;
    QString path;
    std::function<void(SharedBus &)> prepare;
    QString method;
    std::function<void(QDBusConnection, QObject *context, std::function<void(bool told)>)> tell;
};

std::vector<Teller> tellers()
{
    return {
        {"the file manager, of a file to show", fileManagerName, {fileManagerName, fileManagerPath, fileManagerName},
         fileManagerPath,
         [](SharedBus &s) {
             s.mock(fileManagerName, fileManagerPath, QStringLiteral("AddMethod"),
                    {fileManagerName, "ShowItems", "ass", "", ""});
         },
         "ShowItems",
         [](QDBusConnection bus, QObject *, std::function<void(bool)> done) {
             // Shown by the file manager unless the folder is opened instead; which, only its calls tell.
             FileManager::showItem(bus, QStringLiteral("/home/someone/secret/plans.odt"),
                                   [done](const QUrl &) { done(false); });
         }},
        {"the notification server, of an alert", notificationsName, {"--template", "notification_daemon"},
         notificationsPath, [](SharedBus &) {}, "Notify",
         [](QDBusConnection bus, QObject *context, std::function<void(bool)> done) {
             auto *server = new NotificationServer(bus, context);
             DesktopNotification notification;
             notification.summary = QStringLiteral("Processor busy");
             server->notify(notification, [done](std::optional<quint32> id, const QString &) { done(id.has_value()); });
         }},
    };
}

} // namespace

// Another user's holder of the name is told nothing (the file manager no
// path, the notification server no alert); the user's own is told.
TEST(BusNameHolders, OnlyTheUsersOwnHolderIsTold)
{
    SharedBus shared;
    if (!shared.open())
        GTEST_SKIP() << qPrintable(shared.why);
    for (const Teller &row : tellers()) {
        for (const bool byOther : {true, false}) {
            SCOPED_TRACE(std::string(row.what) + (byOther ? ", held by another user" : ", held by the user"));
            ASSERT_TRUE(shared.hold(row.name, row.mockArguments, byOther)) << qPrintable(shared.why);
            row.prepare(shared);
            QObject context;
            std::optional<bool> told;
            row.tell(shared.bus->connection(), &context, [&told](bool answer) { told = answer; });
            if (byOther) {
                EXPECT_TRUE(spinUntil([&] { return told.has_value(); }));
                EXPECT_TRUE(told == std::optional<bool>(false));
                EXPECT_EQ(shared.calledMethods(row.name, row.path).join(QLatin1Char(' ')).toStdString(), "");
            } else {
                EXPECT_TRUE(spinUntil([&] { return shared.calledMethods(row.name, row.path).contains(row.method); }));
                TestSupport::drainEvents();
                EXPECT_TRUE(told != std::optional<bool>(false));
            }
            shared.bus->stopServices();
        }
    }
}

// Notifications count as allowed only while a server of the user's own holds
// the name: another user's, which is told nothing, is as none.
TEST(BusNameHolders, OnlyTheUsersOwnServerAllowsNotifications)
{
    SharedBus shared;
    if (!shared.open())
        GTEST_SKIP() << qPrintable(shared.why);
    for (const bool byOther : {true, false}) {
        SCOPED_TRACE(byOther ? "held by another user" : "held by the user");
        ASSERT_TRUE(shared.hold(notificationsName, {"--template", "notification_daemon"}, byOther))
            << qPrintable(shared.why);
        QObject context;
        std::optional<std::optional<NotificationAuthorization>> read;
        NotificationPermission::read(shared.bus->connection(), &context,
                                     [&read](std::optional<NotificationAuthorization> allowed) { read = allowed; });
        ASSERT_TRUE(spinUntil([&] { return read.has_value(); }));
        EXPECT_EQ(*read, byOther ? std::nullopt : std::optional(NotificationAuthorization::authorized));
        shared.bus->stopServices();
    }
}
