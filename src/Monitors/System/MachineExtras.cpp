/*
 * Builds details about the machine as text: the language and region settings as label and value
 * pairs, the cameras and the card readers. The settings come from the locale, language list and
 * time zone passed in, while the hardware lists are read through the given SysRoot. No state is
 * kept here between calls.
 */
#include "Monitors/System/MachineExtras.h"

#include "Platform/Machine/MachineFacts.h"

#include <QCoreApplication>

namespace Orlicat::MachineExtras {
namespace {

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
        // An identifier Qt does not know gives the C locale, so the raw identifier is shown
        // instead of a name. A known one such as "fr" gives "français", then "Français".
        const QLocale preferred(identifier);
        const QString name = preferred.language() == QLocale::C ? QString() : preferred.nativeLanguageName();
        pairs.append({QCoreApplication::translate("MachineExtras", "Language"), name.isEmpty() ? identifier : capitalised(name)});
    }

    // A locale without a territory adds no Region pair, so callers cannot count on fixed positions
    // in the list.
    if (locale.territory() != QLocale::AnyTerritory) {
        const QString name = locale.nativeTerritoryName();
        pairs.append({QCoreApplication::translate("MachineExtras", "Region"), name.isEmpty() ? QLocale::territoryToCode(locale.territory()) : name});
    }

    // The standard name is asked for all year, so the text does not change with daylight saving
    // time.
    const QString zoneName = zone.displayName(QTimeZone::StandardTime, QTimeZone::LongName, locale);
    const QString zoneID = QString::fromUtf8(zone.id());
    // The zone ID stands alone when there is no other name, and otherwise follows in brackets, as
    // in "Central European Standard Time (Europe/Berlin)".
    pairs.append({QCoreApplication::translate("MachineExtras", "Time zone"), zoneName.isEmpty() || zoneName == zoneID
                                        ? zoneID
                                        : zoneName + QStringLiteral(" (") + zoneID + QLatin1Char(')')});

    const QString code = locale.currencySymbol(QLocale::CurrencyIsoCode);
    if (!code.isEmpty()) {
        const QString name = locale.currencySymbol(QLocale::CurrencyDisplayName);
        pairs.append({QCoreApplication::translate("MachineExtras", "Currency"), name.isEmpty() ? code : name + QStringLiteral(" \u00b7 ") + code});
    }

    QString system;
    switch (locale.measurementSystem()) {
    case QLocale::ImperialUSSystem:
        system = QCoreApplication::translate("MachineExtras", "US");
        break;
    case QLocale::ImperialUKSystem:
        system = QCoreApplication::translate("MachineExtras", "UK");
        break;
    default:
        system = QCoreApplication::translate("MachineExtras", "Metric");
        break;
    }
    pairs.append({QCoreApplication::translate("MachineExtras", "Measurement system"), system});

    pairs.append({QCoreApplication::translate("MachineExtras", "First day of week"), capitalised(locale.dayName(locale.firstDayOfWeek(), QLocale::LongFormat))});
    return pairs;
}

QStringList cameras(const SysRoot &root)
{
    return readCameraNames(root);
}

// Looks for the words anywhere in the lower-cased name, so "USB3.0 Card Reader" counts by "card
// reader".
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
        readers << QCoreApplication::translate("MachineExtras", "SD card slot");
    // The slot comes first, and two readers with the same product name appear once.
    for (const QString &name : readUsbProductNames(root)) {
        if (isCardReaderName(name) && !readers.contains(name))
            readers << name;
    }
    return readers;
}

} // namespace Orlicat::MachineExtras
