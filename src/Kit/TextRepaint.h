#pragma once

#include <QFont>
#include <QRect>
#include <QString>

namespace Orlicat::TextRepaint {

// The part of a line's box whose pixels may change when the line drawn there
// changes from `before` to `after` (in `font`, aligned in the box by
// `horizontal`, already made visual): from just before the first character
// that differs to just past the last one, or to the end of the longer line
// when what follows moves. Each repaint is sent to the display as image data:
// a figure that changes in a sentence repaints the figure, not the sentence.
// Empty when the line is the same; the whole box (and a little around it,
// for glyphs that reach out of it) when the text is shaped across its
// characters (right-to-left or joined scripts, marks, emoji).
QRect changedArea(const QString &before, const QString &after, const QFont &font, Qt::Alignment horizontal,
                  const QRectF &box);

} // namespace Orlicat::TextRepaint
