#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace Orlicat {

class UserDefaults;

// A store's values read as one type. Numbers convert to each other and Bools
// count as 0 or 1; anything else (or nothing) reads 0. Safe from any thread.
class TypedReads
{
public:
    explicit TypedReads(const UserDefaults &store) : m_store(store) {}

    double doubleValue(const QString &key) const;
    qint64 intValue(const QString &key) const;
    // Present only when the value has exactly that type.
    std::optional<QString> stringValue(const QString &key) const;
    std::optional<QStringList> stringListValue(const QString &key) const;
    std::optional<QByteArray> bytesValue(const QString &key) const;

private:
    const UserDefaults &m_store;
};

} // namespace Orlicat
