/*
 * Turns a presentation and a size into placed items, link rectangles and one spoken text, without
 * painting anything. A Builder serves one call of make(): its constructor sets the margins,
 * build() picks the routine for the family, and that routine appends to the shared result. The
 * header is placed from the top and the freshness line from the bottom; the top of that line then
 * limits what is laid out above it. parts() and routeAt() query the finished result.
 */
#include "Widget/StatusWidgetLayout.h"

#include "Kit/ClampedText.h"
#include "Kit/Fonts.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace Orlicat {

namespace {

using Part = WidgetItem::Part;

constexpr qreal markWidth = LevelMark::frameSize;
constexpr qreal markSpacing = 5;
constexpr qreal symbolColumn = 16;

// Rounded up, so a box is never lower than the font's line spacing.
qreal lineHeight(const QFont &font)
{
    return std::ceil(QFontMetricsF(font).lineSpacing());
}

// Rounded up because callers pass the result back as a wrapping width: 40.2 gives 41, while 40
// would be too narrow for the very text that was measured.
qreal advance(const QString &text, const QFont &font)
{
    return std::ceil(QFontMetricsF(font).horizontalAdvance(text));
}

// Lays out one family; every text is wrapped to its width and limit, and
// nothing is placed below the freshness line.
class Builder
{
public:
    // Keeps references to both arguments, so they must outlive the builder. The width stops at 0
    // when the size is narrower than two paddings, and text() then places nothing. `bottom` is a y
    // coordinate, not a height.
    Builder(const WidgetPresentation &presentation, const StatusWidgetLayout::Input &input)
        : p(presentation)
        , in(input)
    {
        out.size = in.size;
        out.route = p.route;
        left = StatusWidgetLayout::padding;
        top = StatusWidgetLayout::padding;
        width = std::max<qreal>(0, in.size.width() - 2 * StatusWidgetLayout::padding);
        bottom = in.size.height() - StatusWidgetLayout::padding;
    }

    // Good for one call: items, links and spoken lines are appended to members that are never
    // cleared. The spoken lines are joined last, when the family's routine has added them all.
    StatusWidgetLayout build()
    {
        switch (in.family) {
        case WidgetFamily::small: small(); break;
        case WidgetFamily::medium: medium(); break;
        case WidgetFamily::large: large(); break;
        }
        out.spoken = spoken.join(QLatin1Char('\n'));
        return out;
    }

private:
    LevelMark mark(SnapshotLevel level) const
    {
        return {level, p.isCurrent, in.paint, in.differentiateWithoutColor};
    }

    // A text at (x, y), wrapped in `w`, at most `maxLines` lines and never below
    // `limit`; its height, 0 when not even one line fits.
    qreal text(Part part, const QString &value, const QFont &font, qreal x, qreal y, qreal w, int maxLines,
               qreal limit, bool secondary, const QString &id = {})
    {
        const qreal line = lineHeight(font);
        const int fits = std::min(maxLines, int(std::floor((limit - y) / line + 0.001)));
        if (fits <= 0 || value.isEmpty() || w <= 0)
            return 0;
        const QStringList lines = clampedLines(value, font, w, fits);
        qreal used = 0;
        for (const QString &shown : lines)
            used = std::max(used, advance(shown, font));
        // The box is only as wide as its widest line, capped at `w` because advance() rounds up.
        out.items.append({part, QRectF(x, y, std::min(used, w), line * lines.size()), id, lines, font, secondary,
                          std::nullopt, {}});
        return line * lines.size();
    }

    // One line ending at `right`.
    void trailingText(Part part, const QString &value, const QFont &font, qreal right, qreal y, qreal w,
                      bool secondary, const QString &id)
    {
        const QStringList lines = clampedLines(value, font, w, 1);
        if (lines.isEmpty() || w <= 0)
            return;
        // Right alignment comes from moving the box: a text 40 wide with `right` at 200 starts at
        // 160.
        const qreal used = std::min(advance(lines.first(), font), w);
        out.items.append({part, QRectF(right - used, y, used, lineHeight(font)), id, lines, font, secondary,
                          std::nullopt, {}});
    }

