#include "Flows/ProgramFixture.h"

#include "UI/Window/MainWindowModel.h"
#include "UI/Window/WindowSections.h"

#include <QPointer>

#include <gtest/gtest.h>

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
