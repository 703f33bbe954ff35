// The real program in a home connection made of network namespaces: faults are
// made with iptables in the router, the provider or the name server, and the
// verdict `orlicat status` gives is checked against what happened, with `ping`
// beside it as the reference for the loss.
#include "Alerts/Pillar.h"
#include "History/HistoryStore.h"
#include "History/HistoryWriter.h"
#include "fakes/Net/ConnectionLab.h"
#include "fakes/Power/PrivateBus.h"
#include "support/RunningOrlicat.h"
#include "support/Slowdown.h"

#include <QDateTime>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <cstdio>

using namespace Orlicat;
using Place = TestNet::ConnectionLab::Place;

namespace {

// An outage is named within 10 s at the 1-s interval; the half again is room for
// the status polls and the heartbeat on a loaded machine (unfixed, it took minutes).
constexpr double nameWithinSeconds = 15.0 * TestSupport::slowdown;
constexpr int generousMilliseconds = 90'000 * TestSupport::slowdown;

// The program under test; ORLICAT_LAB_PROGRAM names another build to compare with.
QString program()
{
    return qEnvironmentVariable("ORLICAT_LAB_PROGRAM", QStringLiteral(ORLICAT_PROGRAM));
}

// Orlicat on a bus of the test's own, in the lab's computer, pinging every
// `pingInterval` seconds (every second unless told).
class LabOrlicat
{
public:
    LabOrlicat(const TestNet::ConnectionLab &lab, const PrivateBus &bus, int pingInterval = 1)
    {
        QDir().mkpath(m_home.filePath(".config/orlicat"));
        const QString runtime = m_home.filePath("run");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile settings(m_home.filePath(".config/orlicat/settings.json"));
        if (!settings.open(QIODevice::WriteOnly)
            || settings.write(QStringLiteral(R"({"values": {"latencyInterval": {"double": %1}, )"
                                             R"("refreshInterval": {"double": 1}, "hasCompletedOnboarding": {"bool": true}}})")
                                  .arg(pingInterval)
                                  .toUtf8())
                   < 0) {
            m_why = QStringLiteral("cannot write the settings");
            return;
        }
        settings.close();

        m_env = TestSupport::environmentOn(bus.address());
        m_env.insert("HOME", m_home.path());
        m_env.insert("XDG_CONFIG_HOME", m_home.filePath(".config"));
        m_env.insert("XDG_DATA_HOME", m_home.filePath(".local/share"));
        m_env.insert("XDG_CACHE_HOME", m_home.filePath(".cache"));
        m_env.insert("XDG_STATE_HOME", m_home.filePath(".local/state"));
        m_env.insert("XDG_RUNTIME_DIR", runtime);
        // The stored loss is read while the program runs: rows reach the file each minute.
        m_env.insert(HistoryWriter::writeSecondsVariable, "60");

        m_app.setProcessEnvironment(m_env);
        m_app.setProcessChannelMode(QProcess::MergedChannels);
        lab.startIn(Place::computer, m_app, program(), {});
        m_app.start();
        // A loaded machine may take a while to start it.
        QByteArray log;
        QElapsedTimer started;
        started.start();
        while (!log.contains("Orlicat: running, version") && started.elapsed() < 120'000 * TestSupport::slowdown) {
            if (m_app.waitForReadyRead(1000))
                log += m_app.readAll();
            else if (m_app.state() == QProcess::NotRunning)
                break;
        }
        if (!log.contains("Orlicat: running, version"))
            m_why = QStringLiteral("Orlicat did not start: ") + QString::fromLocal8Bit(log);
    }

    ~LabOrlicat()
    {
        if (m_app.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_app.processId()), SIGTERM);
        if (!m_app.waitForFinished(15000))
            m_app.kill();
        m_app.waitForFinished(5000);
    }

    QString whyNot() const { return m_why; }