    // Takes the middle of the mark, so that callers can centre it on a text line of another
    // height: at centreY 20 the 11-high mark starts at 14.5.
    void markAt(Part part, SnapshotLevel level, qreal x, qreal centreY, const QString &id = {})
    {
        out.items.append({part, QRectF(x, centreY - markWidth / 2, markWidth, markWidth), id, {}, {}, false,
                          mark(level), {}});
    }

    void symbolAt(Part part, const QString &name, const QRectF &box, const QString &id = {})
    {
        out.items.append({part, box, id, {}, {}, true, std::nullopt, name});
    }

    // The mark (with data) and the word "Orlicat"; the controls at its trailing end.
    qreal header(qreal x, qreal y, qreal w)
    {
        const QFont brand = styledFont(TextStyle::caption, QFont::Medium);
        // The taller of mark and word sets the height, and both are centred in it. Without data
        // there is no mark, and the word starts at x.
        const qreal h = std::max(markWidth, lineHeight(brand));
        qreal at = x;
        if (p.hasData) {
            markAt(Part::headerMark, p.level, at, y + h / 2);
            at += markWidth + markSpacing;
        }
        const QString name = QStringLiteral("Orlicat");
        out.items.append({Part::brand, QRectF(at, y + (h - lineHeight(brand)) / 2, advance(name, brand),
                                              lineHeight(brand)),
                          {}, {name}, brand, true, std::nullopt, {}});
        // The controls get a rectangle rather than an item. Their height does not count towards
        // the returned one, so taller controls reach equally far above and below the header.
        if (!in.controls.isEmpty())
            out.controls = QRectF(QPointF(x + w - in.controls.width(), y + h / 2 - in.controls.height() / 2),
                                  in.controls);
        // Spoken here in full, ahead of the figures, however much of the drawn headline is cut.
        spoken.append(p.headline);
        return h;
    }

    // The freshness sentence (or the notice) at the bottom; its top.
    qreal freshness(qreal x, qreal w)
    {
        const QFont font = styledFont(TextStyle::caption2);
        // A notice replaces the freshness text both on screen and in the spoken text.
        const QString value = in.notice.value_or(p.freshness);
        const QStringList lines = clampedLines(value, font, w, 2);
        const qreal h = lineHeight(font) * lines.size();
        qreal used = 0;
        for (const QString &shown : lines)
            used = std::max(used, advance(shown, font));
        out.items.append({Part::freshness, QRectF(x, bottom - h, std::min(used, w), h), {}, lines, font, true,
                          std::nullopt, {}});
        // Kept for later, because this runs before the rows are laid out but the sentence is
        // spoken after them.
        freshnessLine = value;
        return bottom - h;
    }

    void small()
    {
        qreal y = top + header(left, top, width) + 6;
        // Placed before the headline, since its top, less a gap of 6, is the limit for everything
        // in between.
        const qreal limit = freshness(left, width) - 6;
        const qreal headline = text(Part::headline, p.headline, styledFont(TextStyle::headline), left, y, width, 3, limit, false);
        if (headline > 0)
            y += headline + 6;

        // One problem alone, or the figures.
        if (p.level != SnapshotLevel::normal && !p.lines.isEmpty()) {
            const WidgetPresentation::Line &first = p.lines.first();
            // The height is not needed, as nothing follows. The problem is spoken even if no line
            // of it fits.
            text(Part::detail, first.text, styledFont(TextStyle::subheadline), left, y, width, 2, limit, true, first.id);
            spoken.append(first.text);
        } else {
            const QFont font = styledFont(TextStyle::caption);
            const qreal h = lineHeight(font);
            for (const WidgetPresentation::Line &line : p.lines) {
                // A row that does not fit ends the list, so it is neither drawn nor spoken, and no
                // later row takes its place.
                if (y + h > limit)
                    break;
                // The value is measured first and may take up to 60% of the width; the label gets
                // the rest less a gap of 4. At width 150 a long value has 90 and its label 56.
                const qreal valueWidth = std::min(advance(line.text, font), width * 0.6);
                trailingText(Part::detailValue, line.text, font, left + width, y, valueWidth, false, line.id);
                text(Part::detailLabel, line.label, font, left, y, width - valueWidth - 4, 1, limit, true, line.id);
                spoken.append(line.label + QStringLiteral(": ") + line.text);
                y += h + 2;
            }
        }
        spoken.append(freshnessLine);
    }

