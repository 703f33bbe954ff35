#include "Readings/NetworkMonitorTypes.h"

#include "Core/Format.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace Orlicat {

namespace {

constexpr int recentResultsLimit = 20;
// The window holds every round of its span at the shortest interval offered (1 s), and its rounds at any other.
static_assert(recentResultsLimit >= PingTarget::lossWindowSeconds + 1 && recentResultsLimit > PingTarget::lossWindowRounds + 1,
              "the window's rounds must fit in its list");
static_assert(RoundTrail::capacity >= recentResultsLimit, "the trail must hold the window's rounds");
// Rounds in a row with TCP connected and the echo unanswered before echoes count as
// filtered: enough that heavy loss (a third lost) almost never reaches it by chance.
constexpr int filteredEchoRounds = 8;
constexpr int jitterSamples = 10;
constexpr int typicalSamples = 5;
constexpr qint64 typicalMaxAgeMilliseconds = 120'000;

QString latencyWords(double milliseconds, LatencyMethod method)
{
    const QString number = Format::number(milliseconds, 0);
    if (method == LatencyMethod::tcp)
        return QCoreApplication::translate("PingTarget", "%1 ms over TCP").arg(number);
    return number + QStringLiteral(" ms");
}

} // namespace

void RouterProbe::record(const ICMPPing::Outcome &outcome, const QDateTime &at, std::optional<std::uint16_t> sequence)
{
    measuredAt = at;
    if (outcome.kind == ICMPPing::Outcome::Kind::reply) {
        latencyMs = outcome.milliseconds;
        isBlocked = false;
        hasAnswered = true;
        history.append(outcome.milliseconds, at);
        recentResults.append(true);
        trail.record(sequence, at, true);
    } else {
        latencyMs.reset();
        // A refusal by the system is no loss; an unreachable router is.
        if (outcome.kind == ICMPPing::Outcome::Kind::failed && isRefusedBySystem(outcome.error)) {
            isBlocked = true;
            return;
        }
        isBlocked = false;
        recentResults.append(false);
        trail.record(sequence, at, false);
    }
    while (recentResults.size() > recentResultsLimit)
        recentResults.removeFirst();
    ageWindow(at);
}

std::optional<bool> PingTarget::record(const ProbeOutcome &outcome, const QDateTime &at, bool lossCounts,
                                       std::optional<std::uint16_t> sequence)
{
    isUnresolved = outcome.unresolved;
    isBlocked = outcome.blocked;
    if (outcome.icmpAnswered) {
        lastICMPAttempt = at;
        icmpMisses = *outcome.icmpAnswered ? 0 : icmpMisses + 1;
    }
    latencyMs = outcome.latencyMs;
    if (latencyMs) {
        method = outcome.method;
        history.append(*latencyMs, at);
    }
    // A refusal by the system is no packet loss.
    if (outcome.blocked)
        return std::nullopt;

    lastRoundAt = at;
    ++roundsRecorded;
    if (outcome.icmpAnswered == true || outcome.heard || latencyMs) {
        silentRounds = 0;
        silentSince = at;
    } else {
        if (!silentSince)
            silentSince = at;
        ++silentRounds;
    }

    const bool echoLost = outcome.icmpAnswered == false;
    const bool answered = isAnswer(outcome);
    if (outcome.icmpAnswered == true) {
        answersICMP = true;
        tcpOnlyRounds = 0;
    } else if (echoLost && latencyMs && ++tcpOnlyRounds >= filteredEchoRounds) {
        answersICMP = false;
    }

    if (!answered && !lossCounts)
        return answered;
    recentResults.append(answered);
    trail.record(sequence, at, answered, answered ? latencyMs : std::nullopt);
    while (recentResults.size() > recentResultsLimit)
        recentResults.removeFirst();
    lossPercent = double(lostPings()) / double(recentResults.size()) * 100.0;
    ageWindow(at);
    if (latencyMs) {
        recentLatencies.append(*latencyMs);
        while (recentLatencies.size() > latencyRounds)
            recentLatencies.removeFirst();
    }
    return answered;
}

bool PingTarget::isAnswer(const ProbeOutcome &outcome) const
{
    // An echo lost on the way to a target that answers echoes is a lost round,
    // whatever TCP found afterwards; a target behind an echo filter is measured by TCP.
    return outcome.latencyMs.has_value() && !(outcome.icmpAnswered == false && answersICMP);
}

