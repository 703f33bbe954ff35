#include "Readings/MeteredSession.h"

#include "Core/Format.h"

#include <QCoreApplication>

namespace Orlicat {

QString label(MeteredKind kind)
{
    switch (kind) {
    case MeteredKind::hotspot:
        //: Connection type: Personal Hotspot or cellular
        return QCoreApplication::translate("MeteredKind", "Hotspot");
    case MeteredKind::lowData:
        //: Connection type, short label
        return QCoreApplication::translate("MeteredKind", "Low Data Mode");
    }
    return {};
}

QString MeteredSession::usageText() const
{
    // Adding two counters may wrap like the counters themselves; the sum is shown as counted.
    const double total = double(downloadBytes + uploadBytes);
    const QString amount = Format::bytes(total);
    const QString line = kind == MeteredKind::hotspot
        ? QCoreApplication::translate("MeteredSession", "Hotspot · %1 used").arg(amount)
        : QCoreApplication::translate("MeteredSession", "Low Data Mode · %1 used").arg(amount);

    // Keep each piece together so that a narrow label wraps only at the separator.
    const QString separator = QStringLiteral(" \u00B7 ");
    QStringList pieces = line.split(separator);
    for (QString &piece : pieces) {
        piece.replace(QLatin1Char(' '), QChar(0x00A0));
        piece.replace(QLatin1Char('-'), QChar(0x2011));
    }
    return pieces.join(separator);
}

} // namespace Orlicat
