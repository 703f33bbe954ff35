#pragma once

#include "Settings/SettingsEnums.h"

#include <QString>

#include <optional>

namespace Orlicat {

class Clock;

// When the tray item's tooltip goes to a host of StatusNotifierItems. Each
// announcement makes the host read the item again, and a host pays tens of
// milliseconds of processor time for it (gtk-sni-tray about 20-30 ms): more
// than a minute of idle beats costs the item itself. A new level or new
// words go at once; figures that alone changed at most every `figuresPace`
// seconds, so that at idle, where the figures move at nearly every beat, the
// host pays for one announcement a minute. The popover shows the figures
// live; the tooltip's are a glance, at most a minute old.
// Offered the newest tooltip at every beat, it lets the latest figures out
// once their time is up, so that a line that calmed down is not left behind.
class ToolTipPace
{
public:
    static constexpr double figuresPace = 60.0;

    explicit ToolTipPace(const Clock &clock);

    // Whether the host is to be given `text` at `level` now. What it is
    // given is what later offers are measured against.
    bool offer(const QString &text, AlertLevel level);
    // Whether the last offer was held back for its pace: its figures are
    // still to go, and the next beat offers it again.
    bool isHolding() const { return m_holding; }

    // `text` with each figure, a number with whatever is glued to it ("48%",
    // "12ms", "↓1.2M"), as "#". A unit after a blank ("3.1 GB", "5 min")
    // stays a word: a change of scale is news.
    static QString words(const QString &text);

private:
    struct Sent
    {
        QString text;
        QString words;
        AlertLevel level = AlertLevel::normal;
        double at = 0; // monotonic seconds
    };

    const Clock *m_clock;
    std::optional<Sent> m_sent;
    bool m_holding = false;
};

} // namespace Orlicat
