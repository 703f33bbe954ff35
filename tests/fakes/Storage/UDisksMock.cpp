/*
 * Stands in for the UDisks2 service by running a python-dbusmock template on a private bus. The
 * constructor turns the test's drives and file systems into JSON and starts the template with
 * them. After that, changes and questions go through mock(), which calls the control interface
 * that dbusmock puts on its objects, so readers of the bus see ordinary UDisks2 properties.
 */
#include "fakes/Storage/UDisksMock.h"

#include "support/TestSupport.h"

#include <QDBusArgument>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Orlicat {
namespace {

const QString blockInterface = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString fileSystemInterface = QStringLiteral("org.freedesktop.UDisks2.Filesystem");

QByteArrayList mountPointBytes(const QStringList &points)
{
    QByteArrayList bytes;
    // UDisks2 gives paths as byte strings ending in a zero byte: "/media/a" is sent as 9 bytes.
    for (const QString &point : points)
        bytes.append(point.toUtf8() + '\0');
    return bytes;
}

} // namespace

UDisksMock::UDisksMock(const QList<Drive> &drives, const QList<FileSystem> &fileSystems)
{
    // Without a bus there is nowhere to start the service, so the template is not launched.
    if (!m_bus.isRunning())
        return;
    // The keys here and below are the template's input format: renaming one means changing the
    // Python side as well.
    QJsonArray driveList;
    for (const Drive &drive : drives)
        driveList.append(QJsonObject{{"name", drive.name},
                                     {"ejectable", drive.ejectable},
                                     {"canPowerOff", drive.canPowerOff},
                                     {"removable", drive.removable},
                                     {"bus", drive.bus}});
    QJsonArray fsList;
    for (const FileSystem &fs : fileSystems)
        fsList.append(QJsonObject{{"name", fs.name},
                                  {"drive", fs.drive},
                                  {"uuid", fs.uuid},
                                  {"mountPoints", QJsonArray::fromStringList(fs.mountPoints)},
                                  {"unmountError", fs.unmountError}});
    const QByteArray parameters =
        QJsonDocument(QJsonObject{{"drives", driveList}, {"filesystems", fsList}}).toJson(QJsonDocument::Compact);
    m_running = m_bus.startTemplate(TestSupport::fixturePath(QStringLiteral("udisks2/udisks2_template.py")), service,
                                    QString::fromUtf8(parameters));
}

QDBusMessage UDisksMock::mock(const QString &path, const QString &method, const QVariantList &arguments)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Mock"), method);
    call.setArguments(arguments);
    // Blocks the calling thread for up to 10 seconds. A failure comes back as an error message,
    // which the setters ignore and calls() checks for.
    return m_bus.connection().call(call, QDBus::Block, 10'000);
}

void UDisksMock::setDevice(const QString &name, const QString &device)
{
    // UpdateProperties also emits PropertiesChanged, so listeners learn of the new device as they
    // would from the real service.
    mock(blockPath(name), QStringLiteral("UpdateProperties"),
         {blockInterface, QVariantMap{{QStringLiteral("Device"), QByteArray(device.toUtf8() + '\0')}}});
}

void UDisksMock::setMountPoints(const QString &name, const QStringList &points)
{
    // The byte array list travels as "aay", the type of the real property; a string list would go
    // out as "as".
    mock(blockPath(name), QStringLiteral("UpdateProperties"),
         {fileSystemInterface,
          QVariantMap{{QStringLiteral("MountPoints"), QVariant::fromValue(mountPointBytes(points))}}});
}

int UDisksMock::calls(const QString &objectPath, const QString &method)
{
    const QDBusMessage reply = mock(objectPath, QStringLiteral("GetMethodCalls"), {method});
    // -1 means that the question failed, which keeps it apart from 0, a method that was not
    // called.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return -1;
    const QDBusArgument argument = reply.arguments().constFirst().value<QDBusArgument>();
    int count = 0;
    argument.beginArray();
    while (!argument.atEnd()) {
        argument.beginStructure();
        quint64 when = 0;
        QVariantList arguments;
        // Each entry is a timestamp and the call's arguments. Both must be read, though just the
        // count is used, to move on to the next entry; two recorded calls give 2.
        argument >> when >> arguments;
        argument.endStructure();
        ++count;
    }
    argument.endArray();
    return count;
}

} // namespace Orlicat
