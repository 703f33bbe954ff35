#pragma once

#include "UI/Tray/MenuBarIcon.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

namespace Orlicat {

// The tray image with up to three small readouts beside the glyph and an
// optional connection badge, inline (one line, 17 high) or stacked (two lines,
// 22 high). Each readout's column is as wide as the widest text it can show,
// so the image keeps its width while values change.
namespace MenuBarReadout {

// The two-line form of a readout.
struct Stack
{
    QString top;    // a caption (topIsLabel) or a first value
    QString bottom; // the value
    QString widest; // the widest value text; fixes the column's width
    bool topIsLabel = false;

    bool operator==(const Stack &) const = default;
};

// One readout.
struct Item
{
    QString symbol; // shown before the value, inline only; unknown names keep the space
    QString text;   // the value
    QString widest; // the widest text this readout can show
    std::optional<Stack> stack;

    bool operator==(const Item &) const = default;
};

// The letter spacing of stacked captions.
inline constexpr qreal labelTracking = 0.3;

// Inline values, and inline widths: 12 px medium.
const QFont &font();
// Stacked captions: 7 px semibold, spaced by labelTracking.
const QFont &labelFont();
// Stacked values under a caption, and single values: 10 px medium.
const QFont &stackValueFont();
// Both lines of a stacked pair of values: 8.5 px medium.
const QFont &pairFont();

// The symbol of that name drawn at `scale`, cached; none for an unknown name
// (looked up again on every call).
std::optional<QImage> symbol(const QString &name, qreal scale);

// `badge` is a symbol name ("personalhotspot", "lock.shield"); `lamp` and
// `mark` go to the glyph; `textColor`, when given, colours values and readout
// symbols, else they take the ink.
QImage inlineImage(const QList<Item> &items, const std::optional<QString> &badge, const std::optional<QColor> &lamp,
                   MenuBarIcon::Mark mark, const std::optional<QColor> &textColor, qreal scale,
                   const TrayInk &ink = TrayInk::standard());
QImage stackedImage(const QList<Item> &items, const std::optional<QString> &badge, const std::optional<QColor> &lamp,
                    MenuBarIcon::Mark mark, const std::optional<QColor> &textColor, qreal scale,
                    const TrayInk &ink = TrayInk::standard());

} // namespace MenuBarReadout

} // namespace Orlicat
