/*
 * Looks up the public IPv4 and IPv6 addresses and publishes both answers together. Switching on, a
 * user's refresh and a connection change all lead through lookUp(), which decides whether to ask,
 * and then fetchBoth(). Each of them raises m_generation first, and a delayed start or an answer
 * that carries an older number is dropped.
 */
#include "Monitors/Network/PublicIPLookup.h"

#include "Core/Clock.h"
#include "Core/Observable.h"
#include "Monitors/Network/PublicAddressFetcher.h"

#include <QTimer>

#include <memory>

namespace Orlicat {

// The fetcher keeps a reference to its options, so it gets the member, not the parameter, which is
// moved from here and ends with the constructor.
PublicIPLookup::PublicIPLookup(const Clock &clock, Options options, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_options(std::move(options))
    , m_fetcher(new PublicAddressFetcher(m_options, this))
{
}

PublicIPLookup::~PublicIPLookup() = default;

void PublicIPLookup::setEnabled(bool on, bool isConnected, std::optional<MeteredKind> metered)
{
    if (on == m_isEnabled)
        return;
    m_isEnabled = on;
    Q_EMIT isEnabledChanged();
    ++m_generation;
    clear();
    if (on)
        lookUp(Trigger::automatic, isConnected, metered, std::chrono::milliseconds(0));
}

void PublicIPLookup::refresh(bool isConnected, std::optional<MeteredKind> metered)
{
    // A lookup still waiting out its delay counts as checking too. Unlike a connection change, a
    // refresh leaves the old addresses in place until the new answers arrive.
    if (!m_isEnabled || m_isChecking)
        return;
    ++m_generation;
    lookUp(Trigger::user, isConnected, metered, std::chrono::milliseconds(0));
}

void PublicIPLookup::connectionChanged(bool isConnected, std::optional<MeteredKind> metered)
{
    if (!m_isEnabled)
        return;
    ++m_generation;
    clear();
    lookUp(Trigger::automatic, isConnected, metered, m_options.connectionChangeDelay);
}

// Callers raise m_generation first; otherwise a lookup under way would fill the values in again.
void PublicIPLookup::clear()
{
    setIPv4(std::nullopt);
    setIPv6(std::nullopt);
    setCheckedAt(std::nullopt);
    setFailed(false);
    setIsChecking(false);
    setWaitingForRequest(false);
}

void PublicIPLookup::lookUp(Trigger trigger, bool isConnected, std::optional<MeteredKind> metered,
                            std::chrono::milliseconds delay)
{
    // A metered link stops automatic lookups only; a user's request goes through.
    if (!m_isEnabled || !isConnected || (trigger == Trigger::automatic && metered)) {
        // True exactly when a metered link held an automatic lookup back.
        setWaitingForRequest(m_isEnabled && isConnected);
        return;
    }
    setWaitingForRequest(false);
    setIsChecking(true);
    const int generation = m_generation;
    if (delay.count() <= 0) {
        fetchBoth(generation);
        return;
    }
    // Changes in quick succession each leave a timer, and only the latest one fetches: with
    // generations 5, 6 and 7, the first two find 7 and do nothing.
    QTimer::singleShot(delay, this, [this, generation] {
        if (generation == m_generation)
            fetchBoth(generation);
    });
}

void PublicIPLookup::fetchBoth(int generation)
{
    // Both families at once; the answers are published together.
    struct Answers
    {
        int pending = 2;
        std::optional<QString> ipv4;
        std::optional<QString> ipv6;
    };
    auto answers = std::make_shared<Answers>();
    // Runs once for each family: the first answer takes `pending` from 2 to 1 and waits, the
    // second takes it to 0 and publishes.
    const auto arrived = [this, generation, answers] {
        if (--answers->pending > 0)
            return;
        if (generation != m_generation)
            return; // superseded: the newer lookup owns the state
        setIPv4(answers->ipv4);
        setIPv6(answers->ipv6);
        setCheckedAt(m_clock.now());
        // One family alone is a success, as many connections have only one.
        setFailed(!answers->ipv4 && !answers->ipv6);
        // Comes last, so that whoever hears isCheckingChanged() finds the addresses, the time and
        // the failure already set.
        setIsChecking(false);
    };
    m_fetcher->fetch(m_options.ipv4URL, false, [answers, arrived](std::optional<QString> a) {
        answers->ipv4 = std::move(a);
        arrived();
    });
    m_fetcher->fetch(m_options.ipv6URL, true, [answers, arrived](std::optional<QString> a) {
        answers->ipv6 = std::move(a);
        arrived();
    });
}

void PublicIPLookup::setIPv4(const std::optional<QString> &value)
{
    assignIfChanged(m_ipv4, value, [this] { Q_EMIT ipv4Changed(); });
}

void PublicIPLookup::setIPv6(const std::optional<QString> &value)
{
    assignIfChanged(m_ipv6, value, [this] { Q_EMIT ipv6Changed(); });
}

void PublicIPLookup::setCheckedAt(const std::optional<QDateTime> &value)
{
    // Stored without a signal of its own.
    m_checkedAt = value;
}

void PublicIPLookup::setIsChecking(bool value)
{
    assignIfChanged(m_isChecking, value, [this] { Q_EMIT isCheckingChanged(); });
}

void PublicIPLookup::setFailed(bool value)
{
    assignIfChanged(m_failed, value, [this] { Q_EMIT failedChanged(); });
}

void PublicIPLookup::setWaitingForRequest(bool value)
{
    assignIfChanged(m_waitingForRequest, value, [this] { Q_EMIT waitingForRequestChanged(); });
}

} // namespace Orlicat
