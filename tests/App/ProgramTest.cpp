#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "support/ProcessOutput.h"
#include "support/RunningOrlicat.h"
#include "support/SecondUser.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#include <sys/stat.h>

namespace {

// The program's environment: the test's private home, runtime folder and no
// session bus (see TestSupport::prepareEnvironment), offscreen.
QProcessEnvironment programEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("com.ketterby.Orlicat.*=true"));
    return env;
}

// Reads the program's output until `text` shows or 30 s pass in all.
::testing::AssertionResult waitForOutput(QProcess &program, QByteArray &output, const char *text)
{
    return Orlicat::TestSupport::readUntil(program, output, text, 30'000 * Orlicat::TestSupport::slowdown);
}

// The extra heaps the C library's allocator has made in process `pid`: each is a
// 64-MiB-aligned anonymous mapping, written at its start and reserved to
// 64 MiB, as glibc lays out every heap but the first. Unused where the
// allocator is not the C library's (sanitized builds).
[[maybe_unused]] int extraHeaps(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    struct Mapping { quint64 start, end; QByteArray access; bool anonymous; };
    QList<Mapping> mappings;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 5)
            continue;
        const QList<QByteArray> range = fields[0].split('-');
        mappings.append({range.value(0).toULongLong(nullptr, 16), range.value(1).toULongLong(nullptr, 16),
                         fields[1], fields.size() == 5});
    }
    constexpr quint64 heapSpan = quint64(64) << 20;
    int heaps = 0;
    for (qsizetype i = 0; i < mappings.size(); ++i) {
        const Mapping &first = mappings[i];
        if (!first.anonymous || first.start % heapSpan != 0 || !first.access.startsWith("rw"))
            continue;
        quint64 end = first.end;
        for (qsizetype j = i + 1; j < mappings.size() && mappings[j].start == end && mappings[j].anonymous
             && mappings[j].access.startsWith("---"); ++j)
            end = mappings[j].end;
        heaps += end - first.start == heapSpan ? 1 : 0;
    }
    return heaps;
}

} // namespace