    // The connection's line of `orlicat status`: "Internet (Critical): …".
    QString network() const
    {
        QProcess verb;
        verb.setProcessEnvironment(m_env);
        verb.start(program(), {QStringLiteral("status")});
        if (!verb.waitForFinished(30'000 * TestSupport::slowdown)) {
            verb.kill();
            verb.waitForFinished(5000);
            return {};
        }
        const QString prefix = casualName(Pillar::network) + QLatin1String(" (");
        for (const QString &line : QString::fromLocal8Bit(verb.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            if (line.startsWith(prefix))
                return line;
        }
        return {};
    }

    // One stored row of packet loss: the second its period closed, and the percent lost in it.
    struct StoredRow
    {
        qint64 at = 0;
        double percent = 0;
    };

    // The stored packet-loss rows from `from` to `to` (seconds since 1970), oldest first,
    // once the history has written rows from `to` on (each minute, as its environment asks).
    QList<StoredRow> storedLossRows(qint64 from, qint64 to) const
    {
        QElapsedTimer waited;
        waited.start();
        std::optional<QList<StoredRow>> rows;
        while (!(rows = storedLossRowsNow(from, to)) && waited.elapsed() < 100'000 * TestSupport::slowdown)
            QThread::msleep(500);
        return rows.value_or(QList<StoredRow>());
    }

    // The mean of the stored packet loss over `seconds` before `end` (seconds since 1970),
    // once written (see storedLossRows).
    std::optional<double> storedLoss(int seconds, qint64 end) const
    {
        const QList<StoredRow> rows = storedLossRows(end - seconds, end);
        if (rows.isEmpty())
            return std::nullopt;
        double sum = 0;
        for (const StoredRow &row : rows)
            sum += row.percent;
        return sum / double(rows.size());
    }

    // The rows from `from` to `to`; none while there are none or the history has none from `to` on.
    std::optional<QList<StoredRow>> storedLossRowsNow(qint64 from, qint64 to) const
    {
        // The running program holds its file alone: its rows are read from a copy of it and its log.
        const QString stored = m_home.filePath(".local/share/orlicat/history.sqlite");
        QTemporaryDir copy;
        const QString path = copy.filePath(QStringLiteral("history.sqlite"));
        for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
            if (QFile::exists(stored + suffix) && !QFile::copy(stored + suffix, path + suffix))
                return std::nullopt;
        }
        sqlite3 *db = nullptr;
        std::optional<QList<StoredRow>> rows;
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt *statement = nullptr;
            const char *sql = "SELECT ts, value FROM samples WHERE metric = (SELECT id FROM metrics WHERE name = "
                              "'packetLoss') AND ts BETWEEN ?1 AND ?2 AND (SELECT MAX(ts) FROM samples) >= ?2 "
                              "ORDER BY ts";
            if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
                sqlite3_bind_int64(statement, 1, from);
                sqlite3_bind_int64(statement, 2, to);
                QList<StoredRow> found;
                while (sqlite3_step(statement) == SQLITE_ROW)
                    found.append({sqlite3_column_int64(statement, 0), sqlite3_column_double(statement, 1)});
                if (!found.isEmpty())
                    rows = found;
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return rows;
    }

    // A file of the program's data folder.
    QString dataFile(const QString &name) const { return m_home.filePath(".local/share/orlicat/" + name); }

private:
    QTemporaryDir m_home;
    QProcessEnvironment m_env;
    QProcess m_app;
    QString m_why;
};

// What the status said, and when, since a fault was made.
struct Watch
{
    QElapsedTimer clock;
    QStringList seen;
    QList<std::pair<double, QString>> changes; // when each new line was first seen

    Watch() { clock.start(); }
    double seconds() const { return double(clock.elapsed()) / 1000.0; }
};

// Polls the status until `done` holds for its line; the seconds it took, none at the deadline.
std::optional<double> waitForVerdict(const LabOrlicat &orlicat, Watch &watch,
                                     const std::function<bool(const QString &)> &done,
                                     int deadlineMilliseconds = generousMilliseconds)
{
    while (watch.clock.elapsed() < deadlineMilliseconds) {
        const QString line = orlicat.network();
        const double at = watch.seconds();
        if (watch.seen.isEmpty() || !watch.seen.last().endsWith(line)) {
            watch.seen.append(QStringLiteral("+%1 s %2").arg(at, 0, 'f', 1).arg(line));
            watch.changes.append({at, line});
        }
        if (done(line))
            return at;
        QThread::msleep(300);
    }
    return std::nullopt;
}

bool says(const QString &line, const char *text)
{
    return line.contains(QLatin1String(text));
}

bool isStable(const QString &line)
{
    return says(line, "Stable");
}

std::string trail(const Watch &watch)
{
    return watch.seen.join(QLatin1Char('\n')).toStdString();
}

void report(const char *fault, const char *verdict, std::optional<double> seconds)
{
    std::printf("[lab] %s: \"%s\" after %s\n", fault, verdict,
                seconds ? QByteArray::number(*seconds, 'f', 1).append(" s").constData() : "never");
}

// ping's loss in percent, from its summary line.
std::optional<double> pingLoss(const QByteArray &output)
{
    const QRegularExpression loss(QStringLiteral("([0-9.]+)% packet loss"));
    const QRegularExpressionMatch match = loss.match(QString::fromLatin1(output));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toDouble();
}

} // namespace

TEST(ConnectionLab, VerdictsFollowTheFaultsWithinSeconds)
{
    TestNet::ConnectionLab lab;
    if (const std::optional<QString> why = lab.setUp())
        GTEST_SKIP() << "no network lab: " << why->toStdString();
    const PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private bus: " << bus.error().toStdString();
    const LabOrlicat orlicat(lab, bus);
    ASSERT_TRUE(orlicat.whyNot().isEmpty()) << orlicat.whyNot().toStdString();

    {
        Watch watch;
        ASSERT_TRUE(waitForVerdict(orlicat, watch, isStable)) << "never stable:\n" << trail(watch);
    }

    // The router hangs: it answers nothing and forwards nothing.
    {
        ASSERT_EQ(lab.iptables(Place::router, {"-A", "INPUT", "-j", "DROP"}), std::nullopt);
        ASSERT_EQ(lab.iptables(Place::router, {"-A", "FORWARD", "-j", "DROP"}), std::nullopt);
        Watch watch;
        const auto named = waitForVerdict(orlicat, watch, [](const QString &line) {
            return says(line, "Your router isn't responding");
        });
        report("router hung", "Your router isn't responding", named);
        EXPECT_LE(named.value_or(1e9), nameWithinSeconds) << trail(watch);
        lab.clearFaults();
        Watch back;
        ASSERT_TRUE(waitForVerdict(orlicat, back, isStable)) << trail(back);
    }

    // The internet is lost behind a live router, long enough for a DNS check
    // to fail meanwhile; once it is back the stale check must not speak.
    {
        ASSERT_EQ(lab.iptables(Place::provider, {"-A", "FORWARD", "-j", "DROP"}), std::nullopt);
        Watch watch;
        const auto named = waitForVerdict(orlicat, watch, [](const QString &line) {
            return says(line, "Router fine, internet not responding");
        });
        report("internet lost behind a live router", "Router fine, internet not responding", named);
        EXPECT_LE(named.value_or(1e9), nameWithinSeconds) << trail(watch);
        // The name server is beyond the provider too: a check made now gets no answer.
        waitForVerdict(orlicat, watch, [](const QString &) { return false; }, 40'000);
        EXPECT_TRUE(watch.seen.last().contains("Router fine, internet not responding")) << trail(watch);

        lab.clearFaults();
        const qint64 restored = QDateTime::currentSecsSinceEpoch();
        Watch back;
        const auto stable = waitForVerdict(orlicat, back, isStable);
        report("internet back", "Stable", stable);
        ASSERT_TRUE(stable) << trail(back);
        waitForVerdict(orlicat, back, [](const QString &) { return false; }, 35'000);
        for (const QString &line : std::as_const(back.seen))
            EXPECT_FALSE(line.contains("websites may not open")) << trail(back);

        // Every round of the outage was lost, and the stored loss says so.
        const std::optional<double> stored = orlicat.storedLoss(20, restored - 10);
        std::printf("[lab] internet lost: stored loss %.1f %% over the outage's last 20 s\n", stored.value_or(-1));
        EXPECT_GE(stored.value_or(0), 90.0);
    }

    // The name server answers every query with SERVFAIL, then with REFUSED, then
    // says that no name exists, not even the root.
    for (const auto behaviour : {TestNet::FakeNameServer::Behaviour::serverFailure,
                                 TestNet::FakeNameServer::Behaviour::refused,
                                 TestNet::FakeNameServer::Behaviour::deniesAll}) {
        lab.names().setBehaviour(behaviour);
        Watch watch;
        const auto named = waitForVerdict(orlicat, watch, [](const QString &line) {
            return says(line, "Connected, but websites may not open");
        });
        const char *fault = behaviour == TestNet::FakeNameServer::Behaviour::serverFailure ? "SERVFAIL"
            : behaviour == TestNet::FakeNameServer::Behaviour::refused                  ? "REFUSED"
                                                                                         : "NXDOMAIN for every name";
        report(fault, "Connected, but websites may not open", named);
        // Checked every 30 s: named at the next check.
        EXPECT_LE(named.value_or(1e9), 40.0 * TestSupport::slowdown) << trail(watch);
        lab.names().setBehaviour(TestNet::FakeNameServer::Behaviour::nameError);
        Watch back;
        ASSERT_TRUE(waitForVerdict(orlicat, back, isStable)) << trail(back);
    }

    // 30 % of what the computer sends is lost before the router: the trouble
    // is on the local network, never beyond the router.
    {
        ASSERT_EQ(lab.iptables(Place::router, {"-t", "raw", "-A", "PREROUTING", "-i", "lan", "-m", "statistic",
                                               "--mode", "random", "--probability", "0.3", "-j", "DROP"}),
                  std::nullopt);
        Watch watch;
        const auto named = waitForVerdict(orlicat, watch, [](const QString &line) {
            return says(line, "on your network");
        });
        report("30 % lost before the router", "… on your network", named);
        EXPECT_TRUE(named) << trail(watch);
        waitForVerdict(orlicat, watch, [](const QString &) { return false; }, 30'000);
        for (const QString &line : std::as_const(watch.seen))
            EXPECT_FALSE(line.contains("beyond your router")) << trail(watch);
        lab.clearFaults();
        Watch back;
        ASSERT_TRUE(waitForVerdict(orlicat, back, isStable)) << trail(back);
    }

    // Five of every eight echo requests are lost at the provider, chosen by
    // their sequence number (low three bits 1, 2, 4, 5 or 7: never more than two
    // lost in a row) so that ping and Orlicat lose exactly the same share however
    // their packets interleave, and a second ask within a round, which repeats the
    // round's number, meets the round's fate; and 30 % of the TCP SYNs. ping is
    // the reference for the loss, and no connect that needed a resent SYN shows
    // as latency.
    {
        for (const char *lowBits : {"1", "2", "4", "5", "7"}) {
            // The u32 match reads the sequence past an IP header of any length.
            const QString sequenceIs = QStringLiteral("0>>22&0x3C@4&0x7=%1").arg(QLatin1StringView(lowBits));
            ASSERT_EQ(lab.iptables(Place::provider, {"-t", "raw", "-A", "PREROUTING", "-i", "cpe", "-p", "icmp",
                                                     "--icmp-type", "echo-request", "-m", "u32", "--u32",
                                                     sequenceIs, "-j", "DROP"}),
                      std::nullopt);
        }
        ASSERT_EQ(lab.iptables(Place::provider, {"-t", "raw", "-A", "PREROUTING", "-i", "cpe", "-p", "tcp", "--syn",
                                                 "-m", "statistic", "--mode", "random", "--probability", "0.3", "-j",
                                                 "DROP"}),
                  std::nullopt);
        QProcess ping;
        lab.startIn(Place::computer, ping, QStringLiteral("/usr/bin/ping"),
                    {"-n", "-q", "-s", "100", "-i", "1", "-W", "1", "-w", "60", TestNet::ConnectionLab::target});
        ping.start();
        Watch watch;
        waitForVerdict(orlicat, watch, [&](const QString &) { return ping.state() == QProcess::NotRunning; },
                       70'000);
        ping.waitForFinished(20000);
        const qint64 end = QDateTime::currentSecsSinceEpoch();
        const std::optional<double> reference = pingLoss(ping.readAllStandardOutput());
        // The rounds of ping's last 30 s.
        const std::optional<double> stored = orlicat.storedLoss(30, end);
        std::printf("[lab] five eighths lost at the provider: stored loss %.1f %% against ping's %.1f %%\n",
                    stored.value_or(-1), reference.value_or(-1));
        EXPECT_TRUE(reference && stored);
        EXPECT_NEAR(stored.value_or(-100), reference.value_or(100), 10.0) << trail(watch);
        EXPECT_TRUE(watch.seen.last().contains("beyond your router")) << trail(watch);
        const QRegularExpression slowTCP(QStringLiteral("([0-9][0-9.,]*) ms over TCP"));
        for (const QString &line : std::as_const(watch.seen)) {
            const QRegularExpressionMatch match = slowTCP.match(line);
            if (match.hasMatch()) {
                EXPECT_LT(match.captured(1).remove(QLatin1Char(',')).toDouble(), 1000) << trail(watch);
            }
        }

        lab.clearFaults();
        Watch back;
        const auto icmp = waitForVerdict(orlicat, back, [](const QString &line) {
            return !line.isEmpty() && !line.contains("over TCP");
        });
        report("loss lifted", "no longer over TCP", icmp);
        EXPECT_LE(icmp.value_or(1e9), nameWithinSeconds) << trail(back);
    }
}

namespace {

// Polls for `milliseconds` whatever the status says: the faults below run by the clock.
void watchFor(const LabOrlicat &orlicat, Watch &watch, int milliseconds)
{
    waitForVerdict(orlicat, watch, [](const QString &) { return false; }, milliseconds);
}

// One call the lab's notification server received.
struct ServerCall
{
    qint64 at = 0; // seconds since 1970
    QString summary;
    quint32 replaces = 0; // a Notify that updates an open bubble names it
    QString body;
    int urgency = 1; // 2 for a critical fault
};

// The calls of `method` the notification server received so far; with `connection`,
// only the connection's notifications (a loaded machine may post others).
QList<ServerCall> serverCalls(const PrivateBus &bus, const QString &method, bool connection = false)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                                       QStringLiteral("/org/freedesktop/Notifications"),
                                                       QStringLiteral("org.freedesktop.DBus.Mock"),
                                                       QStringLiteral("GetMethodCalls"));
    call.setArguments({method});
    const QDBusMessage reply = bus.connection().call(call, QDBus::Block, 10000);
    QList<ServerCall> calls;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return calls;
    const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        quint64 time = 0;
        QVariantList arguments;
        list.beginStructure();
        list >> time >> arguments;
        list.endStructure();
        const QString summary = arguments.value(3).toString();
        if (!connection || summary.contains(QLatin1String("nternet")) || summary.contains(QLatin1String("Websites")))
            calls.append({qint64(time), summary, arguments.value(1).toUInt(), arguments.value(4).toString(),
                          qdbus_cast<QVariantMap>(arguments.value(6)).value(QStringLiteral("urgency"), 1).toInt()});
    }
    list.endArray();
    return calls;
}

bool isSlow(const QString &line)
{
    static const QRegularExpression slow(QStringLiteral("[Ss]low"));
    return slow.match(line).hasMatch();
}

// One echo ping sent: when (ms since 1970), and whether it was answered.
struct PingedEcho
{
    qint64 sentAt = 0;
    bool answered = false;
};

// The `count` echoes of `ping -D -i 1`'s output. Only answers are printed, with
// the time they came (a tenth of a millisecond after the echo in the lab); a
// lost echo was sent a second after the one before it.
QList<PingedEcho> pingedEchoes(const QByteArray &output, int count)
{
    static const QRegularExpression reply(QStringLiteral("^\\[([0-9.]+)\\] .*icmp_seq=([0-9]+) "),
                                          QRegularExpression::MultilineOption);
    QHash<int, qint64> answeredAt;
    for (auto match = reply.globalMatch(QString::fromLatin1(output)); match.hasNext();) {
        const QRegularExpressionMatch line = match.next();
        answeredAt.insert(line.captured(2).toInt(), qint64(line.captured(1).toDouble() * 1000));
    }
    QList<PingedEcho> echoes;
    if (answeredAt.isEmpty())
        return echoes;
    const int first = *std::min_element(answeredAt.keyBegin(), answeredAt.keyEnd());
    qint64 at = answeredAt.value(first) - first * 1000;
    for (int sequence = 1; sequence <= count; ++sequence) {
        const auto answered = answeredAt.constFind(sequence);
        at = answered != answeredAt.cend() ? *answered : at + 1000;
        echoes.append({at, answered != answeredAt.cend()});
    }
    return echoes;
}

// A lab, a bus with a notification server, and Orlicat in the lab's computer,
// stable before the case begins.
class LabCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const std::optional<QString> why = m_lab.setUp())
            GTEST_SKIP() << "no network lab: " << why->toStdString();
        if (!m_bus.isRunning())
            GTEST_SKIP() << "no private bus: " << m_bus.error().toStdString();
        if (!m_bus.startTemplate(QStringLiteral("notification_daemon"), QStringLiteral("org.freedesktop.Notifications")))
            GTEST_SKIP() << "no notification server: " << m_bus.error().toStdString();
        m_orlicat = std::make_unique<LabOrlicat>(m_lab, m_bus, pingInterval());
        ASSERT_TRUE(m_orlicat->whyNot().isEmpty()) << m_orlicat->whyNot().toStdString();
        waitUntilStable();
    }

