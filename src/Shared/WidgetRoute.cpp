#include "Shared/WidgetRoute.h"

#include <QStringList>

namespace Orlicat {

namespace {

// Pillar identifiers are short words of ASCII letters; anything else is refused
// before it can reach a lookup or a log line.
bool isIdentifier(const QString &text)
{
    if (text.isEmpty() || text.size() > 20)
        return false;
    for (const QChar c : text) {
        if (c < u'a' || c > u'z')
            return false;
    }
    return true;
}

} // namespace

std::optional<WidgetRoute> WidgetRoute::parse(const QUrl &url)
{
    if (!url.isValid() || url.scheme().toLower() != scheme)
        return std::nullopt;
    // Without the two slashes there is no authority, hence no host.
    if (!url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString().contains(u"//"))
        return std::nullopt;
    const QString host = url.host(QUrl::FullyDecoded).toLower();
    if (host.isEmpty())
        return std::nullopt;

    QStringList components;
    for (const QString &part : url.path(QUrl::FullyDecoded).split(u'/')) {
        if (!part.isEmpty())
            components.append(part);
    }

    if (host == u"overview" || host == u"events" || host == u"summary") {
        if (!components.isEmpty())
            return std::nullopt;
        if (host == u"overview")
            return overview();
        return host == u"events" ? events() : summary();
    }
    if (host == u"pillar") {
        if (components.size() != 1)
            return std::nullopt;
        // Lower-cased before the check, which accepts a to z only: "CPU" becomes "cpu", while
        // "cpu0" is refused.
        const QString identifier = components.first().toLower();
        if (!isIdentifier(identifier))
            return std::nullopt;
        return pillarRoute(identifier);
    }
    return std::nullopt;
}

std::optional<WidgetRoute> WidgetRoute::first(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls) {
        if (auto route = parse(url))
            return route;
    }
    return std::nullopt;
}

QUrl WidgetRoute::url() const
{
    switch (m_kind) {
    case Kind::pillar: return QUrl(QStringLiteral("orlicat://pillar/") + m_identifier);
    case Kind::overview: return QUrl(QStringLiteral("orlicat://overview"));
    case Kind::events: return QUrl(QStringLiteral("orlicat://events"));
    case Kind::summary: return QUrl(QStringLiteral("orlicat://summary"));
    }
    // Reached only by a value outside the enumeration; the result is an empty address.
    return {};
}

} // namespace Orlicat
