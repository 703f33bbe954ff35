#pragma once

#include <QDateTime>
#include <QList>

#include <optional>

namespace Orlicat {

// The primary target's latest rounds as they happened, for the history: counted
// in time, and lost while the link was down too.
class RoundLog final
{
public:
    // One round; `number` rises by one a round.
    struct Round
    {
        quint64 number = 0;
        bool answered = false;
    };

    // Oldest first.
    const QList<Round> &rounds() const { return m_rounds; }
    void log(bool answered);
    // The path changed: a link that was being measured (`measured`) and went
    // down counts its time down as lost rounds.
    void followPath(bool wasConnected, bool isConnected, bool measured, const QDateTime &now);
    // A round the timer could not send while the link was down.
    void logOfflineRound(const QDateTime &now);

private:
    QList<Round> m_rounds;
    quint64 m_count = 0;
    std::optional<QDateTime> m_disconnectedAt;
};

} // namespace Orlicat
