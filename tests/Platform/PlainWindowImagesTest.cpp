// Plain window images are asked for only while the application object is
// made: a choice the user made stands, and the programs started later get
// the environment as it was.

#include "Platform/Display/PlainWindowImages.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <optional>

using namespace Orlicat;

TEST(PlainWindowImages, AskedOnlyWhileTheApplicationIsMadeAndNeverOverTheUsersChoice)
{
    struct Case
    {
        const char *name;
        std::optional<QByteArray> before; // the user's environment
        QByteArray during;
    };
    const Case cases[] = {
        {"nothing set", std::nullopt, "1"},
        {"shared images asked for", QByteArray("0"), "0"},
        {"set empty", QByteArray(""), ""},
    };
    const QByteArray saved = qgetenv("QT_XCB_NO_MITSHM");
    const bool wasSet = qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before)
            qputenv("QT_XCB_NO_MITSHM", *c.before);
        else
            qunsetenv("QT_XCB_NO_MITSHM");
        {
            PlainWindowImages images;
            EXPECT_TRUE(qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"));
            EXPECT_EQ(qgetenv("QT_XCB_NO_MITSHM"), c.during);
            images.release();
            EXPECT_EQ(qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"), c.before.has_value());
            EXPECT_EQ(qgetenv("QT_XCB_NO_MITSHM"), c.before.value_or(QByteArray()));
        }
        EXPECT_EQ(qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"), c.before.has_value()) << "released twice";
    }
    if (wasSet)
        qputenv("QT_XCB_NO_MITSHM", saved);
    else
        qunsetenv("QT_XCB_NO_MITSHM");
}
