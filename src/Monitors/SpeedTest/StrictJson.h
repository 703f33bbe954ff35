#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace Orlicat::StrictJson {

// Reads optional members of JSON objects by type, the way a typed decoder
// does: an absent member or a null is none; a member of the wrong type is
// none too and marks the whole read as failed.
class Reader
{
public:
    bool ok() const { return m_ok; }
    // Marks the read as failed, for a required member that is missing.
    void fail() { m_ok = false; }

    std::optional<QJsonObject> object(const QJsonObject &from, const QString &key);
    std::optional<QJsonArray> array(const QJsonObject &from, const QString &key);
    std::optional<QString> string(const QJsonObject &from, const QString &key);
    // Any JSON number.
    std::optional<double> number(const QJsonObject &from, const QString &key);
    // A number that is a whole value of the signed 64-bit range.
    std::optional<qint64> integer(const QJsonObject &from, const QString &key);

    // `value` when present; otherwise marks the read as failed.
    template <typename T>
    T required(std::optional<T> value)
    {
        if (!value) {
            m_ok = false;
            return T{};
        }
        return *std::move(value);
    }

private:
    // The member when it has `type`; none for an absent member or a null, and
    // none with the read failed for any other type.
    std::optional<QJsonValue> member(const QJsonObject &from, const QString &key, QJsonValue::Type type);

    bool m_ok = true;
};

} // namespace Orlicat::StrictJson
