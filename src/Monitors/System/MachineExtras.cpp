#include "Monitors/System/MachineExtras.h"

#include "Platform/Machine/MachineFacts.h"

#include <QCoreApplication>

namespace Orlicat::MachineExtras {
namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("MachineExtras", text);
}

QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

QList<std::pair<QString, QString>> languageRegion(const QLocale &locale, const QStringList &preferredLanguages,
                                                  const QTimeZone &zone)
{
    QList<std::pair<QString, QString>> pairs;

    if (!preferredLanguages.isEmpty()) {
        // Qt names a language only in that language itself.
        const QString identifier = preferredLanguages.first();
        const QLocale preferred(identifier);
        const QString name = preferred.language() == QLocale::C ? QString() : preferred.nativeLanguageName();
        pairs.append({tr("Language"), name.isEmpty() ? identifier : capitalised(name)});
    }

    if (locale.territory() != QLocale::AnyTerritory) {
        const QString name = locale.nativeTerritoryName();
        pairs.append({tr("Region"), name.isEmpty() ? QLocale::territoryToCode(locale.territory()) : name});
    }

    const QString zoneName = zone.displayName(QTimeZone::StandardTime, QTimeZone::LongName, locale);
    const QString zoneID = QString::fromUtf8(zone.id());
    pairs.append({tr("Time zone"), zoneName.isEmpty() || zoneName == zoneID
                                        ? zoneID
                                        : zoneName + QStringLiteral(" (") + zoneID + QLatin1Char(')')});

    const QString code = locale.currencySymbol(QLocale::CurrencyIsoCode);
    if (!code.isEmpty()) {
        const QString name = locale.currencySymbol(QLocale::CurrencyDisplayName);
        pairs.append({tr("Currency"), name.isEmpty() ? code : name + QStringLiteral(" \u00b7 ") + code});
    }

    QString system;
    switch (locale.measurementSystem()) {
    case QLocale::ImperialUSSystem:
        system = tr("US");
        break;
    case QLocale::ImperialUKSystem:
        system = tr("UK");
        break;
    default:
        system = tr("Metric");
        break;
    }
    pairs.append({tr("Measurement system"), system});

    pairs.append({tr("First day of week"), capitalised(locale.dayName(locale.firstDayOfWeek(), QLocale::LongFormat))});
    return pairs;
}

QStringList cameras(const SysRoot &root)
{
    return readCameraNames(root);
}

bool isCardReaderName(const QString &productName)
{
    const QString lower = productName.toLower();
    for (const char *word : {"card reader", "cardreader", "sd reader", "microsd", "multi-card"}) {
        if (lower.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

QStringList cardReaders(const SysRoot &root)
{
    QStringList readers;
    if (hasCardSlot(root))
        readers << tr("SD card slot");
    for (const QString &name : readUsbProductNames(root)) {
        if (isCardReaderName(name) && !readers.contains(name))
            readers << name;
    }
    return readers;
}

} // namespace Orlicat::MachineExtras
