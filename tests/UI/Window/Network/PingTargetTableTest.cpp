// The ping target table: one line per target in the monitor's order, its
// texts, its stripes and its colour by the target's level.

#include "UI/Window/Pillars/Network/PingTargetTable.h"

#include "Readings/NetworkMonitorTypes.h"
#include "Settings/SettingsKey.h"
#include "Kit/Palette.h"
#include "Kit/ThemeState.h"
#include "fakes/Alerts/EngineFixture.h"

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Checks the rows of the ping target table, first from pingTargetRows alone and then through the
// widget with an alert engine behind it. measuredTarget fills the latest latency and the recent
// rounds with the same value, because the text shows the first and the level is judged by the
// second. The colour test sets its limits in the engine's settings before the table gets its
// targets, then compares the rows with the cases by position.
PingTarget measuredTarget(const QString &host, std::optional<double> latency, std::optional<double> loss = std::nullopt)
{
    PingTarget t(host);
    t.latencyMs = latency;
    t.lossPercent = loss;
    // The rounds the level is judged by.
    if (latency)
        t.recentLatencies = QList<double>(PingTarget::latencyRounds, *latency);
    return t;
}

} // namespace

TEST(PingTargetTable, LineTextsAndStripes)
{
    // A measured loss of 0 shows as "0.0%", while a loss that was never measured shows as a dash.
    // The method is added to the latency text: 42.4 over TCP gives "42 ms over TCP".
    PingTarget tcp = measuredTarget(QStringLiteral("example.org"), 42.4, 0);
    tcp.method = LatencyMethod::tcp;
    PingTarget blocked = measuredTarget(QStringLiteral("192.168.1.1"), std::nullopt);
    // A blocked target has no latency either, but says "not allowed" instead of the plain dash.
    blocked.isBlocked = true;
    const QList<PingTarget> targets{measuredTarget(QStringLiteral("1.1.1.1"), 12.6, 12.5), tcp, blocked,
                                    measuredTarget(QStringLiteral("unresolved.invalid"), std::nullopt)};
    const Palette palette = Palette::light();
    const QList<PingTargetRow> rows = pingTargetRows(targets, {}, palette);

    const struct
    {
        const char *host;
        QString latency;
        const char *loss;
        // Stripes alternate from the first row on, so a single row is striped too, as the end of
        // the test checks.
        bool striped;
    } expected[] = {
        {"1.1.1.1", QStringLiteral("13 ms"), "12.5%", true},
        {"example.org", QStringLiteral("42 ms over TCP"), "0.0%", false},
        {"192.168.1.1", QStringLiteral("not allowed"), "—", true},
        {"unresolved.invalid", QStringLiteral("—"), "—", false},
    };
    // Asserted, since the loop uses the row's index to read the four expected lines.
    ASSERT_EQ(rows.size(), 4);
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].host, QString::fromUtf8(expected[i].host));
        EXPECT_EQ(rows[i].latency, expected[i].latency);
        EXPECT_EQ(rows[i].loss, QString::fromUtf8(expected[i].loss));
        EXPECT_EQ(rows[i].striped, expected[i].striped);
        EXPECT_EQ(rows[i].color, palette.primary);
    }

    ASSERT_EQ(pingTargetRows({targets.first()}, {}, palette).size(), 1);
    EXPECT_TRUE(pingTargetRows({targets.first()}, {}, palette).first().striped);
}

TEST(PingTargetTable, ColoursByTheEnginesLevelOfEachTarget)
{
    EngineFixture fixture;
    // With a limit of 100 ms the colour turns orange at 100 itself and red at one and a half times
    // the limit, 150. At 99.9 it stays primary.
    fixture.defaults->setValue(SettingsKey::latencyLimit, 100.0);
    fixture.defaults->setValue(SettingsKey::lossLimit, 5.0);
    // This target and the next both report 12.5% loss, above the limit of 5%, and differ only in
    // their recent results. One ping lost of eight isn't enough to raise the level; two lost of
    // eight are.
    PingTarget fewLosses = measuredTarget(QStringLiteral("few-losses"), 20, 12.5);
    fewLosses.recentResults = {true, true, true, true, true, true, true, false};
    PingTarget manyLosses = measuredTarget(QStringLiteral("many-losses"), 20, 12.5);
    manyLosses.recentResults = {true, false, true, false, true, true, true, true};

    // The widget is given no palette, so the expected colours come from the shared theme rather
    // than from a fixed palette.
    const Palette palette = ThemeState::shared().palette();
    const struct
    {
        PingTarget target;
        QColor color;
    } cases[] = {
        {measuredTarget(QStringLiteral("below"), 99.9), palette.primary},
        {measuredTarget(QStringLiteral("at-limit"), 100), palette.orange},
        {measuredTarget(QStringLiteral("one-and-a-half"), 150), palette.red},
        {fewLosses, palette.primary},
        {manyLosses, palette.orange},
    };
    QList<PingTarget> targets;
    for (const auto &c : cases)
        targets.append(c.target);

    PingTargetTable::Sources monitors;
    // The fixture keeps ownership of the engine, and outlives the table because it is declared
    // first.
    monitors.alerts = fixture.engine.get();
    PingTargetTable table(monitors);
    table.setTargets(targets);
    const QList<PingTargetRow> rows = table.rowsView()->rows();
    // Asserted before the loop, as a surplus row would read past the end of the cases.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].color, cases[i].color) << rows[i].host.toStdString();

    // No targets: the caption alone.
    table.setTargets({});
    EXPECT_TRUE(table.rowsView()->rows().isEmpty());
    EXPECT_TRUE(table.rowsView()->isHidden());
}
