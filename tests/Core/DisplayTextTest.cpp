#include "Core/DisplayText.h"

#include <gtest/gtest.h>

using namespace Orlicat;

// Names from outside are shown as one line of text, never as terminal
// commands: escapes, direction overrides and invisible tags go, line breaks
// read as escapes, letters of any script and emoji stay.
TEST(DisplayText, OneLineWithoutControlOrFormatCharacters)
{
    const struct
    {
        const char *what;
        QString text;
        QString shown;
    } cases[] = {
        {"terminal title and clear", QStringLiteral("\x1b]0;owned\x07\x1b[2JAll is well"),
         QStringLiteral("]0;owned[2JAll is well")},
        {"colour", QStringLiteral("\x1b[31mred\x1b[0m"), QStringLiteral("[31mred[0m")},
        {"forged line", QStringLiteral("Backup\nDisk (critical): FAKE is almost full"),
         QStringLiteral("Backup\\nDisk (critical): FAKE is almost full")},
        {"carriage return and tab", QStringLiteral("a\rb\tc"), QStringLiteral("a\\rb\\tc")},
        {"other line breaks", QStringLiteral("a\u0085b\u2028c\u2029d\x0b" "e\x0c" "f"), QStringLiteral("abcdef")},
        {"direction overrides", QStringLiteral("Mute \u202Eevil\u202C \u2066x\u2069"), QStringLiteral("Mute evil x")},
        {"zero width and soft hyphen", QStringLiteral("in\u200Bvis\u00ADible\uFEFF"), QStringLiteral("invisible")},
        {"C1 control and delete", QStringLiteral("a\u009Bb\x7f" "c"), QStringLiteral("abc")},
        // Tags beyond U+FFFF are format characters too, seen only as a whole code point.
        {"tag characters", QString::fromUcs4(U"USB\U000E0041\U000E0042\U000E007F stick"), QStringLiteral("USB stick")},
        {"half a surrogate pair", QString(QChar(0xD800)) + QStringLiteral("x") + QChar(0xDC00), QStringLiteral("x")},
        {"letters and emoji", QStringLiteral("Perfil 🐱 ativo · Ótima · 東京 · e\u0301"),
         QStringLiteral("Perfil 🐱 ativo · Ótima · 東京 · e\u0301")},
        {"markup is left to the reader", QStringLiteral("E<u>vil<i>&amp;"), QStringLiteral("E<u>vil<i>&amp;")},
        {"empty", QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(displayText(c.text), c.shown) << c.what;
}

// Names on their way to a view or a report: one line, cut with an ellipsis
// when long (never inside a surrogate pair), and isolated when they hold
// right-to-left letters, so that nothing beside them is reordered.
TEST(DisplayText, OutsideNamesAreOneShortIsolatedLine)
{
    const QString fsi(QChar(0x2068));
    const QString pdi(QChar(0x2069));
    const struct
    {
        const char *what;
        QString text;
        qsizetype maxLength;
        QString shown;
    } cases[] = {
        {"plain", QStringLiteral("firefox"), 64, QStringLiteral("firefox")},
        {"reversed extension", QStringLiteral("\u202Egnp.exe"), 64, QStringLiteral("gnp.exe")},
        {"forged row", QStringLiteral("a\nb\x1b[2J"), 64, QStringLiteral("a\\nb[2J")},
        {"right to left", QStringLiteral("\u05E9\u05DC\u05D5\u05DD 42"), 64, fsi + QStringLiteral("\u05E9\u05DC\u05D5\u05DD 42") + pdi},
        {"long", QStringLiteral("python3 ") + QString(100, QLatin1Char('x')), 10, QStringLiteral("python3 xx\u2026")},
        {"cut before a pair", QString::fromUcs4(U"abc\U0001F431d"), 3, QStringLiteral("abc\u2026")},
        {"cut after a pair", QString::fromUcs4(U"ab\U0001F431d"), 3, QString::fromUcs4(U"ab\U0001F431\u2026")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(outsideName(c.text, c.maxLength), c.shown) << c.what;
}
