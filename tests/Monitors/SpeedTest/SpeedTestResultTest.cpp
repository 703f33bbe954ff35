/*
 * Checks how a result's city and country code become one line of text in a given language, and
 * which engine a stored setting selects when the value is missing, unknown or of the wrong type.
 */
#include "Readings/SpeedTestResult.h"

#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Orlicat;

TEST(SpeedTestResult, PlaceJoinsTheCityAndTheCountrysNameInTheLocale)
{
    // Fills in just the two fields that matter. An empty string counts as missing, the same as an
    // absent one: a single part appears without a comma, and with neither part there is no place
    // at all.
    const auto place = [](std::optional<QString> city, std::optional<QString> country, const char *locale = "en_US") {
        SpeedTestResult result;
        result.city = std::move(city);
        result.country = std::move(country);
        return result.place(QLocale(QString::fromLatin1(locale)));
    };
    EXPECT_EQ(place(QStringLiteral("Frankfurt"), QStringLiteral("DE")), QStringLiteral("Frankfurt, Germany"));
    EXPECT_EQ(place(QStringLiteral("Frankfurt"), QStringLiteral("DE"), "pt_BR"), QStringLiteral("Frankfurt, Alemanha"));
    EXPECT_EQ(place(QStringLiteral("Frankfurt"), QStringLiteral("DE"), "es_ES"), QStringLiteral("Frankfurt, Alemania"));
    // Text that does not resolve to a country is shown as it stands instead of being dropped.
    EXPECT_EQ(place(std::nullopt, QStringLiteral("XZ")), QStringLiteral("XZ"));
    EXPECT_EQ(place(std::nullopt, QStringLiteral("not a code")), QStringLiteral("not a code"));
    EXPECT_EQ(place(QStringLiteral("Lisbon"), std::nullopt), QStringLiteral("Lisbon"));
    EXPECT_EQ(place(QStringLiteral("Lisbon"), QString()), QStringLiteral("Lisbon"));
    EXPECT_EQ(place(QString(), QString()), std::nullopt);
    EXPECT_EQ(place(std::nullopt, std::nullopt), std::nullopt);
}

// The network-quality tool does not run on Linux: a stored choice of it, like
// everything else, a missing key included, picks M-Lab.
TEST(SpeedTestEngine, SelectedEngineFallsBackToMLab)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("settings.json")));
    // Nothing has been stored yet, so this is the case of the missing key.
    EXPECT_EQ(selectedSpeedTestEngine(defaults), SpeedTestEngine::mlab);
    // The rows cover both names, other letter case, an empty string and a number where text
    // belongs. They share one settings object, so each value replaces the one before.
    const QList<std::pair<QVariant, SpeedTestEngine>> cases{
        {QStringLiteral("apple"), SpeedTestEngine::mlab}, {QStringLiteral("mlab"), SpeedTestEngine::mlab},
        {QStringLiteral("MLAB"), SpeedTestEngine::mlab},   {QStringLiteral("APPLE"), SpeedTestEngine::mlab},
        {QString(), SpeedTestEngine::mlab},                {42, SpeedTestEngine::mlab},
    };
    for (const auto &[stored, engine] : cases) {
        SCOPED_TRACE(stored.toString().toStdString());
        defaults.setValue(SettingsKey::speedTestEngine, stored);
        EXPECT_EQ(selectedSpeedTestEngine(defaults), engine);
    }
}
