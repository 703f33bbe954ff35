/*
 * Makes text from outside fit for one line, and on request shortens it and shields the text beside
 * it. outsideName starts from displayText, so its limit counts the written escapes but not the
 * removed characters. Both walk UTF-16 units yet judge whole code points.
 */
#include "Core/DisplayText.h"

namespace Orlicat {

namespace {

// Characters that move the cursor, recolour or reorder a terminal, or break
// a line, without being seen themselves.
bool isHidden(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate: // half of a pair with no other half
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

QString displayText(QStringView text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        // A high surrogate forms a pair only with a low one right after it; a lone half keeps its
        // own value and isHidden drops it.
        const bool pair = unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(unit, text.at(i + 1)) : char32_t(unit.unicode());
        switch (c) {
        case U'\n': shown += QLatin1String("\\n"); break;
        case U'\r': shown += QLatin1String("\\r"); break;
        case U'\t': shown += QLatin1String("\\t"); break;
        default:
            if (!isHidden(c))
                shown += text.mid(i, pair ? 2 : 1);
        }
        if (pair)
            ++i;
    }
    return shown;
}

QString outsideName(QStringView text, qsizetype maxLength)
{
    QString shown = displayText(text);
    qsizetype points = 0;
    bool rightToLeft = false;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar unit = shown.at(i);
        const bool pair = unit.isHighSurrogate() && i + 1 < shown.size() && shown.at(i + 1).isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(unit, shown.at(i + 1)) : char32_t(unit.unicode());
        // With maxLength 3, "abcd" reaches 4 points at i = 3 and becomes "abc…"; a text of exactly
        // 3 stays whole.
        if (++points > maxLength) {
            shown.truncate(i);
            shown += QChar(0x2026);
            break;
        }
        const QChar::Direction direction = QChar::direction(c);
        rightToLeft = rightToLeft || direction == QChar::DirR || direction == QChar::DirAL;
        if (pair)
            ++i;
    }
    // Letters past the cut were not looked at, so they bring no isolate.
    if (!rightToLeft)
        return shown;
    return QChar(0x2068) + shown + QChar(0x2069);
}

} // namespace Orlicat