    virtual int pingInterval() const { return 1; }

    void waitUntilStable()
    {
        Watch watch;
        ASSERT_TRUE(waitForVerdict(*m_orlicat, watch, isStable)) << "never stable:\n" << trail(watch);
    }

    // ping's echoes while `fault` runs for `seconds`, ping beside Orlicat the whole time
    // (by count: with a deadline ping stops at its first send error, a link down).
    QList<PingedEcho> pinged(int seconds, const std::function<void(Watch &)> &fault)
    {
        QProcess ping;
        m_lab.startIn(Place::computer, ping, QStringLiteral("/usr/bin/ping"),
                      {"-n", "-D", "-i", "1", "-W", "1", "-c", QString::number(seconds), TestNet::ConnectionLab::target});
        ping.start();
        Watch watch;
        fault(watch);
        ping.waitForFinished(30000);
        const QByteArray output = ping.readAllStandardOutput() + ping.readAllStandardError();
        std::printf("[lab] ping: %s\n", output.mid(output.indexOf("---")).simplified().constData());
        return pingedEchoes(output, seconds);
    }

    TestNet::ConnectionLab m_lab;
    PrivateBus m_bus;
    std::unique_ptr<LabOrlicat> m_orlicat;
};

// The same lab with Orlicat pinging every 5 s.
class LabCaseAtFiveSeconds : public LabCase
{
protected:
    int pingInterval() const override { return 5; }
};

