#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace Orlicat {

struct InfoSection;

// One labelled fact line of the window's fact lists. An identifier names the
// computer, its user or their network; a copy without identifiers shows its
// redacted form instead, or leaves the line out when it has none.
struct InfoItem
{
    QString label;
    QString value;
    bool isIdentifier = false;
    std::optional<QString> redacted;

    bool operator==(const InfoItem &) const = default;

    // The sections as plain text: each non-empty section's title upper-cased
    // over its "label: value" lines, sections apart by an empty line.
    static QString plainText(const QList<InfoSection> &sections, bool includingIdentifiers);
};

// A titled list of fact lines.
struct InfoSection
{
    QString title;
    QList<InfoItem> items;

    bool operator==(const InfoSection &) const = default;
};

} // namespace Orlicat
