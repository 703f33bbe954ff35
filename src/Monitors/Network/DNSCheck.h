#pragma once

#include "Monitors/Network/DNSProbe.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <atomic>
#include <optional>

namespace Orlicat {

class NetworkProbes;

// What one check of the name server found: its outcome, and the time of every
// made-up name it had answered.
struct DNSMeasurement
{
    std::optional<DNSProbe::Outcome> outcome;
    QList<double> answeredMilliseconds;

    bool operator==(const DNSMeasurement &) const = default;
};

// Times the connection's name server (`servers`) with made-up names: a second
// lookup when the first is slow or unanswered, the outcome keeping the better
// of the two, and a third after a pause when neither got anything back; an
// answered check then asks for the root, which a server that denies every name
// fails (a root lookup that gets nothing back tells nothing).
// Blocks for up to DNSProbe::longestCheckSeconds; with `abandoned` raised after
// the first lookup, no further one is made.
DNSMeasurement measureDNS(const NetworkProbes &probes, const QStringList &servers,
                          const std::atomic_bool *abandoned = nullptr);

// The name server's answers over the last few minutes: a resolver slow on one
// query in a few is slow for the pages that wait on it, though the better of
// two lookups hides it. Slow when at least `slowAnswers` of the window's
// answers, and a quarter of them, took DNSProbe::slowAnswerMilliseconds or more.
class NameServerAnswers
{
public:
    static constexpr double windowSeconds = 300;
    static constexpr int slowAnswers = 2;

    // Takes in a check's answers, measured at `at`.
    void add(const QList<double> &milliseconds, const QDateTime &at);
    void clear() { m_answers.clear(); }
    // A check's `outcome` as the window judges it: an answer takes the median
    // time of the window's slow answers when the server is slow; a slow answer
    // of a server that is not takes the median of the fast ones (none without);
    // anything else stands.
    std::optional<DNSProbe::Outcome> judged(const std::optional<DNSProbe::Outcome> &outcome) const;

private:
    QList<std::pair<QDateTime, double>> m_answers; // oldest first
};

} // namespace Orlicat
