#pragma once

#include "Platform/SysRoot.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <utility>

namespace Orlicat::MachineExtras {

// (label, value) pairs of the language and region settings, labels localised:
// language, region, time zone, currency, measurement system, first day of week.
QList<std::pair<QString, QString>> languageRegion(const QLocale &locale = QLocale(),
                                                  const QStringList &preferredLanguages = QLocale().uiLanguages(),
                                                  const QTimeZone &zone = QTimeZone::systemTimeZone());

// The computer's cameras, each once.
QStringList cameras(const SysRoot &root = SysRoot::system());

// The SD card slot and USB card readers.
QStringList cardReaders(const SysRoot &root = SysRoot::system());

// Whether a USB product name is a card reader's.
bool isCardReaderName(const QString &productName);

} // namespace Orlicat::MachineExtras
