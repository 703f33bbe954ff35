#include "Flows/ProgramFixture.h"

#include "UI/Theme/PaintedTable.h"
#include "UI/Window/MainWindowModel.h"
#include "UI/Window/WindowSections.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Orlicat;
using namespace Orlicat::Flows;

// A click on a process row, wherever a table lists processes, opens that
// process's page; the table clicked goes with its page once the click is over.
TEST(ProcessFlows, AClickOnAProcessRowOpensItsPage)
{
    const struct
    {
        WindowSection section;
    } cases[] = {
        {WindowSection::of(WindowSection::Kind::processes)},
        {WindowSection::of(WindowSection::Kind::overview)},
        {WindowSection::ofPillar(Pillar::disk)},    // "Using the disk now"
        {WindowSection::ofPillar(Pillar::network)}, // "Using the network now"
    };
    for (const auto &c : cases) {
        const QString title = WindowSections::title(c.section);
        SCOPED_TRACE(title.toStdString());
        Program program;
        program.addBusyProcess(4242, QStringLiteral("cruncher"));
        program.addBusyProcess(4343, QStringLiteral("idler"));
        ASSERT_TRUE(program.openSection(title));
        for (int round = 0; round < 3; ++round)
            program.sampleProcesses();
        const QPointer<QWidget> page = program.page();
        ASSERT_TRUE(findTableRow(page, QStringLiteral("cruncher")).first);

        ASSERT_TRUE(clickTableRow(page, QStringLiteral("cruncher")));
        const WindowSection shown = program.controller->model().section();
        EXPECT_EQ(shown.kind, WindowSection::Kind::process);
        EXPECT_EQ(shown.process ? shown.process->pid : 0, 4242);
        EXPECT_TRUE(page.isNull());
    }
}

// "Open System Monitor" on a desktop without one says so and offers
// Orlicat's own Processes page, which a click opens in the window: from the
// popover and from a process's page alike.
TEST(ProcessFlows, WithoutASystemMonitorTheProcessesPageIsOffered)
{
    QTemporaryDir nothing;
    ASSERT_TRUE(nothing.isValid());
    const TestSupport::ScopedEnv applications("XDG_DATA_DIRS", nothing.path().toLocal8Bit());
    const TestSupport::ScopedEnv own("XDG_DATA_HOME", nothing.path().toLocal8Bit());
    const struct
    {
        const char *from;
        std::function<QWidget *(Program &)> open; // where the button is
    } cases[] = {
        {"popover",
         [](Program &program) -> QWidget * {
             program.setAdvanced(true);
             return program.openPopover() ? program.popoverContent() : nullptr;
         }},
        {"process page",
         [](Program &program) -> QWidget * {
             program.addBusyProcess(4242, QStringLiteral("cruncher"));
             if (!program.openSection(QStringLiteral("Processes")))
                 return nullptr;
             for (int round = 0; round < 3; ++round)
                 program.sampleProcesses();
             if (!clickTableRow(program.page(), QStringLiteral("cruncher")))
                 return nullptr;
             return program.window();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        Program program;
        QWidget *where = c.open(program);
        ASSERT_NE(where, nullptr);
        ASSERT_TRUE(clickNamed(where, QStringLiteral("Open System Monitor")));
        QMessageBox *message = nullptr;
        ASSERT_TRUE(TestSupport::spinUntil([&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (top->objectName() == QLatin1String("cannotOpenMessage") && top->isVisible())
                    message = qobject_cast<QMessageBox *>(top);
            }
            return message != nullptr;
        }));
        EXPECT_TRUE(message->text().contains(QStringLiteral("no system monitor")));
        ASSERT_TRUE(clickNamed(message, QStringLiteral("Show Processes")));
        ASSERT_TRUE(TestSupport::spinUntil([&] {
            return program.window() && program.window()->isVisible()
                && program.controller->model().section().kind == WindowSection::Kind::processes;
        }));
    }
}

// In a window a third of a wide screen across, the Overview's process table
// keeps room for the names: the figures that may go give way first.
TEST(ProcessFlows, ANarrowWindowKeepsTheProcessNames)
{
    Program program;
    program.addBusyProcess(4242, QStringLiteral("cruncher"));
    ASSERT_TRUE(program.openSection(QStringLiteral("Overview")));
    program.window()->resize(640, 1000);
    for (int round = 0; round < 3; ++round)
        program.sampleProcesses();
    ASSERT_TRUE(findTableRow(program.page(), QStringLiteral("cruncher")).first);
    PaintedTable *table = findTableRow(program.page(), QStringLiteral("cruncher")).first;
    ASSERT_TRUE(TestSupport::spinUntil([&] { return program.window()->width() == 640 && table->width() < 640; }));
    const auto spans = tableColumnSpans(table->model().columns, table->contentsRect().width());
    EXPECT_GE(spans.first().second, 150) << "the names have " << spans.first().second << " px";
    EXPECT_GT(spans.at(1).second, 0) << "the processor column went";
}
