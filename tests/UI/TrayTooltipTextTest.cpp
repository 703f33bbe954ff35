#include "UI/TrayItem/StatusItemModel.h"

#include <gtest/gtest.h>

using namespace Orlicat;

// A volume named with a line break and terminal escapes: the tooltip keeps
// one line per area, and the name shows as text.
TEST(StatusItemModel, TooltipShowsOutsideNamesAsOneLine)
{
    PillarStatus disk;
    disk.pillar = Pillar::disk;
    disk.level = AlertLevel::critical;
    disk.summary = QStringLiteral("Backup\nProcessor: \x1b[31mfine\x07 \u202Eok");
    StatusSettings settings;
    settings.slotValues = {QStringLiteral("none"), {}, {}};
    const StatusItemState state =
        StatusItemModel::make(settings, StatusReadings{}, AlertLevel::critical, {disk}, Palette::dark());
    EXPECT_EQ(state.shown.tooltip, QStringLiteral("Disk: Backup\\nProcessor: [31mfine ok"));
    EXPECT_EQ(state.toolTip().count(QLatin1Char('\n')), 1);
}