    void medium()
    {
        // Two equal columns with a gap of 14: a width of 300 gives 143 each. Without data there
        // are no rows, and the left part takes the full width.
        const qreal column = p.hasData ? (width - 14) / 2 : width;
        const qreal y = top + header(left, top, column) + 6;
        const qreal limit = freshness(left, column) - 6;
        text(Part::headline, p.headline, styledFont(TextStyle::headline), left, y, column, 4, limit, false);
        if (!p.hasData) {
            spoken.append(freshnessLine);
            return;
        }

        const QFont label = styledFont(TextStyle::caption, QFont::DemiBold);
        const QFont value = styledFont(TextStyle::caption);
        const qreal first = std::max(markWidth, lineHeight(label));
        // A row is its label line, 1 of space and its value line; the mark is centred on the label
        // line only.
        const qreal rowHeight = first + 1 + lineHeight(value);
        const qreal x = left + column + 14;
        const qreal indent = markWidth + markSpacing;
        qreal at = top;
        for (const WidgetPresentation::Line &row : p.rows) {
            // Tested against `bottom`, not `limit`: the freshness line occupies the left column,
            // so rows may run down beside it.
            if (at + rowHeight > bottom)
                break;
            markAt(Part::rowMark, row.level, x, at + first / 2, row.id);
            text(Part::rowLabel, row.label, label, x + indent, at + (first - lineHeight(label)) / 2, column - indent,
                 1, bottom, false, row.id);
            // A summary too long for the column shows its figure rather than a cut-off phrase:
            // the part after its last " · ", or the part before a colon ("4% left").
            QString shown = row.text;
            if (advance(shown, value) > column - indent) {
                // The last separator wins over a colon: "5 of 9 · 44%" becomes "44%", the 3
                // skipping the separator itself. With neither, the text stays whole and is clamped
                // as usual.
                const qsizetype figure = shown.lastIndexOf(QStringLiteral(" \u00b7 "));
                const qsizetype colon = shown.indexOf(QStringLiteral(": "));
                if (figure > 0)
                    shown = shown.mid(figure + 3);
                else if (colon > 0)
                    shown = shown.left(colon);
            }
            text(Part::rowText, shown, value, x + indent, at + first + 1, column - indent, 1, bottom, true, row.id);
            // The link covers the row across the column but not the gap of 7 below it, where a
            // click falls back to the widget's own route.
            out.links.append({QRectF(x, at, column, rowHeight), row.route});
            // Speaks the full text, even where the drawn one was shortened.
            spoken.append(row.label + QStringLiteral(": ") + row.text);
            at += rowHeight + 7;
        }
        spoken.append(freshnessLine);
    }

