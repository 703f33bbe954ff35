/*
 * Pins down the equality rules of the values that alerts are made of, and shows what a slot does
 * with them. A PillarStatus compares its culprit by identity and leaves the culprit's figures out.
 * The last test shows the effect of that rule: PillarSlot stores a status that compares equal but
 * stays silent about it. The other tests cover the text forms of Pillar and the payloads of
 * actions and phases.
 */
#include "Alerts/PillarSlot.h"
#include "Alerts/PillarStatus.h"
#include "Alerts/NotificationKind.h"

#include "fakes/Alerts/EngineFixture.h"

#include <gtest/gtest.h>

using namespace Orlicat;

TEST(Pillar, ParsesOnlyExactRawValuesAndKeepsDeclarationOrder)
{
    EXPECT_EQ(fromRaw<Pillar>(QStringLiteral("network")), Pillar::network);
    EXPECT_EQ(fromRaw<Pillar>(QStringLiteral("cpu")), Pillar::cpu);
    // Matching is case-sensitive, and a near miss gives nullopt rather than a fallback pillar.
    EXPECT_EQ(fromRaw<Pillar>(QStringLiteral("Network")), std::nullopt);
    EXPECT_EQ(fromRaw<Pillar>(QStringLiteral("CPU")), std::nullopt);

    QStringList raw;
    QStringList names;
    for (const Pillar pillar : allCases<Pillar>()) {
        raw.append(rawValue(pillar));
        names.append(casualName(pillar));
    }
    // Joining the values checks their spelling, number and order in one go, so a pillar added or
    // moved has to be reflected here.
    EXPECT_EQ(raw.join(u','), QStringLiteral("network,cpu,memory,disk,gpu,battery,thermal"));
    EXPECT_EQ(names.join(u','), QStringLiteral("Internet,Processor,Memory,Disk,Graphics,Battery,Thermal state"));
}

TEST(PillarStatus, CulpritCountsByIdentityOnly)
{
    PillarStatus a = statusOf(Pillar::cpu, AlertLevel::warning);
    a.culprit = processUsage(42, QStringLiteral("make"), 150, 1000);
    PillarStatus b = a;
    // CPU share, memory and icon all change while the process stays the same, and the two statuses
    // must still be equal.
    b.culprit->cpuPercent = 300;
    b.culprit->memoryBytes = 99999;
    b.culprit->icon = QStringLiteral("other-icon");
    EXPECT_EQ(a, b);

    PillarStatus renamed = a;
    // The name is part of the identity: pid 42 going from make to cc1plus makes another culprit,
    // even with every figure unchanged.
    renamed.culprit->name = QStringLiteral("cc1plus");
    EXPECT_NE(a, renamed);

    PillarStatus without = a;
    without.culprit.reset();
    EXPECT_NE(a, without);

    PillarStatus otherSummary = a;
    otherSummary.summary = QStringLiteral("other");
    EXPECT_NE(a, otherSummary);
}

TEST(AdviceAction, SameCaseWithEqualPayloadsOnly)
{
    const ProcessRef ref{7, 100, QStringLiteral("app"), QStringLiteral("app.desktop")};
    // Differs from ref in the history key alone, which is enough to make two quit actions unequal.
    ProcessRef otherKey = ref;
    otherKey.historyKey = QStringLiteral("app#7");

    EXPECT_EQ(AdviceAction::quit(ref), AdviceAction::quit(ref));
    EXPECT_NE(AdviceAction::quit(ref), AdviceAction::forceQuit(ref));
    EXPECT_NE(AdviceAction::quit(ref), AdviceAction::quit(otherKey));
    EXPECT_EQ(AdviceAction::muteUSBDrive(QStringLiteral("1:2")), AdviceAction::muteUSBDrive(QStringLiteral("1:2")));
    EXPECT_NE(AdviceAction::muteUSBDrive(QStringLiteral("1:2")), AdviceAction::muteUSBDrive(QStringLiteral("1:3")));
}

TEST(ProblemPhase, BeganComparesDateAndCooldown)
{
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    EXPECT_EQ(ProblemPhase::began(at, false), ProblemPhase::began(at, false));
    EXPECT_NE(ProblemPhase::began(at, false), ProblemPhase::began(at, true));
    EXPECT_NE(ProblemPhase::began(at, false), ProblemPhase::began(at.addSecs(1), false));
    EXPECT_NE(ProblemPhase::worsened(), ProblemPhase::eased());
    EXPECT_EQ(ProblemPhase::ended(), ProblemPhase::ended());
}

TEST(PillarSlot, EqualStatusIsStoredWithoutNotifying)
{
    PillarSlot slot(Pillar::cpu);
    // Attached before the first setStatus(), so going from no status to a warning counts as the
    // first notification.
    SignalCounter statusSpy(&slot, &PillarSlot::statusChanged);

    PillarStatus status = statusOf(Pillar::cpu, AlertLevel::warning);
    status.culprit = processUsage(42, QStringLiteral("make"), 150);
    slot.setStatus(status);
    EXPECT_EQ(statusSpy.count(), 1);

    // The step from 150 to 250 leaves the status equal to the stored one, so the count stays at 1.
    status.culprit->cpuPercent = 250;
    slot.setStatus(status);
    EXPECT_EQ(statusSpy.count(), 1);
    // The newer figures are kept even though nobody was told.
    EXPECT_EQ(slot.status()->culprit->cpuPercent, 250);
}
