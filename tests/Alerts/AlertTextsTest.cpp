/*
 * Checks that alert texts are made in the language active at the time of the call. One engine is
 * asked under Portuguese, then Spanish, then after both scopes have ended, when English must be
 * back.
 */
#include "Alerts/AlertEngine.h"

#include "fakes/Alerts/EngineFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Orlicat;

TEST(AlertTexts, FollowTheLanguage)
{
    // Ten days of 86'400 seconds before 1'800'000'000, which gives the 10 in the restart advice.
    EngineFixture f(QDateTime::fromSecsSinceEpoch(1'800'000'000 - 10 * 86400, Qt::UTC));
    const PillarStatuses statuses{{Pillar::network, statusOf(Pillar::network, AlertLevel::critical)},
                                  {Pillar::cpu, statusOf(Pillar::cpu, AlertLevel::warning)}};
    MemoryReading memory;
    // 15 of 16 GiB in use, about 94 percent.
    memory.totalBytes = 16ull << 30;
    memory.usedBytes = 15ull << 30;
    {
        const TestSupport::ScopedLanguage portuguese(QLocale(QStringLiteral("pt_BR")));
        f.engine->publish(statuses);
        EXPECT_EQ(f.engine->overviewSentence(), QStringLiteral("Precisa de atenção: Internet, Processador."));
        EXPECT_EQ(casualName(Pillar::thermal), QStringLiteral("Estado térmico"));
    }
    {
        const TestSupport::ScopedLanguage spanish(QLocale(QStringLiteral("es_ES")));
        EXPECT_EQ(f.engine->memory().memoryStatus(memory, std::nullopt, AlertLevel::normal).advice,
                  QStringLiteral("Se recomienda reiniciar: tu ordenador lleva 10 días encendido y la memoria se ha ido "
                                 "acumulando."));
    }
    // Same call and same reading as in the Spanish block, so only the language can explain the
    // different text.
    EXPECT_EQ(f.engine->memory().memoryStatus(memory, std::nullopt, AlertLevel::normal).advice,
              QStringLiteral("Restart recommended: your computer has been on for 10 days and memory has been piling up."));
}
