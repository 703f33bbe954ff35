#include "ShellFixture.h"

#include "support/HeadlessWeston.h"
#include "support/Slowdown.h"
#include "UI/Popover/AdvancedDashboard.h"
#include "UI/Popover/SimpleDashboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <iostream>

using namespace Orlicat;
using namespace Orlicat::ShellTest;

// The popover on a Wayland compositor, which places windows itself and
// ignores a client's move: weston's headless 1280 × 800 output, the popover
// opened without a tray and switched to its largest state by "Show details".
// The test runs PopoverWaylandChild in a child process on the wayland
// platform and reads the protocol log the child's Qt prints.

namespace {

constexpr const char *waylandChildVariable = "ORLICAT_POPOVER_WAYLAND_CHILD";

// One life of an xdg_surface, from its creation to its destruction: the
// title of its toplevel and each window geometry height it was given.
struct SurfaceLife
{
    QString title;
    QList<int> heights;
};

QList<SurfaceLife> surfaceLives(const QString &log)
{
    static const QRegularExpression create(QStringLiteral(R"re(-> xdg_wm_base@\d+\.get_xdg_surface\(new id xdg_surface@(\d+))re"));
    static const QRegularExpression toplevel(QStringLiteral(R"re(-> xdg_surface@(\d+)\.get_toplevel\(new id xdg_toplevel@(\d+))re"));
    static const QRegularExpression title(QStringLiteral(R"re(-> xdg_toplevel@(\d+)\.set_title\("([^"]*)"\))re"));
    static const QRegularExpression geometry(QStringLiteral(R"re(-> xdg_surface@(\d+)\.set_window_geometry\(-?\d+, -?\d+, \d+, (\d+)\))re"));
    static const QRegularExpression destroyed(QStringLiteral(R"re(-> xdg_surface@(\d+)\.destroy\(\))re"));
    QList<SurfaceLife> lives;
    QHash<QString, qsizetype> current;   // xdg_surface id → index in `lives`
    QHash<QString, QString> surfaceOf;   // xdg_toplevel id → xdg_surface id
    for (const QString &line : log.split(QLatin1Char('\n'))) {
        if (const auto m = create.match(line); m.hasMatch()) {
            current.insert(m.captured(1), lives.size());
            lives.append(SurfaceLife{});
        } else if (const auto m = toplevel.match(line); m.hasMatch()) {
            surfaceOf.insert(m.captured(2), m.captured(1));
        } else if (const auto m = title.match(line); m.hasMatch()) {
            if (const auto life = current.constFind(surfaceOf.value(m.captured(1))); life != current.constEnd())
                lives[*life].title = m.captured(2);
        } else if (const auto m = geometry.match(line); m.hasMatch()) {
            if (const auto life = current.constFind(m.captured(1)); life != current.constEnd())
                lives[*life].heights.append(m.captured(2).toInt());
        } else if (const auto m = destroyed.match(line); m.hasMatch()) {
            current.remove(m.captured(1));
        }
    }
    return lives;
}

// Waits until the popover's height has held still for a moment.
int settledHeight(const PopoverWindow &window)
{
    int height = -1;
    QDeadlineTimer still(400);
    TestSupport::spinUntil([&] {
        if (window.height() != height) {
            height = window.height();
            still.setRemainingTime(400);
        }
        return still.hasExpired() && window.windowHandle() && window.windowHandle()->isExposed();
    }, 10000 * TestSupport::slowdown);
    return height;
}

// A run of this program's child tests on weston's headless output.
struct ChildRun
{
    QString skipped; // why it could not run; empty when it ran
    QByteArray output;
};

// Runs the tests `filter` names again in a child process on the wayland
// platform, its Qt printing the protocol it speaks (WAYLAND_DEBUG).
ChildRun runOnWeston(const QString &filter)
{
    QTemporaryDir runtime;
    if (!runtime.isValid())
        return {QStringLiteral("no runtime folder"), {}};
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    TestSupport::HeadlessWeston weston(runtime.path());
    if (!weston.whyNot().isEmpty())
        return {weston.whyNot(), {}};

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child's test main gives it a runtime folder of its own: the socket by its full path.
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), runtime.filePath(TestSupport::HeadlessWeston::socket()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
    env.insert(QString::fromLatin1(waylandChildVariable), QStringLiteral("1"));
    env.remove(QStringLiteral("DISPLAY"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    if (!child.waitForStarted(5000))
        return {QStringLiteral("the child did not start"), {}};
    QByteArray output;
    TestSupport::spinUntil([&] {
        output += child.readAll();
        return child.state() == QProcess::NotRunning;
    }, 90000 * TestSupport::slowdown);
    output += child.readAll();
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished(5000);
        output += "\nthe Wayland child did not finish";
    }
    if (output.contains("Failed to create wl_display") || output.contains("Could not load the Qt platform plugin"))
        return {QStringLiteral("Qt's Wayland platform plugin is missing (qt6-wayland)"), output};
    return {{}, output};
}

} // namespace

// Each time the popover is mapped the compositor places it whole on the
// output; it then never grows while mapped (it would grow off the bottom
// from a top it cannot move), so its largest state stays on the output. Its
// title is exactly "Orlicat status", without the program's name appended.
TEST(PopoverOnWayland, ItsLargestStateStaysOnTheOutputAndItsTitleIsItsOwn)
{
    if (qEnvironmentVariableIsSet(waylandChildVariable))
        GTEST_SKIP() << "the parent half of the Wayland popover test";
    const ChildRun run = runOnWeston(QStringLiteral("PopoverWaylandChild.OpensAndShowsDetails"));
    if (!run.skipped.isEmpty())
        GTEST_SKIP() << run.skipped.toStdString();
    const QByteArray &output = run.output;
    ASSERT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.right(6000).constData();

    const QString log = QString::fromUtf8(output);
    static const QRegularExpression figures(QStringLiteral(R"(popover (\w+) (\d+)x(\d+))"));
    for (auto it = figures.globalMatch(log); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        std::cout << "popover " << m.captured(1).toStdString() << ": " << m.captured(2).toStdString() << "x"
                  << m.captured(3).toStdString() << std::endl;
    }

    int mappings = 0;
    for (const SurfaceLife &life : surfaceLives(log)) {
        if (!life.title.startsWith(QStringLiteral("Orlicat status")) || life.heights.isEmpty())
            continue;
        ++mappings;
        EXPECT_EQ(life.title, QStringLiteral("Orlicat status"));
        const int first = life.heights.first();
        const int largest = *std::max_element(life.heights.cbegin(), life.heights.cend());
        EXPECT_EQ(largest, first) << "grown from " << first << " to " << largest << " px while mapped";
        EXPECT_LE(largest, 800) << "taller than the output";
    }
    EXPECT_GE(mappings, 1) << "the popover was never mapped: " << output.right(3000).constData();
}

TEST(PopoverWaylandChild, OpensAndShowsDetails)
{
    if (!qEnvironmentVariableIsSet(waylandChildVariable))
        GTEST_SKIP() << "runs only inside PopoverOnWayland.ItsLargestState…, on weston";
    // As main.cpp has it: Qt appends this name to the titles it hands the compositor.
    QApplication::setApplicationDisplayName(QStringLiteral("Orlicat"));
    Shell shell;
    PopoverHost &host = shell.popover();
    host.showPopover();
    ASSERT_TRUE(host.isShown());
    const int simple = settledHeight(host.window());
    std::cout << "popover simple " << host.window().width() << "x" << simple << std::endl;

    ASSERT_NE(host.window().content(), nullptr);
    QAbstractButton *details = nullptr;
    for (QAbstractButton *button : host.window().content()->findChildren<QAbstractButton *>()) {
        if (button->text() == QStringLiteral("Show details") && button->isVisible())
            details = button;
    }
    ASSERT_NE(details, nullptr) << "no \"Show details\" in the Simple dashboard";
    QTest::mouseClick(details, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        return host.window().content() && host.window().content()->findChild<AdvancedDashboard *>();
    })) << "\"Show details\" did not switch to the Advanced dashboard";
    const int advanced = settledHeight(host.window());
    EXPECT_TRUE(host.isShown());
    std::cout << "popover advanced " << host.window().width() << "x" << advanced << std::endl;
}

// Mapped afresh for content that grew, the popover outlives the focus
// changes of its former mapping that Qt hands on afterwards: the focus it had
// there and the loss of that surface. Weston closed it so after "Show details"
// over the main window. Once focused on screen again, a loss closes it.
TEST(PopoverOnWayland, AMappingAfreshOutlivesTheFocusOfTheFormerOne)
{
    if (qEnvironmentVariableIsSet(waylandChildVariable))
        GTEST_SKIP() << "the parent half of the Wayland popover test";
    const ChildRun run = runOnWeston(QStringLiteral("PopoverWaylandChild.OutlivesTheFormerMappingsFocus"));
    if (!run.skipped.isEmpty())
        GTEST_SKIP() << run.skipped.toStdString();
    static const QRegularExpression failure(QStringLiteral(R"(\n[^\n]*Failure\n(?:[^\[\n][^\n]*\n){0,6})"));
    QString failures;
    for (auto it = failure.globalMatch(QString::fromUtf8(run.output)); it.hasNext();)
        failures += it.next().captured(0);
    EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << failures.toStdString() << run.output.right(1500).constData();
}

TEST(PopoverWaylandChild, OutlivesTheFormerMappingsFocus)
{
    if (!qEnvironmentVariableIsSet(waylandChildVariable))
        GTEST_SKIP() << "runs only inside PopoverOnWayland.AMappingAfresh…, on weston";
    PopoverWindow popover;
    auto *rows = makePillarRows();
    popover.setContent(rows);
    popover.popUp(QRect());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return popover.windowHandle()->isExposed(); }));
    // Headless weston has no seat: the focus is told as Qt tells it.
    Q_EMIT qGuiApp->focusWindowChanged(popover.windowHandle());

    // The content grows: the popover is mapped afresh on the next turn, and
    // the former mapping's focus, then its loss, arrive right after.
    const int taller = popover.height() + 120;
    rows->setMinimumHeight(taller);
    popover.fitContent();
    QTimer::singleShot(0, &popover, [&popover] {
        Q_EMIT qGuiApp->focusWindowChanged(popover.windowHandle());
        Q_EMIT qGuiApp->focusWindowChanged(nullptr);
    });
    ASSERT_TRUE(TestSupport::spinUntil([&] { return popover.height() >= taller || !popover.isVisible(); }));
    EXPECT_TRUE(popover.isVisible()) << "closed by the focus of its former mapping";

    ASSERT_TRUE(TestSupport::spinUntil([&] { return popover.windowHandle()->isExposed(); }));
    Q_EMIT qGuiApp->focusWindowChanged(popover.windowHandle());
    Q_EMIT qGuiApp->focusWindowChanged(nullptr);
    EXPECT_FALSE(popover.isVisible()) << "a loss after its own focus on screen leaves it open";
}
