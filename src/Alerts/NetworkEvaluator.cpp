// The network pillar's evaluation: the connection diagnosis, where a problem
// lies, the Wi-Fi grade, and how limits, offline, DNS and VPN statuses plug in.
#include "Alerts/NetworkEvaluator.h"

#include "Alerts/NameServerEvidence.h"
#include "Alerts/NetworkCulprits.h"
#include "Alerts/OfflineAndDNS.h"
#include "Alerts/TransitionDetector.h"
#include "Core/Clock.h"
#include "Core/Format.h"
#include "Readings/NameServerTiming.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace Orlicat {

namespace {

constexpr double signalMaxAge = 75;
constexpr double strongFloor = -60;
// The router stopped answering: no answer to its last three probes (3 s at 1-s
// pings, 3 min at 60 s). The window holds them at every interval, and the
// targets are named down no sooner than after as many silent rounds, so the
// router is judged by the time they are.
constexpr int routerGoneRounds = 3;
static_assert(routerGoneRounds <= PingTarget::lossWindowRounds, "the window must hold the router's silence");
static_assert(routerGoneRounds <= PingTarget::slowDownRounds, "the router must be judged when the targets are down");
// A router that lost its probes in at least three rounds a target answered, and
// has not answered since, ignores echoes to itself while it forwards (3 s at
// 1-s pings, 3 min at 60 s; loss at home of a third does so by chance in one
// position in a hundred, and only until the router next answers): its silence
// says nothing of where a fault lies.
constexpr int routerIgnoresRounds = 3;
// A loss spell is over once the line answered every round since its last loss,
// at least three rounds over at least 10 s (10 s at 1-s pings, 15 s at 5 s, 3
// min at 60 s): random loss of a third rarely answers that long (one position in
// thirty-five at 1 s), yet the end shows within 20 s at 1 and 5-s pings. After a
// silence (the window's losses all in one run) the line is back at its third
// answer in a row: the line was interrupted, not lossy.
constexpr int cleanRounds = 3;
constexpr qint64 cleanMs = 10'000;
static_assert(cleanRounds <= PingTarget::lossWindowRounds, "the window must hold the clean rounds");
// Loss is placed beyond the router when, over the rounds both sides were asked
// since the target's first loss after the router's last, the router's record rules out a tenth lost on
// the home network (it would lose more, so rarely) and the target lost far more
// than the router, which under loss at home would lose as often as the target.
// Tested each poll over a growing run of rounds: ten percent lost at home passes
// both in about one three-minute spell in a thousand, twenty percent never seen.
constexpr int targetEvidenceLosses = 3;
constexpr double homeLossRuledOut = 0.10;
constexpr double homeLossChance = 0.05;
constexpr double evenLossChance = 0.0003;
// Rounds the router must answer, none lost, to rule out the home loss: the trail holds them twice over.
constexpr int routerEvidenceRounds = 29;
static_assert(RoundTrail::capacity >= 2 * routerEvidenceRounds, "the trail must hold the evidence");
// Answers in a row, this many over this long since the last loss (5 s at 1-s
// pings, three rounds at longer intervals): the loss the window still holds is
// over (a blip), not a spell of random loss; it is never posted.
constexpr qint64 pastLossMs = 5'000;
constexpr int pastLossAnswers = 3;
static_assert(pastLossAnswers <= PingTarget::lossWindowRounds, "the window must hold the answers");
// Heavy random loss has calm spells of a few seconds; trouble within this time
// of calm is the same fault (one event, one bubble), in the same place.
constexpr qint64 placeHoldAfterCalmMs = qint64(TransitionDetector::calmEndsSpells * 1000);

const QString separator = QStringLiteral(" \u00B7 ");

double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

AlertLevel latencyLevel(const PingTarget &target, double limit)
{
    // A median of the last rounds: one late packet does not start a slow spell,
    // one lost or quick round does not end it only for the next to start it again.
    const std::optional<double> latency = target.judgedLatencyMs();
    if (!latency)
        return AlertLevel::normal;
    if (*latency >= 1.5 * limit)
        return AlertLevel::critical;
    return *latency >= limit ? AlertLevel::warning : AlertLevel::normal;
}

// Whether the window's losses are over by the rounds since (see cleanRounds).
bool lossIsOver(const PingTarget &target)
{
    const QList<TaggedRound> &rounds = target.trail.rounds();
    const auto lastLoss =
        std::find_if(rounds.crbegin(), rounds.crend(), [](const TaggedRound &r) { return !r.answered; });
    if (lastLoss == rounds.crend() || std::distance(rounds.crbegin(), lastLoss) < cleanRounds)
        return false;
    // The window's losses as one run in a row: a silence, over at the clean rounds.
    const qsizetype windowLosses = target.lostPings();
    const bool silence = std::all_of(lastLoss, lastLoss + std::min<qsizetype>(windowLosses, rounds.crend() - lastLoss),
                                     [](const TaggedRound &r) { return !r.answered; });
    return silence || lastLoss->at.msecsTo(rounds.constLast().at) >= cleanMs;
}

AlertLevel lossLevel(const PingTarget &target, double limit)
{
    if (lossIsOver(target))
        return AlertLevel::normal;
    return alertLevelForLoss(target.lossPercent, limit, target.lostPings());
}

int trailingLosses(const RouterProbe &router)
{
    int count = 0;
    for (auto it = router.recentResults.crbegin(); it != router.recentResults.crend() && !*it; ++it)
        ++count;
    return count;
}

AlertLevel routerLossLevel(const RouterProbe &router, double limit)
{
    const double loss = double(router.lostPings()) / double(router.recentResults.size()) * 100;
    return alertLevelForLoss(loss, limit, router.lostPings());
}

// What the router says about where the trouble lies.
enum class RouterVerdict {
    open,  // too little to tell: no router, blocked, silent so far, or one or two probes just lost
    local, // it stopped answering, or loses probes itself
    fine,  // it answers normally
};

// Whether the router's probes went unanswered, since its last answer, in
// `routerIgnoresRounds` rounds that a target answered.
bool echoesIgnoredInRounds(const RouterProbe &router, const QList<PingTarget> &targets)
{
    QSet<std::uint16_t> silent;
    const QList<TaggedRound> &rounds = router.trail.rounds();
    for (auto it = rounds.crbegin(); it != rounds.crend() && !it->answered; ++it) {
        if (it->sequence)
            silent.insert(*it->sequence);
    }
    QSet<std::uint16_t> answeredThrough;
    for (const PingTarget &target : targets) {
        for (const TaggedRound &round : target.trail.rounds()) {
            if (round.answered && round.sequence && silent.contains(*round.sequence))
                answeredThrough.insert(*round.sequence);
        }
    }
    return answeredThrough.size() >= routerIgnoresRounds;
}

// The router has stopped answering, and not only echoes to itself.
bool routerStoppedAnswering(const RouterProbe &router, const QList<PingTarget> &targets)
{
    return trailingLosses(router) >= routerGoneRounds && !echoesIgnoredInRounds(router, targets);
}

// `ignoresEchoes`: the router's lost probes are its habit (see echoesIgnoredInRounds).
RouterVerdict routerVerdict(const std::optional<RouterProbe> &router, bool ignoresEchoes, double lossLimit)
{
    if (!router || router->isBlocked || !router->hasAnswered || router->recentResults.isEmpty())
        return RouterVerdict::open;
    // Its lost probes tell nothing of the fault.
    if (ignoresEchoes)
        return RouterVerdict::open;
    const int trailing = trailingLosses(*router);
    if (trailing >= routerGoneRounds)
        return RouterVerdict::local;
    if (trailing > 0)
        return RouterVerdict::open;
    if (routerLossLevel(*router, lossLimit) > AlertLevel::normal)
        return RouterVerdict::local;
    return RouterVerdict::fine;
}

// The chance of `k` or fewer successes in `n` tries of chance `p`.
double binomialAtMost(int k, int n, double p)
{
    double term = std::pow(1 - p, n); // k = 0
    double sum = term;
    for (int i = 1; i <= k && i <= n; ++i) {
        term *= double(n - i + 1) / double(i) * p / (1 - p);
        sum += term;
    }
    return std::min(sum, 1.0);
}

// The rounds the target and the router were both asked in, since the target's
// first loss after the router's last loss in the trail, and what each lost of
// them. A loss of the router's ends the evidence before it: an earlier spell of
// loss at home says nothing of where today's losses are.
struct SharedRounds
{
    int rounds = 0;
    int targetLost = 0;
    int routerLost = 0;
};

SharedRounds sharedSinceFirstLoss(const RoundTrail &target, const RoundTrail &router)
{
    QHash<std::uint16_t, bool> routerAnswered;
    for (const TaggedRound &round : router.rounds()) {
        if (round.sequence)
            routerAnswered.insert(*round.sequence, round.answered);
    }
    SharedRounds shared;
    bool sinceLoss = false;
    for (const TaggedRound &round : target.rounds()) {
        if (!round.sequence)
            continue;
        const auto routerRound = routerAnswered.constFind(*round.sequence);
        if (routerRound != routerAnswered.cend() && !*routerRound) {
            shared = {};
            sinceLoss = false;
            continue;
        }
        sinceLoss = sinceLoss || !round.answered;
        if (!sinceLoss)
            continue;
        if (routerRound == routerAnswered.cend())
            continue;
        ++shared.rounds;
        shared.targetLost += !round.answered;
        shared.routerLost += !*routerRound;
    }
    return shared;
}

// Whether the rounds both sides were asked in show the target's losses
// beyond the router.
bool lossIsBeyondRouter(const RouterProbe &router, const PingTarget &target)
{
    const SharedRounds shared = sharedSinceFirstLoss(target.trail, router.trail);
    if (shared.targetLost < targetEvidenceLosses)
        return false;
    if (binomialAtMost(shared.routerLost, shared.rounds, homeLossRuledOut) > homeLossChance)
        return false;
    return binomialAtMost(shared.routerLost, shared.routerLost + shared.targetLost, 0.5) <= evenLossChance;
}

// Whether the target has answered every round since its last loss, over long
// enough that the loss its window holds is over.
bool lossIsPast(const PingTarget &target)
{
    const QList<TaggedRound> &rounds = target.trail.rounds();
    const auto lastLoss = std::find_if(rounds.crbegin(), rounds.crend(), [](const TaggedRound &r) { return !r.answered; });
    if (lastLoss == rounds.crend() || std::distance(rounds.crbegin(), lastLoss) < pastLossAnswers)
        return false;
    return lastLoss->at.msecsTo(rounds.constLast().at) >= pastLossMs;
}

// Whether a round shows trouble: lost, or answered at the latency limit or over.
bool troubledRound(const TaggedRound &round, double latencyLimit)
{
    return !round.answered || (round.latencyMs && *round.latencyMs >= latencyLimit);
}

// When the trouble the target's rounds show began, by when they were sent: its
// first troubled round since the line was last clean for `cleanRounds` rounds.
std::optional<QDateTime> troubleBegan(const PingTarget &target, double latencyLimit)
{
    const QList<TaggedRound> &rounds = target.trail.rounds();
    std::optional<QDateTime> began;
    int clean = 0;
    for (auto it = rounds.crbegin(); it != rounds.crend() && clean < cleanRounds; ++it) {
        if (troubledRound(*it, latencyLimit)) {
            began = it->at;
            clean = 0;
        } else {
            ++clean;
        }
    }
    return began;
}

// When the target's latest troubled round was sent.
std::optional<QDateTime> lastTroubledRound(const PingTarget &target, double latencyLimit)
{
    const QList<TaggedRound> &rounds = target.trail.rounds();
    const auto last = std::find_if(rounds.crbegin(), rounds.crend(),
                                   [latencyLimit](const TaggedRound &r) { return troubledRound(r, latencyLimit); });
    return last == rounds.crend() ? std::nullopt : std::optional(last->at);
}

// When the target's first round after `after` was sent.
std::optional<QDateTime> firstRoundAfter(const PingTarget &target, const QDateTime &after)
{
    const QList<TaggedRound> &rounds = target.trail.rounds();
    const auto first =
        std::find_if(rounds.cbegin(), rounds.cend(), [&after](const TaggedRound &r) { return r.at > after; });
    return first == rounds.cend() ? std::nullopt : std::optional(first->at);
}

// The latency the level was judged by, in words.
QString latencyTextOf(const PingTarget &target)
{
    return target.judgedLatencyText().value_or(QStringLiteral("\u2014"));
}

} // namespace

