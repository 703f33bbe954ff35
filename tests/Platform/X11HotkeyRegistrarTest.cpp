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
    EXPECT_EQ(X11HotkeyRegistrar::keysym(Qt::Key_K), 0x6bu);
    EXPECT_EQ(X11HotkeyRegistrar::keysym(Qt::Key_Space), 0x20u);
    EXPECT_EQ(X11HotkeyRegistrar::keysym(Qt::Key_F1), 0xffbeu);
    EXPECT_EQ(X11HotkeyRegistrar::keysym(Qt::Key_F12), 0xffc9u);
    EXPECT_EQ(X11HotkeyRegistrar::keysym(Qt::Key_Escape), 0xff1bu);
    EXPECT_EQ(X11HotkeyRegistrar::keysym(Qt::Key_MediaPlay), 0u);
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
    EXPECT_TRUE(other.registerCombo(KeyCombo(Qt::Key_J, ctrlAlt)));
    other.unregister();

    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty()) {
        std::cout << "xdotool missing: the key press is not simulated\n";
    } else {
        QProcess press;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), server.display());
        press.setProcessEnvironment(environment);
        press.start(xdotool, {QStringLiteral("key"), QStringLiteral("ctrl+alt+k")});
        ASSERT_TRUE(press.waitForFinished(5000));
        EXPECT_TRUE(TestSupport::spinUntil([&presses] { return presses > 0; }, 3000));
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
    X11HotkeyRegistrar registrar(QByteArrayLiteral(":4999"), true);
    EXPECT_FALSE(registrar.isAvailable());
    EXPECT_FALSE(registrar.registerCombo(KeyCombo(Qt::Key_K, ctrlAlt)));
}

} // namespace
