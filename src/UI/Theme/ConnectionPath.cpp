/*
 * Turns the state of a connection into four labelled stops and draws them as a row of columns.
 * ConnectionPathStops holds the state and nodes() derives titles, symbols and tags from it; the
 * diagram passes each resulting node to the column at the same index. A column shows its texts and
 * dot through child widgets, while its symbol and connecting lines are painted by the column
 * itself in a strip its layout keeps free. Colours come from the shared theme and are applied
 * again whenever the palette changes.
 */
#include "UI/Theme/ConnectionPath.h"

#include "Core/Format.h"
#include "Readings/MachineInfo.h"
#include "UI/Theme/Accessibility.h"
#include "Kit/ClampedText.h"
#include "Kit/Fonts.h"
#include "UI/Theme/StatusDot.h"
#include "Kit/Symbols.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace Orlicat {

namespace {

// The height of the symbol row: the symbol's 26-pixel frame.
constexpr int symbolRowHeight = 26;
constexpr int symbolFrameWidth = 32;
// The space left between a symbol's frame and the connector on either side of it.
constexpr int connectorGap = 8;

} // namespace

// Payloads that the kind doesn't use are ignored, so two "working" captions are equal whatever
// their milliseconds. The defaulted comparisons of Stop, Node and ConnectionPathStops build on
// this, and with them the early return in setPath().
bool ConnectionPathStops::Caption::operator==(const Caption &other) const
{
    if (kind != other.kind)
        return false;
    if (kind == Kind::signal)
        return quality == other.quality;
    if (kind == Kind::latency)
        return milliseconds == other.milliseconds;
    return true;
}

QString ConnectionPathStops::Caption::text() const
{
    switch (kind) {
    case Kind::signal:
        switch (quality) {
        case WiFiQuality::strong:
            return QCoreApplication::translate("ConnectionPath", "Strong signal", "Connection path: Wi-Fi signal");
        case WiFiQuality::good:
            return QCoreApplication::translate("ConnectionPath", "Good signal", "Connection path: Wi-Fi signal");
        case WiFiQuality::weak:
            return QCoreApplication::translate("ConnectionPath", "Weak signal", "Connection path: Wi-Fi signal");
        }
        break;
    case Kind::latency:
        // Below 10 ms one decimal is kept: 4.2 gives "4.2 ms", while 23.4 gives "23 ms".
        return Format::number(milliseconds, milliseconds < 10 ? 1 : 0) + QStringLiteral(" ms");
    case Kind::working:
        return QCoreApplication::translate("ConnectionPath", "Working", "Connection path: this stop is fine");
    case Kind::blocked:
        return QCoreApplication::translate("ConnectionPath", "Blocked by the system", "Connection path: the system denies Orlicat network access");
    case Kind::connected:
        return QCoreApplication::translate("ConnectionPath", "Connected", "Connection path: Wi-Fi or cable is connected");
    case Kind::off:
        return QCoreApplication::translate("ConnectionPath", "Off");
    case Kind::notConnected:
        return QCoreApplication::translate("ConnectionPath", "Not connected");
    case Kind::noResponse:
        return QCoreApplication::translate("ConnectionPath", "No response", "Connection path: this stop does not answer");
    case Kind::vpnOff:
        return QCoreApplication::translate("ConnectionPath", "VPN is off", "Connection path: the connection needs a VPN that is off");
    case Kind::unknown:
        break;
    }
    // An unknown caption ends here and shows as a dash.
    return QStringLiteral("\u2014");
}

// Builds the spoken form from title, tags, caption and level, for example "Internet, DNS: No
// response, problem" for a critical stop whose tag is DNS.
QString ConnectionPathStops::Node::accessibilityLabel() const
{
    const QString head = (QStringList{title} + tags).join(QStringLiteral(", "));
    // An unchecked stop has no state to report, so its level is left out, even though that is
    // normal by default and would be read as "working".
    if (stop.caption.kind == Caption::Kind::unknown)
        return head + QStringLiteral(": ") + QCoreApplication::translate("ConnectionPath", "not checked", "Connection path, spoken state of a stop");
    QString state;
    switch (stop.level) {
    case AlertLevel::normal:
        state = QCoreApplication::translate("ConnectionPath", "working", "Connection path, spoken state of a stop");
        break;
    case AlertLevel::warning:
        state = QCoreApplication::translate("ConnectionPath", "needs attention", "Connection path, spoken state of a stop");
        break;
    case AlertLevel::critical:
        state = QCoreApplication::translate("ConnectionPath", "problem", "Connection path, spoken state of a stop");
        break;
    }
    // The caption would only repeat the state here: "Router: working" rather than "Router:
    // Working, working". With another level the state alone is spoken.
    if (stop.caption.kind == Caption::Kind::working)
        return head + QStringLiteral(": ") + state;
    return head + QStringLiteral(": ") + stop.caption.text() + QStringLiteral(", ") + state;
}

