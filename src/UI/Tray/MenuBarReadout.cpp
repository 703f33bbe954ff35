/*
 * Composes the tray glyph, an optional badge and a row of readouts into one image, on a single
 * line or in two-line columns. Both builders first add up widths to size the canvas, then draw
 * from left to right with the same constants, so a change to one pass needs the same change in the
 * other. Room is reserved for an item's widest text and the current text is right-aligned in it,
 * which keeps the image from changing width with every new value. The contour comes last, over the
 * finished layer.
 */
#include "UI/Tray/MenuBarReadout.h"

#include "Kit/Fonts.h"
#include "Kit/Symbols.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <cmath>

namespace Orlicat::MenuBarReadout {

namespace {

constexpr qreal glyphWidth = 22;
// The badge's box spans 25 to 39, and 39 is also glyphWidth + badgeReserve; change these together
// with symbolBoxWidth.
constexpr qreal badgeX = 25;
constexpr qreal badgeReserve = 17;
constexpr qreal symbolBoxWidth = 14;
constexpr qreal itemGap = 4;
constexpr qreal inlineHeight = 17;
constexpr qreal stackedHeight = 22;
constexpr qreal inlineLead = 8;     // before a readout's symbol
constexpr qreal inlineSpacing = 3;  // between the symbol and the value
constexpr qreal stackedLead = 7;    // before a stacked column
constexpr qreal captionOpacity = 0.7;

// Measures as the images draw: 96 dpi, scale 1.
QFontMetricsF metrics(const QFont &font)
{
    // Serves only as a measuring device and is never drawn on, so one image is kept for all calls.
    static const QImage reference = trayCanvas(QSizeF(1, 1), 1);
    return QFontMetricsF(font, &reference);
}

qreal widthOf(const QString &text, const QFont &font)
{
    return text.isEmpty() ? 0 : metrics(font).horizontalAdvance(text);
}

// `tracking` is extra space in pixels between letters; 0 leaves the font's own spacing.
QFont readoutFont(qreal pixels, QFont::Weight weight, qreal tracking = 0)
{
    QFont font = pixelFont(pixels, weight);
    if (tracking != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    // Hinting would move glyphs by whole pixels and change widths between scales.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// One measured line of the stacked style; an empty line takes no room at all.
struct StackLine
{
    QString text;
    QFont font;
    QSizeF size;

    // Members are initialised in the order they are declared: `size` comes last because it
    // measures `text` and `font`, and `lineText` has been moved from by then.
    StackLine(QString lineText, const QFont &lineFont)
        : text(std::move(lineText))
        , font(lineFont)
        , size(text.isEmpty() ? QSizeF(0, 0) : QSizeF(widthOf(text, font), metrics(font).height()))
    {
    }
};

// Where the readouts begin: 22 with the glyph alone, 39 with a badge, 26 with items and 43 with
// both. The measuring and the drawing pass both start from this value.
qreal readoutStart(const std::optional<QString> &badge, bool hasItems)
{
    return glyphWidth + (badge ? badgeReserve : 0) + (hasItems ? itemGap : 0);
}

// Draws a symbol fitted (never enlarged) and centred in a box 14 wide starting
// at `x`, centred vertically in the image, then tints it.
void drawSymbol(QPainter &painter, const QImage &symbolImage, qreal x, qreal boxHeight, qreal imageHeight,
                const QColor &tint)
{
    const QSizeF natural = symbolImage.deviceIndependentSize();
    if (natural.isEmpty())
        return;
    // The smallest factor wins: a 28 × 15 symbol in a box 15 high gets min(1, 1, 0.5) and is drawn
    // 14 × 7.5. The 1 is what prevents enlarging.
    const qreal fit = std::min({1.0, boxHeight / natural.height(), symbolBoxWidth / natural.width()});
    const QSizeF drawn = natural * fit;
    const QRectF target(x + (symbolBoxWidth - drawn.width()) / 2, (imageHeight - drawn.height()) / 2, drawn.width(),
                        drawn.height());
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(target, symbolImage);
    // The symbol keeps its coverage and takes the tint.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // This recolours whatever already lies within the target, so the symbol's place must be empty
    // before it is drawn.
    painter.fillRect(target, tint);
    painter.restore();
}

void drawTextRightAligned(QPainter &painter, const QString &text, const QFont &font, const QColor &color, qreal right,
                          qreal top)
{
    if (text.isEmpty())
        return;
    const QFontMetricsF fm = metrics(font);
    painter.setFont(font);
    painter.setPen(color);
    // drawText() places the baseline, hence the ascent added to `top`. Text wider than its room
    // sticks out to the left, over what was drawn there.
    painter.drawText(QPointF(right - fm.horizontalAdvance(text), top + fm.ascent()), text);
}

QColor effectiveTextColor(const std::optional<QColor> &textColor, const TrayInk &ink)
{
    return textColor.value_or(ink.ink);
}

// The layer in the tray's contour; `glyphOffset` is where the glyph was drawn,
// so that its windows stay clear.
QImage finish(const QImage &layer, const TrayInk &ink, qreal glyphOffset)
{
    return ink.contour ? withContour(layer, *ink.contour, MenuBarIcon::windows().translated(0, glyphOffset)) : layer;
}

} // namespace

// The four fonts here are built on first use and kept, so that measuring and drawing work with the
// same one.
const QFont &font()
{
    static const QFont font = readoutFont(12, QFont::Medium);
    return font;
}

const QFont &labelFont()
{
    static const QFont font = readoutFont(7, QFont::DemiBold, labelTracking);
    return font;
}

const QFont &stackValueFont()
{
    static const QFont font = readoutFont(10, QFont::Medium);
    return font;
}

const QFont &pairFont()
{
    static const QFont font = readoutFont(8.5, QFont::Medium);
    return font;
}

// Rendered symbols are kept by name and scale for the whole run. A failed render is not stored, so
// the next call tries again. The cache has no lock: call this from one thread only.
std::optional<QImage> symbol(const QString &name, qreal scale)
{
    static QHash<QPair<QString, qreal>, QImage> cache;
    const QPair<QString, qreal> key(name, scale);
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    std::optional<QImage> image = Symbols::render(name, scale);
    if (image)
        cache.insert(key, *image);
    return image;
}

QImage inlineImage(const QList<Item> &items, const std::optional<QString> &badge, const std::optional<QColor> &lamp,
                   MenuBarIcon::Mark mark, const std::optional<QColor> &textColor, qreal scale, const TrayInk &ink)
{
    QList<qreal> widths;
    qreal width = readoutStart(badge, !items.isEmpty());
    for (const Item &item : items) {
        // Rounding up puts the right edges on whole units: a widest text of 23.4 reserves 24, and
        // the item takes 8 + 14 + 3 + 24 = 49.
        widths.append(std::ceil(widthOf(item.widest, font())));
        width += inlineLead + symbolBoxWidth + inlineSpacing + widths.constLast();
    }

    QImage image = trayCanvas(QSizeF(width, inlineHeight), scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    MenuBarIcon::draw(painter, lamp, mark, ink.ink);

    // Leaves one unit free above and below a symbol.
    const qreal boxHeight = inlineHeight - 2;
    if (badge) {
        if (const std::optional<QImage> badgeImage = symbol(*badge, scale))
            drawSymbol(painter, *badgeImage, badgeX, boxHeight, inlineHeight, ink.ink);
    }
    const QColor text = effectiveTextColor(textColor, ink);
    const qreal textHeight = metrics(font()).height();
    // Retraces the sums of the first pass: with no badge and a reserved width of 24, the first
    // symbol's box starts at 26 + 8 = 34 and the value ends at 75, the image's full width if there
    // is no second item.
    qreal cursor = readoutStart(badge, !items.isEmpty());
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Item &item = items.at(i);
        // A symbol that cannot be rendered leaves its room empty; the value stays where it was
        // measured.
        if (const std::optional<QImage> itemSymbol = symbol(item.symbol, scale))
            drawSymbol(painter, *itemSymbol, cursor + inlineLead, boxHeight, inlineHeight, text);
        const qreal right = cursor + inlineLead + symbolBoxWidth + inlineSpacing + widths.at(i);
        drawTextRightAligned(painter, item.text, font(), text, right, (inlineHeight - textHeight) / 2);
        cursor = right;
    }
    // Ended by hand because finish() reads the image while the painter is still in scope.
    painter.end();
    return finish(image, ink, 0);
}

QImage stackedImage(const QList<Item> &items, const std::optional<QString> &badge, const std::optional<QColor> &lamp,
                    MenuBarIcon::Mark mark, const std::optional<QColor> &textColor, qreal scale, const TrayInk &ink)
{
    struct Column
    {
        StackLine upper;
        StackLine lower;
        qreal width;
    };
    QList<Column> columns;
    qreal width = readoutStart(badge, !items.isEmpty());
    for (const Item &item : items) {
        const QFont *widthFont = &stackValueFont();
        QString widthText = item.widest;
        // StackLine has no default constructor, so the optionals stand in until a branch fills
        // them. Each branch must fill both, as they are dereferenced below without a check.
        std::optional<StackLine> upper;
        std::optional<StackLine> lower;
        // Without a stack the value stands alone below an empty line; with a label the small
        // caption goes above the value; otherwise two values share the pair font. `widthFont` must
        // be the font in which the widest text will be drawn, or the column gets the wrong width.
        if (!item.stack) {
            upper.emplace(QString(), labelFont());
            lower.emplace(item.text, stackValueFont());
        } else if (item.stack->topIsLabel) {
            upper.emplace(item.stack->top, labelFont());
            lower.emplace(item.stack->bottom, stackValueFont());
            widthText = item.stack->widest;
        } else {
            upper.emplace(item.stack->top, pairFont());
            lower.emplace(item.stack->bottom, pairFont());
            widthFont = &pairFont();
            widthText = item.stack->widest;
        }
        // A caption may be wider than its value: widest 12.3 under a caption of 15.2 gives a
        // column of 16. The lower line's current width does not count, only the widest text given
        // for it.
        const qreal columnWidth = std::ceil(std::max(widthOf(widthText, *widthFont), upper->size.width()));
        columns.append({*upper, *lower, columnWidth});
        width += stackedLead + columnWidth;
    }

    QImage image = trayCanvas(QSizeF(width, stackedHeight), scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // (22 - 17) / 2 = 2.5 centres the glyph in the taller image. finish() gets the same offset, or
    // the contour would be kept off the wrong spots.
    const qreal glyphOffset = (stackedHeight - MenuBarIcon::size.height()) / 2;
    // Saved and restored so that the shift applies to the glyph only; badge and text below count
    // from the image's top.
    painter.save();
    painter.translate(0, glyphOffset);
    MenuBarIcon::draw(painter, lamp, mark, ink.ink);
    painter.restore();

    if (badge) {
        if (const std::optional<QImage> badgeImage = symbol(*badge, scale))
            drawSymbol(painter, *badgeImage, badgeX, stackedHeight - 2, stackedHeight, ink.ink);
    }
    const QColor text = effectiveTextColor(textColor, ink);
    QColor caption = text;
    // Scales the text's own alpha instead of replacing it: a text colour at 0.5 gives a caption at
    // 0.35.
    caption.setAlphaF(text.alphaF() * float(captionOpacity));
    qreal right = readoutStart(badge, !items.isEmpty());
    for (const Column &column : std::as_const(columns)) {
        // Moves to the right edge of this column, against which both its lines are aligned.
        right += stackedLead + column.width;
        // The two lines overlap by one pixel and are centred as a pair.
        const qreal upperY = (stackedHeight - column.upper.size.height() - column.lower.size.height() + 1) / 2;
        const qreal lowerY = upperY + column.upper.size.height() - 1;
        // A column has no flag for captions; the font tells. labelFont() must therefore differ
        // from pairFont(), or the upper value of a pair would be dimmed as well.
        const bool isCaption = column.upper.font == labelFont();
        drawTextRightAligned(painter, column.upper.text, column.upper.font, isCaption ? caption : text, right, upperY);
        drawTextRightAligned(painter, column.lower.text, column.lower.font, text, right, lowerY);
    }
    painter.end();
    return finish(image, ink, glyphOffset);
}

} // namespace Orlicat::MenuBarReadout
