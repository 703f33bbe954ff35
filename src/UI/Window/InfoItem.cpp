/*
 * Turns the window's fact lists into one plain text, section by section, with a single switch that
 * decides whether identifiers appear in full.
 */
#include "UI/Window/InfoItem.h"

#include <QStringList>

namespace Orlicat {

QString InfoItem::plainText(const QList<InfoSection> &sections, bool includingIdentifiers)
{
    QStringList blocks;
    for (const InfoSection &section : sections) {
        QStringList lines;
        for (const InfoItem &item : section.items) {
            if (includingIdentifiers || !item.isIdentifier)
                lines.append(item.label + QStringLiteral(": ") + item.value);
            else if (item.redacted)
                lines.append(item.label + QStringLiteral(": ") + *item.redacted);
        }
        // A section whose items were all left out adds no block, so no title stands alone.
        if (lines.isEmpty())
            continue;
        lines.prepend(section.title.toUpper());
        blocks.append(lines.join(QLatin1Char('\n')));
    }
    return blocks.join(QStringLiteral("\n\n"));
}

} // namespace Orlicat
