/*
 * Checks the client of the SMC, from its four-character codes and value types up to whole
 * exchanges over a fake transport. A client finds a key's code by index, asks for that key's size
 * and type, and then reads bytes which are decoded by that type. Each request and reply travels as
 * a fixed record, whose layout is checked byte by byte. The fake's state is shared with the test,
 * which can therefore set up keys and make calls fail while the client owns the transport.
 */
#include "Monitors/System/SMCClient.h"

#include "fakes/Thermal/FakeSMCTransport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Orlicat;
using TestSupport::bytes;

// The first character goes into the highest byte: '#', 'K', 'E', 'Y' are 0x23, 0x4B, 0x45, 0x59
// and give 0x234B4559.
TEST(SMC, PacksAndNamesFourCharacterCodes)
{
    EXPECT_EQ(SMC::code(u"#KEY"), 0x234B4559u);
    EXPECT_EQ(SMC::code(u"TC0P"), 0x54433050u);
    EXPECT_EQ(SMC::code(u"sp78"), 0x73703738u);
    EXPECT_EQ(SMC::code(u"xTC0P"), 0x54433050u); // only the last four bytes stay
    EXPECT_EQ(SMC::code(u""), 0u);
    EXPECT_EQ(SMC::name(0x234B4559), QStringLiteral("#KEY"));
    // The byte 0x80 is not ASCII, and one such byte turns the whole name into question marks, not
    // just its own place.
    EXPECT_EQ(SMC::name(0x54803050), QStringLiteral("????"));
    EXPECT_EQ(SMC::name(SMC::code(u"flt ")), QStringLiteral("flt "));
}

// Type and size must both match, or nothing is decoded. Numbers are big-endian, and sp78 is signed
// with eight fraction bits: 0x1A80 is 6784, and 6784 / 256 = 26.5, while 0xFF00 is -256 and gives
// -1.
TEST(SMC, DecodesTheTypesItKnows)
{
    // Floats that are not finite must not reach a reading, whereas the smallest subnormal is a
    // proper number and is kept.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float subnormal = std::numeric_limits<float>::denorm_min();
    const struct
    {
        const char *type;
        QByteArray bytes;
        std::optional<double> value;
    } cases[] = {
        {"sp78", bytes({0x1A, 0x80}), 26.5},
        {"sp78", bytes({0xFF, 0x00}), -1.0},
        {"sp78", bytes({0x1A, 0x80, 0, 0}), std::nullopt}, // right type, wrong size
        {"ui8 ", bytes({0xC8}), 200.0},
        {"ui16", bytes({0x0A, 0xF8}), 2808.0},
        {"ui32", bytes({0, 0, 0x01, 0x2C}), 300.0},
        {"ui32", bytes({0, 1, 0x2C}), std::nullopt},
        {"flt ", FakeSMCTransport::flt(1234.5f), 1234.5},
        {"flt ", FakeSMCTransport::flt(-0.0f), 0.0},
        {"flt ", FakeSMCTransport::flt(subnormal), double(subnormal)},
        {"flt ", FakeSMCTransport::flt(nan), std::nullopt},
        {"flt ", FakeSMCTransport::flt(inf), std::nullopt},
        {"flt", FakeSMCTransport::flt(1.0f), std::nullopt}, // the trailing blank is part of the name
        {"fp88", bytes({1, 0}), std::nullopt},
        {"ui8 ", QByteArray(32, 0), std::nullopt}, // an oversized reply fits no row
    };
    for (const auto &c : cases)
        EXPECT_EQ(SMC::decode(c.bytes, QString::fromLatin1(c.type)), c.value) << c.type << c.bytes.toHex().constData();
}

