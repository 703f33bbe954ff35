/*
 * Reads graphics connectors from sysfs and works out their modes, monitor names and whether they
 * are built in. readDrmConnectors visits each connector folder and passes the contents of its
 * files to the parsers here. sameConnector serves callers that must pair a display server's output
 * name with one of these kernel names.
 */
#include "Platform/Display/DrmConnectors.h"

#include "Core/MachineFormat.h"

#include <QRegularExpression>

namespace Orlicat {
namespace {

// "HDMI-A-1" becomes "hdmi-a-1", then "hdmi-1", then "hdmi1", which is also what "HDMI-1" yields.
// Lower case comes first because the pattern is written in lower case.
QString normalized(QString name)
{
    name = name.toLower();
    // Kernel names carry the HDMI/DVI type letter that X11 output names drop.
    static const QRegularExpression typeLetter(QStringLiteral("^(hdmi|dvi)-[a-z]-"));
    name.replace(typeLetter, QStringLiteral("\\1-"));
    name.remove(QLatin1Char('-'));
    return name;
}

QList<QSize> parseModes(const QByteArray &text)
{
    // Open at the end, so a suffix is ignored: "1920x1080i" gives 1920 by 1080. Lines without a
    // size, such as the blank last one, add nothing.
    static const QRegularExpression mode(QStringLiteral("^(\\d+)x(\\d+)"));
    QList<QSize> modes;
    for (const QByteArray &line : text.split('\n')) {
        const auto match = mode.match(QString::fromLatin1(line.trimmed()));
        if (match.hasMatch())
            modes.append(QSize(match.captured(1).toInt(), match.captured(2).toInt()));
    }
    return modes;
}

} // namespace

bool isBuiltInConnector(const QString &name)
{
    for (const char *prefix : {"edp", "lvds", "dsi"}) {
        if (name.toLower().startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

bool sameConnector(const QString &output, const QString &connector)
{
    // Without the first test, two empty names would count as the same output.
    return !output.isEmpty() && normalized(output) == normalized(connector);
}

QString edidMonitorName(const QByteArray &edid)
{
    // The length is passed explicitly because the header begins with a zero byte, which would
    // otherwise end the string at once.
    static const QByteArray header("\x00\xff\xff\xff\xff\xff\xff\x00", 8);
    if (edid.size() < 128 || !edid.startsWith(header))
        return {};
    // Four 18-byte descriptors; a display descriptor starts with three zero bytes.
    for (int offset = 54; offset <= 108; offset += 18) {
        // The offsets are 54, 72, 90 and 108. The last descriptor ends at byte 125, within the 128
        // bytes checked above.
        const QByteArray descriptor = edid.mid(offset, 18);
        if (descriptor.startsWith(QByteArray(3, '\0')) && quint8(descriptor.at(3)) == 0xFC) {
            // The text takes up bytes 5 to 17. A shorter name ends at a newline, and what follows
            // it is padding.
            QByteArray text = descriptor.mid(5, 13);
            const qsizetype end = text.indexOf('\n');
            if (end >= 0)
                text.truncate(end);
            return QString::fromLatin1(text).trimmed();
        }
    }
    return {};
}

QList<DrmConnector> readDrmConnectors(const SysRoot &root)
{
    static const QRegularExpression connectorFolder(QStringLiteral("^card(\\d+)-(.+)$"));
    const QString folder = QStringLiteral("/sys/class/drm/");
    QList<DrmConnector> connectors;
    for (const QString &entry : root.list(folder)) {
        // "card0-HDMI-A-1" yields "HDMI-A-1", since the number stops at the first hyphen. Entries
        // such as "card0" or "renderD128" do not match.
        const auto match = connectorFolder.match(entry);
        if (!match.hasMatch())
            continue;
        const QString path = folder + entry;
        DrmConnector connector;
        connector.name = match.captured(2);
        connector.connected = root.readLine(path + QStringLiteral("/status")) == QByteArray("connected");
        connector.builtIn = isBuiltInConnector(connector.name);
        connector.modes = parseModes(root.read(path + QStringLiteral("/modes")).value_or(QByteArray()));
        connector.monitorName = edidMonitorName(root.read(path + QStringLiteral("/edid")).value_or(QByteArray()));
        if (const auto id = root.readLine(path + QStringLiteral("/connector_id")))
            connector.id = std::uint32_t(MachineFormat::parseUInt(std::string_view(id->constData(), size_t(id->size()))).value_or(0));
        connectors.append(std::move(connector));
    }
    return connectors;
}

} // namespace Orlicat
