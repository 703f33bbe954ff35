#include "Widget/WidgetFamily.h"

#include "support/StoredNames.h"

#include <gtest/gtest.h>

using namespace Orlicat;

// The size a desktop entry or a command line names.
TEST(WidgetFamily, ReadsExactlyTheThreeSizeNames)
{
    TestSupport::expectStoredNames<WidgetFamily>({QStringLiteral("small"), QStringLiteral("medium"),
                                                  QStringLiteral("large")});
    EXPECT_EQ(widgetFamily(QStringLiteral("medium")), WidgetFamily::medium);
    EXPECT_EQ(widgetFamily(QStringLiteral("Medium")), std::nullopt);
}