// The order of the returned list is the order of the columns, and each id equals its index. The
// titles and symbols of the other three stops are fixed or passed in; the connection's depend on
// the kind of link.
QList<ConnectionPathStops::Node> ConnectionPathStops::nodes(const QString &macSymbol) const
{
    QString linkTitle;
    QString linkSymbol;
    switch (link) {
    case Link::wifi:
        linkTitle = QStringLiteral("Wi-Fi");
        // Only a caption of "off" strikes the symbol through; a Wi-Fi link that is merely not
        // connected keeps the plain one.
        linkSymbol = connection.caption.kind == Caption::Kind::off ? QStringLiteral("wifi.slash") : QStringLiteral("wifi");
        break;
    case Link::wired:
        linkTitle = QStringLiteral("Ethernet");
        linkSymbol = QStringLiteral("cable.connector");
        break;
    case Link::other:
        linkTitle = QCoreApplication::translate("ConnectionPath", "Network");
        linkSymbol = QStringLiteral("network");
        break;
    }
    QStringList internetTags;
    if (blamesDNS)
        internetTags.append(QStringLiteral("DNS"));
    if (hasVPN)
        internetTags.append(QCoreApplication::translate("ConnectionPath", "VPN"));
    return {
        {0, QCoreApplication::translate("ConnectionPath", "This computer"), macSymbol, mac, {}},
        {1, linkTitle, linkSymbol, connection, {}},
        {2, QCoreApplication::translate("ConnectionPath", "Router"), QStringLiteral("wifi.router"), router, {}},
        {3, QCoreApplication::translate("ConnectionPath", "Internet"), QStringLiteral("globe"), internet, internetTags},
    };
}

ConnectionPathDiagram::ConnectionPathDiagram(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 12, 20, 12);
    // The connectors are painted up to each column's edge, so spacing between the columns would
    // break the line.
    row->setSpacing(0);
    for (int id = 0; id < 4; ++id) {
        // The first and last columns leave out their outer connector. The count of four has to
        // match the list nodes() returns.
        auto *node = new ConnectionPathNode(id == 0, id == 3, this);
        row->addWidget(node, 1, Qt::AlignTop);
        m_nodes.append(node);
    }
    // Fills the columns from the default path, so before the first setPath() they show dashes at
    // the normal level.
    apply();
}

void ConnectionPathDiagram::setPath(const ConnectionPathStops &path, const QString &macSymbol)
{
    if (path == m_path && macSymbol == m_macSymbol)
        return;
    m_path = path;
    m_macSymbol = macSymbol;
    apply();
}

QList<QWidget *> ConnectionPathDiagram::nodeWidgets() const
{
    return {m_nodes.cbegin(), m_nodes.cend()};
}

void ConnectionPathDiagram::apply()
{
    // The empty symbol is resolved here and not stored, so m_macSymbol stays comparable with what
    // setPath() is given.
    const QString symbol = m_macSymbol.isEmpty() ? MachineInfo::shared().symbol() : m_macSymbol;
    const QList<ConnectionPathStops::Node> nodes = m_path.nodes(symbol);
    // Bounded by both lists, so a difference in length leaves columns unchanged instead of reading
    // past an end.
    for (qsizetype i = 0; i < nodes.size() && i < m_nodes.size(); ++i)
        m_nodes.at(i)->setNode(nodes.at(i));
}