NetworkEvaluator::NetworkEvaluator(const UserDefaults &defaults, const Clock &clock,
                                   VPNDropDetector::QuietCheck networkQuiet)
    : m_defaults(defaults)
    , m_clock(clock)
    , m_dataLimits(defaults)
    , m_vpnDrop(defaults, clock, std::move(networkQuiet))
{
}

AlertLevel NetworkEvaluator::level(const PingTarget &target) const
{
    return std::max(latencyLevel(target, m_defaults.doubleValue(SettingsKey::latencyLimit)),
                    lossLevel(target, m_defaults.doubleValue(SettingsKey::lossLimit)));
}

PillarStatus NetworkEvaluator::networkStatus(const NetworkReading &reading, std::optional<double> dataToday,
                                             const std::optional<ProcessUsage> &heaviest,
                                             const std::optional<AppDataUsage> &topDataToday,
                                             const std::optional<AppDataUsage> &topDataSession,
                                             const QList<ProcessUsage> &running)
{
    const QDateTime now = m_clock.now();
    const VPNDropDetector::VPNDrop drop = m_vpnDrop.vpnDrop(reading, now);
    const bool warningWasShown = m_vpnWarningShown;
    m_vpnWarningShown = false;
    m_vpnWarningLapsed = false;

    PillarStatus result;
    if (reading.isConnected) {
        const std::optional<WiFiQuality> quality =
            signalQuality(reading.signal, m_defaults.doubleValue(SettingsKey::wifiSignalLimit), now);
        const PillarStatus connection = connectionStatus(reading, quality);
        const std::optional<PillarStatus> metered =
            m_dataLimits.sessionLimitStatus(reading.metered, connection.level);
        const std::optional<PillarStatus> daily =
            m_dataLimits.dataLimitStatus(dataToday, metered ? metered->level : connection.level);

        std::optional<PillarStatus> limit = daily ? daily : metered;
        if (limit) {
            if (!NetworkCulprits::blame(daily ? topDataToday : topDataSession, running, *limit))
                NetworkCulprits::blame(heaviest, *limit);
            result = *limit;
        } else {
            result = connection;
        }
        result.signal = quality;
    } else {
        m_place.reset();
        m_calmSince.reset();
        m_lastTroubledRound.reset();
        result = OfflineAndDNS::offlineStatus(reading.offlineReason);
    }

    // Drops each shorter than the hold, with the link up only a moment between
    // them, are one fault: raised and recorded like one drop as long as they all.
    m_drops.follow(!reading.isConnected, now);
    if (m_drops.keepsDropping()) {
        const std::optional<WiFiQuality> signal = result.signal;
        result = keepsDroppingStatus(m_drops.count());
        result.faultSince = m_drops.since();
        result.signal = signal;
    }

    if (drop == VPNDropDetector::VPNDrop::warn && result.level == AlertLevel::normal) {
        const std::optional<WiFiQuality> signal = result.signal;
        result = PillarStatus();
        result.pillar = Pillar::network;
        result.level = AlertLevel::warning;
        result.summary = tr("VPN disconnected");
        result.title = tr("VPN disconnected");
        result.message = tr("Your VPN disconnected while the computer stayed online.");
        result.advice = tr("Connect the VPN in Settings → Network, or in the VPN's own app.");
        result.signal = signal;
        m_vpnWarningShown = true;
    } else if (drop == VPNDropDetector::VPNDrop::lapsed && result.level == AlertLevel::normal && warningWasShown) {
        m_vpnWarningLapsed = true;
    }
    // Only rounds that keep coming count a calm: on demand, or paused, time alone does.
    if (reading.isConnected && !reading.targets.isEmpty() && reading.pingInterval > 0 && !reading.probesPaused)
        result.rounds = reading.targets.first().roundsRecorded;
    return result;
}

