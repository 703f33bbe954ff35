// The real program in a home connection made of network namespaces: faults are
// made with iptables in the router, the provider or the name server, and the
// verdict `orlicat status` gives is checked against what happened, with `ping`
// beside it as the reference for the loss.
#include "Alerts/Pillar.h"
#include "fakes/Net/ConnectionLab.h"
#include "fakes/Power/PrivateBus.h"
#include "support/RunningOrlicat.h"
#include "support/Slowdown.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sqlite3.h>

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

// Orlicat on a bus of the test's own, in the lab's computer, pinging every second.
class LabOrlicat
{
public:
    LabOrlicat(const TestNet::ConnectionLab &lab, const PrivateBus &bus)
    {
        QDir().mkpath(m_home.filePath(".config/orlicat"));
        const QString runtime = m_home.filePath("run");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile settings(m_home.filePath(".config/orlicat/settings.json"));
        if (!settings.open(QIODevice::WriteOnly)
            || settings.write(R"({"values": {"latencyInterval": {"double": 1}, "refreshInterval": {"double": 1}}})")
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

    // The mean of the stored packet loss over `seconds` before `end` (seconds since 1970),
    // once the history has written rows from `end` on (it writes once a minute).
    std::optional<double> storedLoss(int seconds, qint64 end) const
    {
        QElapsedTimer waited;
        waited.start();
        std::optional<double> mean;
        while (!(mean = storedLossNow(seconds, end)) && waited.elapsed() < 100'000 * TestSupport::slowdown)
            QThread::msleep(500);
        return mean;
    }

    std::optional<double> storedLossNow(int seconds, qint64 end) const
    {
        const QString path = m_home.filePath(".local/share/orlicat/history.sqlite");
        sqlite3 *db = nullptr;
        std::optional<double> mean;
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt *statement = nullptr;
            const char *sql = "SELECT AVG(value) FROM samples WHERE metric = (SELECT id FROM metrics WHERE name = "
                              "'packetLoss') AND ts BETWEEN ?1 - ?2 AND ?1 AND (SELECT MAX(ts) FROM samples) >= ?1";
            if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
                sqlite3_bind_int64(statement, 1, end);
                sqlite3_bind_int(statement, 2, seconds);
                if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) != SQLITE_NULL)
                    mean = sqlite3_column_double(statement, 0);
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return mean;
    }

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
        if (watch.seen.isEmpty() || !watch.seen.last().endsWith(line))
            watch.seen.append(QStringLiteral("+%1 s %2").arg(at, 0, 'f', 1).arg(line));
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

    // The name server answers every query with SERVFAIL, then with REFUSED.
    for (const auto behaviour : {TestNet::FakeNameServer::Behaviour::serverFailure,
                                 TestNet::FakeNameServer::Behaviour::refused}) {
        lab.names().setBehaviour(behaviour);
        Watch watch;
        const auto named = waitForVerdict(orlicat, watch, [](const QString &line) {
            return says(line, "Connected, but websites may not open");
        });
        report(behaviour == TestNet::FakeNameServer::Behaviour::serverFailure ? "SERVFAIL" : "REFUSED",
               "Connected, but websites may not open", named);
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

    // Two of every three echo requests are lost at the provider, counted apart for
    // Orlicat's echoes (84 bytes) and ping's (128), so that both lose exactly the
    // same share; and 30 % of the TCP SYNs. ping is the reference for the loss,
    // and no connect that needed a resent SYN shows as latency.
    {
        for (const char *length : {"84", "128"}) {
            ASSERT_EQ(lab.iptables(Place::provider, {"-t", "raw", "-A", "PREROUTING", "-i", "cpe", "-p", "icmp",
                                                     "--icmp-type", "echo-request", "-m", "length", "--length", length,
                                                     "-m", "statistic", "--mode", "nth", "--every", "3", "--packet",
                                                     "0", "-j", "ACCEPT"}),
                      std::nullopt);
            ASSERT_EQ(lab.iptables(Place::provider, {"-t", "raw", "-A", "PREROUTING", "-i", "cpe", "-p", "icmp",
                                                     "--icmp-type", "echo-request", "-m", "length", "--length", length,
                                                     "-j", "DROP"}),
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
        std::printf("[lab] two thirds lost at the provider: stored loss %.1f %% against ping's %.1f %%\n",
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