    void large()
    {
        qreal y = top + header(left, top, width) + 6;
        const qreal limit = freshness(left, width) - 6;
        // No gap is added after the headline, because the divider brings its own space.
        y += text(Part::headline, p.headline, styledFont(TextStyle::headline), left, y, width, 2, limit, false);
        if (p.large) {
            // A copy, since the presentation is const and the row spacing is about to be changed.
            WidgetPresentation::Large large = *p.large;
            y = divider(y, limit);
            // Measured after the first divider, so that y is already where the rows begin.
            large.rowSpacing = spreadRowSpacing(large, y, limit);
            largeRows(large, y, limit);
            if (large.tip || large.lastEvent) {
                y = divider(y, limit);
                if (large.tip)
                    y += note(Part::tip, Part::tipSymbol, *large.tip, QStringLiteral("lightbulb"), large.tipLineLimit,
                              y, limit) + 6;
                if (large.lastEvent) {
                    const qreal h = note(Part::lastEvent, Part::eventSymbol, *large.lastEvent,
                                         QStringLiteral("list.bullet.clipboard"), large.eventLineLimit, y, limit);
                    // Put in front of the row links: routeAt() takes the first hit, so the event
                    // wins on a shared edge. An event that did not fit gets no link.
                    if (h > 0)
                        out.links.prepend({QRectF(left, y, width, h), WidgetRoute::events()});
                }
            }
        }
        spoken.append(freshnessLine);
    }

    // The gap between the large widget's rows: its own, widened (up to twice a
    // row's height) so that the rows and notes fill the widget rather than
    // leaving its lower part blank.
    qreal spreadRowSpacing(const WidgetPresentation::Large &large, qreal y, qreal limit) const
    {
        const qsizetype count = large.rows.size();
        // One row has no gap to widen, and the division by count - 1 below needs at least two.
        if (count < 2)
            return large.rowSpacing;
        const QFont label = styledFont(TextStyle::subheadline, QFont::DemiBold);
        const QFont value = styledFont(TextStyle::subheadline);
        const qreal h = std::max({markWidth, lineHeight(label), lineHeight(value)});
        const QFont noteFont = styledFont(TextStyle::caption);
        // Must match the width note() gives its text, or the line counts reserved here would
        // differ from those drawn.
        const qreal noteWidth = width - symbolColumn - markSpacing;
        const auto noteHeight = [&](const std::optional<QString> &note, int maxLines) {
            return note ? lineHeight(noteFont) * qreal(clampedLines(*note, noteFont, noteWidth, maxLines).size()) : 0.0;
        };
        qreal notes = 0;
        // Reserves the second divider (21), the wrapped notes and the 6 that large() adds after a
        // tip. Change these numbers together with large() and divider().
        if (large.tip || large.lastEvent)
            notes = 21 + noteHeight(large.tip, large.tipLineLimit) + (large.tip ? 6 : 0)
                + noteHeight(large.lastEvent, large.eventLineLimit);
        const qreal rows = h * qreal(count) + large.rowSpacing * qreal(count - 1);
        // With 5 rows 20 high, spacing 6, 200 of height and notes of 43, the rows need 124 and 33
        // is spare. Each of the 4 gaps grows by 8.25, to 14.25; the cap of 40 is not reached.
        const qreal spare = limit - y - rows - notes;
        if (spare <= 0)
            return large.rowSpacing;
        return large.rowSpacing + std::min(spare / qreal(count - 1), 2 * h);
    }

    // A line with 10 of space above and below; where the next item starts.
    qreal divider(qreal y, qreal limit)
    {
        // Without room for all 21 nothing is drawn and y comes back unchanged, so the next item
        // starts right there.
        if (y + 21 > limit)
            return y;
        out.items.append({Part::divider, QRectF(left, y + 10, width, 1), {}, {}, {}, true, std::nullopt, {}});
        return y + 21;
    }