PillarStatus NetworkEvaluator::keepsDroppingStatus(int drops)
{
    PillarStatus status;
    status.pillar = Pillar::network;
    status.level = AlertLevel::critical;
    status.summary = tr("Connection keeps dropping");
    status.title = tr("Internet keeps dropping");
    status.message = tr("The connection dropped %n times, each time for a few seconds.", nullptr, drops);
    status.drops = drops;
    status.advice = tr("Calls and downloads break at every drop. Check the cable or the Wi-Fi signal, and restart "
                       "the router if it continues.");
    return status;
}

std::optional<WiFiQuality> NetworkEvaluator::signalQuality(const QList<Sample> &samples, double limit,
                                                           const QDateTime &now)
{
    QList<double> recent;
    for (const Sample &sample : samples) {
        if (secondsBetween(sample.date, now) <= signalMaxAge)
            recent.append(sample.value);
    }
    if (recent.isEmpty())
        return std::nullopt;
    if (recent.size() >= 2 && std::all_of(recent.begin(), recent.end(), [limit](double dbm) { return dbm <= limit; }))
        return WiFiQuality::weak;
    double sum = 0;
    for (const double dbm : recent)
        sum += dbm;
    const double mean = sum / double(recent.size());
    return mean >= std::max(limit + 10, strongFloor) ? WiFiQuality::strong : WiFiQuality::good;
}

