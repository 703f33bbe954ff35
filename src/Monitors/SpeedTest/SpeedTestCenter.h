#pragma once

#include "Monitors/Network/NetworkSeams.h"
#include "Monitors/SpeedTest/NDT7.h"
#include "Readings/SpeedTestResult.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace Orlicat {

class AbstractNDT7Client;
class Clock;
class NDT7TestRun;
class SpeedTestResultSink;

// Runs one speed test at a time on the user's request, with M-Lab's ndt7
// service (the one engine Linux has), and is the only place that turns a test into a stored result. Publishes the
// test's phase, progress, live rate and failure; stops a test when the link
// turns metered under it; drops whatever a stopped test reports later.
// Main thread.
class SpeedTestCenter final : public QObject, public MeteredLinkListener
{
    Q_OBJECT

public:
    enum class Phase {
        idle,
        locating,  // ndt7: asking for the nearest server
        download,  // ndt7
        upload,    // ndt7
    };

    // Why the last test ended without a result.
    enum class Failure { noServer, connection, other, metered };
    static QString message(Failure failure);

    // What start() did.
    enum class Start {
        started,
        busy,             // a test runs already; nothing changed
        needsConfirmation // the link is metered and the user has not agreed
    };

    // The engine. Each run gets a fresh ndt7 client.
    struct Engines
    {
        std::function<std::unique_ptr<AbstractNDT7Client>()> makeClient;

        // M-Lab's service.
        static Engines system();
    };

    explicit SpeedTestCenter(const Clock &clock, Engines engines = Engines::system(), QObject *parent = nullptr);
    ~SpeedTestCenter() override;

    // Where results go; set once at launch. Without one a test still runs but keeps nothing.
    void setStore(SpeedTestResultSink *store) { m_store = store; }

    // Whether `engine` can run here; the views offer only these.
    bool offers(SpeedTestEngine engine) const;

    // Starts a test when idle. Every engine runs as M-Lab: a choice of the
    // network-quality tool, stored before Orlicat came to Linux, falls back to it. `metered` is the link's metered kind now; on a
    // metered link only with `meteredConfirmed`, after the user was told how
    // much data the test uses.
    Start start(SpeedTestEngine engine, std::optional<MeteredKind> metered, bool meteredConfirmed = false);
    // Stops the running test at once; its late outcome is dropped. Harmless when idle.
    void cancel();
    // A test started on an unmetered link stops when the link turns metered.
    void connectionChanged(std::optional<MeteredKind> metered) override;

    Phase phase() const { return m_phase; }
    bool isIdle() const { return m_phase == Phase::idle; }
    double progress() const { return m_progress; }
    std::optional<double> liveRate() const { return m_liveRate; }
    std::optional<Failure> failure() const { return m_failure; }

    // The stored results, newest first; none without a store.
    QList<SpeedTestResult> results() const;
    // The newest stored result, of any engine or of `engine` (none counts as M-Lab).
    std::optional<SpeedTestResult> latest() const;
    std::optional<SpeedTestResult> latest(SpeedTestEngine engine) const;

Q_SIGNALS:
    void phaseChanged();
    void progressChanged();
    void liveRateChanged();
    void failureChanged();
    // The stored results changed (a test stored one, or the history was deleted).
    void latestChanged();

private:
    // Runs the test `id` with a fresh ndt7 client, when it is still current.
    void run(qint64 id);
    void store(const SpeedTestResult &result);
    void report(Phase phase, double seconds, double rate);
    // Ends run `id` with `failure` (none: success or cancellation), when it is still current.
    void finish(qint64 id, std::optional<Failure> failure);
    void finish();
    bool isCurrent(qint64 id) const { return id == m_runID; }
    void dropTask();

    void setPhase(Phase phase);
    void setProgress(double progress);
    void setLiveRate(std::optional<double> rate);
    void setFailure(std::optional<Failure> failure);

    const Clock &m_clock;
    Engines m_engines;
    SpeedTestResultSink *m_store = nullptr;

    Phase m_phase = Phase::idle;
    double m_progress = 0;
    std::optional<double> m_liveRate;
    std::optional<Failure> m_failure;
    qint64 m_runID = 0;
    std::optional<MeteredKind> m_startedOnMetered;
    // The running test.
    std::unique_ptr<NDT7TestRun> m_run;
};

// The failure an ndt7 step's error ends a test with.
SpeedTestCenter::Failure failureOf(const NDT7Failure &failure);

} // namespace Orlicat
