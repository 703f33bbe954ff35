/*
 * Turns a speed test's stored city and region code into a readable place, and maps engines to
 * their stored words. The place is built from whichever parts are present, and only the country
 * part passes through ICU for a localized name.
 */
#include "Readings/SpeedTestResult.h"


#include <QRegularExpression>
#include <QStringList>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace Orlicat {
namespace {

// The region's name in `locale` from ICU's data; ICU answers a code it does
// not know with the code itself.
QString regionName(const QString &code, const QLocale &locale)
{
    // Only two letters or three digits reach ICU; other text, such as a full country name, is
    // returned unchanged. Being static, the pattern is compiled once.
    static const QRegularExpression regionCode(QStringLiteral("^(?:[A-Za-z]{2}|[0-9]{3})$"));
    if (!regionCode.match(code).hasMatch())
        return code;
    const icu::Locale region("", code.toLatin1().constData());
    const icu::Locale display(locale.name().toLatin1().constData());
    icu::UnicodeString name;
    region.getDisplayCountry(display, name);
    if (name.isEmpty())
        return code;
    // Both types are 16-bit UTF-16 units, so the cast is a reinterpretation, and QString copies
    // them before `name` goes away.
    return QString(reinterpret_cast<const QChar *>(name.getBuffer()), name.length());
}

} // namespace

QString rawValue(SpeedTestEngine engine)
{
    switch (engine) {
    case SpeedTestEngine::networkQuality: return QStringLiteral("apple");
    case SpeedTestEngine::mlab: return QStringLiteral("mlab");
    }
    return {};
}

SpeedTestEngine selectedSpeedTestEngine(const UserDefaults &)
{
    return SpeedTestEngine::mlab;
}

std::optional<QString> SpeedTestResult::place(const QLocale &locale) const
{
    QStringList parts;
    if (city && !city->isEmpty())
        parts.append(*city);
    if (country && !country->isEmpty())
        parts.append(regionName(*country, locale));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(", "));
}

} // namespace Orlicat