// How long random loss runs; the default shows the faults of old, a longer run
// (the 3 minutes of the field report) is one variable away. Loss at the provider
// is named once the rounds rule out loss at home: after 40 s at a third lost,
// later now and then, so the default leaves room for it.
int lossSeconds()
{
    const int seconds = qEnvironmentVariableIntValue("ORLICAT_LAB_LOSS_SECONDS");
    return seconds > 0 ? seconds : 90;
}

// Drops a share of what enters `place` on `interface`, at random.
std::optional<QString> randomLoss(const TestNet::ConnectionLab &lab, Place place, const char *interface,
                                  double probability)
{
    return lab.iptables(place, {"-t", "raw", "-A", "PREROUTING", "-i", interface, "-m", "statistic", "--mode",
                                "random", "--probability", QString::number(probability), "-j", "DROP"});
}

// The bubbles withdrawn after the connection's post number `posted` (counted from
// 0), in the order the server took the calls: a bubble of an earlier fault,
// withdrawn after its calm while a later case runs, is no withdrawal of its.
qsizetype closedAfterPost(const PrivateBus &bus, qsizetype posted)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                                       QStringLiteral("/org/freedesktop/Notifications"),
                                                       QStringLiteral("org.freedesktop.DBus.Mock"),
                                                       QStringLiteral("GetCalls"));
    const QDBusMessage reply = bus.connection().call(call, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 0;
    qsizetype posts = 0;
    qsizetype closed = 0;
    const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        quint64 time = 0;
        QString method;
        QVariantList arguments;
        list.beginStructure();
        list >> time >> method >> arguments;
        list.endStructure();
        const QString summary = arguments.value(3).toString();
        if (method == QLatin1String("Notify")
            && (summary.contains(QLatin1String("nternet")) || summary.contains(QLatin1String("Websites"))))
            ++posts;
        else if (method == QLatin1String("CloseNotification") && posts > posted)
            ++closed;
    }
    list.endArray();
    return closed;
}

// The connection's posts as bubbles: a Notify that replaces the bubble shown is
// that bubble, updated. The program replaces its bubble when the level rises,
// or for a new place at most once a minute; `unruly` counts the updates that
// follow neither rule.
struct Bubbles
{
    int bubbles = 0;
    int updates = 0;
    int unruly = 0;
    QStringList seen;
};

// Where a bubble's advice places the trouble, in its words.
QString placeIn(const QString &body)
{
    for (const char *place : {"beyond it", "between your computer and the router", "router stopped answering"}) {
        if (body.contains(QLatin1String(place)))
            return QLatin1String(place);
    }
    return {};
}

Bubbles bubblesOf(const QList<ServerCall> &notes, qint64 from)
{
    Bubbles result;
    const ServerCall *shown = nullptr;
    for (const ServerCall &note : notes) {
        // The first post may replace the bubble of a fault before it.
        const bool update = shown && note.replaces;
        if (update) {
            ++result.updates;
            const bool rises = note.urgency > shown->urgency;
            const bool moved = placeIn(note.body) != placeIn(shown->body) && note.at - shown->at >= 60;
            result.unruly += !rises && !moved;
        } else {
            ++result.bubbles;
        }
        result.seen.append(QStringLiteral("+%1 s %2%3%4%5")
                               .arg(note.at - from)
                               .arg(note.summary, note.urgency > 1 ? QStringLiteral(", critical") : QString(),
                                    placeIn(note.body).isEmpty() ? QString() : QStringLiteral(", ") + placeIn(note.body),
                                    update ? QStringLiteral(" (update)") : QString()));
        shown = &note;
    }
    return result;
}

} // namespace

