/*
 * Checks X11HotkeyRegistrar in two ways: the translation of Qt keys to X keysyms, which needs no
 * server, and real key grabs on a private Xvfb display. Two registrars on that display act as
 * competing clients, so a combination held by one must be refused to the other until it is
 * released. Tests that need Xvfb are skipped without it.
 */
#include "Platform/Hotkey/X11HotkeyRegistrar.h"

#include "support/TestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QElapsedTimer>

#include <iostream>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

constexpr auto ctrlAlt = Qt::ControlModifier | Qt::AltModifier;

TEST(X11HotkeyRegistrar, KeysymsOfQtKeys)
{
    // Qt numbers letter keys by their capital, 0x4b for K, while the expected keysym is that of
    // the small letter.
    EXPECT_EQ(X11HotkeyRegistrar::keysym(Qt::Key_K), 0x6bu);
    EXPECT_EQ(X11HotkeyRegistrar::keysym(Qt::Key_Space), 0x20u);
    EXPECT_EQ(X11HotkeyRegistrar::keysym(Qt::Key_F1), 0xffbeu);
    EXPECT_EQ(X11HotkeyRegistrar::keysym(Qt::Key_F12), 0xffc9u);
    EXPECT_EQ(X11HotkeyRegistrar::keysym(Qt::Key_Escape), 0xff1bu);
    // Keys beyond the main block: Shift+Tab, the media and volume keys, Unicode.
    EXPECT_EQ(X11HotkeyRegistrar::keysym(Qt::Key_Backtab), 0xfe20u);
    EXPECT_EQ(X11HotkeyRegistrar::keysym(Qt::Key_MediaPlay), 0x1008ff14u);
    EXPECT_EQ(X11HotkeyRegistrar::keysym(Qt::Key_VolumeUp), 0x1008ff13u);
    EXPECT_EQ(X11HotkeyRegistrar::keysym(Qt::Key_LaunchF), 0x1008ff4fu);
    // Unicode keysyms are 0x01000000 plus the code point: capital 0x0416 becomes small 0x0436,
    // giving 0x01000436.
    EXPECT_EQ(X11HotkeyRegistrar::keysym(0x0416), 0x01000436u); // Cyrillic Zhe, lower case
    EXPECT_EQ(X11HotkeyRegistrar::keysym(Qt::Key_unknown), 0u);
}

// Ctrl+Alt+Shift+Tab and a volume key are grabbed like any other; a key
// the keyboard lacks is told apart from one that another client holds.
TEST(X11HotkeyRegistrar, GrabsKeysBeyondTheMainBlock)
{
    const TestSupport::XvfbServer server;
    if (!server.isRunning())
        GTEST_SKIP() << "needs Xvfb (scripts/install-deps)";
    X11HotkeyRegistrar registrar(server.display().toLatin1(), true);
    ASSERT_TRUE(registrar.isAvailable());
    for (const KeyCombo &combo : {KeyCombo(Qt::Key_Backtab, ctrlAlt | Qt::ShiftModifier),
                                  KeyCombo(Qt::Key_VolumeUp, ctrlAlt)}) {
        EXPECT_TRUE(registrar.canUse(combo.key)) << combo.key;
        EXPECT_TRUE(registrar.registerCombo(combo)) << combo.key;
        // Each round releases its key, so the next combination starts with nothing held.
        registrar.unregister();
    }
    EXPECT_FALSE(registrar.canUse(Qt::Key_unknown));
}

TEST(X11HotkeyRegistrar, GrabsTheKeyAndReportsOneHeldElsewhereAsRefused)
{
    const TestSupport::XvfbServer server;
    if (!server.isRunning())
        GTEST_SKIP() << "needs Xvfb (scripts/install-deps)";
    const QByteArray display = server.display().toLatin1();

    X11HotkeyRegistrar first(display, true);
    ASSERT_TRUE(first.isAvailable());
    int presses = 0;
    first.onPress = [&presses] { ++presses; };
    const KeyCombo combo(Qt::Key_K, ctrlAlt);
    ASSERT_TRUE(first.registerCombo(combo));

    X11HotkeyRegistrar other(display, true);
    EXPECT_FALSE(other.registerCombo(combo)) << "another client holds it";
    // Another key succeeds on the same registrar, so the refusal above concerns the combination
    // and not the connection.
    EXPECT_TRUE(other.registerCombo(KeyCombo(Qt::Key_J, ctrlAlt)));
    other.unregister();

    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    // Only the simulated press depends on xdotool; the release check at the end runs either way.
    if (xdotool.isEmpty()) {
        std::cout << "xdotool missing: the key press is not simulated\n";
    } else {
        QProcess press;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Sends the key to the private server instead of the display the tests were started from.
        environment.insert(QStringLiteral("DISPLAY"), server.display());
        press.setProcessEnvironment(environment);
        press.start(xdotool, {QStringLiteral("key"), QStringLiteral("ctrl+alt+k")});
        ASSERT_TRUE(press.waitForFinished(5000));
        EXPECT_TRUE(TestSupport::spinUntil([&presses] { return presses > 0; }, 3000));
        // Keeps spinning for another 100 ms after the first report, so that a second one for the
        // same press would be counted before the check for exactly one.
        QElapsedTimer settle;
        settle.start();
        TestSupport::spinUntil([&settle] { return settle.elapsed() > 100; }, 1000);
        EXPECT_EQ(presses, 1);
    }

    // Released, the combination is free for the other client.
    first.unregister();
    EXPECT_TRUE(other.registerCombo(combo));
}

TEST(X11HotkeyRegistrar, UnavailableWithoutAnXServer)
{
    // Relies on no server listening on this display number. Registering must then return false,
    // even though the caller did not check isAvailable first.
    X11HotkeyRegistrar registrar(QByteArrayLiteral(":4999"), true);
    EXPECT_FALSE(registrar.isAvailable());
    EXPECT_FALSE(registrar.registerCombo(KeyCombo(Qt::Key_K, ctrlAlt)));
}

} // namespace
