/*
 * Reads a stored value as one plain type, chosen by the type the QVariant holds. Numbers and
 * booleans convert to each other; strings, lists and bytes must match exactly, and anything else
 * gives 0 or nullopt.
 */
#include "Settings/TypedReads.h"

#include "Settings/UserDefaults.h"

#include <limits>

namespace Orlicat {

double TypedReads::doubleValue(const QString &key) const
{
    const QVariant v = m_store.value(key);
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return v.toDouble();
    // Text is not parsed: the string "5" gives 0, though QVariant itself would convert it.
    default:
        return 0;
    }
}

qint64 TypedReads::intValue(const QString &key) const
{
    const QVariant v = m_store.value(key);
    switch (v.typeId()) {
    case QMetaType::Double: {
        // Truncated like a C conversion, but never out of range.
        const double d = v.toDouble();
        // The bounds lie just inside the qint64 range, about 9.22e18 either way: 9.21e18 already
        // gives the maximum, while -2.9 becomes -2.
        if (d >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        if (d <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        return qint64(d);
    }
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return v.toLongLong();
    default:
        return 0;
    }
}

std::optional<QString> TypedReads::stringValue(const QString &key) const
{
    const QVariant v = m_store.value(key);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

std::optional<QStringList> TypedReads::stringListValue(const QString &key) const
{
    const QVariant v = m_store.value(key);
    // Checked first because toStringList() would turn a single string into a one-item list.
    if (v.typeId() != QMetaType::QStringList)
        return std::nullopt;
    return v.toStringList();
}

std::optional<QByteArray> TypedReads::bytesValue(const QString &key) const
{
    const QVariant v = m_store.value(key);
    if (v.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return v.toByteArray();
}

} // namespace Orlicat