ConnectionPathNode::ConnectionPathNode(bool isFirst, bool isLast, QWidget *parent)
    : QWidget(parent)
    , m_isFirst(isFirst)
    , m_isLast(isLast)
    , m_title(new ClampedText(2))
    , m_dot(new StatusDot)
    , m_caption(new ClampedText(2))
    , m_tags(new ClampedText(2))
{
    // Every column takes an equal share of the row, whatever its texts.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    // The top margin keeps the symbol row free, plus 4 pixels: paintEvent() draws the symbol and
    // connectors there, and child widgets would otherwise cover them.
    column->setContentsMargins(4, symbolRowHeight + 4, 4, 0);
    column->setSpacing(0);
    m_title->setFont(styledFont(TextStyle::callout, QFont::DemiBold));
    m_title->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_title);

    auto *captionRow = new QHBoxLayout;
    captionRow->setSpacing(5);
    // This stretch and the one after the caption keep the dot and the caption centred as a pair.
    captionRow->addStretch(1);
    m_dot->setDiameter(7);
    // Has to come before the dot's height is set, which is measured from this font.
    m_caption->setFont(styledFont(TextStyle::subheadline));
    // As tall as the caption's first line, so the dot sits beside it.
    m_dot->setFixedSize(7, int(std::ceil(QFontMetricsF(m_caption->font()).height())));
    captionRow->addWidget(m_dot, 0, Qt::AlignTop);
    m_caption->setAlignment(Qt::AlignHCenter);
    captionRow->addWidget(m_caption, 0);
    captionRow->addStretch(1);
    // Adding the row to the column also makes the dot and the caption children of this widget;
    // until then they have no parent.
    column->addLayout(captionRow);

    m_tags->setFont(styledFont(TextStyle::caption));
    m_tags->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_tags);
    column->addStretch(1);

    // The column is spoken as one element.
    for (QWidget *child : {static_cast<QWidget *>(m_title), static_cast<QWidget *>(m_dot),
                           static_cast<QWidget *>(m_caption), static_cast<QWidget *>(m_tags)})
        Accessibility::hide(child);
    // With this widget as the context, the connection ends when the column is destroyed.
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, [this] { applyColors(); });
}

void ConnectionPathNode::setNode(const ConnectionPathStops::Node &node)
{
    // Stored first, because applyColors() and paintEvent() read the level and symbol from it.
    m_node = node;
    m_title->setText(node.title);
    // Has to precede the width limit, which is measured from the text the caption holds.
    m_caption->setText(node.stop.caption.text());
    // No wider than one line of it, so the dot stays next to the text.
    m_caption->setMaximumWidth(int(std::ceil(QFontMetricsF(m_caption->font()).horizontalAdvance(m_caption->text()))) + 1);
    // A stop at the normal level has no dot, and the hidden dot takes no room in the row, so the
    // caption is centred alone.
    m_dot->setVisible(node.stop.level != AlertLevel::normal);
    m_tags->setText(node.tags.join(QStringLiteral(" \u00b7 ")));
    m_tags->setVisible(!node.tags.isEmpty());
    // The child widgets are hidden from screen readers, so this name is what they get for the
    // whole column.
    setAccessibleName(node.accessibilityLabel());
    applyColors();
    update();
}

void ConnectionPathNode::applyColors()
{
    const Palette &palette = ThemeState::shared().palette();
    const QColor color = Theme::levelColor(m_node.stop.level, palette, palette.secondary);
    m_caption->setColor(color);
    // The dot shows only off the normal level; its first colour is the level's own.
    if (m_node.stop.level != AlertLevel::normal)
        m_dot->setColor(color);
    m_tags->setColor(palette.secondary);
    update();
}

void ConnectionPathNode::paintEvent(QPaintEvent *)
{
    const Palette &palette = ThemeState::shared().palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal middle = width() / 2.0;
    // Centred in the column: at a width of 120 the frame runs from 44 to 76, the left connector
    // from 0 to 36 and the right one from 84 to 120. In a column of 48 pixels or less both
    // connectors shrink to nothing.
    const QRectF frame(middle - symbolFrameWidth / 2.0, 0, symbolFrameWidth, symbolRowHeight);
    // Connectors of neighbouring columns meet at the column edge.
    const qreal lineY = symbolRowHeight / 2.0;
    painter.setPen(Qt::NoPen);
    if (!m_isFirst)
        painter.fillRect(QRectF(0, lineY - 0.5, std::max(frame.left() - connectorGap, 0.0), 1), Theme::separator(palette));
    if (!m_isLast) {
        const qreal from = frame.right() + connectorGap;
        painter.fillRect(QRectF(from, lineY - 0.5, std::max(width() - from, 0.0), 1), Theme::separator(palette));
    }
    // The symbol at the title-2 size inside its frame.
    const qreal symbolHeight = metricsOf(TextStyle::title2).pixels;
    Symbols::paint(painter, m_node.symbol, QRectF(frame.left(), (symbolRowHeight - symbolHeight) / 2, frame.width(), symbolHeight),
                   Theme::levelColor(m_node.stop.level, palette, palette.secondary));
}

} // namespace Orlicat