// The case of the second letter matters: "Tp09" is a processor sensor and "tp01" is nothing. Nor
// do two capitals settle it, as "TC0P" counts and "TC1C" does not.
TEST(SMC, ClassifiesSensorNamesCaseSensitively)
{
    const struct
    {
        const char16_t *name;
        std::optional<ThermalSensor::Kind> kind;
    } cases[] = {
        {u"Tp09", ThermalSensor::cpu}, {u"Te05", ThermalSensor::cpu}, {u"Tc0a", ThermalSensor::cpu},
        {u"TC0P", ThermalSensor::cpu}, {u"TC0D", ThermalSensor::cpu}, {u"TC1C", std::nullopt},
        {u"Tg0f", ThermalSensor::gpu}, {u"TG0P", ThermalSensor::gpu}, {u"TG0D", ThermalSensor::gpu},
        {u"TG1D", std::nullopt},       {u"TB0T", std::nullopt},       {u"tp01", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ThermalSensor::kind(QStringView(c.name)), c.kind) << QString::fromUtf16(c.name).toStdString();
}

TEST(SMC, TalksThroughItsParameterRecord)
{
    // Kept by the test as well as by the transport, so that the failure switched on at the end
    // reaches the client already built.
    auto state = std::make_shared<FakeSMCTransport::State>();
    state->keys = {{QStringLiteral("TC0P"), QStringLiteral("sp78"), FakeSMCTransport::sp78(48.5)},
                   {QStringLiteral("F0Ac"), QStringLiteral("flt "), FakeSMCTransport::flt(1200)},
                   {QStringLiteral("BIG!"), QStringLiteral("ui8 "), QByteArray(40, 1)}};
    // Just reading the value fails; looking up the key's size and type still works, as the fan's
    // lookup below shows.
    state->failingReads = {QStringLiteral("F0Ac")};
    SMC smc(std::make_unique<FakeSMCTransport>(state));

    EXPECT_EQ(smc.keyCount(), 3);
    // Indexes start at 0, so 1 is the second key of the list above.
    EXPECT_EQ(smc.keyCode(1), SMC::code(u"F0Ac"));
    EXPECT_FALSE(smc.keyCode(7)); // non-zero result byte

    const auto key = smc.key(SMC::code(u"TC0P"));
    ASSERT_TRUE(key);
    EXPECT_EQ(*key, (SMC::Key{0x54433050, 2, 0x73703738}));
    EXPECT_EQ(smc.read(*key), 48.5);

    // A failed read leaves the connection usable.
    const auto fan = smc.key(SMC::code(u"F0Ac"));
    ASSERT_TRUE(fan);
    EXPECT_FALSE(smc.read(*fan));
    EXPECT_EQ(smc.read(*key), 48.5);

    // A size above 32 decodes all 32 value bytes, which no type accepts.
    const auto big = smc.key(SMC::code(u"BIG!"));
    ASSERT_TRUE(big);
    // The size is passed on as reported, even though a record cannot carry that many value bytes.
    EXPECT_EQ(big->size, 40u);
    EXPECT_FALSE(smc.read(*big));

    state->failEveryCall = true;
    EXPECT_FALSE(smc.keyCount());
}

// The count is decoded like any other value and then brought into the range of int. 0x7fffffff
// just fits and 0x80000000 is the first to be held at the maximum; a plain conversion of such a
// double to int would be undefined. Fractions are cut off, 41.9 to 41, and negative counts become
// 0.
TEST(SMC, KeyCountStaysWithinInt)
{
    const struct
    {
        const char *type;
        QByteArray bytes;
        int count;
    } cases[] = {
        {"ui32", FakeSMCTransport::bigEndian({0x7f, 0xff, 0xff, 0xff}), std::numeric_limits<int>::max()},
        {"ui32", FakeSMCTransport::bigEndian({0x80, 0, 0, 0}), std::numeric_limits<int>::max()},
        {"ui32", FakeSMCTransport::bigEndian({0xff, 0xff, 0xff, 0xff}), std::numeric_limits<int>::max()},
        {"flt ", FakeSMCTransport::flt(3e9f), std::numeric_limits<int>::max()},
        {"flt ", FakeSMCTransport::flt(41.9f), 41},
        {"flt ", FakeSMCTransport::flt(-2.5f), 0},
    };
    for (const auto &c : cases) {
        auto state = std::make_shared<FakeSMCTransport::State>();
        // Replaces the fake's own answer for the count, so that the type can vary as well as the
        // bytes.
        state->countKey = FakeSMCTransport::Entry{QStringLiteral("#KEY"), QString::fromLatin1(c.type), c.bytes};
        SMC smc(std::make_unique<FakeSMCTransport>(state));
        EXPECT_EQ(smc.keyCount(), c.count) << c.type << c.bytes.toHex().constData();
    }
}

// Pins the offsets the record must have: key at 0, size at 28, type at 32, command at 42, index at
// 44 and value bytes from 48. The header's numbers are little-endian, unlike the values inside, so
// the key 0x54433050 starts with 0x50.
TEST(SMC, EncodesTheRecordLayout)
{
    SMC::KeyData data;
    data.key = 0x54433050;
    data.dataSize = 2;
    data.dataType = 0x73703738;
    data.command = SMC::readValueCommand;
    data.index = 7;
    data.bytes[0] = 0x1A;
    const SMCTransport::Record record = data.encoded();
    EXPECT_EQ(record[0], 0x50); // little-endian
    EXPECT_EQ(record[3], 0x54);
    EXPECT_EQ(record[28], 2);
    EXPECT_EQ(record[32], 0x38);
    EXPECT_EQ(record[42], 5);
    EXPECT_EQ(record[44], 7);
    EXPECT_EQ(record[48], 0x1A);
    // Going there and back must lose none of the fields set above.
    EXPECT_EQ(SMC::KeyData::decoded(record).encoded(), record);
}

// Without a controller, open gives null and not a client whose calls fail, so callers have to
// check for it. The test expects to run on such a machine.
TEST(SMC, ThisMachineHasNoController)
{
    EXPECT_EQ(SMC::open(), nullptr);
}