// The program starts on a desktop without a tray and stops cleanly on
// SIGTERM and SIGINT.
TEST(Program, StartsAndQuitsCleanlyOnTerminationSignals)
{
    if (const QString why = Orlicat::TestSupport::whyNoOwnNetwork(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        QProcess program;
        program.setProcessEnvironment(programEnvironment());
        program.setProcessChannelMode(QProcess::MergedChannels);
        Orlicat::TestSupport::startsInOwnNetwork(program);
        program.start(QStringLiteral(ORLICAT_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted(5000));

        QByteArray output;
        ASSERT_TRUE(waitForOutput(program, output, "Orlicat: running, version")) << output.constData();

        ::kill(pid_t(program.processId()), signalNumber);
        ASSERT_TRUE(program.waitForFinished(10000));
        output += program.readAll();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.constData();
        EXPECT_EQ(program.exitCode(), 0) << output.constData();
        EXPECT_TRUE(output.contains("Orlicat: stopped")) << output.constData();
    }
}

// A command line the program cannot take, or one asking for help or the
// version, is answered at once, even without a display, and nothing starts.
TEST(Program, AnswersItsCommandLineAndExits)
{
    if (const QString why = Orlicat::TestSupport::whyNoOwnNetwork(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    struct Case
    {
        QStringList arguments;
        int exitCode;
        const char *output;
        const char *error;
    };
    const Case cases[] = {
        {{"--help"}, 0, "orlicat://overview", ""},
        {{"-h"}, 0, "--version", ""},
        {{"--version"}, 0, "orlicat " ORLICAT_VERSION, ""},
        {{"--frobnicate"}, 2, "", "unknown option 'frobnicate'"},
        {{"/etc/passwd"}, 2, "", "'/etc/passwd' is not an orlicat:// link"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        QProcess program;
        program.setProcessEnvironment(env);
        Orlicat::TestSupport::startsInOwnNetwork(program);
        program.start(QStringLiteral(ORLICAT_PROGRAM), c.arguments);
        ASSERT_TRUE(program.waitForStarted(5000));
        const bool finished = program.waitForFinished(10000);
        if (!finished)
            program.kill();
        ASSERT_TRUE(finished) << "it started instead of answering";
        const QByteArray output = program.readAllStandardOutput();
        const QByteArray error = program.readAllStandardError();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << error.constData();
        EXPECT_EQ(program.exitCode(), c.exitCode) << error.constData();
        EXPECT_TRUE(output.contains(c.output)) << output.constData();
        EXPECT_TRUE(error.contains(c.error)) << error.constData();
        EXPECT_EQ(output.isEmpty(), QByteArray(c.output).isEmpty()) << output.constData();
    }
}

// A link and Qt's own options on the command line: the program still starts.
TEST(Program, StartsWithALinkAndQtsOwnOptions)
{
    if (const QString why = Orlicat::TestSupport::whyNoOwnNetwork(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QProcessEnvironment env = programEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    Orlicat::TestSupport::startsInOwnNetwork(program);
    program.start(QStringLiteral(ORLICAT_PROGRAM),
                  {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("orlicat://overview")});
    ASSERT_TRUE(program.waitForStarted(5000));
    QByteArray output;
    ASSERT_TRUE(waitForOutput(program, output, "Orlicat: running, version")) << output.constData();
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000));
    output += program.readAll();
    EXPECT_EQ(program.exitCode(), 0) << output.constData();
}

// Launching the program again without a link hands over to the running one,
// which opens again (its window, once there is one) and keeps running.
TEST(Program, ASecondLaunchWithoutALinkReopensTheRunningOne)
{
    if (const QString why = Orlicat::TestSupport::whyNoOwnNetwork(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QProcess first;
    first.setProcessEnvironment(programEnvironment());
    first.setProcessChannelMode(QProcess::MergedChannels);
    Orlicat::TestSupport::startsInOwnNetwork(first);
    first.start(QStringLiteral(ORLICAT_PROGRAM), {});
    ASSERT_TRUE(first.waitForStarted(5000));
    QByteArray output;
    ASSERT_TRUE(waitForOutput(first, output, "Orlicat: running, version")) << output.constData();

    QProcess second;
    second.setProcessEnvironment(programEnvironment());
    second.setProcessChannelMode(QProcess::MergedChannels);
    Orlicat::TestSupport::startsInOwnNetwork(second);
    second.start(QStringLiteral(ORLICAT_PROGRAM), {});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().constData();

    EXPECT_TRUE(waitForOutput(first, output, "Orlicat: opened again")) << output.constData();
    EXPECT_EQ(first.state(), QProcess::Running);
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitCode(), 0);
}

// A command that only reads, such as the version, changes no file and is not
// held by what stands in the settings file's place.
TEST(Program, ReadOnlyCommandsChangeNoFileAndAreNeverHeld)
{
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "a pipe" : "a file that cannot be parsed");
        QTemporaryDir config;
        const QString folder = config.filePath(QStringLiteral("orlicat"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString settings = folder + QStringLiteral("/settings.json");
        if (pipe) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
        } else {
            QFile file(settings);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("{ not settings");
        }
        QProcessEnvironment env = programEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(ORLICAT_PROGRAM), {QStringLiteral("--version")});
        ASSERT_TRUE(program.waitForStarted(5000));
        const bool finished = program.waitForFinished(10000);
        if (!finished)
            program.kill();
        ASSERT_TRUE(finished) << "held by the settings file";
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList{"settings.json"});
        if (!pipe) {
            QFile file(settings);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), "{ not settings");
        }
    }
}

// A save killed midway leaves its temporary file beside the settings: the
// launch removes it before anything is saved again, and keeps the settings.
TEST(Program, TheLaunchRemovesWhatAStoppedSaveLeft)
{
    if (const QString why = Orlicat::TestSupport::whyNoOwnNetwork(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir config(QDir::homePath() + QStringLiteral("/config-XXXXXX"));
    ASSERT_TRUE(config.isValid());
    const QString folder = config.filePath(QStringLiteral("orlicat"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray settings = R"({"format": 1, "values": {}})";
    const QString stale = folder + QStringLiteral("/settings.json.k3Xq9Z");
    for (const QString &path : {folder + QStringLiteral("/settings.json"), stale}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(settings);
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
    }

    QProcessEnvironment env = programEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    Orlicat::TestSupport::startsInOwnNetwork(program);
    program.start(QStringLiteral(ORLICAT_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(5000));
    QByteArray output;
    ASSERT_TRUE(waitForOutput(program, output, "Orlicat: running, version")) << output.constData();
    // The settings are read, and the folder cleared, before the launch goes on.
    EXPECT_FALSE(QFile::exists(stale)) << output.constData();
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/settings.json")));
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000));
}

// Settings in a folder another user made (in the shared temporary folder, as
// XDG_CONFIG_HOME may point) are neither obeyed nor written, and the program
// says why; the same file in a folder of the user's own is obeyed.
TEST(Program, ObeysOnlySettingsInTheUsersOwnFolder)
{
    if (const QString why = Orlicat::TestSupport::whyNoOwnNetwork(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QString why;
    const std::optional<Orlicat::TestSupport::SecondUser> other = Orlicat::TestSupport::SecondUser::make(&why);
    if (!other)
        GTEST_SKIP() << why.toStdString();
    // A language the user never chose shows in the help's first line.
    const QByteArray planted = R"({"format": 1, "values": {"languages": {"strings": ["pt"]}}})";
    const auto plant = [&](const QString &config) {
        const QString folder = config + QStringLiteral("/orlicat");
        EXPECT_TRUE(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/settings.json"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(planted);
        return folder;
    };
    const auto help = [](const QString &config, QByteArray *error) {
        QProcessEnvironment env = programEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        QProcess program;
        program.setProcessEnvironment(env);
        Orlicat::TestSupport::startsInOwnNetwork(program);
        program.start(QStringLiteral(ORLICAT_PROGRAM), {QStringLiteral("--help")});
        EXPECT_TRUE(program.waitForFinished(10000));
        *error = program.readAllStandardError();
        return program.readAllStandardOutput();
    };

    QTemporaryDir own(QDir::homePath() + QStringLiteral("/own-XXXXXX"));
    plant(own.path());
    QByteArray error;
    EXPECT_TRUE(help(own.path(), &error).startsWith("Uso:")) << error.constData();

    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    ::chmod(QFile::encodeName(shared.path()).constData(), 0755);
    const QString config = shared.filePath(QStringLiteral("planted"));
    const QString folder = plant(config);
    for (const QString &path : {config, folder, folder + QStringLiteral("/settings.json")})
        ASSERT_TRUE(other->give(path));
    const QByteArray output = help(config, &error);
    EXPECT_TRUE(output.startsWith("Usage:")) << output.constData();
    EXPECT_TRUE(error.contains("settings are not read from " + QFile::encodeName(folder))) << error.constData();
    EXPECT_TRUE(error.contains("belongs to another user")) << error.constData();
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"settings.json"});

    // The running program: a mute planted in the other user's folder is not
    // obeyed; the same in the user's own folder is.
    const QByteArray snooze = QByteArrayLiteral(R"({"format": 1, "values": {"notificationsSnoozedUntil": {"double": )")
        + QByteArray::number(QDateTime::currentSecsSinceEpoch() + 3600) + "}}}";
    for (const QString &home : {own.path(), config}) {
        const bool planted = home != own.path();
        SCOPED_TRACE(planted ? "the folder another user made" : "the user's own folder");
        {
            QFile file(home + QStringLiteral("/orlicat/settings.json"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(snooze);
        }
        const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home));
        Orlicat::TestSupport::RunningOrlicat app;
        qputenv("XDG_CONFIG_HOME", previous);
        if (!app.whyNot().isEmpty())
            GTEST_SKIP() << app.whyNot().toStdString();
        QProcess status;
        QProcessEnvironment env = app.env();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
        status.setProcessEnvironment(env);
        status.setProcessChannelMode(QProcess::MergedChannels);
        Orlicat::TestSupport::startsInOwnNetwork(status);
        status.start(QStringLiteral(ORLICAT_PROGRAM), {QStringLiteral("status")});
        ASSERT_TRUE(status.waitForFinished(15000));
        const QByteArray answer = status.readAll();
        EXPECT_EQ(status.exitCode(), 0) << answer.constData();
        EXPECT_EQ(answer.contains("Notifications muted until"), !planted) << answer.constData();
        if (planted) {
            EXPECT_TRUE(app.log().contains("belongs to another user")) << app.log().constData();
        }
    }
}

// With Orlicat's bus service file installed and Orlicat not running: a verb
// that opens something starts Orlicat (the launch becomes it, as without the
// file) rather than wait for the bus to; a verb that only asks answers at
// once that Orlicat is not running and starts nothing.
TEST(Program, VerbsWithTheBusServiceFileInstalled)
{
    if (const QString why = Orlicat::TestSupport::whyNoOwnNetwork(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir services;
    ASSERT_TRUE(services.isValid());
    // What the bus would start notes that it was started, and nothing more.
    const QString started = services.filePath(QStringLiteral("started"));
    const QString starter = services.filePath(QStringLiteral("starter"));
    {
        QFile script(starter);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ntouch '" + QFile::encodeName(started) + "'\n");
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile service(services.filePath(QStringLiteral("me.orlicat.Orlicat.service")));
        ASSERT_TRUE(service.open(QIODevice::WriteOnly));
        service.write("[D-BUS Service]\nName=me.orlicat.Orlicat\nExec=" + QFile::encodeName(starter) + "\n");
    }
    Orlicat::PrivateBus bus(services.path());
    if (!bus.isRunning())
        GTEST_SKIP() << "no private bus: " << bus.error().toStdString();
    const QProcessEnvironment env = Orlicat::TestSupport::environmentOn(bus.address());
    const auto run = [&env](QProcess &program, const QStringList &arguments) {
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        Orlicat::TestSupport::startsInOwnNetwork(program);
        program.start(QStringLiteral(ORLICAT_PROGRAM), arguments);
        return program.waitForStarted(5000);
    };

    for (const char *verb : {"status", "mute", "profiles"}) {
        SCOPED_TRACE(verb);
        QProcess query;
        ASSERT_TRUE(run(query, {QString::fromLatin1(verb)}));
        ASSERT_TRUE(query.waitForFinished(10000));
        EXPECT_EQ(query.exitCode(), 1);
        EXPECT_TRUE(query.readAll().contains("Open Orlicat first, then try again."));
    }

    for (const QStringList &arguments : {QStringList{"popover"}, QStringList{"open", "network"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess opener;
        ASSERT_TRUE(run(opener, arguments));
        QByteArray log;
        EXPECT_TRUE(waitForOutput(opener, log, "Orlicat: running, version")) << log.constData();
        EXPECT_EQ(opener.state(), QProcess::Running) << log.constData();
        EXPECT_TRUE(bus.connection().interface()->isServiceRegistered(QStringLiteral("me.orlicat.Orlicat")));
        opener.terminate();
        EXPECT_TRUE(opener.waitForFinished(10000));
        EXPECT_TRUE(Orlicat::TestSupport::spinUntil(
            [&] { return !bus.connection().interface()->isServiceRegistered(QStringLiteral("me.orlicat.Orlicat")); }));
    }
    EXPECT_FALSE(QFile::exists(started)) << "the bus was asked to start Orlicat";
}

// `orlicat --notify status` shows its answer through the user's own
// notification server, and sends nothing to one another user runs on a bus
// that lets others in.
TEST(Program, NotifiesOnlyTheUsersOwnNotificationServer)
{
    if (const QString why = Orlicat::TestSupport::whyNoOwnNetwork(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QString why;
    const std::optional<Orlicat::TestSupport::SecondUser> other = Orlicat::TestSupport::SecondUser::make(&why);
    if (!other)
        GTEST_SKIP() << why.toStdString();
    Orlicat::PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private bus: " << bus.error().toStdString();
    ASSERT_TRUE(other->reach(bus.address()));
    const QString name = QStringLiteral("org.freedesktop.Notifications");
    // The methods the server was called with so far.
    const auto called = [&] {
        QDBusMessage ask = QDBusMessage::createMethodCall(name, QStringLiteral("/org/freedesktop/Notifications"),
                                                          QStringLiteral("org.freedesktop.DBus.Mock"),
                                                          QStringLiteral("GetCalls"));
        const QDBusMessage reply = bus.connection().call(ask, QDBus::Block, 5000);
        QStringList methods;
        const QDBusArgument calls = reply.arguments().value(0).value<QDBusArgument>();
        calls.beginArray();
        while (!calls.atEnd()) {
            quint64 time = 0;
            QString method;
            QVariantList arguments;
            calls.beginStructure();
            calls >> time >> method >> arguments;
            calls.endStructure();
            methods.append(method);
        }
        calls.endArray();
        return methods;
    };
    const auto notifyStatus = [&] {
        QProcess program;
        program.setProcessEnvironment(Orlicat::TestSupport::environmentOn(bus.address()));
        program.setProcessChannelMode(QProcess::MergedChannels);
        Orlicat::TestSupport::startsInOwnNetwork(program);
        program.start(QStringLiteral(ORLICAT_PROGRAM), {QStringLiteral("--notify"), QStringLiteral("status")});
        EXPECT_TRUE(program.waitForFinished(10000));
        return program.readAll();
    };

    for (const bool ownUser : {true, false}) {
        SCOPED_TRACE(ownUser ? "the user's server" : "another user's server");
        bus.stopServices();
        if (!bus.startTemplate(QStringLiteral("notification_daemon"), name, {},
                               ownUser ? QStringList() : other->wrap({})))
            GTEST_SKIP() << bus.error().toStdString();
        const QByteArray output = notifyStatus();
        if (ownUser) {
            EXPECT_TRUE(called().contains(QStringLiteral("Notify"))) << output.constData();
        } else {
            EXPECT_EQ(called(), QStringList()) << output.constData();
        }
    }
}

// The running program keeps one heap for all its threads: each of its threads
// that allocates would otherwise get a heap of its own, kept for weeks.
TEST(Program, AllItsThreadsShareOneHeap)
{
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the allocator is not the C library's";
#else
    if (const QString why = Orlicat::TestSupport::whyNoOwnNetwork(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    Orlicat::TestSupport::RunningOrlicat orlicat;
    ASSERT_TRUE(orlicat.whyNot().isEmpty()) << orlicat.whyNot().toStdString();
    // Its pool threads read the monitors every second: a few beats give each
    // of them the time to allocate.
    Orlicat::TestSupport::spinUntil([&] { return extraHeaps(orlicat.pid()) != 0; }, 4000);
    EXPECT_EQ(extraHeaps(orlicat.pid()), 0);
    EXPECT_TRUE(orlicat.terminate(10000));
#endif
}
