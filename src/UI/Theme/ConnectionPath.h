#pragma once

#include "Readings/WiFiQuality.h"
#include "Settings/SettingsEnums.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;

namespace Orlicat {

class ClampedText;
class StatusDot;

// Where the connection stands, left to right: this computer, the local link,
// the router, the Internet; each stop with a level and a caption.
struct ConnectionPathStops
{
    enum class Link { wifi, wired, other };

    // The short text under a stop.
    struct Caption
    {
        enum class Kind { signal, latency, working, blocked, connected, off, notConnected, noResponse, vpnOff, unknown };

        Kind kind = Kind::unknown;
        WiFiQuality quality = WiFiQuality::good; // signal only
        double milliseconds = 0;                 // latency only

        static Caption signal(WiFiQuality quality) { return {Kind::signal, quality, 0}; }
        static Caption latency(double milliseconds) { return {Kind::latency, WiFiQuality::good, milliseconds}; }
        static Caption of(Kind kind) { return {kind, WiFiQuality::good, 0}; }

        // Compares the kind and, for the two with one, the payload.
        bool operator==(const Caption &other) const;
        QString text() const;
    };

    struct Stop
    {
        AlertLevel level = AlertLevel::normal;
        Caption caption;

        bool operator==(const Stop &) const = default;
    };

    // One drawn stop.
    struct Node
    {
        int id = 0; // 0 to 3, left to right
        QString title;
        QString symbol;
        Stop stop;
        QStringList tags;

        bool operator==(const Node &) const = default;
        // "Router: 4.2 ms, working".
        QString accessibilityLabel() const;
    };

    Link link = Link::other;
    Stop mac;
    Stop connection;
    Stop router;
    Stop internet;
    bool blamesDNS = false;
    bool hasVPN = false;

    bool operator==(const ConnectionPathStops &) const = default;

    // The four stops, the first with `macSymbol` (a laptop or a desktop computer).
    QList<Node> nodes(const QString &macSymbol) const;
};

class ConnectionPathNode;

// The one-line diagram of the connection path: four equal columns joined by
// thin lines, each with a symbol, a name and a caption coloured by level.
class ConnectionPathDiagram final : public QWidget
{
    Q_OBJECT

public:
    explicit ConnectionPathDiagram(QWidget *parent = nullptr);

    // `macSymbol` empty: this computer's own symbol.
    void setPath(const ConnectionPathStops &path, const QString &macSymbol = {});
    const ConnectionPathStops &path() const { return m_path; }
    QList<QWidget *> nodeWidgets() const;

private:
    void apply();

    ConnectionPathStops m_path;
    QString m_macSymbol;
    QList<ConnectionPathNode *> m_nodes;
};

// One column of the diagram; spoken as one element with the node's label.
class ConnectionPathNode final : public QWidget
{
    Q_OBJECT

public:
    ConnectionPathNode(bool isFirst, bool isLast, QWidget *parent = nullptr);

    void setNode(const ConnectionPathStops::Node &node);
    const ConnectionPathStops::Node &node() const { return m_node; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyColors();

    ConnectionPathStops::Node m_node;
    bool m_isFirst;
    bool m_isLast;
    ClampedText *m_title;
    StatusDot *m_dot;
    ClampedText *m_caption;
    ClampedText *m_tags;
};

} // namespace Orlicat
