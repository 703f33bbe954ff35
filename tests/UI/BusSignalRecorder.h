#pragma once

#include <QDBusMessage>
#include <QList>
#include <QObject>

namespace Orlicat::TestSupport {

// Keeps the bus signals it is connected to, for tests of who hears what.
class BusSignalRecorder final : public QObject
{
    Q_OBJECT

public:
    QList<QDBusMessage> heard;

public Q_SLOTS:
    void record(const QDBusMessage &message) { heard.append(message); }
};

} // namespace Orlicat::TestSupport