bool PingTarget::isSilent() const
{
    if (silentRounds >= downRounds)
        return true;
    return silentRounds >= slowDownRounds && silentSince && lastRoundAt
        && double(silentSince->msecsTo(*lastRoundAt)) >= slowDownSeconds * 1000;
}

void PingTarget::restartWindow()
{
    if (recentResults.isEmpty())
        return;
    // A round heard by its second ask is the outage's last, not the line's first.
    recentResults = recentResults.last() ? QList<bool>{true} : QList<bool>{};
    trail.keepLast(recentResults.size());
    lossPercent = 0.0;
    // Latencies from before the outage say nothing of the line now.
    recentLatencies.clear();
}

double PingTarget::windowSpan(double interval)
{
    return std::max(lossWindowSeconds, lossWindowRounds * interval);
}

void PingTarget::ageWindow(const QDateTime &now)
{
    const qsizetype old =
        trail.olderThan(recentResults.size(), now.addMSecs(-qint64(windowSeconds * 1000)));
    if (old == 0)
        return;
    recentResults.remove(0, old);
    lossPercent = recentResults.isEmpty() ? 0.0 : double(lostPings()) / double(recentResults.size()) * 100.0;
}

void RouterProbe::restartWindow()
{
    const qsizetype lastLoss = recentResults.lastIndexOf(false);
    if (lastLoss >= 0) {
        recentResults = recentResults.sliced(lastLoss + 1);
        trail.keepLast(recentResults.size());
    }
}

void RouterProbe::ageWindow(const QDateTime &now)
{
    const qsizetype old =
        trail.olderThan(recentResults.size(), now.addMSecs(-qint64(windowSeconds * 1000)));
    recentResults.remove(0, old);
}

int PingTarget::trailingLosses() const
{
    int count = 0;
    for (auto it = recentResults.crbegin(); it != recentResults.crend() && !*it; ++it)
        ++count;
    return count;
}

std::optional<double> PingTarget::judgedLatencyMs() const
{
    if (recentLatencies.size() < latencyEvidenceRounds)
        return std::nullopt;
    QList<double> sorted = recentLatencies;
    std::sort(sorted.begin(), sorted.end());
    return sorted[(sorted.size() - 1) / 2];
}

std::optional<QString> PingTarget::judgedLatencyText() const
{
    const std::optional<double> judged = judgedLatencyMs();
    if (!judged)
        return latencyText();
    return latencyWords(*judged, method);
}

std::optional<QString> PingTarget::latencyText() const
{
    if (!latencyMs)
        return std::nullopt;
    return latencyWords(*latencyMs, method);
}

std::optional<double> PingTarget::jitterMs() const
{
    const QList<Sample> &samples = history.samples();
    const qsizetype count = std::min<qsizetype>(samples.size(), jitterSamples);
    if (count < 2)
        return std::nullopt;
    double sum = 0;
    for (qsizetype i = samples.size() - count + 1; i < samples.size(); ++i)
        sum += std::abs(samples[i].value - samples[i - 1].value);
    return sum / double(count - 1);
}

std::optional<double> PingTarget::typical(const TimeSeries &history, const QDateTime &now)
{
    const QList<Sample> &samples = history.samples();
    double sum = 0;
    int kept = 0;
    for (qsizetype i = std::max<qsizetype>(0, samples.size() - typicalSamples); i < samples.size(); ++i) {
        // A sample dated ahead of now (the clock was set back) is stale, not fresh.
        const qint64 age = samples[i].date.msecsTo(now);
        if (age < 0 || age > typicalMaxAgeMilliseconds)
            continue;
        sum += samples[i].value;
        ++kept;
    }
    if (kept == 0)
        return std::nullopt;
    return sum / kept;
}

bool allTargetsDown(const QList<PingTarget> &targets)
{
    // The latest rounds decide, not the whole window: an outage is named once
    // every target has been silent long enough, however many answers came before.
    bool anyCounted = false;
    for (const PingTarget &target : targets) {
        if (target.recentResults.isEmpty())
            continue;
        anyCounted = true;
        if (!target.isSilent())
            return false;
    }
    return anyCounted;
}

} // namespace Orlicat
