/*
 * Turns JSON members into typed optionals, with one failure flag shared by all reads through a
 * Reader. Each getter goes through member(), which tells absence from a wrong type, and then
 * converts what it hands back. Nothing here sets the flag back to true, so a caller can read a
 * whole object and ask ok() once at the end.
 */
#include "Monitors/SpeedTest/StrictJson.h"

#include <limits>

namespace Orlicat::StrictJson {

std::optional<QJsonValue> Reader::member(const QJsonObject &from, const QString &key, QJsonValue::Type type)
{
    const QJsonValue value = from.value(key);
    // QJsonObject::value() gives Undefined for a missing key; leaving before the type check keeps
    // m_ok untouched.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (value.type() != type) {
        m_ok = false;
        return std::nullopt;
    }
    return value;
}

std::optional<QJsonObject> Reader::object(const QJsonObject &from, const QString &key)
{
    const std::optional<QJsonValue> value = member(from, key, QJsonValue::Object);
    return value ? std::optional(value->toObject()) : std::nullopt;
}

std::optional<QJsonArray> Reader::array(const QJsonObject &from, const QString &key)
{
    const std::optional<QJsonValue> value = member(from, key, QJsonValue::Array);
    return value ? std::optional(value->toArray()) : std::nullopt;
}

std::optional<QString> Reader::string(const QJsonObject &from, const QString &key)
{
    const std::optional<QJsonValue> value = member(from, key, QJsonValue::String);
    return value ? std::optional(value->toString()) : std::nullopt;
}

std::optional<double> Reader::number(const QJsonObject &from, const QString &key)
{
    const std::optional<QJsonValue> value = member(from, key, QJsonValue::Double);
    return value ? std::optional(value->toDouble()) : std::nullopt;
}

std::optional<qint64> Reader::integer(const QJsonObject &from, const QString &key)
{
    const std::optional<QJsonValue> value = member(from, key, QJsonValue::Double);
    if (!value)
        return std::nullopt;
    // toInteger() answers its fallback for fractions and values out of range;
    // two different fallbacks tell such a value from a real one.
    constexpr qint64 low = std::numeric_limits<qint64>::min();
    constexpr qint64 high = std::numeric_limits<qint64>::max();
    // 1.5 yields low, then high, and is refused; 42 yields 42 twice. The smallest qint64 also
    // passes, since both calls return it.
    if (value->toInteger(low) != value->toInteger(high)) {
        m_ok = false;
        return std::nullopt;
    }
    return value->toInteger();
}

} // namespace Orlicat::StrictJson
