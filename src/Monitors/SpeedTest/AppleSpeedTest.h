#pragma once

#include "Core/SerialQueue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <variant>

class QObject;

// The second speed-test engine: the system's network-quality tool, run with
// "-c" for machine-readable output. No Linux system ships it, so on Linux the
// engine reports itself unavailable; its runner and parser stand ready.
namespace Orlicat::AppleSpeedTest {

// "/usr/bin/networkQuality".
QString executable();
// Whether the tool is there and may be run.
bool isAvailable(const QString &path = executable());

// What the tool measured.
struct Measurement
{
    double downloadMbps = 0;
    std::optional<double> uploadMbps;
    std::optional<double> responsivenessRPM;
    std::optional<double> baseRTTMs;
    qint64 transferredBytes = 0;

    bool operator==(const Measurement &) const = default;
};

// Why a run gave no measurement.
enum class Failure {
    launch,        // the tool could not be started
    timedOut,      // the time limit ended the run
    noMeasurement, // the output held no usable measurement
};

// The caller stopped the run.
struct Cancelled
{
    bool operator==(const Cancelled &) const = default;
};

// The measurement of the tool's JSON output; none when the output is not a
// JSON object, carries "error_code", or has no usable "dl_throughput".
std::optional<Measurement> parse(const QByteArray &output);

// Stops a run at once; harmless once the run has ended.
using Cancel = std::function<void()>;

// How long a child process that is being stopped, or has ended, is waited for.
struct SubprocessLimits
{
    // From SIGTERM to SIGKILL, and from SIGKILL to giving up on the child.
    std::chrono::milliseconds grace{2'000};
    // How long output is still read after the child has exited.
    std::chrono::milliseconds drain{2'000};
};

// Runs child processes one at a time on its own queue
// ("me.orlicat.networkquality") under a time limit, and hands each run's
// standard output to the caller. A run that reaches its limit or is
// cancelled gets SIGTERM, then SIGKILL for its whole process group after a
// grace; reading and waiting stay bounded even when a grandchild keeps the
// output open, so the caller always hears back.
class Subprocess final
{
public:
    using Output = std::variant<QByteArray, Failure, Cancelled>;

    using Limits = SubprocessLimits;

    explicit Subprocess(Limits limits = {});
    ~Subprocess();

    // The one runner the program uses.
    static Subprocess &shared();

    // Starts `program` (an absolute path, no shell) with `arguments` once the
    // runs before it ended; `done` gets what it wrote to its standard output
    // on the main thread, unless `context` has gone by then.
    Cancel output(const QString &program, const QStringList &arguments, std::chrono::milliseconds timeout,
                  QObject *context, std::function<void(Output)> done);

private:
    Limits m_limits;
    SerialQueue m_queue;
};

using Outcome = std::variant<Measurement, Failure, Cancelled>;
// The network-quality measurement: `program` run with "-c" for at most 60 s.
using Measure = std::function<Cancel(QObject *context, std::function<void(Outcome)> done)>;

inline constexpr std::chrono::seconds timeLimit{60};

// Runs the tool on `runner` and parses what it printed; its exit status is
// never looked at.
Cancel measure(QObject *context, std::function<void(Outcome)> done, Subprocess &runner = Subprocess::shared(),
               const QString &program = executable());

} // namespace Orlicat::AppleSpeedTest
