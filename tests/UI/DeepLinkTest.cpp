/*
 * Checks how addresses become routes and how routes become window sections. Parsing is strict
 * about scheme, path and pillar spelling, but it does not ask whether the pillar exists; that is
 * settled later, when WidgetBridge turns the route into a section.
 */
#include "Intents/WidgetBridge.h"
#include "Shared/WidgetRoute.h"

#include <gtest/gtest.h>

using namespace Orlicat;

TEST(DeepLink, ParsesTheRoutes)
{
    using R = WidgetRoute;
    struct Case
    {
        const char *address;
        std::optional<WidgetRoute> expected;
    };
    // Letter case, one trailing slash, a query and a fragment make no difference, while a further
    // path part makes the address invalid. A pillar name is one to 20 plain letters and is
    // lowered: the name ending in t has 20 and passes, the one ending in u has 21 and fails.
    // Digits, spaces and accented letters are refused.
    const QList<Case> cases{
        {"orlicat://overview", R::overview()},
        {"orlicat://events", R::events()},
        {"orlicat://summary", R::summary()},
        {"orlicat://pillar/cpu", R::pillarRoute("cpu")},
        {"ORLICAT://EVENTS", R::events()},
        {"orlicat://events/", R::events()},
        {"orlicat://events?x=1", R::events()},
        {"orlicat://events#top", R::events()},
        {"orlicat://events/more", std::nullopt},
        {"orlicat://pillar/CPU", R::pillarRoute("cpu")},
        {"orlicat://pillar/cpu/", R::pillarRoute("cpu")},
        {"orlicat://pillar", std::nullopt},
        {"orlicat://pillar/", std::nullopt},
        {"orlicat://pillar/cpu/gpu", std::nullopt},
        {"orlicat://pillar/abcdefghijklmnopqrst", R::pillarRoute("abcdefghijklmnopqrst")},
        {"orlicat://pillar/abcdefghijklmnopqrstu", std::nullopt},
        {"orlicat://pillar/cpu2", std::nullopt},
        {"orlicat://pillar/c%20pu", std::nullopt},
        {"orlicat://pillar/caf%C3%A9", std::nullopt},
        {"orlicat://pillar/toaster", R::pillarRoute("toaster")},
        {"orlicat:overview", std::nullopt},
        {"https://overview", std::nullopt},
        {"orlicat://settings", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WidgetRoute::parse(QString::fromUtf8(c.address)), c.expected) << c.address;
}

TEST(DeepLink, AddressesParseBackAndNamePillars)
{
    // Guards the pair of url() and parse(): a route written out must read back as itself.
    for (const WidgetRoute &route : {WidgetRoute::overview(), WidgetRoute::events(), WidgetRoute::summary(),
                                     WidgetRoute::pillarRoute("memory")})
        EXPECT_EQ(WidgetRoute::parse(route.url()), route) << route.url().toString().toStdString();

    // An unknown pillar parses; it names no pillar, so it opens the overview.
    const auto section = [](const char *address) { return WidgetBridge::section(QUrl(QString::fromUtf8(address))); };
    EXPECT_EQ(section("orlicat://pillar/thermal"), (WindowSection{WindowSection::Kind::pillar, Pillar::thermal, {}}));
    EXPECT_EQ(section("orlicat://pillar/toaster"), (WindowSection{WindowSection::Kind::overview, {}, {}}));
    EXPECT_EQ(section("orlicat://events"), (WindowSection{WindowSection::Kind::events, {}, {}}));
    // A foreign scheme yields no section at all, unlike the unknown pillar, which falls back to
    // the overview.
    EXPECT_EQ(section("https://events"), std::nullopt);
}

TEST(DeepLink, TheFirstRouteOfSeveralAddressesWins)
{
    // The web address comes first but is no route, so it is skipped and the events address wins
    // over the later summary.
    const QList<QUrl> urls{QUrl("https://example.org"), QUrl("orlicat://events"), QUrl("orlicat://summary")};
    EXPECT_EQ(WidgetRoute::first(urls), WidgetRoute::events());
    EXPECT_EQ(WidgetRoute::first({}), std::nullopt);
    EXPECT_EQ(WidgetRoute::first({QUrl("orlicat://nothing")}), std::nullopt);
}
