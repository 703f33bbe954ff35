/*
 * Runs a burst of probes off the main thread and reduces the answers to minimum, maximum, average
 * and jitter. DetailedLatencyTest::run takes the target and sequence on the main thread and queues
 * runLatencyTest followed by latencySummary; progress is posted back during the burst, and finish
 * stores the dated result. The optional progress value doubles as the running flag: it is set
 * before the work is queued and cleared in finish, and a second run is refused while it holds a
 * value.
 */
#include "Monitors/Network/LatencyTest.h"

#include "Core/Clock.h"
#include "Core/Logging.h"
#include "Core/Observable.h"
#include "Core/AbandonableQueue.h"
#include "Monitors/Network/NetworkLink.h"
#include "Monitors/Network/PingCycle.h"
#include "Monitors/Network/PingRounds.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <numeric>

// The category itself is defined in ICMPPing.cpp.
Q_DECLARE_LOGGING_CATEGORY(lcPing)

namespace Orlicat {

namespace {

constexpr double resolveTimeout = 2;
constexpr double probeTimeout = 2;
constexpr std::uint16_t tcpPort = 443;
constexpr double pauseSeconds = 0.2;
// The test's echoes are numbered apart from the cycles' own.
constexpr std::uint16_t sequenceOffset = 1000;
// The probe index must fit the 16-bit sequence arithmetic.
constexpr int maximumCount = 65535;

} // namespace

QList<double> runLatencyTest(const NetworkProbes &probes, const QString &host, LatencyMethod method,
                             std::uint16_t sequence, int count, const std::function<void(int done)> &progress,
                             const std::atomic_bool &abandoned)
{
    QList<double> samples;
    // The flag is looked at between probes only, so a look-up, probe or pause under way runs to
    // its end first.
    for (int i = 0; i < count && !abandoned; ++i) {
        // Resolved anew for each probe, so an address that changes during the burst is picked up,
        // and one failed look-up costs one sample rather than the whole test.
        const std::optional<SocketAddress> address = probes.resolve(host, resolveTimeout);
        if (method == LatencyMethod::tcp) {
            if (address) {
                const TCPProbe::Outcome outcome = probes.connect(*address, tcpPort, probeTimeout);
                // An unanswered probe leaves no sample; the loss shows only as the gap between
                // sent and received.
                if (outcome.kind == TCPProbe::Outcome::Kind::connected)
                    samples.append(outcome.milliseconds);
            }
        } else if (address) {
            // The sum wraps at 16 bits: with a cycle sequence of 65000 the first probe gets 66001
            // - 65536 = 465.
            const auto probeSequence = std::uint16_t(sequence + sequenceOffset + i + 1);
            const ICMPPing::Outcome outcome = probes.echo(*address, host, probeSequence, probeTimeout, false);
            if (outcome.kind == ICMPPing::Outcome::Kind::reply)
                samples.append(outcome.milliseconds);
        } else {
            // A name that does not resolve is a result of the test the user sees, not a fault.
            qCInfo(lcPing).noquote() << QStringLiteral("resolve failed for %1").arg(maskedHost(host));
        }
        // Reported for failed probes too, so the count still reaches the total.
        if (progress)
            progress(i + 1);
        if (i + 1 < count)
            probes.pause(pauseSeconds);
    }
    return samples;
}

// Samples of 10, 14 and 11 ms give minimum 10, maximum 14, average 11.67 and jitter (4 + 3) / 2 =
// 3.5. With no samples, minimum, maximum and average keep the defaults of the result type.
LatencyTestResult latencySummary(const QString &host, int sent, const QList<double> &samples, LatencyMethod method)
{
    LatencyTestResult result;
    result.host = host;
    result.sent = sent;
    result.received = int(samples.size());
    result.method = method;
    if (!samples.isEmpty()) {
        const auto [smallest, largest] = std::minmax_element(samples.cbegin(), samples.cend());
        result.minMs = *smallest;
        result.maxMs = *largest;
        result.averageMs = std::accumulate(samples.cbegin(), samples.cend(), 0.0) / double(samples.size());
    }
    // Jitter is the mean absolute difference between neighbouring samples, so it needs at least
    // two, and their order matters. Samples on either side of a lost probe count as neighbours.
    if (samples.size() >= 2) {
        double sum = 0;
        for (qsizetype i = 1; i < samples.size(); ++i)
            sum += std::abs(samples[i] - samples[i - 1]);
        result.jitterMs = sum / double(samples.size() - 1);
    }
    return result;
}

DetailedLatencyTest::DetailedLatencyTest(const Clock &clock, const NetworkLink &link, const PingRounds &pings,
                                         std::shared_ptr<const NetworkProbes> probes,
                                         std::shared_ptr<std::atomic_bool> abandoned, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_link(link)
    , m_pings(pings)
    , m_probes(std::move(probes))
    , m_abandoned(std::move(abandoned))
    , m_queue(std::make_unique<AbandonableQueue>(QStringLiteral("me.orlicat.ping"), SerialQueue::Priority::Default))
{
}

DetailedLatencyTest::~DetailedLatencyTest() = default;

void DetailedLatencyTest::run(int count)
{
    const QList<PingTarget> &targets = m_pings.targets();
    if (m_progress || !m_link.isConnected() || targets.isEmpty())
        return;
    // A count of 0 or less still runs: it sends nothing and ends with an empty summary.
    count = std::clamp(count, 0, maximumCount);
    const QString host = targets.first().host;
    const LatencyMethod method = targets.first().method;
    const std::uint16_t sequence = m_pings.sequence();
    // Set before queueing, so that a further call from a listener or the user finds the test
    // running.
    assignIfChanged(m_progress, std::optional<int>(0), [&] { Q_EMIT progressChanged(); });

    QPointer<DetailedLatencyTest> self(this);
    m_queue->async(
        this, m_probes,
        [](const NetworkProbes &probes, const QPointer<DetailedLatencyTest> &self, const auto &abandoned,
           const QString &host, LatencyMethod method, std::uint16_t sequence, int count) {
            // Called on the queue's thread, so it only posts. The pointer is looked at on the main
            // thread, where this object lives and may have been destroyed by then.
            const auto progress = [self](int done) {
                SerialQueue::postToMainThread([self, done] {
                    // A progress message handled after finish must not set the value again, or the
                    // test would seem to run forever.
                    if (self && self->m_progress)
                        assignIfChanged(self->m_progress, std::optional<int>(done),
                                        [&] { Q_EMIT self->progressChanged(); });
                });
            };
            const QList<double> samples = runLatencyTest(probes, host, method, sequence, count, progress, *abandoned);
            return latencySummary(host, count, samples, method);
        },
        [this](LatencyTestResult result) { finish(result); }, self, m_abandoned, host, method, sequence, count);
}

void DetailedLatencyTest::finish(const LatencyTestResult &result)
{
    LatencyTestResult finished = result;
    finished.date = m_clock.now();
    // The result is stored before the progress is cleared, so a listener that hears the end of the
    // test already finds its result.
    assignIfChanged(m_result, std::optional<LatencyTestResult>(std::move(finished)), [&] { Q_EMIT resultChanged(); });
    assignIfChanged(m_progress, std::optional<int>(), [&] { Q_EMIT progressChanged(); });
}

} // namespace Orlicat
