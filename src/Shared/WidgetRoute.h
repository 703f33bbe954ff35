#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace Orlicat {

// A place that a deep link (`orlicat://…`) opens: from the desktop widget,
// from another launch of the program or from the desktop's URL handler.
//
// The program's URL handler takes `WidgetRoute::first(urls)` and shows the
// main window at the section the widget bridge maps it to.
class WidgetRoute
{
public:
    enum class Kind { pillar, overview, events, summary };

    static constexpr QLatin1StringView scheme{"orlicat"};

    static WidgetRoute pillarRoute(const QString &identifier) { return {Kind::pillar, identifier}; }
    static WidgetRoute overview() { return {Kind::overview, {}}; }
    static WidgetRoute events() { return {Kind::events, {}}; }
    static WidgetRoute summary() { return {Kind::summary, {}}; }

    // The route of an address; none when it is no route of ours.
    static std::optional<WidgetRoute> parse(const QUrl &url);
    static std::optional<WidgetRoute> parse(const QString &address) { return parse(QUrl(address)); }
    // The first of the addresses that is a route; later ones are ignored.
    static std::optional<WidgetRoute> first(const QList<QUrl> &urls);

    Kind kind() const { return m_kind; }
    // The pillar identifier of a pillar route, lower-case letters; empty otherwise.
    QString identifier() const { return m_identifier; }
    QUrl url() const;

    bool operator==(const WidgetRoute &) const = default;

private:
    WidgetRoute(Kind kind, QString identifier) : m_kind(kind), m_identifier(std::move(identifier)) {}

    Kind m_kind;
    QString m_identifier;
};

} // namespace Orlicat
