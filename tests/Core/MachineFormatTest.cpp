/*
 * Checks that numbers written for and read from machines keep one fixed form whatever signs the
 * default locale uses, and that parsing takes the whole text or fails.
 */
#include "Core/MachineFormat.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace Orlicat;

TEST(MachineFormat, IgnoresTheUserLocale)
{
    // Copied before the default changes, so the last line can put it back for tests that run later
    // in this process.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(MachineFormat::number(1234.5), QStringLiteral("1234.5"));
    EXPECT_EQ(MachineFormat::number(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(MachineFormat::number(std::int64_t(-1234567)), QStringLiteral("-1234567"));
    EXPECT_EQ(MachineFormat::parseDouble("1234.5"), 1234.5);
    QLocale::setDefault(previous);
}

TEST(MachineFormat, ParsesWholeNumbersOnly)
{
    EXPECT_EQ(MachineFormat::parseUInt(" 18446744073709551615\n"), UINT64_MAX);
    EXPECT_EQ(MachineFormat::parseInt("+7"), 7);
    EXPECT_EQ(MachineFormat::parseInt("-7"), -7);
    // The last text has 20 digits and overflows a 64-bit integer; it is refused, not clamped.
    for (const char *bad : {"", " ", "12abc", "1,5", "0x10", "99999999999999999999"})
        EXPECT_FALSE(MachineFormat::parseInt(bad)) << bad;
    EXPECT_FALSE(MachineFormat::parseUInt("-1"));
    EXPECT_FALSE(MachineFormat::parseDouble("1,5"));
    EXPECT_EQ(MachineFormat::parseDouble("1e3"), 1000.0);
}

// takeField moves the view past what it takes, which is what ends the loop; trailing spaces are
// consumed and yield no empty field.
TEST(MachineFormat, TakesSpaceSeparatedFieldsInOrder)
{
    std::string_view text = "  cpu  12 0  7 ";
    QStringList fields;
    while (const auto field = MachineFormat::takeField(text))
        fields.append(QString::fromLatin1(field->data(), qsizetype(field->size())));
    EXPECT_EQ(fields, (QStringList{"cpu", "12", "0", "7"}));
    EXPECT_TRUE(text.empty());
    std::string_view blank = "   ";
    EXPECT_FALSE(MachineFormat::takeField(blank));
}