// Once the line is back, the outage's lost rounds make no "slow" verdict and no
// notification, and the bubble the outage showed is withdrawn.
TEST_F(LabCase, NoAlarmOnceTheLineIsBack)
{
    struct Outage
    {
        const char *name;
        Place place;
        const char *verdict;
    };
    const Outage outages[] = {
        {"internet lost behind a live router", Place::provider, "Router fine, internet not responding"},
        {"router hung", Place::router, "Your router isn't responding"},
    };
    for (const Outage &outage : outages) {
        const qsizetype closesBefore = serverCalls(m_bus, QStringLiteral("CloseNotification")).size();
        const qint64 began = QDateTime::currentSecsSinceEpoch();
        if (outage.place == Place::router) {
            ASSERT_EQ(m_lab.iptables(Place::router, {"-A", "INPUT", "-j", "DROP"}), std::nullopt);
        }
        ASSERT_EQ(m_lab.iptables(outage.place, {"-A", "FORWARD", "-j", "DROP"}), std::nullopt);
        Watch watch;
        const auto named = waitForVerdict(*m_orlicat, watch, [&](const QString &line) { return says(line, outage.verdict); });
        report(outage.name, outage.verdict, named);
        ASSERT_TRUE(named) << trail(watch);
        // Long enough for the alert: the connection holds a problem 15 s before it notifies.
        waitForVerdict(*m_orlicat, watch, [&](const QString &) {
            const QList<ServerCall> notes = serverCalls(m_bus, QStringLiteral("Notify"), true);
            return !notes.isEmpty() && notes.last().at >= began;
        }, 60'000);

        m_lab.clearFaults();
        const qint64 restored = QDateTime::currentSecsSinceEpoch();
        Watch back;
        watchFor(*m_orlicat, back, 33'000);
        const auto stable = std::find_if(back.changes.cbegin(), back.changes.cend(),
                                         [](const auto &change) { return isStable(change.second); });
        report("line back", "Stable", stable == back.changes.cend() ? std::nullopt : std::optional(stable->first));
        // The line seen at +3 s, and every one after it.
        for (qsizetype i = 0; i < back.changes.size(); ++i) {
            const bool last = i + 1 == back.changes.size();
            if (!last && back.changes[i + 1].first <= 3.0)
                continue;
            EXPECT_FALSE(isSlow(back.changes[i].second) || says(back.changes[i].second, "responding"))
                << outage.name << ":\n" << trail(back);
        }
        const QList<ServerCall> notes = serverCalls(m_bus, QStringLiteral("Notify"), true);
        for (const ServerCall &note : notes) {
            if (note.at > restored + 3) {
                EXPECT_TRUE(note.summary.endsWith(QLatin1String("back to normal")))
                    << outage.name << ": \"" << note.summary.toStdString() << "\" after recovery";
            }
        }
        // The outage's bubble is withdrawn (recovery notices are off).
        const bool alerted = std::any_of(notes.cbegin(), notes.cend(), [&](const ServerCall &note) {
            return note.at >= began && note.at <= restored;
        });
        if (alerted) {
            EXPECT_GT(serverCalls(m_bus, QStringLiteral("CloseNotification")).size(), closesBefore) << outage.name;
        }
        std::printf("[lab] %s: %s, %lld notification(s) after the line was back\n", outage.name,
                    alerted ? "alerted" : "not alerted",
                    qlonglong(std::count_if(notes.cbegin(), notes.cend(),
                                            [&](const ServerCall &note) { return note.at > restored; })));
        waitUntilStable();
    }
}

// A third of the packets lost at random, at the provider or on the home network,
// is heavy loss, never an outage: no "not responding", the place once named
// holds, and the fault shows one bubble, updated only as the program updates
// it (the level rises, or a new place a minute on at the earliest): counted as
// posts, a bubble shown at warning, raised and then placed made three.
TEST_F(LabCase, RandomLossOfAThirdIsNoOutage)
{
    struct Loss
    {
        const char *name;
        Place place;
        const char *interface;
        const char *placeText;
    };
    const Loss losses[] = {
        {"30 % lost at the provider", Place::provider, "cpe", "beyond your router"},
        {"30 % lost on the home network", Place::router, "lan", "on your network"},
    };
    for (const Loss &loss : losses) {
        const qsizetype notesBefore = serverCalls(m_bus, QStringLiteral("Notify"), true).size();
        const qint64 began = QDateTime::currentSecsSinceEpoch();
        ASSERT_EQ(randomLoss(m_lab, loss.place, loss.interface, 0.3), std::nullopt);
        Watch watch;
        watchFor(*m_orlicat, watch, lossSeconds() * 1000);
        const Bubbles notes = bubblesOf(serverCalls(m_bus, QStringLiteral("Notify"), true).mid(notesBefore), began);
        // One fault, one bubble: its calms of a few seconds withdraw nothing.
        const qsizetype withdrawn = closedAfterPost(m_bus, notesBefore);
        m_lab.clearFaults();

        std::optional<double> named;
        int dropped = 0;
        int outageWords = 0;
        for (const auto &[at, line] : std::as_const(watch.changes)) {
            outageWords += says(line, "responding");
            if (!named && says(line, loss.placeText))
                named = at;
            else if (named && isSlow(line) && !says(line, loss.placeText))
                ++dropped;
        }
        report(loss.name, loss.placeText, named);
        std::printf("[lab] %s: %d outage verdicts, place dropped %d times, %d bubble(s) updated %d times (%s), "
                    "%lld withdrawn in %d s\n",
                    loss.name, outageWords, dropped, notes.bubbles, notes.updates,
                    qPrintable(notes.seen.join(QStringLiteral(" | "))), qlonglong(withdrawn), lossSeconds());
        EXPECT_EQ(outageWords, 0) << trail(watch);
        EXPECT_TRUE(named) << trail(watch);
        EXPECT_EQ(dropped, 0) << trail(watch);
        // One bubble, updated in place when the level rises or the place is named.
        EXPECT_LE(notes.bubbles, 1) << notes.seen.join(" | ").toStdString();
        EXPECT_EQ(notes.unruly, 0) << notes.seen.join(" | ").toStdString();
        EXPECT_EQ(withdrawn, 0) << trail(watch);
        waitUntilStable();
    }
}

// A line that comes and goes every 5 s, at the provider or as a home link that
// drops, is stored as the share of rounds lost in time: the share of time it was
// down over the stored rows' span, which ping beside it at the provider counts
// too (over its whole run, ping counted halves outside the rows, and a loaded
// machine made those longer or shorter: a failure by 5.007 points). No ping runs beside the
// link: its echoes sent while the link is down leave the computer asking for the
// router's address, and whether the rounds sent as the link comes back get through
// would hang on when those asks run out.
TEST_F(LabCase, FlappingIsStoredAsPingCountsIt)
{
    struct Flap
    {
        const char *name;
        std::function<std::optional<QString>(bool down)> set;
        bool againstPing;
    };
    // One rule at the provider, added and taken away again: each change takes
    // effect as its call returns (clearing every place's rules takes seconds under load).
    bool dropping = false;
    const Flap flaps[] = {
        {"5 s down, 5 s up at the provider",
         [&](bool down) {
             if (down == dropping)
                 return std::optional<QString>();
             dropping = down;
             return m_lab.iptables(Place::provider, {down ? "-A" : "-D", "FORWARD", "-j", "DROP"});
         },
         true},
        {"home link down 5 s, up 5 s", [this](bool down) { return m_lab.setHomeLink(!down); }, false},
    };
    // Halves of 5 s and a twelfth: each cycle's changes fall a sixth of a second
    // later in the second than the last, so that rounds sent each second sample the
    // time down evenly. At 5 s sharp every down half holds the same 5 or 6 rounds,
    // a fixed phase that put each stored row 10 points off.
    constexpr int halves = 12;
    constexpr int halfMilliseconds = 5000 + 1000 / 12;
    constexpr int flapSeconds = halves * halfMilliseconds / 1000 + 1;
    // A lost round is stored once its time-outs are over, up to 3 s after it was sent.
    constexpr qint64 storedLateSeconds = 3;
    for (const Flap &flap : flaps) {
        // When each change took effect (ms since 1970): a loaded machine makes the
        // halves longer or shorter (a status poll may take a second or more), so
        // the share of time down is measured, not assumed to be half.
        QList<qint64> changes;
        const auto flapping = [&](Watch &watch) {
            // Up first: ping has sent its first echo before the line goes.
            for (int half = 0; half < halves; ++half) {
                ASSERT_EQ(flap.set(half % 2 == 1), std::nullopt);
                changes.append(QDateTime::currentMSecsSinceEpoch());
                // No status polls meanwhile: one that took seconds under load
                // moved the next change with it, and the rounds no longer
                // sampled the halves evenly.
                while (watch.clock.elapsed() < (half + 1) * halfMilliseconds)
                    QThread::msleep(std::clamp<qint64>((half + 1) * halfMilliseconds - watch.clock.elapsed(), 1, 100));
            }
            ASSERT_EQ(flap.set(false), std::nullopt);
            changes.append(QDateTime::currentMSecsSinceEpoch());
        };
        QList<PingedEcho> echoes;
        if (flap.againstPing) {
            echoes = pinged(flapSeconds, flapping);
            ASSERT_FALSE(echoes.isEmpty()) << flap.name;
        } else {
            Watch watch;
            flapping(watch);
        }
        ASSERT_EQ(changes.size(), halves + 1);
        // The rows whose 10 s lie wholly inside the flapping, each after the row
        // that closed before it, and the time down over the same span. A row is
        // closed within the second it is stamped with.
        const QList<LabOrlicat::StoredRow> rows =
            m_orlicat->storedLossRows(changes.first() / 1000 + 1 + storedLateSeconds, changes.last() / 1000 - 1);
        ASSERT_GE(rows.size(), 2) << flap.name;
        const qint64 from = rows.first().at * 1000 + 500;
        const qint64 to = rows.last().at * 1000 + 500;
        double stored = 0;
        for (qsizetype row = 1; row < rows.size(); ++row)
            stored += rows[row].percent / double(rows.size() - 1);
        qint64 down = 0;
        for (qsizetype half = 1; half + 1 < changes.size(); half += 2)
            down += std::max<qint64>(0, std::min(changes[half + 1], to) - std::max(changes[half], from));
        const double downShare = double(down) / double(to - from) * 100;
        // ping's echoes over the same span: over its whole run, ping counted
        // halves outside the rows, which a loaded machine makes longer or shorter.
        const auto inSpan = [&](const PingedEcho &echo) { return echo.sentAt >= from && echo.sentAt < to; };
        const qsizetype pingedInSpan = std::count_if(echoes.cbegin(), echoes.cend(), inSpan);
        const qsizetype lostInSpan = std::count_if(echoes.cbegin(), echoes.cend(), [&](const PingedEcho &echo) {
            return inSpan(echo) && !echo.answered;
        });
        const std::optional<double> pingShare =
            pingedInSpan > 0 ? std::optional(double(lostInSpan) / double(pingedInSpan) * 100) : std::nullopt;
        std::printf("[lab] %s: stored loss %.1f %% in %lld rows, down %.1f %% of their time; ping's loss over them "
                    "%s\n",
                    flap.name, stored, qlonglong(rows.size() - 1), downShare,
                    pingShare ? QByteArray::number(*pingShare, 'f', 1).append(" %").constData() : "not measured");
        // Judged against the time down over the rows' own span. ping counts it
        // with rounds of its own, each a second, at other instants: each count
        // is off the time down by a fraction of a round at every change, and
        // the two counts apart by up to twice that (5 points in 40 rounds).
        EXPECT_NEAR(stored, downShare, 5.0) << flap.name;
        if (flap.againstPing) {
            EXPECT_TRUE(pingShare) << flap.name;
        }
        waitUntilStable();
    }
}

// Light random loss on the home network, where the router loses as much as
// the target: never put beyond the router (the rule of a twenty-answer run
// did so in 3 of 16 spells of the field report, and told the user to call the
// provider).
TEST_F(LabCase, LightLossAtHomeIsNeverPlacedBeyondTheRouter)
{
    for (const double share : {0.1, 0.2}) {
        ASSERT_EQ(randomLoss(m_lab, Place::router, "lan", share), std::nullopt);
        Watch watch;
        watchFor(*m_orlicat, watch, lossSeconds() * 1000);
        m_lab.clearFaults();
        const qsizetype beyond = std::count_if(watch.changes.cbegin(), watch.changes.cend(), [](const auto &change) {
            return says(change.second, "beyond your router");
        });
        std::printf("[lab] %.0f %% lost on the home network: %lld verdict(s) beyond the router in %d s\n",
                    share * 100, qlonglong(beyond), lossSeconds());
        EXPECT_EQ(beyond, 0) << trail(watch);
        waitUntilStable();
    }
}

// At 5-s pings the end of a fault shows as soon as at 1-s pings: "Stable"
// within 20 s of the loss's end (a window of twenty rounds held the verdict
// 100 s), and the place is not named anew after the end.
TEST_F(LabCaseAtFiveSeconds, TheEndOfLossShowsWithinSeconds)
{
    ASSERT_EQ(randomLoss(m_lab, Place::router, "lan", 0.3), std::nullopt);
    Watch watch;
    watchFor(*m_orlicat, watch, 60'000);
    m_lab.clearFaults();
    Watch back;
    const auto stable = waitForVerdict(*m_orlicat, back, isStable, 60'000);
    report("5-s pings, 30 % lost on the home network: loss ended", "Stable", stable);
    EXPECT_LE(stable.value_or(1e9), 20.0 * TestSupport::slowdown) << trail(watch) << "\nafter:\n" << trail(back);
    for (const QString &line : std::as_const(back.seen))
        EXPECT_FALSE(line.contains("beyond your router")) << trail(back);
}

// A home link down 5 s of every 10 s: each drop is shorter than the hold, but
// together they are one fault, named and posted once with the count of drops,
// and the line is stable again a calm minute after the last drop.
TEST_F(LabCase, ALinkThatKeepsDroppingIsOneFault)
{
    const qsizetype notesBefore = serverCalls(m_bus, QStringLiteral("Notify"), true).size();
    constexpr int flapSeconds = 60;
    Watch watch;
    for (int half = 0; half < flapSeconds / 5; ++half) {
        ASSERT_EQ(m_lab.setHomeLink(half % 2 == 1), std::nullopt);
        watchFor(*m_orlicat, watch, (half + 1) * 5000);
    }
    ASSERT_EQ(m_lab.setHomeLink(true), std::nullopt);
    const auto named = std::find_if(watch.changes.cbegin(), watch.changes.cend(),
                                    [](const auto &change) { return says(change.second, "Connection keeps dropping"); });
    report("home link down 5 s of every 10 s", "Connection keeps dropping",
           named == watch.changes.cend() ? std::nullopt : std::optional(named->first));
    EXPECT_NE(named, watch.changes.cend()) << trail(watch);

    Watch back;
    const auto stable = waitForVerdict(*m_orlicat, back, isStable);
    report("home link steady again", "Stable", stable);
    EXPECT_TRUE(stable) << trail(back);
    const QList<ServerCall> notes = serverCalls(m_bus, QStringLiteral("Notify"), true).mid(notesBefore);
    // One bubble, its count kept current in place (a Notify that replaces it).
    QStringList summaries;
    QStringList bubbles;
    for (const ServerCall &note : notes) {
        const bool update = note.replaces && !bubbles.isEmpty() && bubbles.last() == note.summary;
        summaries.append(update ? note.summary + QStringLiteral(" (update)") : note.summary);
        if (!update)
            bubbles.append(note.summary);
    }
    std::printf("[lab] home link dropping: %lld notification(s): %s\n", qlonglong(notes.size()),
                qPrintable(summaries.join(QStringLiteral(" | "))));
    EXPECT_EQ(bubbles.count(QStringLiteral("Internet keeps dropping")), 1) << summaries.join(" | ").toStdString();
}

// On a network of IPv6 alone the default target is asked by its IPv6 address
// and the router by its IPv6 one: the line reads "Stable", never "nothing gets
// through"; and a provider that forwards nothing is placed beyond the router,
// which answers.
TEST(ConnectionLabIPv6, AnIPv6OnlyNetworkIsMeasuredOverIPv6)
{
    TestNet::ConnectionLab lab(TestNet::ConnectionLab::Addressing::ipv6Only);
    if (const std::optional<QString> why = lab.setUp())
        GTEST_SKIP() << "no network lab: " << why->toStdString();
    const PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private bus: " << bus.error().toStdString();
    const LabOrlicat orlicat(lab, bus);
    ASSERT_TRUE(orlicat.whyNot().isEmpty()) << orlicat.whyNot().toStdString();

    Watch watch;
    const auto stable = waitForVerdict(orlicat, watch, isStable);
    report("IPv6 only", "Stable", stable);
    ASSERT_TRUE(stable) << trail(watch);
    watchFor(orlicat, watch, int(*stable * 1000) + 10'000);
    // The first rounds may wait for neighbour discovery; once stable, the line stays so.
    for (const auto &[at, line] : std::as_const(watch.changes)) {
        EXPECT_FALSE(line.contains("nothing gets through")) << trail(watch);
        EXPECT_FALSE(at > *stable && !isStable(line)) << trail(watch);
    }

    ASSERT_EQ(lab.iptables(Place::provider, {"-A", "FORWARD", "-j", "DROP"}), std::nullopt);
    Watch fault;
    const auto named = waitForVerdict(orlicat, fault, [](const QString &line) {
        return says(line, "Router fine, internet not responding");
    });
    report("IPv6 only, provider forwards nothing", "Router fine, internet not responding", named);
    EXPECT_TRUE(named) << trail(fault);
}

namespace {

// The same lab with Orlicat pinging every 15 s, and every 60 s.
class LabCaseAtFifteenSeconds : public LabCase
{
protected:
    int pingInterval() const override { return 15; }
};

class LabCaseAtSixtySeconds : public LabCase
{
protected:
    int pingInterval() const override { return 60; }
};

// The bodies of the connection's bubbles posted since `from` (seconds since 1970).
QStringList connectionBodiesSince(const PrivateBus &bus, qint64 from)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                                       QStringLiteral("/org/freedesktop/Notifications"),
                                                       QStringLiteral("org.freedesktop.DBus.Mock"),
                                                       QStringLiteral("GetMethodCalls"));
    call.setArguments({QStringLiteral("Notify")});
    const QDBusMessage reply = bus.connection().call(call, QDBus::Block, 10000);
    QStringList bodies;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return bodies;
    const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        quint64 time = 0;
        QVariantList arguments;
        list.beginStructure();
        list >> time >> arguments;
        list.endStructure();
        const QString summary = arguments.value(3).toString();
        if (qint64(time) >= from && summary.contains(QLatin1String("nternet")))
            bodies.append(arguments.value(4).toString());
    }
    list.endArray();
    return bodies;
}

// The connection's stored events that began from `from` (seconds since 1970),
// once every one of them has ended (the store writes them as they change); none
// at the deadline.
std::optional<int> endedConnectionEvents(const LabOrlicat &orlicat, qint64 from)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60'000 * TestSupport::slowdown) {
        sqlite3 *db = nullptr;
        std::optional<int> count;
        // The running program holds its file alone: read from a copy of it and its log.
        const QString stored = orlicat.dataFile(QStringLiteral("events.sqlite"));
        QTemporaryDir copy;
        const QString copied = copy.filePath(QStringLiteral("events.sqlite"));
        for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
            if (QFile::exists(stored + suffix))
                QFile::copy(stored + suffix, copied + suffix);
        }
        const QByteArray path = QFile::encodeName(copied);
        if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt *statement = nullptr;
            if (sqlite3_prepare_v2(db,
                                   "SELECT COUNT(*), COUNT(ended) FROM events WHERE pillar = 'network' AND started >= ?1",
                                   -1, &statement, nullptr)
                == SQLITE_OK) {
                sqlite3_bind_int64(statement, 1, from);
                if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_int(statement, 0) > 0
                    && sqlite3_column_int(statement, 0) == sqlite3_column_int(statement, 1))
                    count = sqlite3_column_int(statement, 0);
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        if (count)
            return count;
        QThread::msleep(1000);
    }
    return std::nullopt;
}

} // namespace

