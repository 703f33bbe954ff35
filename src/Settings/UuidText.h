#pragma once

#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

// Identifiers in stored records: the canonical 36-character text form.
namespace Orlicat::UuidText {

// Upper-case hexadecimal, hyphenated, no braces.
QString canonical(const QUuid &id);
// Exactly the canonical form, in either case; anything else gives none.
std::optional<QUuid> parse(QStringView text);

} // namespace Orlicat::UuidText