std::optional<NetworkFault> NetworkEvaluator::heldPlace(std::optional<NetworkFault> evidence)
{
    if (evidence)
        m_place = evidence;
    return m_place;
}

bool NetworkEvaluator::routerIgnoresEchoes(const NetworkReading &reading)
{
    // Seen in the rounds, it holds until the router answers: once the targets
    // fall silent too, the rounds that showed it leave the trail.
    const std::optional<RouterProbe> &router = reading.router;
    const bool answered = router && !router->trail.rounds().isEmpty() && router->trail.rounds().constLast().answered;
    if (!router || answered || m_echoIgnoringRouter != router->address)
        m_echoIgnoringRouter.reset();
    if (router && echoesIgnoredInRounds(*router, reading.targets))
        m_echoIgnoringRouter = router->address;
    return m_echoIgnoringRouter.has_value();
}

void NetworkEvaluator::forgetPlaceAfterCalm(const QDateTime &now)
{
    if (!m_calmSince || m_calmSince->msecsTo(now) < 0)
        m_calmSince = now;
    if (m_calmSince->msecsTo(now) >= placeHoldAfterCalmMs)
        m_place.reset();
}

PillarStatus NetworkEvaluator::connectionStatus(const NetworkReading &reading, std::optional<WiFiQuality> quality)
{
    const double latencyLimit = m_defaults.doubleValue(SettingsKey::latencyLimit);
    const double lossLimit = m_defaults.doubleValue(SettingsKey::lossLimit);
    const QDateTime now = m_clock.now();
    const QString weakAdvice =
        tr("The Wi-Fi signal is weak, which is the likely cause. Move closer to the router, or use a cable.");

    PillarStatus status;
    status.pillar = Pillar::network;
    const bool routerIgnores = routerIgnoresEchoes(reading);
    // The rounds date a fault's start and the calm after it; the line comes
    // back after its last troubled round, which the window may no longer hold.
    const PingTarget *first = reading.targets.isEmpty() ? nullptr : &reading.targets.first();
    if (const std::optional<QDateTime> last = first ? lastTroubledRound(*first, latencyLimit) : std::nullopt;
        last && (!m_lastTroubledRound || *last > *m_lastTroubledRound))
        m_lastTroubledRound = last;
    const std::optional<QDateTime> troubledSince = first ? troubleBegan(*first, latencyLimit) : std::nullopt;

    if (allTargetsDown(reading.targets)) {
        m_calmSince.reset();
        m_troubledAt = now;
        const bool unresolved = std::all_of(reading.targets.begin(), reading.targets.end(), [](const PingTarget &t) {
            return t.recentResults.isEmpty() || t.isUnresolved;
        });
        if (unresolved && reading.dns && reading.dns->outcome.kind == DNSProbe::Outcome::Kind::noAnswer)
            return OfflineAndDNS::dnsStatus(AlertLevel::critical, std::nullopt, reading.dns->outcome.replied);

        std::optional<NetworkFault> fault;
        switch (routerVerdict(reading.router, routerIgnores, lossLimit)) {
        case RouterVerdict::open:
            break;
        case RouterVerdict::local:
            fault = NetworkFault::local;
            break;
        case RouterVerdict::fine:
            fault = NetworkFault::provider;
            break;
        }
        fault = heldPlace(fault);
        const bool weak = quality == WiFiQuality::weak && fault != NetworkFault::provider;

        if (weak)
            status.summary = OfflineAndDNS::withNoBreakWiFi(tr("No response, probably the weak Wi-Fi"));
        else if (!fault)
            status.summary = tr("Connected, but nothing gets through");
        else if (*fault == NetworkFault::local)
            status.summary = tr("Your router isn't responding");
        else
            status.summary = tr("Router fine, internet not responding");
        status.title = tr("Internet isn't responding");

        QStringList hosts;
        for (const PingTarget &target : reading.targets)
            hosts.append(reading.askedAddresses.value(target.host, target.host));
        const QString hostList = hosts.join(QStringLiteral(", "));
        status.message = fault ? tr("Connected to the network, but %1 isn't answering.").arg(hostList)
                               : tr("Connected to the network, but no ping reaches %1.").arg(hostList);
        if (weak)
            status.advice = weakAdvice;
        else
            status.advice = advice(fault, reading);
        status.suspectsSignal = weak;
        status.level = AlertLevel::critical;
        status.fault = fault;
        status.roundsTroubledSince = troubledSince;
        return status;
    }

    const PingTarget *primary = reading.targets.isEmpty() ? nullptr : &reading.targets.first();
    if (!primary || (!primary->latencyMs && !primary->lossPercent)) {
        forgetPlaceAfterCalm(now);
        // Rounds due that have not come in yet are under way.
        const bool measuring = primary && primary->recentResults.isEmpty() && !primary->isBlocked
            && reading.pingInterval > 0 && !reading.probesPaused;
        std::optional<QString> base;
        if (!reading.metered)
            base = measuring ? tr("Connected · measuring") : tr("Connected · not measured");
        status.summary = normalSummary(base, reading, quality);
        status.title = tr("Connection");
        status.message = tr("Connected. Press \"Test now\" to measure latency.");
        if (primary && primary->isBlocked)
            status.advice = tr("The system isn't letting Orlicat reach %1. Check this computer's firewall rules "
                               "(nftables, ufw or firewalld) for outgoing connections to your local network.")
                                .arg(reading.askedAddresses.value(primary->host, primary->host));
        else
            status.advice = normalAdvice(reading, quality);
        return status;
    }

    const AlertLevel byLatency = latencyLevel(*primary, latencyLimit);
    const AlertLevel byLoss = lossLevel(*primary, lossLimit);
    const AlertLevel level = std::max(byLatency, byLoss);
    const QString latency = latencyTextOf(*primary);
    const QString latencyMessage =
        tr("Response time is %1 (limit %2 ms).").arg(latency, Format::number(latencyLimit, 0));

    if (level == AlertLevel::normal) {
        // Calm as far as the rounds tell, whatever the name server says.
        forgetPlaceAfterCalm(now);
        const bool anyLatency = std::any_of(reading.targets.begin(), reading.targets.end(),
                                            [](const PingTarget &target) { return target.latencyMs.has_value(); });
        // A check of a troubled or lossy line measured the line, not the name server.
        const bool dnsSpeaks = reading.dns && NameServerEvidence::checkSpeaks(*reading.dns, *primary, m_troubledAt);
        if (dnsSpeaks && anyLatency) {
            const DNSProbe::Outcome &outcome = reading.dns->outcome;
            std::optional<PillarStatus> dns;
            if (outcome.kind == DNSProbe::Outcome::Kind::noAnswer)
                dns = OfflineAndDNS::dnsStatus(AlertLevel::warning, std::nullopt, outcome.replied);
            else if (outcome.milliseconds >= DNSProbe::slowAnswerMilliseconds)
                dns = OfflineAndDNS::dnsStatus(AlertLevel::warning, outcome.milliseconds);
            if (dns)
                return *dns;
        }
        status.summary = normalSummary(tr("Stable · %1").arg(latency), reading, quality);
        status.title = tr("Internet is slow");
        status.message = latencyMessage;
        status.advice = normalAdvice(reading, quality);
        if (m_lastTroubledRound)
            status.roundsCalmSince = firstRoundAfter(*primary, *m_lastTroubledRound);
        return status;
    }

    // Slow or lossy: does the trouble start before or beyond the router? Only
    // evidence on both sides decides; until then the place stays open.
    m_calmSince.reset();
    m_troubledAt = now;
    std::optional<NetworkFault> fault;
    const RouterVerdict verdict = routerVerdict(reading.router, routerIgnores, lossLimit);
    if (verdict == RouterVerdict::local) {
        fault = NetworkFault::local;
    } else if (verdict == RouterVerdict::open) {
        fault = std::nullopt;
    } else if (byLoss >= byLatency) {
        if (lossIsBeyondRouter(*reading.router, *primary))
            fault = NetworkFault::provider;
    } else {
        // A baseline where there is one, else the latest latency.
        const auto typicalOr = [&now](const TimeSeries &history, std::optional<double> latest) {
            const std::optional<double> typical = PingTarget::typical(history, now);
            return typical ? typical : latest;
        };
        const std::optional<double> target = typicalOr(primary->history, primary->latencyMs);
        const std::optional<double> router = typicalOr(reading.router->history, reading.router->latencyMs);
        if (target && router)
            fault = *router >= 0.5 * *target ? NetworkFault::local : NetworkFault::provider;
    }
    // A router that just lost a probe or two says nothing new: the place named stays.
    fault = heldPlace(fault);

    const bool suspectsSignal = quality == WiFiQuality::weak && fault != NetworkFault::provider;
    const bool critical = level == AlertLevel::critical;
    if (suspectsSignal)
        status.summary =
            OfflineAndDNS::withNoBreakWiFi(critical ? tr("Very slow, probably the weak Wi-Fi · %1").arg(latency)
                                                    : tr("Slow, probably the weak Wi-Fi · %1").arg(latency));
    else if (fault == NetworkFault::local)
        status.summary = critical ? tr("Very slow on your network · %1").arg(latency)
                                  : tr("Slow on your network · %1").arg(latency);
    else if (fault == NetworkFault::provider)
        status.summary = critical ? tr("Very slow beyond your router · %1").arg(latency)
                                  : tr("Slow beyond your router · %1").arg(latency);
    else
        status.summary = critical ? tr("Very slow · %1").arg(latency) : tr("Slow · %1").arg(latency);
    status.title = tr("Internet is slow");
    status.message = byLoss >= byLatency && primary->lossPercent
        ? tr("The connection is losing packets (%1%).").arg(Format::number(*primary->lossPercent, 1))
        : latencyMessage;
    status.advice = suspectsSignal ? std::optional(weakAdvice) : advice(fault, reading);
    status.level = level;
    status.fault = fault;
    status.suspectsSignal = suspectsSignal;
    status.comesInSpells = true;
    status.isPast = byLatency == AlertLevel::normal && lossIsPast(*primary);
    status.roundsTroubledSince = troubledSince;
    return status;
}

