#pragma once

#include <QByteArray>
#include <QCollator>
#include <QList>
#include <QString>

#include <algorithm>
#include <optional>

namespace Orlicat {

// A name or property as a list shows it: the text trimmed of white space and
// newlines at both ends; none when nothing is left.
inline std::optional<QString> inventoryText(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

inline std::optional<QString> inventoryText(const std::optional<QByteArray> &bytes)
{
    return bytes ? inventoryText(QString::fromUtf8(*bytes)) : std::nullopt;
}

// Sorts rows by `name` as people read them (the user's locale, case
// ignored); rows with equal names keep their order.
template <typename Row>
void sortByName(QList<Row> &rows)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(rows.begin(), rows.end(),
                     [&collator](const Row &a, const Row &b) { return collator.compare(a.name, b.name) < 0; });
}

} // namespace Orlicat
