#include "Monitors/Network/DNSCheck.h"

#include "Monitors/Network/DNSChecker.h"
#include "Monitors/Network/PingCycle.h"
#include "Readings/NameServerTiming.h"

#include <algorithm>

namespace Orlicat {

namespace {

bool isAnswer(const std::optional<DNSProbe::Outcome> &outcome)
{
    return outcome && outcome->kind == DNSProbe::Outcome::Kind::answered;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

DNSMeasurement measureDNS(const NetworkProbes &probes, const QStringList &servers, const std::atomic_bool *abandoned)
{
    using DNSProbe::lookupTimeoutSeconds;
    DNSMeasurement measured;
    const auto madeUp = [&] {
        const std::optional<DNSProbe::Outcome> outcome =
            probes.lookup(DNSProbe::uniqueName(), lookupTimeoutSeconds, servers);
        if (isAnswer(outcome))
            measured.answeredMilliseconds.append(outcome->milliseconds);
        return outcome;
    };
    const std::optional<DNSProbe::Outcome> first = madeUp();
    measured.outcome = first;
    // A first answer faster than a slow one stands alone.
    if (!(isAnswer(first) && first->milliseconds < DNSProbe::slowAnswerMilliseconds) && !(abandoned && *abandoned))
        measured.outcome = DNSChecker::better(first, madeUp());
    // Silence twice may be a lossy line's: asked once more a moment later, a
    // server that is there answers.
    const bool silent = measured.outcome && !isAnswer(measured.outcome) && !measured.outcome->replied;
    if (silent && !(abandoned && *abandoned)) {
        probes.pause(DNSProbe::pauseBeforeLastAsk);
        if (!(abandoned && *abandoned))
            measured.outcome = DNSChecker::better(measured.outcome, madeUp());
    }
    if (!isAnswer(measured.outcome) || (abandoned && *abandoned))
        return measured;
    // "No such name" is the answer for a made-up name, and also what a resolver
    // gives that denies every name: a name that must exist tells them apart.
    // A root lookup lost on the way says nothing of the server.
    const std::optional<DNSProbe::Outcome> known =
        probes.lookup(QString::fromLatin1(DNSProbe::rootName), lookupTimeoutSeconds, servers);
    if (known && known->kind == DNSProbe::Outcome::Kind::noAnswer && known->replied)
        measured.outcome = known;
    return measured;
}

void NameServerAnswers::add(const QList<double> &milliseconds, const QDateTime &at)
{
    // A clock set back leaves no answer dated ahead of the new ones.
    m_answers.removeIf([&at](const auto &answer) {
        const qint64 age = answer.first.msecsTo(at);
        return age < 0 || double(age) > windowSeconds * 1000;
    });
    for (const double ms : milliseconds)
        m_answers.append({at, ms});
}

std::optional<DNSProbe::Outcome> NameServerAnswers::judged(const std::optional<DNSProbe::Outcome> &outcome) const
{
    if (!isAnswer(outcome) || m_answers.isEmpty())
        return outcome;
    QList<double> fast;
    QList<double> slow;
    for (const auto &answer : m_answers)
        (answer.second >= DNSProbe::slowAnswerMilliseconds ? slow : fast).append(answer.second);
    if (slow.size() >= slowAnswers && 3 * slow.size() >= fast.size())
        return DNSProbe::Outcome::answered(median(slow));
    if (outcome->milliseconds < DNSProbe::slowAnswerMilliseconds)
        return outcome;
    // A slow answer or two among fast ones is no slow server; alone, it says too little.
    if (fast.isEmpty())
        return std::nullopt;
    return DNSProbe::Outcome::answered(median(fast));
}

} // namespace Orlicat