// A router that drops echoes to itself and forwards everything (common on a
// provider's box) is no fault, and tells nothing of the fault that comes later:
// when the provider's link goes down, the status never says "Your router isn't
// responding" and no bubble says to check the cable.
TEST_F(LabCase, ARouterThatIgnoresEchoesIsNotBlamedForAnOutageBeyondIt)
{
    ASSERT_EQ(m_lab.iptables(Place::router, {"-A", "INPUT", "-p", "icmp", "--icmp-type", "echo-request", "-j", "DROP"}),
              std::nullopt);
    Watch calm;
    watchFor(*m_orlicat, calm, 90'000);
    for (const auto &[at, line] : std::as_const(calm.changes))
        EXPECT_TRUE(isStable(line)) << trail(calm);

    const qint64 began = QDateTime::currentSecsSinceEpoch();
    ASSERT_EQ(m_lab.iptables(Place::provider, {"-A", "FORWARD", "-j", "DROP"}), std::nullopt);
    Watch watch;
    const auto named = waitForVerdict(*m_orlicat, watch, [](const QString &line) { return says(line, "responding")
                                                                                        || says(line, "nothing gets through"); });
    report("provider down behind a router that ignores echoes", "an outage", named);
    EXPECT_TRUE(named) << trail(watch);
    // Past the connection's 15-s hold, for the bubble.
    watchFor(*m_orlicat, watch, 45'000);
    const QStringList bodies = connectionBodiesSince(m_bus, began);
    std::printf("[lab] provider down behind a router that ignores echoes: %lld bubble(s): %s\n",
                qlonglong(bodies.size()), qPrintable(bodies.join(QStringLiteral(" | "))));
    for (const auto &[at, line] : std::as_const(watch.changes))
        EXPECT_FALSE(says(line, "Your router isn't responding")) << trail(watch);
    for (const QString &body : bodies)
        EXPECT_FALSE(body.contains(QLatin1String("Check the Wi-Fi or the cable"))) << body.toStdString();
    m_lab.clearFaults();
    waitUntilStable();
}

// At 5-s pings, 30 % lost beyond the router for two minutes is one fault: one
// stored event, one bubble, no words of a name-server fault, and "Stable" within
// 20 s of the loss's end (the window of three rounds flapped, posted a second
// bubble after the end and stored two events).
TEST_F(LabCaseAtFiveSeconds, SteadyLossIsOneFaultThatEndsWithinSeconds)
{
    constexpr int lossSeconds = 120;
    const qint64 began = QDateTime::currentSecsSinceEpoch();
    const qsizetype notesBefore = serverCalls(m_bus, QStringLiteral("Notify"), true).size();
    ASSERT_EQ(randomLoss(m_lab, Place::provider, "cpe", 0.3), std::nullopt);
    Watch watch;
    watchFor(*m_orlicat, watch, lossSeconds * 1000);
    m_lab.clearFaults();
    Watch back;
    const auto stable = waitForVerdict(*m_orlicat, back, isStable, 60'000);
    report("5-s pings, 30 % lost beyond the router for 2 min: loss ended", "Stable", stable);
    // Past the calm that ends the fault (a minute), so that it is stored ended.
    watchFor(*m_orlicat, back, 80'000);
    const QList<ServerCall> posted = serverCalls(m_bus, QStringLiteral("Notify"), true).mid(notesBefore);
    const Bubbles notes = bubblesOf(posted, began);
    const std::optional<int> events = endedConnectionEvents(*m_orlicat, began);
    qsizetype troubled = 0;
    for (const auto &[at, line] : std::as_const(watch.changes))
        troubled += !isStable(line);
    std::printf("[lab] 5-s pings, 30 %% lost beyond the router: %lld of %lld status changes troubled, %s event(s), "
                "%d bubble(s) updated %d times: %s\n",
                qlonglong(troubled), qlonglong(watch.changes.size()),
                events ? QByteArray::number(*events).constData() : "no ended", notes.bubbles, notes.updates,
                qPrintable(notes.seen.join(QStringLiteral(" | "))));
    EXPECT_LE(stable.value_or(1e9), 20.0 * TestSupport::slowdown) << trail(watch) << "\nafter:\n" << trail(back);
    EXPECT_EQ(events, 1);
    // One bubble, updated in place when the level rises or the place is named.
    EXPECT_EQ(notes.bubbles, 1) << notes.seen.join(" | ").toStdString();
    EXPECT_EQ(notes.unruly, 0) << notes.seen.join(" | ").toStdString();
    for (const Watch *seen : {&watch, &back}) {
        for (const auto &[at, line] : std::as_const(seen->changes))
            EXPECT_FALSE(says(line, "websites") || says(line, "DNS")) << trail(*seen);
    }
    for (const ServerCall &note : posted)
        EXPECT_FALSE(note.summary.contains(QLatin1String("Websites"))) << note.summary.toStdString();
}

namespace {

// The router hangs (it answers nothing and forwards nothing) at a long interval:
// "Your router isn't responding" is named within three rounds and a half (three
// silent rounds make an outage), and the line is stable again once it is back.
void routerHangIsNamed(const LabOrlicat &orlicat, const TestNet::ConnectionLab &lab, int interval)
{
    ASSERT_EQ(lab.iptables(Place::router, {"-A", "INPUT", "-j", "DROP"}), std::nullopt);
    ASSERT_EQ(lab.iptables(Place::router, {"-A", "FORWARD", "-j", "DROP"}), std::nullopt);
    Watch watch;
    const int within = int((3.5 * interval + 15) * 1000 * TestSupport::slowdown);
    const auto named = waitForVerdict(orlicat, watch, [](const QString &line) {
        return says(line, "Your router isn't responding");
    }, within);
    const std::string what = std::to_string(interval) + "-s pings, router hung";
    report(what.c_str(), "Your router isn't responding", named);
    EXPECT_TRUE(named) << trail(watch);
    lab.clearFaults();
}

} // namespace

// At 15-s pings a router silent with the targets is named (a window of 15 s
// held one probe and never named it).
TEST_F(LabCaseAtFifteenSeconds, ARouterThatStopsAnsweringIsNamedAtFifteenSeconds)
{
    routerHangIsNamed(*m_orlicat, m_lab, pingInterval());
    waitUntilStable();
}

// At 60-s pings too (a dead line read "Stable" most of the time).
TEST_F(LabCaseAtSixtySeconds, ARouterThatStopsAnsweringIsNamedAtSixtySeconds)
{
    routerHangIsNamed(*m_orlicat, m_lab, pingInterval());
    waitUntilStable();
}

// The name server's verdicts on a lossy line and on a resolver slow now and then.
namespace {

// Lines and bubbles that speak of the name server.
qsizetype nameServerWords(const QStringList &lines)
{
    return std::count_if(lines.cbegin(), lines.cend(), [](const QString &line) {
        return line.contains(QLatin1String("websites")) || line.contains(QLatin1String("DNS"));
    });
}

} // namespace

// At 5-s pings, 30 % lost at the provider for two minutes eats the name server's
// lookups as it eats the rounds: no word of the name server during the loss or
// after it, and no bubble of it (it used to say "websites may not open" through
// the loss and 11 s after it, and to replace the loss's bubble).
TEST_F(LabCaseAtFiveSeconds, LookupsLostWithTheLineAreNoNameServerFault)
{
    const qint64 began = QDateTime::currentSecsSinceEpoch();
    ASSERT_EQ(randomLoss(m_lab, Place::provider, "cpe", 0.3), std::nullopt);
    Watch watch;
    watchFor(*m_orlicat, watch, 120'000);
    m_lab.clearFaults();
    Watch back;
    watchFor(*m_orlicat, back, 45'000);
    QStringList bubbles;
    for (const ServerCall &note : serverCalls(m_bus, QStringLiteral("Notify"), true)) {
        if (note.at >= began)
            bubbles.append(note.summary);
    }
    std::printf("[lab] 5-s pings, 30 %% lost at the provider: %lld line(s) of the name server during, %lld after; "
                "bubbles: %s\n",
                qlonglong(nameServerWords(watch.seen)), qlonglong(nameServerWords(back.seen)),
                qPrintable(bubbles.join(QStringLiteral(" | "))));
    EXPECT_EQ(nameServerWords(watch.seen), 0) << trail(watch);
    EXPECT_EQ(nameServerWords(back.seen), 0) << trail(back);
    EXPECT_EQ(nameServerWords(bubbles), 0) << bubbles.join(" | ").toStdString();
}

// A resolver that answers every third query after 1.5 s: pages wait on it
// often, and Orlicat says the name server is slow within three minutes (the
// better of two lookups hid it: it stored 24-159 ms and said nothing).
TEST_F(LabCase, AResolverSlowOnOneQueryInThreeIsNamed)
{
    m_lab.names().setBehaviour(TestNet::FakeNameServer::Behaviour::slowEveryThird);
    Watch watch;
    const auto named = waitForVerdict(*m_orlicat, watch, [](const QString &line) {
        return says(line, "Slow to find websites");
    }, 180'000 * TestSupport::slowdown);
    m_lab.names().setBehaviour(TestNet::FakeNameServer::Behaviour::nameError);
    report("a resolver slow on one query in three", "Slow to find websites", named);
    EXPECT_TRUE(named) << trail(watch);
}