std::optional<QString> NetworkEvaluator::advice(std::optional<NetworkFault> fault, const NetworkReading &reading)
{
    if (!fault || *fault == NetworkFault::dns) {
        if (reading.router && reading.router->isBlocked)
            return tr("To find out whether the router is the cause, allow pings: the system setting "
                      "net.ipv4.ping_group_range must include your group, as it does on most desktop systems.");
        return std::nullopt;
    }
    if (*fault == NetworkFault::provider) {
        if (reading.hasVPN)
            return tr("Your router answers normally, so the problem is beyond it: your provider or the VPN. Turn the "
                      "VPN off to compare.");
        return tr("Your router answers normally, so the problem is beyond it, with your internet provider. "
                  "Restarting the modem may help; if it continues, contact the provider.");
    }
    if (reading.router && routerStoppedAnswering(*reading.router, reading.targets))
        return tr("Your router stopped answering. Check the Wi-Fi or the cable, and restart the router if it "
                  "continues.");
    return tr("The trouble starts between your computer and the router. Move closer to the router or check the "
              "cable; restarting the router may help.");
}

QString NetworkEvaluator::normalSummary(const std::optional<QString> &base, const NetworkReading &reading,
                                        std::optional<WiFiQuality> quality)
{
    QStringList parts;
    if (base)
        parts.append(*base);
    if (reading.metered)
        parts.append(reading.metered->usageText());
    if (quality && (!reading.metered || *quality == WiFiQuality::weak))
        parts.append(phrase(*quality));
    return parts.join(separator);
}

std::optional<QString> NetworkEvaluator::normalAdvice(const NetworkReading &reading, std::optional<WiFiQuality> quality)
{
    QStringList parts;
    if (reading.probesPaused && reading.metered)
        parts.append(reading.metered->kind == MeteredKind::lowData
                         ? tr("Automatic tests are paused because Low Data Mode is on for this network. \"Test now\" "
                              "still works.")
                         : tr("Automatic tests are paused while you're on a hotspot, to save its data. \"Test now\" "
                              "still works."));
    if (quality == WiFiQuality::weak)
        parts.append(tr("The Wi-Fi signal is weak here. Moving closer to the router should make the connection faster "
                        "and steadier."));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QLatin1Char(' '));
}

} // namespace Orlicat
