/*
 * Checks a parser of grouped key=value text whose syntax argument decides how comments, escapes
 * and repeated keys are read, and two functions that pick the program out of a command line. A
 * parse gives groups that are looked up by name, where value() returns one result and values() the
 * whole list of a repeated key. The command-line functions take plain strings, so they are tested
 * apart from the parser.
 */
#include "Platform/KeyFile.h"

#include <gtest/gtest.h>

using namespace Orlicat;

TEST(KeyFile, ReadsKeysAsWrittenWithEachFormatsRules)
{
    const KeyFile entry = KeyFile::parse("# comment\n[Desktop Entry]\nName=Files\nName[pt_BR]=Arquivos\n"
                                         "Comment=a\\sb\\\\c\\;d\n  Exec = /usr/bin/x %U  \n; not a comment here=1\n"
                                         "[Desktop Action new]\nName=New\n",
                                         KeyFile::Syntax::DesktopEntry);
    EXPECT_TRUE(entry.hasGroup(u"Desktop Entry"));
    EXPECT_TRUE(entry.hasGroup(u"Desktop Action new"));
    EXPECT_EQ(entry.value(u"Desktop Entry", u"Name"), QStringLiteral("Files"));
    EXPECT_EQ(entry.value(u"Desktop Entry", u"Name[pt_BR]"), QStringLiteral("Arquivos"));
    EXPECT_EQ(entry.value(u"Desktop Action new", u"Name"), QStringLiteral("New"));
    // \s and \\ are escapes of the format; "\;" belongs to list values and stays.
    EXPECT_EQ(entry.value(u"Desktop Entry", u"Comment"), QStringLiteral("a b\\c\\;d"));
    EXPECT_EQ(entry.value(u"Desktop Entry", u"Exec"), QStringLiteral("/usr/bin/x %U"));
    // Only '#' opens a comment in a desktop entry, so this line splits at '=' like any other.
    EXPECT_EQ(entry.value(u"Desktop Entry", u"; not a comment here"), QStringLiteral("1"));
    // Keys are case-sensitive: "Name" exists, "name" does not.
    EXPECT_FALSE(entry.value(u"Desktop Entry", u"name"));

    const KeyFile unit = KeyFile::parse("[Service]\n; comment\nExecStart=/usr/bin/a \\\n"
                                        "# comment inside\n  --long \\\n  --more\nExecStart=\nExecStart=/usr/bin/b\n"
                                        "Environment=A=1\nlost line without equals\n",
                                        KeyFile::Syntax::Unit);
    // A comment between continued lines is dropped without ending the continuation. The empty
    // assignment stays in the list as an entry and does not clear the earlier one.
    EXPECT_EQ(unit.values(u"Service", u"ExecStart"),
              (QStringList{QStringLiteral("/usr/bin/a  --long  --more"), QString(), QStringLiteral("/usr/bin/b")}));
    // With a repeated key the last assignment wins.
    EXPECT_EQ(unit.value(u"Service", u"ExecStart"), QStringLiteral("/usr/bin/b"));
    EXPECT_EQ(unit.value(u"Service", u"Environment"), QStringLiteral("A=1"));
    // Three ExecStart entries and one Environment; the line without '=' adds none.
    EXPECT_EQ(unit.entries(u"Service").size(), 4);
    EXPECT_FALSE(unit.hasGroup(u"Install"));
}

TEST(KeyFile, ProgramsOfExecLines)
{
    // A leading env is passed over with its options and assignments, so "env A=1" leaves no
    // program.
    const struct {
        const char *exec;
        const char *program;
    } desktop[] = {
        {"/usr/bin/x --flag %U", "/usr/bin/x"},
        {"\"/opt/my app/run\" --x", "/opt/my app/run"},
        {"\"/opt/quote\\\"d/run\"", "/opt/quote\"d/run"},
        {"env -i FOO=1 /usr/libexec/agent", "/usr/libexec/agent"},
        {"/usr/bin/env A=1 nm-applet", "nm-applet"},
        {"", ""},
        {"env A=1", ""},
    };
    for (const auto &c : desktop)
        EXPECT_EQ(desktopExecProgram(QString::fromUtf8(c.exec)), QString::fromUtf8(c.program)) << c.exec;

    // Prefix characters are stripped even when combined, as in "+!" and ":-".
    const struct {
        const char *execStart;
        const char *program;
    } units[] = {
        {"-/usr/bin/x --flag", "/usr/bin/x"},
        {"@/usr/bin/a-daemon a-daemon", "/usr/bin/a-daemon"},
        {"+!/usr/bin/priv", "/usr/bin/priv"},
        {":-/usr/bin/raw $HOME", "/usr/bin/raw"},
        {"\"/opt/with space/run\" arg", "/opt/with space/run"},
        {"'/opt/single/run'", "/opt/single/run"},
        {"relative --x", "relative"},
        {"   ", ""},
    };
    for (const auto &c : units)
        EXPECT_EQ(unitExecProgram(QString::fromUtf8(c.execStart)), QString::fromUtf8(c.program)) << c.execStart;
}
