#pragma once

#include <QDateTime>

#include <optional>

namespace Orlicat {

// Counts the drops of a link that keeps dropping: each drop may be too short
// for the hold, but drops that follow each other with less than a calm spell
// between them are one fault.
class LinkDrops
{
public:
    // Seconds up after which the next drop starts a new count.
    static constexpr double calmSeconds = 60;

    // Follows one evaluation: whether the link is down at `now`.
    void follow(bool down, const QDateTime &now);
    // The drops since the link was last up for a calm spell.
    int count() const { return m_count; }
    // Two drops or more without a calm spell between them.
    bool keepsDropping() const { return m_count >= 2; }
    // When the first drop of the count began.
    std::optional<QDateTime> since() const { return m_firstDropAt; }

private:
    int m_count = 0;
    std::optional<QDateTime> m_firstDropAt;
    bool m_down = false;
    std::optional<QDateTime> m_upSince;
};

} // namespace Orlicat
