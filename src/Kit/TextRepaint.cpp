#include "Kit/TextRepaint.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace Orlicat::TextRepaint {

namespace {

// Characters each shaped on their own, left to right: what lies before a
// change is drawn the same whatever follows it.
bool shapedAlone(QChar c)
{
    if (c.isSurrogate() || c.isMark())
        return false;
    const char16_t code = c.unicode();
    return code < 0x0590 || (code >= 0x1E00 && code < 0x2C00);
}

bool shapedAlone(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return shapedAlone(c); });
}

// Pairs and ligatures (kerning, "ffi") reach this many characters back from a change.
constexpr qsizetype reach = 2;

} // namespace

QRect changedArea(const QString &before, const QString &after, const QFont &font, Qt::Alignment horizontal,
                  const QRectF &box)
{
    if (before == after)
        return {};
    const QFontMetricsF metrics(font);
    // Glyphs may reach past their advance (italic tails, antialiasing, a kerned neighbour).
    const qreal bleed = std::max({0.0, -metrics.minLeftBearing(), -metrics.minRightBearing()}) + 3;
    const QRectF row = box.adjusted(-bleed, -2, bleed, 2);
    const auto area = [&row](qreal from, qreal to) {
        return QRectF(QPointF(from, row.top()), QPointF(to, row.bottom())).toAlignedRect().intersected(row.toAlignedRect());
    };
    if (!shapedAlone(before) || !shapedAlone(after))
        return row.toAlignedRect();

    const qreal widthBefore = metrics.horizontalAdvance(before);
    const qreal widthAfter = metrics.horizontalAdvance(after);
    const auto start = [&](qreal width) {
        if (horizontal & Qt::AlignRight)
            return box.left() + box.width() - width;
        if (horizontal & Qt::AlignHCenter)
            return box.left() + (box.width() - width) / 2;
        return box.left();
    };
    const qreal x = start(widthBefore);
    if (x != start(widthAfter)) // the whole line moves
        return row.toAlignedRect();

    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before.at(prefix) == after.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    prefix = std::max<qsizetype>(0, prefix - reach);
    suffix = std::max<qsizetype>(0, suffix - reach);

    const qreal from = x + metrics.horizontalAdvance(before.left(prefix)) - bleed;
    const qreal tailBefore = metrics.horizontalAdvance(before.left(before.size() - suffix));
    const qreal tailAfter = metrics.horizontalAdvance(after.left(after.size() - suffix));
    // What follows the change stays where it was: it is drawn the same.
    const qreal to = tailBefore == tailAfter ? x + tailBefore + bleed : x + std::max(widthBefore, widthAfter) + bleed;
    return area(from, to);
}

} // namespace Orlicat::TextRepaint
