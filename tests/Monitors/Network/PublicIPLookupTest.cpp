/*
 * Tests how the public IPv4 and IPv6 addresses are looked up, from parsing a single reply body to
 * complete lookups against local servers. The fixture holds a fake clock, one responder per family
 * and a lookup that is created on first use. A test scripts the responders, drives the lookup
 * through setEnabled, refresh and connectionChanged, and runs the event loop until isChecking()
 * turns false before it reads addresses, times and request counts. Tests that need other options
 * build a lookup of their own.
 */
#include "Monitors/Network/PublicIPLookup.h"
#include "Monitors/Network/PublicAddressFetcher.h"

#include "fakes/SpeedTest/NDT7TestServers.h"
#include "fakes/FakeClock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Orlicat;
using namespace std::chrono_literals;
using Orlicat::TestSupport::spinUntil;

TEST(PublicIPLookupParse, AcceptsOnlyAShortAddressOfTheAskedFamily)
{
    struct Case
    {
        QByteArray body;
        bool ipv6;
        std::optional<QString> expected;
    };
    // The 11 characters of the address plus 53 spaces. The limit counts the body as received,
    // before trimming: 64 bytes pass, and one more space is refused although the trimmed text
    // would be the same.
    const QByteArray longest = QByteArray("203.0.113.7").leftJustified(64, ' ');
    const QList<Case> cases{
        {"203.0.113.7\n", false, QString("203.0.113.7")},
        {"  203.0.113.7\r\n", false, QString("203.0.113.7")},
        {longest, false, QString("203.0.113.7")},
        {longest + " ", false, std::nullopt}, // 65 bytes
        {"2001:DB8::1\n", true, QString("2001:DB8::1")}, // kept as received
        {"2001:db8::1", false, std::nullopt},  // the other family
        {"203.0.113.7", true, std::nullopt},
        {"example.com", false, std::nullopt},
        {"<html>blocked</html>", false, std::nullopt},
        {"", false, std::nullopt},
        {" \n", false, std::nullopt},
        {"203.0.113.7\xff", false, std::nullopt}, // not UTF-8
        {"fe80::1%eth0", true, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PublicAddressFetcher::parse(c.body, c.ipv6), c.expected) << c.body.toStdString();
}

namespace {

// A lookup asking two local HTTPS servers, one per family.
class PublicIPLookupTest : public ::testing::Test
{
protected:
    PublicIPLookupTest()
    {
        v4.body = "198.51.100.23\n";
        v6.body = "2001:db8::23\n";
    }

    // Reads the URLs from the running responders. The timeouts are a few seconds at most, so a
    // lookup that gets no answer still ends within the test.
    PublicIPLookup::Options options() const
    {
        PublicIPLookup::Options o;
        o.ipv4URL = v4.url();
        o.ipv6URL = v6.url();
        o.ipv4Timeout = 2s;
        o.ipv6Timeout = 2s;
        o.resourceTimeout = 3s;
        o.connectionChangeDelay = 100ms;
        o.trustedCertificates = NDT7Test::trustedCertificates();
        return o;
    }

    // Created on the first call with the options of that moment; later calls return the same
    // object. Bodies, status and stalling belong to the responders and can still be changed
    // between lookups.
    PublicIPLookup &lookup()
    {
        if (!m_lookup)
            m_lookup = std::make_unique<PublicIPLookup>(clock, options());
        return *m_lookup;
    }

    // Also true when no lookup was ever started, so a test that expects one should check
    // isChecking() or the results as well.
    bool settled() { return spinUntil([this] { return !lookup().isChecking(); }); }
    // Counts both families together: one complete lookup adds 2.
    int requests() const { return int(v4.requests.size() + v6.requests.size()); }

    FakeClock clock;
    NDT7Test::LocateResponder v4;
    NDT7Test::LocateResponder v6;

private:
    // Declared after the clock and the responders, so it is destroyed before them and never
    // outlives what it was set up with.
    std::unique_ptr<PublicIPLookup> m_lookup;
};

} // namespace

TEST_F(PublicIPLookupTest, TurningOnLooksUpBothFamilies)
{
    lookup().setEnabled(true, true, std::nullopt);
    EXPECT_TRUE(lookup().isChecking());
    ASSERT_TRUE(settled());
    EXPECT_EQ(lookup().ipv4(), QString("198.51.100.23"));
    EXPECT_EQ(lookup().ipv6(), QString("2001:db8::23"));
    EXPECT_EQ(lookup().checkedAt(), clock.now());
    EXPECT_FALSE(lookup().failed());
    // Stops the test if no request arrived, since requests[0] below needs an element.
    ASSERT_EQ(v4.requests.size(), 1);
    EXPECT_TRUE(v4.requests[0].contains("User-Agent: " + PublicAddressFetcher::userAgent()));
    EXPECT_FALSE(v4.requests[0].contains("Cookie"));
    EXPECT_TRUE(PublicAddressFetcher::userAgent().startsWith("Orlicat/"));

    // Turning off clears everything.
    lookup().setEnabled(false, true, std::nullopt);
    EXPECT_FALSE(lookup().ipv4());
    EXPECT_FALSE(lookup().ipv6());
    EXPECT_FALSE(lookup().checkedAt());
}

// Being offline and being metered differ: offline there is nothing to wait for, while on a metered
// connection the lookup reports that it waits for a request. Moving from one metered kind to
// another keeps it waiting.
TEST_F(PublicIPLookupTest, OfflineOrMeteredLooksNothingUpUntilTheUserAsks)
{
    lookup().setEnabled(true, false, std::nullopt);
    EXPECT_FALSE(lookup().isChecking());
    EXPECT_FALSE(lookup().waitingForRequest());
    lookup().setEnabled(false, false, std::nullopt);

    lookup().setEnabled(true, true, MeteredKind::hotspot);
    EXPECT_FALSE(lookup().isChecking());
    EXPECT_TRUE(lookup().waitingForRequest());
    lookup().connectionChanged(true, MeteredKind::lowData);
    EXPECT_TRUE(lookup().waitingForRequest());
    // Gives a request started by mistake the chance to go out before the count is compared with 0.
    QCoreApplication::processEvents();
    EXPECT_EQ(requests(), 0);

    // The connection is still metered; an explicit refresh goes ahead regardless.
    lookup().refresh(true, MeteredKind::lowData);
    EXPECT_FALSE(lookup().waitingForRequest());
    EXPECT_TRUE(lookup().isChecking());
    ASSERT_TRUE(settled());
    EXPECT_EQ(lookup().ipv4(), QString("198.51.100.23"));
    EXPECT_EQ(requests(), 2);
}

TEST_F(PublicIPLookupTest, SupersededLookupsNeverPublish)
{
    v4.stall = true;
    v6.stall = true;
    lookup().setEnabled(true, true, std::nullopt);
    // Both requests must have arrived while the responders stall. Otherwise they could be answered
    // normally once stalling is switched off below, and there would be no old lookup left to
    // supersede.
    ASSERT_TRUE(spinUntil([this] { return requests() == 2; }));

    // A refresh while checking is ignored.
    lookup().refresh(true, std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(requests(), 2);

    // A connection change starts afresh after the delay; the stalled answers,
    // when they come, belong to the old connection.
    v4.stall = false;
    v6.stall = false;
    v4.body = "198.51.100.99";
    lookup().connectionChanged(true, std::nullopt);
    // Checking is reported at once, although the count stays at 2 until the 100 ms delay is over.
    EXPECT_TRUE(lookup().isChecking());
    EXPECT_EQ(requests(), 2);
    ASSERT_TRUE(settled());
    // The 2 stalled requests plus 2 new ones. The address ending in 99 was set after the first two
    // arrived, so it shows which lookup was published.
    EXPECT_EQ(requests(), 4);
    EXPECT_EQ(lookup().ipv4(), QString("198.51.100.99"));

    // Turned off mid-flight: nothing is published.
    v4.body = "198.51.100.1";
    lookup().refresh(true, std::nullopt);
    EXPECT_TRUE(lookup().isChecking());
    lookup().setEnabled(false, true, std::nullopt);
    // The result is deliberately not asserted: the test holds whether or not the two requests
    // still reach the responders after the lookup is turned off. Waiting and draining merely give
    // late answers time to do harm.
    spinUntil([this] { return requests() == 6; });
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_FALSE(lookup().ipv4());
    EXPECT_FALSE(lookup().checkedAt());
    EXPECT_FALSE(lookup().isChecking());
}

TEST_F(PublicIPLookupTest, EachFamilyFailsOnItsOwn)
{
    // No IPv6: an address for one family is no failure.
    v6.status = 502;
    lookup().setEnabled(true, true, std::nullopt);
    ASSERT_TRUE(settled());
    EXPECT_EQ(lookup().ipv4(), QString("198.51.100.23"));
    EXPECT_FALSE(lookup().ipv6());
    EXPECT_FALSE(lookup().failed());

    // Neither: failed, and still checked.
    v4.body = "2001:db8::5"; // the IPv4 endpoint answering with the other family
    // Moves the time on, so that the last check can tell a new checkedAt from the one left by the
    // first lookup. A failed lookup must record its time too, and must drop the earlier IPv4
    // address.
    clock.advance(60);
    lookup().refresh(true, std::nullopt);
    ASSERT_TRUE(settled());
    EXPECT_FALSE(lookup().ipv4());
    EXPECT_TRUE(lookup().failed());
    EXPECT_EQ(lookup().checkedAt(), clock.now());
}

// Answers that must not be read whole: too long (with or without a length
// that says so), too slow, or no address at all.
TEST_F(PublicIPLookupTest, BadBodiesGiveNoAddress)
{
    struct Case
    {
        const char *name;
        QByteArray body;
        bool sendsLength;
        std::optional<std::chrono::milliseconds> trickle;
        // Long for all but the slow body: the others must end by being cut off.
        std::chrono::milliseconds resourceTimeout = 60s;
    };
    // 13 characters of address and 52 spaces. Trimmed, it would be a valid address, so the length
    // is the sole reason to refuse it; the same goes for the endless body.
    const QByteArray long65 = QByteArray("198.51.100.23").leftJustified(65, ' ');
    const QByteArray endless = QByteArray("198.51.100.23").leftJustified(100'000, ' ');
    const QList<Case> cases{
        {"65 bytes with a length", long65, true, std::nullopt},
        {"65 bytes without a length", long65, false, std::nullopt},
        {"endless without a length", endless, false, 1ms},
        {"slow body", "198.51.100.23", true, 400ms, 1500ms},
        {"not an address", "Too many requests", true, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NDT7Test::LocateResponder server;
        server.body = c.body;
        server.sendsLength = c.sendsLength;
        server.trickle = c.trickle;
        PublicIPLookup::Options o = options();
        // Replaces the IPv4 server alone. IPv6 keeps the good responder of the fixture, and its
        // address must still be published at the end of each row.
        o.ipv4URL = server.url();
        o.resourceTimeout = c.resourceTimeout;
        PublicIPLookup one(clock, o);
        one.setEnabled(true, true, std::nullopt);
        ASSERT_TRUE(spinUntil([&] { return !one.isChecking(); }));
        EXPECT_FALSE(one.ipv4());
        EXPECT_EQ(one.ipv6(), QString("2001:db8::23"));
    }
}

TEST_F(PublicIPLookupTest, AsksOnlyOverHTTPS)
{
    PublicIPLookup::Options o = options();
    QUrl plain = v4.url();
    plain.setScheme("http");
    o.ipv4URL = plain;
    PublicIPLookup one(clock, o);
    one.setEnabled(true, true, std::nullopt);
    // A URL that is refused must still let the check finish, or the lookup would stay busy for
    // good.
    ASSERT_TRUE(spinUntil([&] { return !one.isChecking(); }));
    EXPECT_FALSE(one.ipv4());
    EXPECT_TRUE(v4.requests.isEmpty());
}
