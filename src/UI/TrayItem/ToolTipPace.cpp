/*
 * Lets a tooltip out at once when its level or its masked words differ from the last one let out,
 * and holds a change of figures alone until the pace has run.
 */
#include "UI/TrayItem/ToolTipPace.h"

#include "Core/Clock.h"

namespace Orlicat {

ToolTipPace::ToolTipPace(const Clock &clock)
    : m_clock(&clock)
{
}

bool ToolTipPace::offer(const QString &text, AlertLevel level)
{
    m_holding = false;
    if (m_sent && level == m_sent->level && text == m_sent->text)
        return false;
    const double now = m_clock->monotonicSeconds();
    QString shape = words(text);
    // "48% used" turning into "51% used" keeps the shape "# used": held 59 seconds after the last
    // sending, let out at 60.
    if (m_sent && level == m_sent->level && shape == m_sent->words && now - m_sent->at < figuresPace) {
        m_holding = true;
        return false;
    }
    m_sent = Sent{text, std::move(shape), level, now};
    return true;
}

QString ToolTipPace::words(const QString &text)
{
    QString shape;
    shape.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (!text.at(i).isDigit()) {
            shape += text.at(i++);
            continue;
        }
        shape += u'#';
        // The figure runs to the next blank; a blank between digits groups
        // thousands ("1 234" in French), so that 999 → 1 000 stays a figure.
        while (i < text.size()
               && (!text.at(i).isSpace()
                   || (i + 1 < text.size() && text.at(i - 1).isDigit() && text.at(i + 1).isDigit())))
            ++i;
    }
    return shape;
}

} // namespace Orlicat
