#include "UI/TrayItem/EmbeddedTrayPresence.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

using namespace Orlicat;

// The answer is asked once and kept across looks until the X server tells of
// a window destroyed or a client message (how a tray that ends or starts
// shows); any other event keeps it. Before listening, every look asks.
TEST(EmbeddedTrayPresence, AsksAgainOnlyAfterTheServerToldOfAChange)
{
    struct Case
    {
        const char *what;
        const char *eventType;
        std::uint8_t code; // the event's first byte
        bool asksAgain;
    };
    const Case cases[] = {
        {"a tray starts: a client message on the root window", "xcb_generic_event_t", 33, true},
        {"sent by another client (the high bit set)", "xcb_generic_event_t", 33 | 0x80, true},
        {"the tray's window is destroyed", "xcb_generic_event_t", 17, true},
        {"an expose", "xcb_generic_event_t", 12, false},
        {"a property change", "xcb_generic_event_t", 28, false},
        {"not an X event", "windows_generic_MSG", 33, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int asked = 0;
        bool there = false;
        EmbeddedTrayPresence presence([&] {
            ++asked;
            return there;
        });
        EXPECT_FALSE(presence.isAvailable());
        EXPECT_FALSE(presence.isAvailable());
        EXPECT_EQ(asked, 2);
        presence.listen();
        for (int look = 0; look < 5; ++look)
            EXPECT_FALSE(presence.isAvailable());
        EXPECT_EQ(asked, 3);

        there = true;
        std::array<std::uint8_t, 32> event{};
        event[0] = c.code;
        EXPECT_FALSE(presence.nativeEventFilter(QByteArray(c.eventType), event.data(), nullptr))
            << "the event must reach Qt too";
        EXPECT_EQ(presence.isAvailable(), c.asksAgain);
        EXPECT_EQ(presence.isAvailable(), c.asksAgain);
        EXPECT_EQ(asked, c.asksAgain ? 4 : 3);
    }
}
