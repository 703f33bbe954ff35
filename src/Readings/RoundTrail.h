#pragma once

#include <QDateTime>
#include <QList>

#include <cstdint>
#include <optional>

namespace Orlicat {

// One counted round: its sequence (shared by the target's and the router's
// probes of the same cycle), when it was sent, whether it was answered and
// its latency.
struct TaggedRound
{
    std::optional<std::uint16_t> sequence;
    QDateTime at;
    bool answered = false;
    std::optional<double> latencyMs;
};

// The latest counted rounds of a target or the router, oldest first: long enough
// to weigh loss before and beyond the router over the same rounds, whatever the
// interval (a count of rounds, never a time, so a long interval only takes longer).
class RoundTrail
{
public:
    static constexpr int capacity = 120;

    void record(std::optional<std::uint16_t> sequence, const QDateTime &at, bool answered,
                std::optional<double> latencyMs = std::nullopt);
    // Keeps only the latest `count` rounds.
    void keepLast(qsizetype count);
    const QList<TaggedRound> &rounds() const { return m_rounds; }
    // How many of a window of the latest `window` rounds to drop from its front
    // for being recorded before `from`; rounds the trail no longer holds stay.
    qsizetype olderThan(qsizetype window, const QDateTime &from) const;

private:
    QList<TaggedRound> m_rounds;
};

} // namespace Orlicat
