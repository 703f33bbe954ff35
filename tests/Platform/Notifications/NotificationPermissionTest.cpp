#include "Platform/Notifications/NotificationPermission.h"

#include "fakes/Network/DBusMock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Orlicat;
using TestSupport::spinUntil;

namespace {

// Reads the permission on `bus` and waits for the answer: "none" while
// unknown, "no answer" when none came.
QString readOn(const QDBusConnection &bus)
{
    QObject context;
    QString answer;
    NotificationPermission::read(bus, &context, [&](std::optional<NotificationAuthorization> status) {
        answer = !status ? QStringLiteral("none")
                         : *status == NotificationAuthorization::authorized ? QStringLiteral("authorized")
                                                                           : QStringLiteral("other");
    });
    if (!spinUntil([&] { return !answer.isEmpty(); }))
        return QStringLiteral("no answer");
    return answer;
}

} // namespace

// Linux asks no consent: notifications are allowed while a server holds its
// name on the bus, and unknown while none does or there is no bus at all.
TEST(NotificationPermission, AllowedWhileAServerIsOnTheBus)
{
    Fakes::DBusMock server;
    if (const QString problem = server.start(NotificationPermission::serverName, {"--template", "notification_daemon"});
        !problem.isEmpty())
        GTEST_SKIP() << qPrintable(problem);
    EXPECT_EQ(readOn(server.bus), QStringLiteral("authorized"));

    Fakes::DBusMock other;
    if (const QString problem =
            other.start(QStringLiteral("org.example.Other"), {"org.example.Other", "/org/example", "org.example.Other"});
        !problem.isEmpty())
        GTEST_SKIP() << qPrintable(problem);
    EXPECT_EQ(readOn(other.bus), QStringLiteral("none"));
    EXPECT_EQ(readOn(QDBusConnection(QStringLiteral("orlicat-no-bus"))), QStringLiteral("none"));
}