    // Moves the caller's y to the bottom of the last row placed, so that the notes continue from
    // there; if no row fits, y stays as it was.
    void largeRows(const WidgetPresentation::Large &large, qreal &y, qreal limit)
    {
        const QFont label = styledFont(TextStyle::subheadline, QFont::DemiBold);
        const QFont value = styledFont(TextStyle::subheadline);
        const qreal symbolHeight = lineHeight(styledFont(TextStyle::caption)) * 0.9;
        const qreal h = std::max({markWidth, lineHeight(label), lineHeight(value)});
        bool firstRow = true;
        for (const WidgetPresentation::Line &row : large.rows) {
            // The spacing goes between rows only, not before the first, which matches the count -
            // 1 gaps in spreadRowSpacing().
            const qreal at = firstRow ? y : y + large.rowSpacing;
            if (at + h > limit)
                break;
            firstRow = false;
            qreal x = left;
            // A row without a symbol starts at the left edge; no empty column is kept for it.
            if (row.symbol && !row.symbol->isEmpty()) {
                symbolAt(Part::rowSymbol, *row.symbol, QRectF(x, at + (h - symbolHeight) / 2, symbolColumn, symbolHeight),
                         row.id);
                x += symbolColumn + markSpacing;
            }
            const bool marked = row.level != SnapshotLevel::normal;
            const qreal markRoom = marked ? markSpacing + markWidth : 0;
            // What label, mark and value share. With room 200 and a mark (5 + 11), the label may
            // take up to 176, the 8 being the gap before the value.
            const qreal room = left + width - x;
            // The label keeps its width before the value is cut.
            const qreal labelWidth = std::min(advance(row.label, label), std::max<qreal>(0, room - markRoom - 8));
            text(Part::rowLabel, row.label, label, x, at + (h - lineHeight(label)) / 2, labelWidth, 1, limit, false, row.id);
            if (marked)
                markAt(Part::rowMark, row.level, x + labelWidth + markSpacing, at + h / 2, row.id);
            // A label at its full 176 leaves 200 - 176 - 16 - 8 = 0, and trailingText() then
            // places no value. The row is still linked and spoken.
            const qreal valueRoom = room - labelWidth - markRoom - 8;
            trailingText(Part::rowText, row.text, value, left + width, at + (h - lineHeight(value)) / 2,
                         std::min(advance(row.text, value), valueRoom), true, row.id);
            out.links.append({QRectF(left, at, width, h), row.route});
            spoken.append(row.label + QStringLiteral(": ") + row.text);
            y = at + h;
        }
    }

    // A symbol in a 16-wide column beside a text of `maxLines` lines; its height.
    qreal note(Part part, Part symbolPart, const QString &value, const QString &symbol, int maxLines, qreal y,
               qreal limit)
    {
        const QFont font = styledFont(TextStyle::caption);
        const qreal x = left + symbolColumn + markSpacing;
        const qreal h = text(part, value, font, x, y, left + width - x, maxLines, limit, false);
        // Symbol and spoken line depend on the text having been placed, so a symbol never stands
        // alone. Its box is 0.9 of a line, centred on the first one: for a line of 16 it is 14.4
        // high, starting 0.8 down.
        if (h > 0) {
            const qreal line = lineHeight(font);
            symbolAt(symbolPart, symbol, QRectF(left, y + line * 0.05, symbolColumn, line * 0.9));
            spoken.append(value);
        }
        return h;
    }

    const WidgetPresentation &p;
    const StatusWidgetLayout::Input &in;
    StatusWidgetLayout out;
    QStringList spoken;
    // Set by freshness() and spoken last by the family's routine, so freshness() has to run first.
    QString freshnessLine;
    qreal left = 0;
    qreal top = 0;
    qreal width = 0;
    qreal bottom = 0;
};

} // namespace

StatusWidgetLayout StatusWidgetLayout::make(const WidgetPresentation &presentation, const Input &input)
{
    return Builder(presentation, input).build();
}

// Returns copies in the order they were placed; the list is empty when the layout has no such
// part.
QList<WidgetItem> StatusWidgetLayout::parts(WidgetItem::Part part) const
{
    QList<WidgetItem> found;
    for (const WidgetItem &item : items) {
        if (item.part == part)
            found.append(item);
    }
    return found;
}

// The first link containing the point wins, so the order of `links` matters. Elsewhere, and in
// layouts without links such as the small one, the whole widget's route applies.
WidgetRoute StatusWidgetLayout::routeAt(const QPointF &point) const
{
    for (const WidgetLink &link : links) {
        if (link.rect.contains(point))
            return link.route;
    }
    return route;
}

} // namespace Orlicat
