#pragma once

#include "Core/TimeSeries.h"
#include "Readings/ProbeResults.h"
#include "Readings/RoundTrail.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The values the network monitor keeps for its ping targets, router and DNS
// checks. The probes and the ping cycle fill them; the monitor only holds them.
namespace Orlicat {

struct ProbeOutcome;

// One ping target and what its last cycles found.
struct PingTarget
{
    explicit PingTarget(QString host = {}) : host(std::move(host)) {}

    QString host;
    std::optional<double> latencyMs;
    std::optional<double> lossPercent;
    TimeSeries history{TimeSeries::monitorCapacity};
    QList<bool> recentResults; // oldest first, at most 20 within `windowSeconds`, true for an answer
    // The counted rounds, tagged; `recentResults` are its latest.
    RoundTrail trail;
    LatencyMethod method = LatencyMethod::icmp;
    int icmpMisses = 0;
    std::optional<QDateTime> lastICMPAttempt;
    bool isUnresolved = false;
    bool isBlocked = false;
    // The target answers echoes: it answered one, and no run of live TCP rounds
    // since has shown echoes filtered. Such a target's unanswered echo is a loss.
    bool answersICMP = false;
    // Rounds in a row in which TCP connected while the echo went unanswered.
    int tcpOnlyRounds = 0;
    // The latencies of the last `latencyRounds` rounds that had one; oldest first.
    QList<double> recentLatencies;
    // Rounds in a row in which nothing answered, neither the echo nor TCP.
    int silentRounds = 0;
    // When the silence began: the last round that heard the target, else the first silent round.
    std::optional<QDateTime> silentSince;
    // When the latest round was sent.
    std::optional<QDateTime> lastRoundAt;
    // The rounds recorded so far: what a calm is counted in, beside its time.
    quint64 roundsRecorded = 0;

    int lostPings() const { return int(recentResults.count(false)); }
    // Losses at the end of `recentResults`: the rounds lost since the last answer.
    int trailingLosses() const;
    // Whether the target has said nothing for long enough that random loss,
    // even heavy, would practically never explain it: `downRounds` silent
    // rounds, or `slowDownRounds` over `slowDownSeconds` at a long interval.
    bool isSilent() const;
    static constexpr int downRounds = 6;
    static constexpr int slowDownRounds = 3;
    static constexpr double slowDownSeconds = 10;
    // The loss window holds the rounds of the last `lossWindowSeconds`, and at
    // a long interval those of the last `lossWindowRounds` intervals: loss is
    // judged over at least twelve rounds at every interval (15 at 1 s, 12 over a
    // minute at 5 s, 12 over twelve minutes at 60 s).
    static constexpr double lossWindowSeconds = 15;
    static constexpr int lossWindowRounds = 12;
    // The window's span at `interval` seconds between rounds (0: on demand).
    static double windowSpan(double interval);
    // This window's span, as the rounds' interval sets it.
    double windowSeconds = lossWindowSeconds;
    // Starts the loss window afresh from the latest round, or empty when that
    // round was heard without an answer: the line changed state.
    void restartWindow();
    // The latency the level is judged by: the median of the last
    // `latencyRounds` rounds that had one (the lower of two), none before
    // `latencyEvidenceRounds` had one. One late or quick packet never moves it:
    // a slow line is named at its second slow round and stays named through
    // one quick or lost round.
    std::optional<double> judgedLatencyMs() const;
    static constexpr int latencyRounds = 3;
    static constexpr int latencyEvidenceRounds = 2;

    // Records one cycle's outcome, of the round sent at `at`: whether the round answered,
    // none for a round the system refused. A loss outside the window
    // (`lossCounts` false) still counts for silence.
    std::optional<bool> record(const ProbeOutcome &outcome, const QDateTime &at, bool lossCounts = true,
                               std::optional<std::uint16_t> sequence = std::nullopt);
    // Drops the window's rounds older than `windowSeconds` before `now`.
    void ageWindow(const QDateTime &now);
    // Whether a round with `outcome` counts as answered (see record).
    bool isAnswer(const ProbeOutcome &outcome) const;
    // "12 ms", or "12 ms over TCP"; none without a latency.
    std::optional<QString> latencyText() const;
    // The judged latency in the same words; the latest round's before there is one.
    std::optional<QString> judgedLatencyText() const;
    // Mean change between successive latencies of the last ten samples.
    std::optional<double> jitterMs() const;
    // The baseline latency: the mean of the last five samples no older than 120 s.
    static std::optional<double> typical(const TimeSeries &history, const QDateTime &now);
};

// Every target with results has been silent long enough (PingTarget::isSilent).
bool allTargetsDown(const QList<PingTarget> &targets);

// The router (default gateway) probe's state.
struct RouterProbe
{
    QString address;
    std::optional<double> latencyMs;
    QList<bool> recentResults; // at most 20 within `windowSeconds`
    // The counted probes, tagged with their cycle's sequence; `recentResults` are its latest.
    RoundTrail trail;
    TimeSeries history{TimeSeries::monitorCapacity};
    bool isBlocked = false;
    bool hasAnswered = false;
    std::optional<QDateTime> measuredAt;
    // The window's span, as for the targets (PingTarget::windowSpan).
    double windowSeconds = PingTarget::lossWindowSeconds;

    int lostPings() const { return int(recentResults.count(false)); }
    // Keeps only the answers since the last loss: the line changed state.
    void restartWindow();

    // Records the echo of cycle `sequence`, sent at `at`.
    void record(const ICMPPing::Outcome &outcome, const QDateTime &at,
                std::optional<std::uint16_t> sequence = std::nullopt);
    // Drops the window's probes older than `windowSeconds` before `now`.
    void ageWindow(const QDateTime &now);
};

// The result of the last DNS check.
struct DNSCheck
{
    DNSProbe::Outcome outcome;
    QDateTime measuredAt;

    bool operator==(const DNSCheck &) const = default;
};

// The result of probing one target in one cycle.
struct ProbeOutcome
{
    std::optional<double> latencyMs;
    LatencyMethod method = LatencyMethod::icmp;
    std::optional<bool> icmpAnswered;
    bool unresolved = false;
    bool blocked = false;
    // The target answered something else this round (a handshake, even one that needed a
    // resend, a reset, a second echo): not silent, even when the round counts as lost.
    bool heard = false;

    bool operator==(const ProbeOutcome &) const = default;
};

// One target's entry of a cycle's result.
struct CycleResult
{
    QString host;
    ProbeOutcome outcome;

    bool operator==(const CycleResult &) const = default;
};

// The summary of a detailed latency test.
struct LatencyTestResult
{
    QString host;
    int sent = 0;
    int received = 0;
    std::optional<double> minMs;
    std::optional<double> averageMs;
    std::optional<double> maxMs;
    std::optional<double> jitterMs;
    QDateTime date;
    LatencyMethod method = LatencyMethod::icmp;

    bool operator==(const LatencyTestResult &) const = default;
};

} // namespace Orlicat
